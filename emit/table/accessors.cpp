#include "emit/table/accessors.h"
namespace defgen::table {
void filterData(std::string&, std::string_view, std::string_view, std::string_view) {}
void initFilter1(std::string&, std::string_view, const std::vector<std::string>&) {}
void initFilter2(std::string_view, std::string&, std::string_view) {}
void primaryReferer(std::string&, std::string_view) {}
void writeVersionFunctions(std::string&, std::string_view) {}
void writeRegistryEntry(std::string&, std::string_view, std::string_view) {}
void writeTableGetter(std::string&, std::string_view, bool) {}
void writeFieldGetters(std::string&, const WorkbookSchema&) {}
}
