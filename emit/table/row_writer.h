#pragma once
// The row writer of the static data literal: the text of a range of the
// main sheet's rows, and what those rows held.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "emit/table/data_literal.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen::table {

void appendInt(std::string& out, int64_t value);

// A value that does not convert, at its main sheet cell (for a cell of a
// referenced sheet: the cell that names its row).
struct CellError {
  uint32_t row = 0;     // 1-based
  uint32_t column = 0;  // 0-based
  std::string text;
};

// The text of one range of the main sheet's rows and what those rows held,
// formatted on its own so that ranges can be formatted side by side.
struct RowRange {
  uint32_t first_row = 0;  // 0-based, the first of the range
  uint32_t end_row = 0;    // 0-based, past the last
  std::string text;
  size_t records = 0;
  std::vector<int32_t> keys;       // values of the unique column, in row order
  std::vector<uint32_t> key_rows;  // the 1-based row of each key
  std::vector<RefererCell> referer_cells;
  std::vector<std::vector<int32_t>> link_keys;  // per column linked later, its keys
  Error error;                                  // the first value of the range that does not convert
  uint32_t error_row = 0;                       // its 1-based row
  uint32_t error_column = 0;                    // its 0-based column
  // When every error is gathered, instead: each value that does not convert.
  std::vector<CellError> errors;
  bool unread_key = false;  // a unique value among them
};

// What every range reads, and the size of the table file so far.
struct LiteralContext {
  const std::string& workbook_path;
  const std::vector<xlsx::Sheet>& sheets;
  const WorkbookSchema& schema;
  const std::string& table_name;
  const std::vector<Column>& columns;
  const LateLinkedColumns& linked_later;
  uint64_t bound;                       // the largest table file written
  uint64_t head_size;                   // the table file before the rows
  std::atomic<uint64_t> rows_size = 0;  // the rows formatted so far, in all ranges
  std::atomic<bool> too_large = false;  // past kTableFileBound: rows are checked, no longer kept
  bool every_error = false;             // a failing value does not end the rows (see writeDataLiteral)
  bool compact = false;                 // the rows are checked only: the compact text holds them

  // Whether the rows' text is dropped: texts need not be formatted then.
  bool dropsText() const { return too_large || compact; }
};

// Formats the rows of `range` into its text and records what they held.
void writeRowRange(LiteralContext& context, RowRange& range);

}  // namespace defgen::table
