#include "schema/header_pass.h"
namespace defgen {
Error headerPass(RunContext&, const std::string& sf, const xlsx::Workbook&, WorkbookSchema&, std::string&) {
  return "header pass not built yet " + sf;
}
bool decodesJson(const WorkbookSchema&) { return false; }
}
