#pragma once
// The table conversion of one workbook: read it, run the header pass, append
// the table file's sections in their fixed order and write the table file.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"

namespace defgen::table {

// `sf` is the workbook path, `df` the table file to write.
Error transfer(RunContext& ctx, const std::string& sf, const std::string& df);

}  // namespace defgen::table
