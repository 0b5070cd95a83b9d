#pragma once
// The rules of a named column's base type: filter marks, const definitions,
// sheet numbers, the unique column, and the columns allowed on the main sheet
// only.
#include <set>
#include <string>

#include "base/error.h"
#include "schema/schema.h"

namespace defgen {

// Where a named column stands, for its rules and messages.
struct ColumnPlace {
  const std::string& workbook_path;  // workbook path, for messages
  int sheet;                         // 1-based sheet number
  int column;                        // 1-based column number
  size_t sheet_count;                // sheets of the workbook, notes sheets counted
};

// Applies the rules of `column.base`: fills the sheet's filter entries and
// unique column, the column's referenced sheet, and, for the first const
// column of a styled field name in the run, a const block in `schema`.
// `const_fields` holds the fields whose const block the run has written; a
// later const column must define the same.
Error applyTypeRules(const ColumnPlace& place, Column& column, SheetSchema& sheet, WorkbookSchema& schema,
                     ConstFields& const_fields);

}  // namespace defgen
