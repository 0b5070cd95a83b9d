#pragma once
// Which parts the loaders' Go workbook reader reads, compared with the parts
// this reader found through the relationships. The Go reader reads the
// workbook, its relationships, the shared strings and the styles from fixed
// part names only, and finds a sheet's part by the file name of its
// relationship target (a worksheet relationship, target ending in ".xml")
// under xl/worksheets/, or failing that by the sheet's sheetId
// ("sheet<sheetId>"); a sheet whose part it does not find it leaves out.
// So a chart sheet whose sheetId happens to name a worksheet part is read
// as a copy of that worksheet.
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package.h"
#include "xlsx/reload_check.h"

namespace defgen::xlsx {

// A relationship as written.
struct RawRelationship {
  std::string id;
  std::string type;
  std::string target;
};

inline constexpr std::string_view kWorksheetRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Notes in `check` the first part that the Go reader reads otherwise than
// `layout` says: the workbook element `workbook` and the workbook's
// relationships `rels` as written.
void compareGoPackageView(const PackageLayout& layout, pugi::xml_node workbook,
                          const std::vector<RawRelationship>& rels, ReloadCheck& check);

}  // namespace defgen::xlsx
