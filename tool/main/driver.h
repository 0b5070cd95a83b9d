#pragma once
// The run driver: input directory from the argument, the def directory, the
// common file around the walk, and the final line.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"
#include "tool/main/command_line.h"

namespace defgen {

// One whole run over `dir`; the result is the run's first error.
Error runGeneration(RunContext& run, const std::string& dir);

// The final line for a run's outcome, colour sequences included.
std::string finalLine(const Error& outcome);

// The whole program: run, print the final line, wait for the termination
// signal. Returns the exit status.
int runProgram(int argc, char** argv, const BuildSettings& settings);

}  // namespace defgen
