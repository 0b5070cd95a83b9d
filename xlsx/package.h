#pragma once
// Where a workbook's parts are: the workbook part named by the package
// relationships, each worksheet's part named by the workbook's relationships
// (never by its position), and the shared strings and styles parts. Chart
// sheets, dialog sheets and macro sheets are not worksheets: the layout
// lists worksheets only, in workbook order.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/reload_check.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

struct SheetEntry {
  std::string name;
  std::string part;
};

struct PackageLayout {
  std::string workbook_part;
  std::string workbook_rels_part;   // empty when the workbook has none
  std::vector<SheetEntry> sheets;   // worksheets in workbook order, hidden ones included
  std::string shared_strings_part;  // empty when the workbook has none
  std::string styles_part;          // empty when the workbook has none
  bool date1904 = false;
};

// Reads the layout; what the loaders' Go workbook reader would read
// otherwise goes to `check`.
Error readPackage(ZipReader& zip, PackageLayout& out, ReloadCheck& check);

// The part that relationship target `target` names, seen from the part
// `source` ("xl/workbook.xml" + "worksheets/a.xml" -> "xl/worksheets/a.xml").
std::string resolveTarget(std::string_view source, std::string_view target);

}  // namespace defgen::xlsx
