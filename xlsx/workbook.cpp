#include "xlsx/workbook.h"

#include <algorithm>

namespace defgen::xlsx {

std::string_view Row::text(uint32_t column) const {
  if (column >= size_) return {};
  // Stored cells are sorted by column; dense rows hit directly.
  if (column < stored_.size() && stored_[column].column == column) return stored_[column].text;
  auto it = std::lower_bound(stored_.begin(), stored_.end(), column,
                             [](const Cell& c, uint32_t col) { return c.column < col; });
  if (it != stored_.end() && it->column == column) return it->text;
  return {};
}

Row Sheet::row(uint32_t index) const {
  if (index >= row_count_) return {};
  const StoredRow* found = nullptr;
  if (index < rows_.size() && rows_[index].index == index) {
    found = &rows_[index];
  } else {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), index,
                               [](const StoredRow& r, uint32_t i) { return r.index < i; });
    if (it != rows_.end() && it->index == index) found = &*it;
  }
  if (found == nullptr) return {};
  return Row(found->size, std::span<const Cell>(cells_.data() + found->first_cell, found->cell_count));
}

}  // namespace defgen::xlsx
