#include "tool/main/driver.h"

#include <cerrno>

#include "base/out_of_memory.h"
#include "base/platform.h"
#include "emit/table/declarations.h"
#include "tool/main/command_line.h"
#include "tool/main/conversion_pipeline.h"
#include "tool/main/usage.h"
#include "tool/run/common_file.h"
#include "tool/run/convert.h"
#include "tool/run/json_text_checks.h"
#include "tool/run/run_checks.h"
#include "tool/walk/stale_table_files.h"
#include "tool/walk/walk.h"

namespace defgen {

Error runGeneration(RunContext& run, const std::string& dir) {
  if (Error e = platform::makeDirectory(dir + "def")) return e;
  const std::string dst = dir + "def/";
  Workers inline_workers(0);
  Workers& workers = run.workers != nullptr ? *run.workers : inline_workers;
  const std::vector<walk::WalkStep> steps = walk::planWalk(dir, dst, run.settings.entry_pattern);
  if (Error e = runWalkSteps(run, steps, dst, workers)) return e;
  // Referer columns may name tables of workbooks converted after them.
  // (Each check across the run has a form that gives every error, which
  // checkGeneration lists.)
  if (Error e = table::checkRunReferences(run)) return e;
  // Json types may be declared by any workbook's row 4.
  if (Error e = table::checkJsonTypes(run)) return e;
  if (Error e = table::rewriteCycleTables(run)) return e;
  const std::string common_file = dst + "common.go";
  if (Error e = common::writeCommonFile(common_file, run.settings, run.registry_entries, run.compact_rows)) return e;

  std::vector<std::string> written = {common_file};
  for (const auto& [table_file_path, workbook_path] : run.table_files) written.push_back(table_file_path);
  return walk::removeStaleTableFiles(dst, table::tableFileHeads(run.settings.xlsx_import), written);
}

void checkGeneration(RunContext& run, const std::string& dir, ErrorListing& listing) {
  // Where the run could not make its def directory, the check says so with
  // the run's text, without making it.
  const platform::EntryKind kind = platform::entryKind(dir.substr(0, dir.size() - 1), platform::Links::Follow);
  if (kind != platform::EntryKind::Directory) {
    const int reason = kind == platform::EntryKind::None ? ENOENT : ENOTDIR;
    listing.add({}, "mkdir " + dir + "def: " + platform::reasonText(reason));
    return;
  }
  const std::string dst = dir + "def/";
  Workers inline_workers(0);
  Workers& workers = run.workers != nullptr ? *run.workers : inline_workers;
  const std::vector<walk::WalkStep> steps = walk::planWalk(dir, dst, run.settings.entry_pattern, true);
  WalkCheck check{listing, {}, {}};
  runWalkSteps(run, steps, dst, workers, &check);
  // The checks across the run, each with every error it finds.
  for (const table::RunError& e : check.name_errors) listing.add(e.workbook_path, e.text);
  for (const table::RunError& e : table::runReferenceErrors(run, check.unrecorded))
    listing.add(e.workbook_path, e.text);
  // A json type may be declared by the row 4 of a workbook that failed.
  if (check.unrecorded.names.empty() && !check.unrecorded.unknown) {
    for (const table::RunError& e : table::jsonTypeErrors(run)) listing.add(e.workbook_path, e.text);
  }
}

std::string finalLine(const Error& outcome) {
  if (outcome) return "\x1b[31m" + *outcome + "\x1b[0m\n";
  return "\x1b[32mSuccessful completed !\x1b[0m\n";
}

int runProgram(int argc, char** argv, const BuildSettings& settings) {
  const CommandLine line = readCommandLine(platform::commandLine(argc, argv));
  // Held before anything is printed, so that a termination signal sent as
  // soon as the final line shows is never lost. A run that exits by itself
  // keeps the signal's default effect, so that a build can stop it.
  if (!line.exits_by_itself && line.mode == CommandLine::Mode::Run) platform::holdTermination();
  platform::prepareConsole();
  switch (line.mode) {
    case CommandLine::Mode::Help: platform::writeOutput(usageText(settings)); return 0;
    case CommandLine::Mode::Version: platform::writeOutput(versionText(settings)); return 0;
    case CommandLine::Mode::Refused:
      platform::writeOutput(finalLine(unknownOptionMessage(line.refused)));
      return kRefusedStatus;
    case CommandLine::Mode::Run:
    case CommandLine::Mode::Check: break;
  }
  platform::returnLargeBlocks();

  RunContext run(settings);
  // This thread works on the workers' tasks while it waits for them, so one
  // worker fewer than CPUs keeps every CPU busy; one CPU has none.
  Workers workers(platform::usableCpus() - 1);
  run.workers = &workers;
  const std::string dir = inputDirectory(line.directory ? line.directory->c_str() : nullptr);
  const auto out_of_memory = [&dir] { return "out of memory while finishing the run in " + dir; };
  if (line.mode == CommandLine::Mode::Check) {
    ErrorListing listing(platform::writeOutput);
    const Error e = unlessOutOfMemory([&] { return checkGeneration(run, dir, listing), Error(); }, out_of_memory);
    if (e) listing.add({}, *e);
    return listing.finish() ? 0 : 1;
  }
  // Each workbook's steps report running out of memory as that workbook's
  // error; the rest of the run (the checks across tables, common.go) here.
  const Error outcome = unlessOutOfMemory([&] { return runGeneration(run, dir); }, out_of_memory);
  platform::writeOutput(finalLine(outcome));
  if (line.exits_by_itself) return outcome ? 1 : 0;

  platform::waitForTermination();
  return 0;
}

}  // namespace defgen
