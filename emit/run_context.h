#pragma once
// Run-wide state of one generator run, passed to every step that needs it.
#include <map>
#include <set>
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

struct RunContext {
  BuildSettings settings;
  std::string buf_int;  // the common file
  std::string buf;      // the table file being generated
  std::string buf_cst;  // const blocks of the workbook being generated
  std::set<std::string> cst_map;  // styled field names whose const block is written
  // Registry keys (workbook file names) already taken, with the workbook path
  // that took each.
  std::map<std::string, std::string> registered;

  explicit RunContext(BuildSettings s = {}) : settings(std::move(s)) {
    buf_int.reserve(64 * 1024);
    buf.reserve(64 * 1024 * 1024);
    buf_cst.reserve(1024);
  }
};

}  // namespace defgen
