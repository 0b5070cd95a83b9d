#pragma once
// The conversion of one workbook: read it, run the header pass, write its
// table file and register the table in the common file.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"

namespace defgen::table {

// `sf` is the workbook path, `df` the table file to write.
Error convertWorkbook(RunContext& run, const std::string& sf, const std::string& df);

// After the walk and its checks: writes again the table files whose referers
// turn out to close a cycle through other tables, so that those records are
// linked at package initialisation (Go refuses the cycle in the literals).
Error rewriteCycleTables(RunContext& run);

}  // namespace defgen::table
