#pragma once
// The generated loader Load<N>, which re-reads a table's workbook at run time.
#include <string>
#include <string_view>

#include "emit/run_context.h"
#include "schema/schema.h"

namespace defgen::table {

// `B` is the workbook's file name, `hot` the pre-call lines of the workbook.
void writeLoader(std::string& buf, const WorkbookSchema& schema, std::string_view B, std::string_view hot,
                 LoaderLocation location);

}  // namespace defgen::table
