#pragma once
// The table file's head and declarations: the package clause and imports,
// per sheet its version, class, instance and record types with the json
// type texts of its json columns, and the const blocks.
#include <string>
#include <string_view>
#include <vector>

#include "schema/schema.h"

namespace defgen::table {

// The package clause and the import list; `with_json` adds the json package
// for a table whose main sheet has json columns to decode.
void writeHeader(std::string& out, std::string_view xlsx_import, bool with_json);

// The exact starts of a table file: its header without and with the json
// import, by which the end of a run knows a table file of an earlier run.
std::vector<std::string> tableFileHeads(std::string_view xlsx_import);

// Version, class, instance and accessor declarations of a sheet, its record
// type with one field per named column, and the json type texts of its
// json columns (named or not).
void writeSheetDeclarations(std::string& out, const SheetSchema& sheet);

// The const blocks of the workbook, in the order the header pass met them.
void writeConstBlocks(std::string& out, const std::vector<ConstBlock>& blocks);

}  // namespace defgen::table
