#pragma once
// Turns one worksheet part into the sheet model: rows 1 to the sheet's last
// row, each stored row with its stored cells and display texts.
//
// Extents. The last row is the end of the dimension range (the row of its
// second corner) when the part records one as "first:last", else the last
// stored row; a sheet that stores no row has no rows, and stored rows past a
// recorded range are left out. A row's size is the upper end of its span when
// it declares exactly one span range, else one past its rightmost stored
// cell; cells past a declared span are left out.
//
// Positions. A row or cell without a reference follows the previous one. A
// reference that does not lie beyond the previous row's (or, in a row, the
// previous cell's) also takes the next position, so rows and cells stay in
// order without ever being merged. A position beyond 1048576 rows or 16384
// columns is an error.
//
// The reload check learns of the rows whose cells the loaders' Go workbook
// reader puts at other columns or leaves out (references that do not move
// forward, cells left of the recorded range's first column) and of a
// dimension element after the rows, which that reader applies to all rows.
//
// Of a merged range only the first (top left) cell keeps its text.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/byte_source.h"
#include "xlsx/reload_check.h"
#include "xlsx/styles.h"
#include "xlsx/text_arena.h"
#include "xlsx/workbook.h"
#include "xlsx/xml_scanner.h"

namespace defgen::xlsx {

struct SheetContext {
  TextTable& texts;         // the shared strings; receives every other text too long for its cell
  uint32_t shared_strings;  // how many of the first texts are the shared strings
  const CellStyles& styles;
  bool date1904;
  ReloadCheck* check = nullptr;  // notes cell styles the Go workbook reader cannot read
  // The check of the part's bytes, noted once its cells are (and before
  // its merged ranges are): in the order a reading from start to end finds
  // them.
  const PartCheck* part_check = nullptr;
  // What the part may keep in rows, cells and texts, in bytes, and the
  // ratio to its compressed size that this is (for the message).
  uint64_t keep_limit = UINT64_MAX;
  uint64_t keep_ratio = 0;
};

// The failure of a part that keeps more than its keep limit.
std::string keptTooMuch(const std::string& name, const SheetContext& context);

// Parses the part that `source` delivers into `out`'s rows and cells, whose
// texts are then in `context.texts`;
// `name` is used in error texts, `window` is the scanner's first window.
Error parseSheet(const std::string& name, ByteSource& source, const SheetContext& context, Sheet& out,
                 size_t window = XmlScanner::kDefaultWindow);

}  // namespace defgen::xlsx
