#include "xlsx/workbook.h"
namespace defgen::xlsx {
Error openWorkbook(const std::string&, Workbook&) { return "workbook reader not built yet"; }
}
