#pragma once
// The number format of each cell style: cellXfs entry -> numFmtId -> code,
// resolved as the loaders' Go workbook reader resolves it, so that both see
// the same format code in every cell: the built-in ids that it knows first,
// then the workbook's own numFmts above id 163 (the first of an id counts);
// a style past the count that cellXfs declares reads as General.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "xlsx/number_format.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

class ReloadCheck;

class CellStyles {
 public:
  // The format of style `index`; nullptr when the workbook has no such style
  // (the cell then shows its stored value).
  const NumberFormat* format(uint32_t index) const {
    return index < formats_.size() && int64_t(index) <= declared_count_ ? &formats_[index] : nullptr;
  }
  // Whether the Go workbook reader reads a cell of style `index`: it indexes
  // its style tables by the counts they declare, and fails past their ends.
  bool goReads(uint32_t index) const {
    return int64_t(index) > declared_count_ || declared_count_ <= 0 ||
           (index < xf_problems_.size() && xf_problems_[index].empty());
  }
  // Why it does not; empty when it does.
  std::string goProblem(uint32_t index) const;

  std::vector<NumberFormat> formats_;                             // one per cellXfs entry
  int64_t declared_count_ = std::numeric_limits<int64_t>::max();  // cellXfs count
  std::vector<std::string> xf_problems_;                          // per cellXfs entry; empty ones are read
};

// Reads the styles part `part`; an empty name gives no styles. `check`,
// when given, checks the part as the Go workbook reader decodes it.
Error readStyles(ZipReader& zip, const std::string& part, CellStyles& out, ReloadCheck* check = nullptr);

}  // namespace defgen::xlsx
