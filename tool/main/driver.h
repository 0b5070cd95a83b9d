#pragma once
// The run driver: input directory from the argument, the def directory, the
// common file around the walk, and the final line.
#include <string>

#include "base/error.h"
#include "tool/main/command_line.h"
#include "tool/main/error_listing.h"
#include "tool/run/run_context.h"

namespace defgen {

// One whole run over `dir`; the result is the run's first error.
Error runGeneration(RunContext& run, const std::string& dir);

// A check of `dir`: every workbook read and checked as a run does, then the
// checks across the run; nothing is written. Every error that does not
// follow from an earlier one goes to `listing`: per workbook in walk order
// its own error (unreadable, refused file name, header rows) or every value
// error of its rows, then the clashes of run-wide names, the referer errors
// and the json types that no table file declares (these only when every
// workbook passed its header rows: a failed one may declare them).
void checkGeneration(RunContext& run, const std::string& dir, ErrorListing& listing);

// The final line for a run's outcome, colour sequences included.
std::string finalLine(const Error& outcome);

// The whole program: run, print the final line, wait for the termination
// signal. Returns the exit status.
int runProgram(int argc, char** argv, const BuildSettings& settings);

}  // namespace defgen
