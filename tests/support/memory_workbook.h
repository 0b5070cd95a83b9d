#pragma once
// Builds a workbook model in memory, for tests of the stages after the
// reader. Each row holds the display texts of its cells from column A; an
// empty text is a cell that the file does not store.
#include <string>
#include <vector>

#include "xlsx/workbook.h"

namespace defgen::test {

struct MemorySheet {
  std::string name;
  std::vector<std::vector<std::string>> rows;
};

xlsx::Workbook memoryWorkbook(const std::vector<MemorySheet>& sheets);

}  // namespace defgen::test
