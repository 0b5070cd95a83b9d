#pragma once
// Table file header, per-sheet type declarations, record fields, json type
// texts and const blocks.
#include <string>
#include <string_view>

#include "emit/run_context.h"

namespace defgen::table {

// The package clause and the import list; `with_json` adds the json package
// for a table whose main sheet decodes json columns.
void writeHeader(std::string& buf, const BuildSettings& settings, bool with_json);

// Version, class, instance and accessor declarations of sheet `S`, and the
// opening of its record type.
void writeSheetDeclarations(std::string& buf, std::string_view S);

// One record field: "\t<F>", the field type of the base type, " //", the
// comment (line breaks turned into blanks) and "\r\n". `type_text` is the
// column's whole type text.
void writeField(std::string& buf, std::string_view F, std::string_view type_text, std::string_view comment);

// Closes the record type.
void writeRecordEnd(std::string& buf);

// A json type text from the parameter row, copied unchanged.
void writeJsonTypeText(std::string& buf, std::string_view text);

// Const blocks, into buf_cst.
void writeConstOpen(std::string& buf_cst);
void writeConstLine(std::string& buf_cst, std::string_view F, std::string_view trimmed_line);
void writeConstClose(std::string& buf_cst);

}  // namespace defgen::table
