#pragma once
// The loader's statements for one main-sheet column: by base type, with the
// sheet-reference block (which reads the referenced row's columns) and the
// referer block.
#include <cstddef>
#include <string>

#include "schema/schema.h"

namespace defgen::table {

// The `val` line of main-sheet column `k` and, when the column is named, the
// statements that check the value and store it in `itm`.
void writeMainColumn(std::string& out, const WorkbookSchema& schema, size_t k);

// Whether the statements of main-sheet column `column` read the row index
// `rdx`: those of every named column but a string or json one check a value
// and name its row in the message.
bool readsRowIndex(const Column& column);

}  // namespace defgen::table
