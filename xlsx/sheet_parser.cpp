#include "xlsx/sheet_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/utf8_text.h"
#include "xlsx/cell_ref.h"
#include "xlsx/number_format.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_segment.h"
#include "xlsx/xml_scanner.h"
#include "xlsx/xml_text.h"

namespace defgen::xlsx {
namespace {

// Work allowed for blanking merged cells, in rows and cells visited; far
// beyond any real sheet, it stops a small file whose many overlapping
// ranges would each walk the whole sheet.
constexpr uint64_t kMergeWorkBudget = uint64_t(1) << 26;

// Tag names compared with a literal of known length, so that the compiler
// compares in place instead of calling memcmp.
template <size_t N>
bool named(std::string_view tag, const char (&literal)[N]) {
  // N counts the literal's closing zero, so "row" has an N of 4 and matches tags of 3 bytes. The
  // size test comes first to keep memcmp inside the tag.
  return tag.size() == N - 1 && std::memcmp(tag.data(), literal, N - 1) == 0;
}

}  // namespace

Error SheetParser::readDimension(std::string_view ref) {
  if (ref.empty()) return std::nullopt;
  std::optional<CellRange> range = parseCellRange(ref);
  if (!range) return fail("bad dimension reference \"" + std::string(ref) + "\"");
  // A single cell is what writers put before they know the extent. Of a
  // range, as the Go workbook reader reads it, the rows end at the second
  // corner's and the cells begin at the first corner's column.
  const uint32_t last_row = range->single ? 0 : range->last.row;
  const uint32_t first_column = range->single ? 0 : range->first.column - 1;
  // The Go reader applies the last dimension to all rows; the rows read
  // already read alike only when they kept every row and began at the
  // same column.
  if (data_begun_ &&
      (first_column != recorded_first_column_ || (recorded_last_row_ != 0 && last_row != recorded_last_row_))) {
    cell_extent_.late_dimension = true;
  }
  recorded_last_row_ = last_row;
  recorded_first_column_ = first_column;
  return std::nullopt;
}

namespace {

// The span's upper end as the Go workbook reader reads it (a decimal
// number, without blanks); nullopt when it is none or beyond column XFD.
std::optional<uint32_t> spanEnd(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text != trimBlanks(text)) return std::nullopt;
  if (text.find_first_not_of('0') == std::string_view::npos) return 0;
  return parseBoundedNumber(text, kMaxColumns);
}

}  // namespace

Error SheetParser::openRow(XmlScanner& xml) {
  std::string_view r = xml.attribute("r");
  int64_t index = last_row_ + 1;
  if (placing_ && r.empty()) {
    placed_ = false;
    return std::nullopt;
  }
  if (!r.empty()) {
    std::optional<uint32_t> number = parseBoundedNumber(r, kMaxRows);
    if (!number) return fail("bad row number \"" + std::string(r) + "\"");
    index = placing_ ? int64_t(*number) - 1 : std::max<int64_t>(index, int64_t(*number) - 1);
  }
  if (placing_) {
    placing_ = false;
    first_row_ = uint32_t(index);
  }
  if (index >= int64_t(kMaxRows)) return fail("row beyond row 1048576");
  last_row_ = index;
  row_ = RowState{};
  builder_.openRow(uint32_t(index));
  row_.kept = recorded_last_row_ == 0 || uint32_t(index) < recorded_last_row_;
  std::string_view spans = xml.attribute("spans");
  if (!spans.empty() && std::count(spans.begin(), spans.end(), ':') == 1) {
    std::optional<uint32_t> end = spanEnd(spans.substr(spans.find(':') + 1));
    if (!end) return fail("bad row span \"" + std::string(spans) + "\"");
    row_.span_end = *end;
    row_.has_span = true;
  }
  row_.go_column = int64_t(recorded_first_column_) - 1;
  return std::nullopt;
}

Error SheetParser::closeRow() {
  if (!row_.kept) {
    builder_.dropRow();
    return std::nullopt;
  }
  uint32_t size = uint32_t(row_.last_column + 1);
  if (row_.has_span) {
    size = row_.span_end;
    builder_.truncateRow(size);
  }
  if ((row_.apart || row_.moved) && !cell_extent_.misplaced) noteMisplaced(size);
  builder_.closeRow(size);
  return size == 0 ? std::nullopt : keep(sizeof(Sheet::StoredRow));
}

std::string keptTooMuch(const std::string& name, const SheetContext& context) {
  return name + ": keeps more than " + std::to_string(context.keep_ratio) +
         " times its compressed size in cells and texts, which looks like a damaged or hostile file:";
}

Error SheetParser::keep(uint64_t bytes) {
  kept_ += bytes;
  if (kept_before_ + kept_ > context_.keep_limit) return keptTooMuch(name_, context_);
  return std::nullopt;
}

CellText SheetParser::storeText(uint32_t column, std::string_view text, uint64_t& stored) {
  if (text.size() <= CellText::kInlineMax) return CellText::inPlace(text);
  if (column < column_texts_.size()) {
    const CellText last = column_texts_[column];
    if (!last.inPlace() && context_.texts.text(last) == text) return last;
  } else {
    column_texts_.resize(column + 1);
  }
  stored = text.size() + sizeof(std::string_view);
  return column_texts_[column] = context_.texts.store(text);
}

Error SheetParser::openCell(XmlScanner& xml) {
  std::string_view r = xml.attribute("r");
  int64_t ref_column = -1;
  uint32_t row_number = uint32_t(last_row_ + 1);
  if (!r.empty()) {
    std::optional<CellRef> ref = parseCellRef(r);
    if (!ref) return fail("bad cell reference \"" + std::string(r) + "\"");
    ref_column = int64_t(ref->column) - 1;
    row_number = ref->row;
  } else {
    cell_extent_.unreferenced = true;
  }
  const int64_t column = std::max(row_.last_column + 1, ref_column);
  cell_extent_.last_row = std::max(cell_extent_.last_row, row_number);
  ++cell_extent_.elements;
  if (column >= int64_t(kMaxColumns)) return fail("cell beyond column XFD");
  placeAsGo(ref_column, column);
  row_.last_column = column;
  cell_.column = uint32_t(column);
  cell_.value.clear();
  cell_.inline_string.clear();

  std::string_view t = xml.attribute("t");
  if (t.empty() || named(t, "n"))
    cell_.type = CellType::Number;
  else if (named(t, "s"))
    cell_.type = CellType::Shared;
  else if (named(t, "inlineStr"))
    cell_.type = CellType::Inline;
  else if (named(t, "b"))
    cell_.type = CellType::Boolean;
  else if (named(t, "e") || named(t, "str") || named(t, "d"))
    cell_.type = CellType::Text;
  else
    return fail("unknown cell type \"" + std::string(t) + "\"");

  std::string_view s = xml.attribute("s");
  cell_.style = 0;
  if (!s.empty() && !parseUnsigned(s, cell_.style)) return fail("bad style index \"" + std::string(s) + "\"");
  if (context_.check != nullptr && cell_note_.empty() && !context_.styles.goReads(cell_.style)) {
    noteUnreadableStyle();
  }
  return std::nullopt;
}

void SheetParser::noteUnreadableStyle() {
  cell_note_ =
      name_ + ": " + context_.styles.goProblem(cell_.style) + ", which the loaders' Go workbook reader cannot read";
}

Error SheetParser::closeCell() {
  std::string_view text;
  switch (cell_.type) {
    case CellType::Inline: {
      // As the Go workbook reader reads it: its own text trimmed, else the
      // runs joined.
      const StringItem& item = cell_.inline_string;
      text = !item.own.empty() ? trimBlanks(item.own) : std::string_view(item.runs);
      break;
    }
    case CellType::Shared: {
      std::string_view index_text = trimBlanks(cell_.value);
      if (index_text.empty()) break;
      uint32_t index = 0;
      if (!parseUnsigned(index_text, index)) return fail("bad shared string index \"" + std::string(index_text) + "\"");
      if (index >= context_.shared_strings) {
        return fail("shared string index " + std::string(index_text) + " out of range");
      }
      // The string shows as stored: the cell refers to it, kept once
      // however many cells show it, and need not even look at it (an
      // empty one reads the same as no cell).
      builder_.addCell(cell_.column, CellText::reference(index));
      noteText();
      return keep(sizeof(CellText));
    }
    case CellType::Number:
    case CellType::Boolean:
    case CellType::Text: text = trimBlanks(cell_.value); break;
  }
  // A row past the recorded range is dropped when it closes: its texts
  // would only take memory and count against the keep limit.
  if (text.empty() || !row_.kept) return std::nullopt;
  const bool formatted = cell_.type == CellType::Number || cell_.type == CellType::Boolean;
  if (const NumberFormat* format = formatted ? context_.styles.format(cell_.style) : nullptr) {
    text = renderValue(*format, text, context_.date1904, scratch_);
  }
  uint64_t stored = 0;
  builder_.addCell(cell_.column, storeText(cell_.column, text, stored));
  noteText();
  return keep(sizeof(CellText) + stored);
}

void SheetParser::placeAsGo(int64_t ref_column, int64_t column) {
  // The Go workbook reader puts a cell at the column it names (a cell
  // without reference naming column A) or, when that does not lie beyond
  // the previous cell's, at the next one, beginning at the first column of
  // the recorded range; without a span the row's size is one past the
  // rightmost column named, where a cell without reference counts one past
  // the size so far. Cells beyond the size are left out.
  const int64_t go_column = std::max(std::max<int64_t>(ref_column, 0), row_.go_column + 1);
  const int64_t go_last = ref_column < 0 ? row_.go_last + 1 : std::max(row_.go_last, ref_column);
  const bool apart = go_column != column || go_last != column;
  if (apart && !row_.apart) {
    row_.cause = {uint32_t(last_row_), ref_column, row_.last_column, recorded_first_column_};
  }
  row_.apart = apart;
  row_.go_column = go_column;
  row_.go_last = go_last;
  cell_.go_column = go_column;
}

void SheetParser::noteText() {
  if (cell_.go_column == int64_t(cell_.column) || row_.moved) return;
  row_.moved = row_.cause;
  row_.moved_column = cell_.column;
}

void SheetParser::noteMisplaced(uint32_t size) {
  // The sizes differ (the readings part after the latest cause), or a text
  // this reader keeps lies elsewhere in Go or is left out there.
  const int64_t go_size = row_.has_span ? int64_t(row_.span_end) : row_.go_last + 1;
  if (go_size != int64_t(size)) {
    cell_extent_.misplaced = row_.cause;
  } else if (row_.moved && row_.moved_column < int64_t(size)) {
    cell_extent_.misplaced = row_.moved;
  }
}

namespace {

// "B" for 0-based column 1.
std::string columnName(uint32_t column) {
  std::string letters;
  for (uint32_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters;
}

// "B7" for 0-based column 1, row 6.
std::string cellName(uint32_t column, uint32_t row) { return columnName(column) + std::to_string(row + 1); }

// The Go workbook reader keeps every stored value of a merged range.
void noteMergedValue(const std::string& name, ReloadCheck& check, uint32_t column, uint32_t row,
                     const CellRange& range) {
  // Range corners count from 1 and the cell from 0, so only the corners are lowered by one.
  check.note(name + ": cell " + cellName(column, row) + " lies in the merged range " +
             cellName(range.first.column - 1, range.first.row - 1) + ":" +
             cellName(range.last.column - 1, range.last.row - 1) +
             " but holds a value, which this reader leaves out and the loaders' Go workbook reader reads");
}

// Each range keeps its top left cell and blanks the rest. If that corner has no stored cell, the
// whole range reads as empty.
Error applyMerges(const std::string& name, const SheetContext& context, Sheet& sheet,
                  const std::vector<CellRange>& merges) {
  std::vector<Sheet::StoredRow>& rows = sheet.rows_;
  std::vector<CellText>& cells = sheet.cells_;
  uint64_t work = 0;
  for (const CellRange& range : merges) {
    if (range.single) continue;
    // Corners may be given in any order: "B3:A1" becomes rows 0 to 2 and columns 0 to 1.
    uint32_t top = std::min(range.first.row, range.last.row) - 1;
    uint32_t bottom = std::max(range.first.row, range.last.row) - 1;
    uint32_t left = std::min(range.first.column, range.last.column) - 1;
    uint32_t right = std::max(range.first.column, range.last.column) - 1;
    auto row = std::lower_bound(rows.begin(), rows.end(), top,
                                [](const Sheet::StoredRow& r, uint32_t i) { return r.index < i; });
    for (; row != rows.end() && row->index <= bottom; ++row) {
      CellText* texts = cells.data() + row->first_cell;
      const uint16_t* columns =
          row->first_column == Sheet::kDense ? nullptr : sheet.columns_.data() + row->first_column;
      auto columnOf = [&](uint32_t i) { return columns == nullptr ? i : uint32_t(columns[i]); };
      // In a dense row the position is the column, limited to the cell count so that a range
      // beyond the row visits nothing; other rows are searched through their column list.
      uint32_t i = columns == nullptr ? std::min(left, row->cell_count)
                                      : uint32_t(std::lower_bound(columns, columns + row->cell_count, left) - columns);
      for (; i < row->cell_count && columnOf(i) <= right; ++i) {
        if (row->index != top || columnOf(i) != left) {
          // The text itself is looked up because a stored cell may refer to an empty shared
          // string, which is no value to report.
          if (context.check != nullptr && !context.texts.text(texts[i]).empty()) {
            noteMergedValue(name, *context.check, columnOf(i), row->index, range);
          }
          // Blanked in place, not erased: the first_cell offsets of later rows depend on the cell
          // positions.
          texts[i] = CellText();
        }
        ++work;
      }
      // The budget is shared by all ranges. Each row counts as well, so ranges that meet no cells
      // in their rows still use it up.
      if (++work > kMergeWorkBudget) return name + ": merged ranges cover too many cells";
    }
  }
  return std::nullopt;
}

}  // namespace

void SheetParser::resumeAt(const RowBoundary& at, bool previous_row_known) {
  resume_open_ = at.open;
  recorded_last_row_ = at.recorded_last_row;
  recorded_first_column_ = at.recorded_first_column;
  last_row_ = at.last_row;
  in_data_ = data_begun_ = true;
  placing_ = !previous_row_known;
}

Error SheetParser::read(ByteSource& source, size_t window, bool segment_end, ScanWindow* reuse) {
  XmlScanner xml(source, window, reuse);
  if (!resume_open_.empty()) xml.resumeInside(resume_open_);
  if (segment_end) xml.endAtSegmentEnd();
  for (;;) {
    XmlScanner::Event event = xml.next();
    if (event == XmlScanner::Event::End) break;
    if (event == XmlScanner::Event::Failed) {
      if (xml.cut()) break;
      return fail(xml.failure());
    }
    size_t level = xml.level();
    std::string_view tag = xml.name();
    if (event == XmlScanner::Event::Close) {
      if (in_cell_ && level == 4) {
        in_cell_ = false;
        if (Error e = closeCell()) return e;
      } else if (in_row_ && level == 3) {
        in_row_ = false;
        if (Error e = closeRow()) return e;
      } else if (level == 2) {
        in_data_ = in_merges_ = false;
      }
      continue;
    }
    if (in_cell_ && level == 5) {
      if (named(tag, "v"))
        cell_.value.assign(xml.content());
      else if (named(tag, "is") && cell_.type == CellType::Inline)
        readStringItem(xml, cell_.inline_string);
      else
        xml.skip();
    } else if (in_row_ && level == 4 && named(tag, "c")) {
      if (Error e = openCell(xml)) return e;
      in_cell_ = true;
    } else if (in_data_ && level == 3 && named(tag, "row")) {
      if (Error e = openRow(xml)) return e;
      if (!placed_) return std::nullopt;
      in_row_ = true;
    } else if (in_merges_ && level == 3 && named(tag, "mergeCell")) {
      std::string_view ref = xml.attribute("ref");
      std::optional<CellRange> range = parseCellRange(ref);
      if (!range) return fail("bad merged range \"" + std::string(ref) + "\"");
      merges_.push_back(*range);
    } else if (level == 2 && named(tag, "sheetData")) {
      in_data_ = data_begun_ = true;
    } else if (level == 2 && named(tag, "mergeCells")) {
      in_merges_ = true;
    } else if (level == 2 && named(tag, "dimension")) {
      if (Error e = readDimension(xml.attribute("ref"))) return e;
    } else if (level >= 2) {
      xml.skip();
    }
  }
  cut_ = xml.cut();
  end_open_ = xml.openElements();
  return std::nullopt;
}

bool SheetParser::endedAtRowBoundary() const {
  // sheetData open right inside the root, and nothing open in it.
  return !cut_ && placed_ && in_data_ && !in_row_ && !in_cell_ && !in_merges_ && end_open_.size() == 2;
}

namespace {

// The Go workbook reader finds where such a sheet ends from every cell's
// reference and fails inside (on every reload) on a cell without one.
void noteUnreferencedCells(const std::string& name, ReloadCheck& check, const Sheet& sheet) {
  check.note(name + ": sheet \"" + escapeInvalidUtf8(sheet.name()) +
             "\" has cells without a reference (no r attribute) and records no dimension range, which the "
             "loaders' Go workbook reader cannot read; open the workbook in Excel and save it again");
}

// The Go workbook reader applies the last dimension element to all rows.
void noteLateDimension(const std::string& name, ReloadCheck& check, const Sheet& sheet) {
  check.note(name + ": sheet \"" + escapeInvalidUtf8(sheet.name()) +
             "\" records a dimension range after its rows, which the loaders' Go workbook reader applies to every "
             "row; open the workbook in Excel and save it again");
}

void noteMisplacedCells(const std::string& name, ReloadCheck& check, const Sheet& sheet, const MisplacedCells& at) {
  const std::string cell =
      at.column < 0 ? "a cell without reference" : "a cell of column " + columnName(uint32_t(at.column));
  const std::string where = at.after >= 0 ? "holds " + cell + " after one of column " + columnName(uint32_t(at.after)) +
                                                " (cells out of order or repeated)"
                                          : "begins with " + cell + ", left of column " + columnName(at.first_column) +
                                                " where the sheet's dimension range begins";
  check.note(name + ": row " + std::to_string(at.row + 1) + " of sheet \"" + escapeInvalidUtf8(sheet.name()) + "\" " +
             where +
             ", which the loaders' Go workbook reader puts at other columns or leaves out; open the workbook in "
             "Excel and save it again");
}

}  // namespace

Error finishSheet(const std::string& name, const SheetContext& context, Sheet& sheet, const RowBoundary& end,
                  const CellExtent& cells, const std::vector<CellRange>& merges) {
  if (end.last_row >= 0 && end.recorded_last_row != 0) {
    sheet.row_count_ = end.recorded_last_row;
  } else if (end.last_row >= 0) {
    // As the loaders' reader reads it: up to the furthest row a cell names
    // (one row when no cell is stored), so that rows carrying only a
    // height or a style after the last cell are no rows of the sheet.
    sheet.row_count_ = std::max<uint32_t>(cells.last_row, 1);
    sheet.dropRowsFrom(sheet.row_count_);
    if (cells.unreferenced && context.check != nullptr) noteUnreferencedCells(name, *context.check, sheet);
  }
  if (context.check != nullptr && cells.late_dimension) noteLateDimension(name, *context.check, sheet);
  if (context.check != nullptr && cells.misplaced && cells.misplaced->row < sheet.row_count_) {
    noteMisplacedCells(name, *context.check, sheet, *cells.misplaced);
  }
  if (context.check != nullptr) context.check->noteMergeWork(name, cells.elements, merges.size());
  return applyMerges(name, context, sheet, merges);
}

// Call it after the part is read, when the part check has its result. The check keeps the first
// problem, so a cell's style comes before the part's XML.
void notePartRead(const SheetContext& context, const std::string& cell_note) {
  if (context.check == nullptr) return;
  if (!cell_note.empty()) context.check->note(cell_note);
  if (context.part_check != nullptr) context.check->notePart(*context.part_check);
}

Error parseSheet(const std::string& name, ByteSource& source, const SheetContext& context, Sheet& out, size_t window) {
  out.texts_ = &context.texts;
  SheetParser parser(name, context, out);
  if (Error e = parser.read(source, window, false)) return e;
  notePartRead(context, parser.cellNote());
  return finishSheet(name, context, out, parser.position(), parser.cellExtent(), parser.merges());
}

}  // namespace defgen::xlsx
