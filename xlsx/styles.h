#pragma once
// The number format of each cell style: cellXfs entry -> numFmtId -> code,
// from the workbook's own numFmts or the built-in ids.
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "xlsx/number_format.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {

class CellStyles {
 public:
  // The format of style `index`; nullptr when the workbook has no such style
  // (the cell then shows its stored value).
  const NumberFormat* format(uint32_t index) const {
    return index < formats_.size() ? &formats_[index] : nullptr;
  }

  std::vector<NumberFormat> formats_;  // one per cellXfs entry
};

// Reads the styles part `part`; an empty name gives no styles.
Error readStyles(ZipReader& zip, const std::string& part, CellStyles& out);

}  // namespace defgen::xlsx
