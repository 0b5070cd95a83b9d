#pragma once
// The run driver: input directory from the argument, the def directory, the
// common file around the walk, and the final line.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"

namespace defgen {

// The input directory for the first command-line argument (nullptr when
// there is none): blanks removed everywhere, a separator appended. An
// argument with blanks that names an existing directory, while the one
// without blanks does not, is taken as given (a folder dropped on the
// program).
std::string inputDirectory(const char* argument);

// One whole run over `dir`; the result is the run's first error.
Error runGeneration(RunContext& run, const std::string& dir);

// The final line for a run's outcome, colour sequences included.
std::string finalLine(const Error& outcome);

// The whole program: run, print the final line, wait for the termination
// signal. Returns the exit status.
int runProgram(int argc, char** argv, const BuildSettings& settings);

}  // namespace defgen
