#pragma once
// The generated loader Load<N>, which re-reads a table's workbook at run time.
#include <string>
#include <string_view>

#include "emit/build_settings.h"
#include "schema/schema.h"

namespace defgen::table {

// `file_name` is the workbook's file name; `rebuild_calls` rebuild the filter
// indexes after the new records are published.
void writeLoader(std::string& out, const WorkbookSchema& schema, std::string_view file_name,
                 std::string_view rebuild_calls, LoaderLocation location);

}  // namespace defgen::table
