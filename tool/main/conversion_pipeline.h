#pragma once
// Runs the steps of a walk with several workbooks under way at once. The
// steps that need nothing of the run (reading a workbook, formatting its
// table text) run ahead on the workers; every step that reads or changes
// the run's state, or the output directory, runs on this thread in walk
// order: the checks of the table file name, the header pass and the claims
// of run-wide names, mirror directories, writing table files, registry
// entries. So the output and the outcome are those of converting one
// workbook after the other: the same files, the same const blocks and
// registry order, and on a failure the same error, with no table file of a
// later workbook written.
#include <string>
#include <vector>

#include "base/error.h"
#include "base/workers.h"
#include "tool/main/error_listing.h"
#include "tool/run/run_checks.h"
#include "tool/run/run_context.h"
#include "tool/walk/walk.h"

namespace defgen {

// What a check of the run gathers on the walk, besides the workbooks' own
// errors, which go to the listing in walk order: each workbook's error
// (unreadable, refused file name, header rows) or every value error of its
// rows.
struct WalkCheck {
  ErrorListing& listing;
  // The clashes of run-wide names, in walk order, to list after the walk.
  std::vector<table::RunError> name_errors;
  // The tables of the workbooks that failed before their table was recorded.
  table::UnrecordedTables unrecorded;
};

// `dst` is the output directory (with its separator), for the table file
// name checks. With `check`, nothing is written (no table file, no mirror
// directory, no temporary file), an error ends no step but the one it
// stops, and the tables are recorded in the run for the checks after it.
Error runWalkSteps(RunContext& run, const std::vector<walk::WalkStep>& steps, const std::string& dst, Workers& workers,
                   WalkCheck* check = nullptr);

}  // namespace defgen
