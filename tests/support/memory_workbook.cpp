/*
 * Builds a workbook from in-memory rows of texts, storing each non-empty cell through the sheet
 * builder.
 */
#include "tests/support/memory_workbook.h"

namespace defgen::test {

xlsx::Workbook memoryWorkbook(const std::vector<MemorySheet>& sheets) {
  xlsx::Workbook wb;
  for (const MemorySheet& layout : sheets) {
    xlsx::Sheet& sheet = wb.addSheet(layout.name);
    // Set from the layout, so empty rows, which are never opened below, still count.
    sheet.row_count_ = uint32_t(layout.rows.size());
    xlsx::SheetBuilder builder(sheet);
    for (size_t r = 0; r < layout.rows.size(); ++r) {
      const auto& row = layout.rows[r];
      if (row.empty()) continue;
      builder.openRow(uint32_t(r));
      for (size_t c = 0; c < row.size(); ++c) {
        if (!row[c].empty()) builder.addCell(uint32_t(c), wb.texts().store(row[c]));
      }
      // Passes the full row width, including empty cells at the end that were not added.
      builder.closeRow(uint32_t(row.size()));
    }
  }
  return wb;
}

}  // namespace defgen::test
