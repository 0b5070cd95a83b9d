#pragma once
// The duplicate-key check of the unique column, over the keys of every
// range of rows.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "emit/table/row_writer.h"

namespace defgen::table {

// The row and key of a unique value that an earlier row holds too.
struct Duplicate {
  uint32_t row;
  int32_t key;
};

// Calls `visit` with each unique value that an earlier row holds too, in row
// order, as long as it returns true.
void visitDuplicates(const std::vector<RowRange>& ranges, const std::function<bool(const Duplicate&)>& visit);

// The first duplicate within the rows before (`limit_row`, `limit_column`);
// nullopt when none.
std::optional<Duplicate> firstDuplicate(const std::vector<RowRange>& ranges, uint32_t limit_row, uint32_t limit_column,
                                        uint32_t unique_column);

}  // namespace defgen::table
