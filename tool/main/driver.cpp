#include "tool/main/driver.h"

#include "base/platform.h"
#include "emit/common/common_file.h"
#include "emit/table/run_checks.h"
#include "emit/table/convert.h"
#include "tool/walk/walk.h"

namespace defgen {

namespace {

std::string withSeparator(std::string dir) {
  if (dir.empty()) return "./";
  if (dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

}  // namespace

std::string inputDirectory(const char* argument) {
  if (argument == nullptr) return "./";
  const std::string given = argument;
  std::string squeezed;
  for (char c : given)
    if (c != ' ') squeezed.push_back(c);
  std::string dir = withSeparator(squeezed);
  // A folder dropped on the program arrives with its blanks: when only the
  // path as given is a directory, that is the one meant.
  if (squeezed != given && platform::isDirectory(given) && !platform::isDirectory(dir))
    return withSeparator(given);
  return dir;
}

Error runGeneration(RunContext& run, const std::string& dir) {
  if (Error e = platform::makeDirectory(dir + "def")) return e;
  const std::string dst = dir + "def/";
  common::writeCommonHead(run.common_file);
  auto convert = [&run](const std::string& sf, const std::string& df) { return table::convertWorkbook(run, sf, df); };
  if (Error e = walk::walk(dir, dst, run.settings.entry_pattern, convert)) return e;
  // Referer columns may name tables of workbooks converted after them.
  if (Error e = table::checkRunReferences(run)) return e;
  return common::finishCommonFile(run.common_file, dst + "common.go");
}

std::string finalLine(const Error& outcome) {
  if (outcome) return "\x1b[31m" + *outcome + "\x1b[0m\n";
  return "\x1b[32mSuccessful completed !\x1b[0m\n";
}

int runProgram(int argc, char** argv, const BuildSettings& settings) {
  // Held before anything is printed, so that a termination signal sent as
  // soon as the final line shows is never lost.
  platform::holdTermination();
  platform::prepareConsole();

  const std::vector<std::string> args = platform::commandLine(argc, argv);
  RunContext run(settings);
  Error outcome = runGeneration(run, inputDirectory(args.size() > 1 ? args[1].c_str() : nullptr));
  platform::writeOutput(finalLine(outcome));

  platform::waitForTermination();
  return 0;
}

}  // namespace defgen
