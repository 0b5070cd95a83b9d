#pragma once
// The worksheet parser itself, which reads a part whole or in segments: a
// large part is cut before row start tags into segments that are parsed
// side by side (xlsx/segmented_sheet.h). A segment after the first starts
// in the state the part is in between two rows of sheetData; where it
// really starts in another state (the cut lay in a comment, a CDATA section
// or a tag; sheetData ended and began again), its end shows it, and so
// does a first row that the rows before it would have placed elsewhere.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/byte_source.h"
#include "xlsx/cell_ref.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"

namespace defgen::xlsx {

// The state between two rows of sheetData: what a segment starts in.
struct RowBoundary {
  std::vector<std::string> open;       // qualified names of the open elements, the root first
  uint32_t recorded_last_row = 0;      // 0 when the part records no range
  uint32_t recorded_first_column = 0;  // 0-based first column of the recorded range (0: none)
  int64_t last_row = -1;               // 0-based index of the previous row
  bool operator==(const RowBoundary&) const = default;
  // The same recorded range: rows after either boundary read alike.
  bool sameRange(const RowBoundary& other) const {
    return recorded_last_row == other.recorded_last_row && recorded_first_column == other.recorded_first_column;
  }
};

// A row whose cells the loaders' Go workbook reader puts at other columns
// than this reader, or leaves out (see SheetParser::openCell): the first in
// part order.
struct MisplacedCells {
  uint32_t row = 0;           // 0-based
  int64_t column = -1;        // 0-based column the cell names; -1: it names none
  int64_t after = -1;         // 0-based column of the cell before it; -1: it is the row's first
  uint32_t first_column = 0;  // 0-based first column of the recorded range
};

// What the cells' references say of a sheet's extent, and where the
// loaders' Go workbook reader reads the part otherwise. That reader ends a
// sheet that records no dimension range at the furthest row that a cell's
// reference names, not at the last stored row; it applies the last
// dimension element to every row, also one that comes after the rows.
struct CellExtent {
  uint32_t last_row = 0;        // 1-based; 0 when no cell is stored
  bool unreferenced = false;    // a cell without reference (counted at its row's place)
  uint64_t elements = 0;        // cell elements read, stored or not (ReloadCheck::noteMergeWork)
  bool late_dimension = false;  // a dimension element after sheetData began
  std::optional<MisplacedCells> misplaced;
  // Takes in what the part's next stretch says.
  void add(const CellExtent& other) {
    last_row = std::max(last_row, other.last_row);
    unreferenced = unreferenced || other.unreferenced;
    elements += other.elements;
    late_dimension = late_dimension || other.late_dimension;
    if (!misplaced) misplaced = other.misplaced;
  }
};

class SheetParser {
 public:
  SheetParser(const std::string& name, const SheetContext& context, Sheet& out)
      : name_(name), context_(context), sheet_(out), builder_(out) {}

  // Before read(): the part is read from a row boundary on. With
  // `previous_row_known` false the row before is not known yet: the first
  // row takes the position its reference names (see firstRow()).
  void resumeAt(const RowBoundary& at, bool previous_row_known);
  // Before read(): the rows before have kept `bytes` already, which count
  // for the part's keep limit.
  void keptBefore(uint64_t bytes) { kept_before_ = bytes; }
  // Bytes kept in rows, cells and texts by this parser.
  uint64_t kept() const { return kept_; }

  // Reads what `source` delivers: the part to its end, or with
  // `segment_end` one segment of it, which ends where the source does;
  // `reuse`, when given, holds the scanner's window.
  Error read(ByteSource& source, size_t window, bool segment_end, ScanWindow* reuse = nullptr);

  // After a segment: true when it ended at a row boundary, where the next
  // segment can take over, at position().
  bool endedAtRowBoundary() const;
  // Where reading stopped: open elements (after read()), the recorded
  // range, the last row.
  RowBoundary position() const { return {end_open_, recorded_last_row_, recorded_first_column_, last_row_}; }
  // After a segment read without the previous row: false when its first
  // row has no reference, so that its position was not known; else the
  // 0-based position it took (nullopt: the segment holds no row). Its rows
  // are where the whole reading puts them when the rows before end above
  // that position.
  bool placed() const { return placed_; }
  std::optional<uint32_t> firstRow() const { return first_row_; }
  // Read without the previous row and no row came: position() holds no
  // last row of its own.
  bool noRowPlaced() const { return placing_; }

  // What the check learnt while the cells were read (the first problem),
  // to be noted before what the part's end shows (notePartRead).
  const std::string& cellNote() const { return cell_note_; }
  const std::vector<CellRange>& merges() const { return merges_; }
  const CellExtent& cellExtent() const { return cell_extent_; }

 private:
  Error fail(const std::string& what) const { return name_ + ": " + what; }
  Error readDimension(std::string_view ref);
  Error openRow(XmlScanner& xml);
  Error closeRow();
  Error openCell(XmlScanner& xml);
  Error closeCell();
  // Counts `bytes` kept; fails past the part's keep limit.
  Error keep(uint64_t bytes);
  // The cell text for `text`, out of place once for a run of equal texts
  // in one column (a column of one long text costs a cell each); `stored`
  // receives the bytes it keeps.
  CellText storeText(uint32_t column, std::string_view text, uint64_t& stored);
  void noteUnreadableStyle();
  // Follows where the Go workbook reader puts the cell that names 0-based
  // column `ref_column` (-1: none), which this reader puts at `column`.
  void placeAsGo(int64_t ref_column, int64_t column);
  // The cell just placed holds a text.
  void noteText();
  // At the row's end (of `size` cells here): notes the row when the Go
  // workbook reader reads its cells otherwise.
  void noteMisplaced(uint32_t size);

  // Numbers and booleans show through their number format; every other
  // kind stores a text (or an error code) that shows as it is.
  enum class CellType { Number, Boolean, Shared, Inline, Text };
  struct CellState {
    uint32_t column = 0;
    int64_t go_column = 0;  // where the Go workbook reader puts the cell
    CellType type = CellType::Number;
    uint32_t style = 0;
    std::string value;         // the v element's text, copied: the scanner's window moves
    StringItem inline_string;  // the is element's texts
  };
  struct RowState {
    int64_t last_column = -1;  // 0-based column of the previous cell
    bool has_span = false;
    uint32_t span_end = 0;
    bool kept = false;  // inside the recorded range
    // The Go workbook reader's reading of the row: where it put the
    // previous cell, and its size less one without a span.
    int64_t go_column = -1;
    int64_t go_last = -1;
    // The cell after which the two readings part (kept while they do), and
    // the one in effect at the first text that they put apart.
    bool apart = false;
    MisplacedCells cause;
    std::optional<MisplacedCells> moved;
    int64_t moved_column = -1;  // where this reader put that text
  };

  const std::string& name_;
  const SheetContext& context_;
  Sheet& sheet_;
  SheetBuilder builder_;
  std::vector<std::string> resume_open_;
  uint32_t recorded_last_row_ = 0;      // 0 when the part records no range
  uint32_t recorded_first_column_ = 0;  // 0-based; 0 when the part records no range
  int64_t last_row_ = -1;               // 0-based index of the previous row
  bool data_begun_ = false;             // sheetData has begun
  bool in_data_ = false, in_row_ = false, in_cell_ = false, in_merges_ = false;
  bool placing_ = false;  // the first row is placed by its reference alone
  bool placed_ = true;
  std::optional<uint32_t> first_row_;
  bool cut_ = false;  // the segment's end cut a step
  std::vector<std::string> end_open_;
  RowState row_;
  CellState cell_;
  std::string scratch_;
  std::string cell_note_;
  std::vector<CellRange> merges_;
  CellExtent cell_extent_;
  uint64_t kept_ = 0;
  uint64_t kept_before_ = 0;
  std::vector<CellText> column_texts_;  // the last text out of place in each column
};

// Notes what reading the part's cells and bytes found, in the order a
// reading from start to end finds it.
void notePartRead(const SheetContext& context, const std::string& cell_note);

// Once the whole part is read: the row count from `end` (the recorded
// range and the last row) or else from `cells`, and the merged ranges
// applied.
Error finishSheet(const std::string& name, const SheetContext& context, Sheet& sheet, const RowBoundary& end,
                  const CellExtent& cells, const std::vector<CellRange>& merges);

}  // namespace defgen::xlsx
