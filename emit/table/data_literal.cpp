#include "emit/table/data_literal.h"
namespace defgen::table {
Error writeDataLiteral(std::string&, const std::string&, const xlsx::Workbook&, const WorkbookSchema&) {
  return std::nullopt;
}
}
