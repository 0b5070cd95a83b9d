#pragma once
// The build-time settings that make the two programs: the walk's entry
// pattern and the generated text's choices.
#include <string>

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
};

BuildSettings defgenSettings();
BuildSettings defgenResSettings();

}  // namespace defgen
