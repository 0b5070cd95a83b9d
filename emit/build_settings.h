#pragma once
// The build-time settings that make the two programs: the walk's entry
// pattern and the generated text's choices.
#include <cstdint>
#include <string>

#include "emit/table/compact_rows.h"

namespace defgen {

// Where the generated loaders look for a workbook when given no path.
enum class LoaderLocation {
  BesideExecutable,  // defgen
  ResSubdirectory,   // defgen-res
};

// The build-time settings that make the two programs.
struct BuildSettings {
  std::string entry_pattern = "*";
  LoaderLocation loader = LoaderLocation::BesideExecutable;
  std::string xlsx_import = "github.com/tealeg/xlsx";
  // Tables whose main sheet has more data rows than this are written in the
  // compact form. Both programs keep the default; tests lower it to write
  // small tables in that form too.
  uint32_t compact_rows_above = table::kCompactRowsAbove;
};

BuildSettings defgenSettings();
BuildSettings defgenResSettings();

}  // namespace defgen
