#pragma once
// The loader's statements for one column: main-sheet columns by base type,
// with the sheet-reference and referer blocks, and the columns of a
// referenced sheet inside a sheet-reference block.
#include <cstddef>
#include <string>

#include "schema/schema.h"

namespace defgen::table {

// The `val` line of main-sheet column `k` and, when the column is named, the
// statements that check the value and store it in `itm`.
void writeMainColumn(std::string& buf, const WorkbookSchema& schema, size_t k);

}  // namespace defgen::table
