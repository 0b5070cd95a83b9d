#pragma once
// The table lock, the record collection with its static data literal, and the
// hot function that decodes json columns.
#include <string>

#include "base/error.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen::table {

// Validates and converts every data value of the main sheet (and the rows its
// sheet columns refer to) and appends the declarations. `sf` names the
// workbook in messages.
Error writeDataLiteral(std::string& out, const std::string& sf, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema);

}  // namespace defgen::table
