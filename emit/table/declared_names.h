#pragma once
// The names that the generated files declare at package level and the
// packages they import: every table file and common.go end up in one Go
// package, so the run checks its names against these.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "schema/schema.h"

namespace defgen::table {

// A top-level name of a table file and the 1-based sheet it comes from.
struct TopLevelName {
  std::string name;
  int sheet = 0;
};

// The names that a workbook's table file declares at package level, in the
// order of the sheets; package init functions and blank names are left out.
// The json type texts declare names of their own, which are not known here.
std::vector<TopLevelName> topLevelNames(const WorkbookSchema& schema);

// The names that common.go declares at package level, init left out.
std::span<const std::string_view> commonFileNames();

// The package names that common.go or a table file imports. An import
// holds its name in its file only, but a package-level declaration of the
// same name clashes with it in every file.
std::span<const std::string_view> importedPackageNames();

// The package names that a table file imports; `with_json` for a table
// whose main sheet has a json column.
bool importedByTableFile(std::string_view package, bool with_json);

}  // namespace defgen::table
