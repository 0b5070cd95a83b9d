/*
 * Fills fixed Go templates and appends them to the caller's string, giving the upper part of a
 * table file. The header has to be written first, since Go wants the package clause and imports
 * ahead of other declarations. Pieces that repeat are gathered in strings of their own and then
 * set into the surrounding template.
 */
#include "emit/table/declarations.h"

#include "emit/go_literal.h"
#include "emit/table/go_types.h"
#include "emit/template.h"
#include "schema/styling.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

// The nine imports are used by the fixed text of every table file; the json
// package only by tables whose hot function decodes json columns.
constexpr std::string_view kHeader =
    "package def\r\n"
    "\r\n"
    "import (\r\n"
    "$json_import$"
    "\t\"fmt\"\r\n"
    "\t\"os\"\r\n"
    "\t\"strconv\"\r\n"
    "\t\"strings\"\r\n"
    "\t\"sync\"\r\n"
    "\r\n"
    "\t\"$xlsx_import$\"\r\n"
    "\t\"reflect\"\r\n"
    "\t\"os/exec\"\r\n"
    "\t\"path/filepath\"\r\n"
    ")\r\n"
    "\r\n";

// Brings its own line end, so leaving it out leaves no blank line. Go rejects an import that the
// file does not use.
constexpr std::string_view kJsonImport = "\t\"encoding/json\"\r\n";

// The instance variable and the accessor's closing brace end in "\r\n\n".
// The json type texts of the sheet follow the record type.
constexpr std::string_view kSheetDeclarations =
    "type $S$Version struct {\r\n"
    "\tmd5 string //配置表md5数据\r\n"
    "}\r\n"
    "\r\n"
    "type $S$Class struct {\r\n"
    "\t$S$Version\r\n"
    "}\r\n"
    "\r\n"
    "var $S$instance *$S$Class\r\n"
    "\n"
    "func $S$Instance() *$S$Class {\r\n"
    "\tif $S$instance == nil {\r\n"
    "\t\t$S$instance = &$S$Class{}\r\n"
    "\t}\r\n"
    "\treturn $S$instance\r\n"
    "}\r\n"
    "\n"
    "type $S$ struct {\r\n"
    "$fields$"
    "}\r\n"
    "\r\n"
    "$json_type_texts$";

// The comment runs to the end of the line, so a line break inside it would turn the rest into
// struct code.
constexpr std::string_view kField = "\t$F$ $type$ //$comment$\r\n";

constexpr std::string_view kJsonTypeText =
    "$text$\r\n"
    "\r\n";

constexpr std::string_view kConstBlock =
    "const (\r\n"
    "$definitions$"
    ")\r\n"
    "\r\n";

constexpr std::string_view kConstDefinition = "\t$F$_$definition$\r\n";

}  // namespace

void writeHeader(std::string& out, std::string_view xlsx_import, bool with_json) {
  emit(out, kHeader, {{"json_import", with_json ? kJsonImport : std::string_view()}, {"xlsx_import", xlsx_import}});
}

// Both come from writeHeader itself, so for the same import path they match a written file's start
// byte for byte; index 1 has the json import.
std::vector<std::string> tableFileHeads(std::string_view xlsx_import) {
  std::vector<std::string> heads(2);
  writeHeader(heads[0], xlsx_import, false);
  writeHeader(heads[1], xlsx_import, true);
  return heads;
}

void writeSheetDeclarations(std::string& out, const SheetSchema& sheet) {
  std::string fields;
  std::string json_type_texts;
  for (const Column& column : sheet.columns) {
    if (column.named()) {
      emit(fields, kField,
           {{"F", column.field}, {"type", goFieldType(column)}, {"comment", goCommentText(column.comment)}});
    }
    if (firstCommaPart(column.type_text) == "json") emit(json_type_texts, kJsonTypeText, {{"text", column.param}});
  }
  // One walk over the columns yields both strings; they are kept apart because the type texts
  // belong after the record type's closing brace.
  emit(out, kSheetDeclarations, {{"S", sheet.name}, {"fields", fields}, {"json_type_texts", json_type_texts}});
}

void writeConstBlocks(std::string& out, const std::vector<ConstBlock>& blocks) {
  for (const ConstBlock& block : blocks) {
    std::string definitions;
    for (const std::string& line : block.definitions) {
      // With field Color, a styled line Red = 1 becomes Color_Red = 1.
      emit(definitions, kConstDefinition, {{"F", block.field}, {"definition", goCommentText(camelStyleConst(line))}});
    }
    emit(out, kConstBlock, {{"definitions", definitions}});
  }
}

}  // namespace defgen::table
