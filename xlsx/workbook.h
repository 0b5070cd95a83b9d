#pragma once
// The workbook model that every later stage reads: the worksheets in
// workbook order (hidden ones included; chart and dialog sheets are no
// worksheets), each with its rows, each row with the display
// texts of its cells. Rows and cells that the file does not store are not
// materialised: a row or cell lookup outside what is stored yields an empty
// row or the empty text.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace defgen::xlsx {

// One stored cell: its 0-based column and its display text. The text is a
// view into storage owned by the workbook.
struct Cell {
  uint32_t column;
  std::string_view text;
};

class Row {
 public:
  Row() = default;
  Row(uint32_t size, std::span<const Cell> stored) : size_(size), stored_(stored) {}

  // Number of cells, from column A to the row's last column.
  uint32_t size() const { return size_; }
  // Display text of the cell at 0-based `column`; empty when the file does
  // not store that cell or the row does not reach it.
  std::string_view text(uint32_t column) const;
  // The stored cells in column order.
  std::span<const Cell> stored() const { return stored_; }

 private:
  uint32_t size_ = 0;
  std::span<const Cell> stored_;
};

class Sheet {
 public:
  struct StoredRow {
    uint32_t index;       // 0-based row index
    uint32_t size;        // cell count of the row
    uint32_t first_cell;  // position of its first stored cell in `cells`
    uint32_t cell_count;  // number of stored cells
  };

  const std::string& name() const { return name_; }
  // Rows 1 to the sheet's last row; 0 when the sheet stores no row.
  uint32_t rowCount() const { return row_count_; }
  // Row at 0-based `index`; a row without cells when the file does not store it.
  Row row(uint32_t index) const;

  // Filled by the reader.
  std::string name_;
  uint32_t row_count_ = 0;
  std::vector<StoredRow> rows_;  // sorted by index
  std::vector<Cell> cells_;      // every stored cell, row by row
};

class Workbook {
 public:
  const std::vector<Sheet>& sheets() const { return sheets_; }
  // Why the generated loaders, which read workbooks with the Go workbook
  // reader, could not reload this one as this reader has read it ("part:
  // what"); empty when they can (see reload_check.h).
  const std::string& reloadProblem() const { return reload_problem_; }

  // Filled by the reader. `storage` keeps alive the buffers that cell texts
  // point into.
  std::vector<Sheet> sheets_;
  std::vector<std::shared_ptr<void>> storage_;
  std::string reload_problem_;
};

// Opens the workbook at `path` and reads every sheet. On failure the text
// says what failed, without the path (the caller adds it): "not a zip
// archive", "xl/workbook.xml: malformed XML", "xl/worksheets/sheet1.xml:
// inflates to more than 100 times its compressed size, which looks like a
// damaged or hostile file:", "cannot open workbook: no such file or
// directory", ...
Error openWorkbook(const std::string& path, Workbook& out);

// The same for a workbook file held in memory.
Error openWorkbookFromMemory(std::string_view bytes, Workbook& out);

// The same with other reader settings (xlsx/read_options.h).
struct ReadOptions;
Error openWorkbookFromMemory(std::string_view bytes, Workbook& out, const ReadOptions& options);

}  // namespace defgen::xlsx
