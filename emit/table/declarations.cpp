#include "emit/table/declarations.h"
namespace defgen::table {
void writeHeader(std::string&, const BuildSettings&, bool) {}
void writeSheetDeclarations(std::string&, std::string_view) {}
void writeField(std::string&, std::string_view, std::string_view, std::string_view) {}
void writeRecordEnd(std::string&) {}
void writeJsonTypeText(std::string&, std::string_view) {}
void writeConstOpen(std::string&) {}
void writeConstLine(std::string&, std::string_view, std::string_view) {}
void writeConstClose(std::string&) {}
}
