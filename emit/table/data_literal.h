#pragma once
// The table lock, the record collection with its static data literal, and the
// hot function that decodes json columns.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/workers.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen::table {

// A referer cell of the main sheet, kept for the key check after the walk.
struct RefererCell {
  uint32_t column = 0;  // 1-based
  uint32_t row = 0;     // 1-based
  int32_t key = 0;
  std::string text;  // the value text, for the message
};

// What the data rows of a table held, for the checks that span the run.
struct RowSummary {
  size_t records = 0;
  std::vector<int32_t> keys;               // values of the unique column, in row order
  std::vector<RefererCell> referer_cells;  // in row order, then column order
  // False when a value of the unique column did not convert (known only when
  // every error is gathered): a key may be missing from `keys`.
  bool keys_complete = true;
};

// The main sheet's referer columns (0-based) whose records are linked at
// package initialisation instead of in the literal: those whose target
// table's records cannot be initialised first, because the target refers
// back (or is the table itself).
using LateLinkedColumns = std::set<size_t>;

// The referer columns that name the workbook's own table.
LateLinkedColumns refersToItself(const WorkbookSchema& schema);

// The largest table file written with the composite literal (a table of
// up to 10,000 rows; a larger one has the compact form's bound,
// kCompactTableFileBound). The Go compiler needs about 66 times a
// table file's size in memory to build it (9 GB for 134 MiB, measured in
// bench/README.md): past this bound it would need over 10 GB, half of a
// well-equipped build machine, and minutes.
inline constexpr uint64_t kTableFileBound = uint64_t(160) << 20;  // 160 MiB

// Validates and converts every data value of the main sheet (and the rows its
// sheet columns refer to) and appends the declarations. `workbook_path` names the
// workbook in messages. When every value converts but the table file would
// pass kTableFileBound, that is the error.
Error writeDataLiteral(std::string& out, const std::string& workbook_path, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LateLinkedColumns& linked_later, RowSummary& values);

// How the records are written: as the composite literal, or, for a large
// table, as the compact text that a decode function reads (compact_rows.h).
struct RecordsForm {
  bool compact = false;
  std::string_view table_file;  // the table file's name, which the compact reader's messages name
};

// Takes the text of a table file piece by piece, in order.
using TextSink = std::function<void(std::string_view)>;

// The same with `workers` formatting the rows of a large table in ranges
// side by side (nullptr: none), the text and the outcome being the same,
// and the table file held to `bound` bytes. With a `sink`, the text before
// the rows and each range of rows go to it as soon as they are formatted,
// so that the file is written meanwhile; `out` then holds only the text
// not handed to the sink yet (on an error, the sink's text is no table).
//
// With `every_error`, a value that does not convert does not end the rows:
// every value of every row is checked and the message of each that does not
// convert is appended to it, in row and column order (each unique value
// that an earlier row holds too; a cell of a referenced sheet's row once,
// however many rows name that row), then the size bound's. The result is
// the first of them; `values` holds what the rows held all the same.
//
// In the compact `form` the rows are checked alike, and `out` must hold the
// table file from its start: the sink takes nothing.
Error writeDataLiteral(std::string& out, const std::string& workbook_path, const xlsx::Workbook& workbook,
                       const WorkbookSchema& schema, const LateLinkedColumns& linked_later, Workers* workers,
                       uint64_t bound, const TextSink* sink, RowSummary& values,
                       std::vector<std::string>* every_error = nullptr, RecordsForm form = {});

}  // namespace defgen::table
