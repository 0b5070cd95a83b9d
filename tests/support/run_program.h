#pragma once
// Runs one of the generator programs the way a user does: waits for its
// final line, then ends it with the termination signal.
#include <string>
#include <vector>

namespace defgen::test {

struct ProgramRun {
  std::string output;  // everything the program printed
  int exit_status = -1;  // -1 when it did not exit normally
  bool ended_by_signal = false;
};

// Runs `program` with `args`; sends SIGTERM as soon as the final line has
// appeared (or after a time limit) and waits for the exit.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir = {});

// Runs `program` with `args` until it exits by itself (a run with --check or
// --no-wait, --help, --version); ends it with SIGKILL after a time limit,
// which shows as ended_by_signal.
ProgramRun runProgramToExit(const std::string& program, const std::vector<std::string>& args,
                            const std::string& working_dir = {});

// The final line of a successful run and of a failed one.
std::string greenLine();
std::string redLine(const std::string& message);

}  // namespace defgen::test
