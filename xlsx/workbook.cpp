/*
 * Stores a sheet as flat arrays and looks cells up in them. SheetBuilder appends cells to the
 * sheet's shared vectors, and closeRow records where the row's stretch begins; Sheet::row turns
 * that record into a Row of raw pointers, which resolves references through the workbook's text
 * table. A Row must not outlive a change to its sheet's vectors.
 */
#include "xlsx/workbook.h"

#include <algorithm>
#include <stdexcept>

namespace defgen::xlsx {

CellText TextTable::add(std::string_view kept) {
  // Indexes are 32 bits; a table this large would not fit in memory anyway.
  if (size() >= UINT32_MAX) throw std::length_error("text table full");
  texts_.push_back(kept);
  return CellText::reference(uint32_t(size() - 1));
}

void TextTable::join(TextTable& part) {
  if (size() + part.texts_.size() > UINT32_MAX) throw std::length_error("text table full");
  // Only views are copied; adopting the arena keeps the characters they point to alive.
  texts_.insert(texts_.end(), part.texts_.begin(), part.texts_.end());
  arena_.adopt(part.arena_);
  part.texts_.clear();
}

std::string_view Row::sparseText(uint32_t column) const {
  const uint16_t* end = columns_ + count_;
  const uint16_t* found = std::lower_bound(columns_, end, column);
  if (found == end || *found != column) return {};
  return texts_->text(cells_[found - columns_]);
}

Row Sheet::row(uint32_t index) const {
  if (index >= row_count_) return {};
  const StoredRow* found = nullptr;
  // With no row missing up to `index`, position and index agree; rows 0, 1, 5 find 1 here but 5 by
  // search.
  if (index < rows_.size() && rows_[index].index == index) {
    found = &rows_[index];
  } else {
    auto it =
        std::lower_bound(rows_.begin(), rows_.end(), index, [](const StoredRow& r, uint32_t i) { return r.index < i; });
    if (it != rows_.end() && it->index == index) found = &*it;
  }
  if (found == nullptr) return {};
  const uint16_t* columns = found->first_column == kDense ? nullptr : columns_.data() + found->first_column;
  return Row(found->size, cells_.data() + found->first_cell, columns, found->cell_count, texts_);
}

void Sheet::dropRowsFrom(uint32_t index) {
  auto first =
      std::lower_bound(rows_.begin(), rows_.end(), index, [](const StoredRow& r, uint32_t i) { return r.index < i; });
  if (first == rows_.end()) return;
  cells_.resize(first->first_cell);
  // Sparse rows keep their columns in row order too.
  for (auto row = first; row != rows_.end(); ++row) {
    // The first sparse row dropped marks where the columns to cut begin; dense rows have no
    // position there.
    if (row->first_column == kDense) continue;
    columns_.resize(row->first_column);
    break;
  }
  rows_.erase(first, rows_.end());
}

// The reference is good until the next addSheet, which may move the sheets.
Sheet& Workbook::addSheet(std::string name) {
  Sheet& sheet = sheets_.emplace_back();
  sheet.name_ = std::move(name);
  sheet.texts_ = texts_.get();
  return sheet;
}

void SheetBuilder::addSparseCell(uint32_t column, CellText text) {
  std::vector<CellText>& cells = sheet_.cells_;
  if (cells.size() >= UINT32_MAX) throw std::length_error("sheet holds too many cells");
  if (row_.first_column == Sheet::kDense && column != row_.cell_count) {
    // The first gap: from here on the row keeps the column of every cell.
    row_.first_column = uint32_t(sheet_.columns_.size());
    // Cells at 0 and 1 followed by one at 4 give columns 0, 1, 4.
    for (uint32_t c = 0; c < row_.cell_count; ++c) sheet_.columns_.push_back(uint16_t(c));
  }
  cells.push_back(text);
  if (row_.first_column != Sheet::kDense) sheet_.columns_.push_back(uint16_t(column));
  ++row_.cell_count;
}

void SheetBuilder::truncateRow(uint32_t end) {
  while (row_.cell_count > 0) {
    // Columns increase within a row, so its last cell is the furthest right. A row once sparse
    // stays so, even if the cells left have no gap.
    uint32_t last = row_.first_column == Sheet::kDense ? row_.cell_count - 1 : sheet_.columns_.back();
    if (last < end) break;
    sheet_.cells_.pop_back();
    if (row_.first_column != Sheet::kDense) sheet_.columns_.pop_back();
    --row_.cell_count;
  }
}

void SheetBuilder::closeRow(uint32_t size) {
  if (size == 0) return;
  row_.size = size;
  sheet_.rows_.push_back(row_);
}

void SheetBuilder::dropRow() {
  sheet_.cells_.resize(row_.first_cell);
  if (row_.first_column != Sheet::kDense) sheet_.columns_.resize(row_.first_column);
  row_.cell_count = 0;
  row_.first_column = Sheet::kDense;
}

}  // namespace defgen::xlsx
