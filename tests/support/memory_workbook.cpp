#include "tests/support/memory_workbook.h"

#include <deque>
#include <memory>

namespace defgen::test {

xlsx::Workbook memoryWorkbook(const std::vector<MemorySheet>& sheets) {
  xlsx::Workbook wb;
  auto texts = std::make_shared<std::deque<std::string>>();
  for (const MemorySheet& layout : sheets) {
    xlsx::Sheet sheet;
    sheet.name_ = layout.name;
    sheet.row_count_ = uint32_t(layout.rows.size());
    for (size_t r = 0; r < layout.rows.size(); ++r) {
      const auto& row = layout.rows[r];
      if (row.empty()) continue;
      xlsx::Sheet::StoredRow stored{uint32_t(r), uint32_t(row.size()), uint32_t(sheet.cells_.size()), 0};
      for (size_t c = 0; c < row.size(); ++c) {
        if (row[c].empty()) continue;
        texts->push_back(row[c]);
        sheet.cells_.push_back({uint32_t(c), texts->back()});
        ++stored.cell_count;
      }
      sheet.rows_.push_back(stored);
    }
    wb.sheets_.push_back(std::move(sheet));
  }
  wb.storage_.push_back(texts);
  return wb;
}

}  // namespace defgen::test
