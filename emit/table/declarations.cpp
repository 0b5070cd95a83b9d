#include "emit/table/declarations.h"

#include <algorithm>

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

constexpr std::string_view kJsonImport = "\t\"encoding/json\"\r\n";

// The instance variable and the accessor's closing brace end in "\r\n\n".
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
    "type $S$ struct {\r\n";

constexpr std::string_view kField = "\t$F$ $type$ //$comment$\r\n";

constexpr std::string_view kRecordEnd =
    "}\r\n"
    "\r\n";

constexpr std::string_view kJsonTypeText =
    "$text$\r\n"
    "\r\n";

constexpr std::string_view kConstOpen = "const (\r\n";
constexpr std::string_view kConstLine = "\t$F$_$definition$\r\n";
constexpr std::string_view kConstClose =
    ")\r\n"
    "\r\n";

}  // namespace

void writeHeader(std::string& buf, const BuildSettings& settings, bool with_json) {
  emit(buf, kHeader,
       {{"json_import", with_json ? kJsonImport : std::string_view()}, {"xlsx_import", settings.xlsx_import}});
}

void writeSheetDeclarations(std::string& buf, std::string_view S) { emit(buf, kSheetDeclarations, {{"S", S}}); }

void writeField(std::string& buf, std::string_view F, std::string_view type_text, std::string_view comment) {
  // A line break in the comment would end the Go comment and leave the rest
  // of the text behind as code.
  std::string one_line(comment);
  std::replace_if(one_line.begin(), one_line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  emit(buf, kField, {{"F", F}, {"type", goFieldType(F, type_text)}, {"comment", one_line}});
}

void writeRecordEnd(std::string& buf) { emit(buf, kRecordEnd); }

void writeJsonTypeText(std::string& buf, std::string_view text) { emit(buf, kJsonTypeText, {{"text", text}}); }

void writeConstOpen(std::string& buf_cst) { emit(buf_cst, kConstOpen); }

void writeConstLine(std::string& buf_cst, std::string_view F, std::string_view trimmed_line) {
  emit(buf_cst, kConstLine, {{"F", F}, {"definition", camelStyleConst(trimmed_line)}});
}

void writeConstClose(std::string& buf_cst) { emit(buf_cst, kConstClose); }

}  // namespace defgen::table
