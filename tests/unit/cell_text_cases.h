#pragma once
// The shared table of display-text cases (tests/data/cell_text_cases.tsv)
// and the workbooks that hold them, one cell per case.
#include <string>
#include <vector>

namespace defgen::test {

struct TextCase {
  int line = 0;          // in the table file
  std::string type;      // n, b, s, inline, str, e, d
  std::string stored;
  std::string format;    // a code, or "id:N"
  bool date1904 = false;
  std::string text;
};

// Every case of the table file; aborts on a malformed line.
std::vector<TextCase> loadTextCases();

// A workbook holding `cases` (all of one date system) in column A, case i
// in row i + 1, each cell styled with its format.
std::string textCaseWorkbook(const std::vector<TextCase>& cases, bool date1904);

}  // namespace defgen::test
