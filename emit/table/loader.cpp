#include "emit/table/loader.h"
namespace defgen::table {
void writeLoader(std::string&, const WorkbookSchema&, std::string_view, std::string_view, LoaderLocation) {}
}
