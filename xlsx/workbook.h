#pragma once
// The workbook model that every later stage reads: the worksheets in
// workbook order (hidden ones included; chart and dialog sheets are no
// worksheets), each with its rows, each row with the display
// texts of its cells. Rows and cells that the file does not store are not
// materialised: a row or cell lookup outside what is stored yields an empty
// row or the empty text.
//
// A stored cell costs 8 bytes: a text of up to 7 bytes (most numbers) lies
// in the cell itself, a longer one is a reference into the workbook's text
// table, where each shared string is kept once however many cells show it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "xlsx/text_arena.h"

namespace defgen {
class Workers;
}

namespace defgen::xlsx {

// A cell's display text: in place, or an index into a TextTable.
class CellText {
 public:
  static constexpr size_t kInlineMax = 7;

  CellText() = default;  // the empty text
  // `text` must hold at most kInlineMax bytes.
  static CellText inPlace(std::string_view text) {
    CellText cell;
    cell.tag_ = uint8_t(text.size());
    std::memcpy(cell.bytes_, text.data(), text.size());
    return cell;
  }
  static CellText reference(uint32_t index) {
    CellText cell;
    cell.tag_ = kReference;
    std::memcpy(cell.bytes_ + 3, &index, sizeof index);
    return cell;
  }

  bool inPlace() const { return tag_ != kReference; }
  // The text held in place; only for an in-place text.
  std::string_view placed() const { return {bytes_, tag_}; }
  uint32_t index() const {
    uint32_t index;
    std::memcpy(&index, bytes_ + 3, sizeof index);
    return index;
  }

 private:
  static constexpr uint8_t kReference = 0x80;
  uint8_t tag_ = 0;  // the length of a text in place, or kReference
  char bytes_[7] = {};
};
static_assert(sizeof(CellText) == 8);

// The texts that cells refer to, one table per workbook: the shared strings
// first (a shared string's index is its table index), then every other text
// too long to lie in its cell.
class TextTable {
 public:
  TextTable() = default;
  // A table whose first text takes index `first`: the texts of a part read
  // on its own, to be joined onto the workbook's table (join()).
  explicit TextTable(uint32_t first) : first_(first) {}

  // The cell text for `text`: in place when it fits, else a copy kept here.
  CellText store(std::string_view text) {
    return text.size() <= CellText::kInlineMax ? CellText::inPlace(text) : add(arena_.store(text));
  }
  // A reference to a text of `arena()` or of storage that lives as long as
  // the table.
  CellText add(std::string_view kept);
  std::string_view text(const CellText& cell) const {
    return cell.inPlace() ? cell.placed() : texts_[cell.index() - first_];
  }
  // The index the next text gets.
  size_t size() const { return first_ + texts_.size(); }
  TextArena& arena() { return arena_; }
  // Takes over the texts of `part`, a table made with a first index of
  // its own: they go after this table's texts, so each reference into
  // `part` moves by this table's size before the join less that first
  // index (the caller moves them).
  void join(TextTable& part);

 private:
  uint32_t first_ = 0;
  TextArena arena_;
  std::vector<std::string_view> texts_;
};

class Row {
 public:
  Row() = default;
  Row(uint32_t size, const CellText* cells, const uint16_t* columns, uint32_t count, const TextTable* texts)
      : size_(size), count_(count), cells_(cells), columns_(columns), texts_(texts) {}

  // Number of cells, from column A to the row's last column.
  uint32_t size() const { return size_; }
  // Display text of the cell at 0-based `column`; empty when the file does
  // not store that cell or the row does not reach it.
  std::string_view text(uint32_t column) const {
    if (column >= size_) return {};
    if (columns_ != nullptr) return sparseText(column);
    return column < count_ ? texts_->text(cells_[column]) : std::string_view();
  }

 private:
  std::string_view sparseText(uint32_t column) const;

  uint32_t size_ = 0;
  uint32_t count_ = 0;
  const CellText* cells_ = nullptr;
  const uint16_t* columns_ = nullptr;  // nullptr: the stored cells are columns 0 to count - 1
  const TextTable* texts_ = nullptr;
};

class Sheet {
 public:
  static constexpr uint32_t kDense = UINT32_MAX;

  struct StoredRow {
    uint32_t index;         // 0-based row index
    uint32_t size;          // cell count of the row
    uint32_t first_cell;    // position of its first stored cell in `cells`
    uint32_t cell_count;    // number of stored cells
    uint32_t first_column;  // position of its columns in `columns`, or kDense
  };

  const std::string& name() const { return name_; }
  // Rows 1 to the sheet's last row; 0 when the sheet stores no row.
  uint32_t rowCount() const { return row_count_; }
  // Row at 0-based `index`; a row without cells when the file does not store it.
  Row row(uint32_t index) const;

  // Drops the stored rows from 0-based `index` on, with their cells.
  void dropRowsFrom(uint32_t index);

  // Filled by the reader (or a test's workbook in memory). A row whose
  // stored cells are exactly its first columns keeps no column numbers.
  std::string name_;
  uint32_t row_count_ = 0;
  std::vector<StoredRow> rows_;    // sorted by index
  std::vector<CellText> cells_;    // every stored cell, row by row
  std::vector<uint16_t> columns_;  // 0-based columns of the cells of sparse rows
  const TextTable* texts_ = nullptr;
};

class Workbook {
 public:
  Workbook() : texts_(std::make_unique<TextTable>()) {}

  const std::vector<Sheet>& sheets() const { return sheets_; }
  // Why the generated loaders, which read workbooks with the Go workbook
  // reader, could not reload this one as this reader has read it ("part:
  // what"); empty when they can (see reload_check.h).
  const std::string& reloadProblem() const { return reload_problem_; }

  // Filled by the reader (or a test's workbook in memory); every sheet's
  // texts are in `texts()`.
  TextTable& texts() { return *texts_; }
  Sheet& addSheet(std::string name);
  std::vector<Sheet> sheets_;
  std::string reload_problem_;

 private:
  std::unique_ptr<TextTable> texts_;  // its address stays when the workbook moves
};

// Builds a sheet row by row: rows in increasing index order, the cells of a
// row in increasing column order.
class SheetBuilder {
 public:
  explicit SheetBuilder(Sheet& sheet) : sheet_(sheet) {}
  void openRow(uint32_t index) { row_ = {index, 0, uint32_t(sheet_.cells_.size()), 0, Sheet::kDense}; }
  void addCell(uint32_t column, CellText text) {
    if (row_.first_column != Sheet::kDense || column != row_.cell_count || sheet_.cells_.size() >= UINT32_MAX) {
      return addSparseCell(column, text);
    }
    sheet_.cells_.push_back(text);
    ++row_.cell_count;
  }
  // Drops the row's cells from column `end` on.
  void truncateRow(uint32_t end);
  // The cells added since openRow, as a row of `size` cells; nothing when
  // `size` is 0.
  void closeRow(uint32_t size);
  // Drops the row being built.
  void dropRow();

 private:
  void addSparseCell(uint32_t column, CellText text);

  Sheet& sheet_;
  Sheet::StoredRow row_{};
};

// Opens the workbook at `path` and reads every sheet. On failure the text
// says what failed, without the path (the caller adds it): "not a zip
// archive", "xl/workbook.xml: malformed XML", "xl/worksheets/sheet1.xml:
// inflates to more than 100 times its compressed size, which looks like a
// damaged or hostile file:", "cannot open workbook: no such file or
// directory", ...
Error openWorkbook(const std::string& path, Workbook& out);
// The same with a large sheet parsed side by side on `workers` (none: on
// this thread).
Error openWorkbook(const std::string& path, Workbook& out, Workers* workers);

// The same for a workbook file held in memory.
Error openWorkbookFromMemory(std::string_view bytes, Workbook& out);

// The same with other reader settings (xlsx/read_options.h).
struct ReadOptions;
Error openWorkbookFromMemory(std::string_view bytes, Workbook& out, const ReadOptions& options);

}  // namespace defgen::xlsx
