// The example sheets of docs/workbook-format.md are the workbooks of
// examples/ as defgen reads them: a grid after a marker
//   <!-- workbook: guide/hero.xlsx sheet 1 -->
// shows every row of that sheet (first column: the row number; header:
// the column letters) with each cell's display text, and a fenced block
// after a marker
//   <!-- cell: guide/hero.xlsx sheet 1 H4 -->
// holds that cell's text. A grid cell written *see below* is shown by such
// a block. Every workbook of examples/guide and examples/template is shown.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/workbook_writer.h"
#include "xlsx/cell_ref.h"
#include "xlsx/workbook.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = DEFGEN_SOURCE_DIR;
const char* const kPage = "docs/workbook-format.md";
const char* const kSeeBelow = "*see below*";

// The cells of a table line "| a | b\|c | `d` |", unescaped: "\|" is "|",
// "<br>" a line feed, a cell that is one code span its content.
std::vector<std::string> tableCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t k = 1; k < line.size(); ++k) {
    if (line[k] == '\\' && k + 1 < line.size() && line[k + 1] == '|') {
      cell += '|';
      ++k;
    } else if (line[k] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += line[k];
    }
  }
  for (std::string& c : cells) {
    const size_t a = c.find_first_not_of(' ');
    c = a == std::string::npos ? std::string() : c.substr(a, c.find_last_not_of(' ') - a + 1);
    if (c.size() >= 2 && c.front() == '`' && c.back() == '`') c = c.substr(1, c.size() - 2);
    for (size_t at; (at = c.find("<br>")) != std::string::npos;) c.replace(at, 4, "\n");
  }
  return cells;
}

// The 0-based column of a grid header's letters ("A", "AB"), read as the
// reader reads a cell reference.
uint32_t columnIndex(const std::string& letters) {
  const std::optional<xlsx::CellRef> ref = xlsx::parseCellRef(letters + "1");
  EXPECT_TRUE(ref) << "\"" << letters << "\" names no column";
  return ref ? ref->column - 1 : 0;
}

struct Shown {
  std::string workbook;  // relative to examples/
  int sheet;
  int line;  // of the marker
};

const xlsx::Workbook& workbookAt(const std::string& relative) {
  static std::map<std::string, xlsx::Workbook> read;
  auto [it, fresh] = read.try_emplace(relative);
  if (fresh) {
    Error e = xlsx::openWorkbook((kRoot / "examples" / relative).string(), it->second);
    EXPECT_FALSE(e) << relative << ": " << *e;
  }
  return it->second;
}

std::string context(const Shown& s) {
  return std::string(kPage) + ":" + std::to_string(s.line) + " (" + s.workbook + " sheet " + std::to_string(s.sheet) +
         ")";
}

void checkGrid(const Shown& shown, const std::vector<std::string>& lines, size_t first) {
  const xlsx::Workbook& workbook = workbookAt(shown.workbook);
  ASSERT_LE(size_t(shown.sheet), workbook.sheets().size()) << context(shown);
  const xlsx::Sheet& sheet = workbook.sheets()[size_t(shown.sheet - 1)];
  ASSERT_LT(first + 1, lines.size()) << context(shown);
  const std::vector<std::string> header = tableCells(lines[first]);
  std::vector<uint32_t> columns;
  for (size_t k = 1; k < header.size(); ++k) columns.push_back(columnIndex(header[k]));
  std::set<uint32_t> rows_shown;
  for (size_t l = first + 2; l < lines.size() && lines[l].starts_with("|"); ++l) {
    const std::vector<std::string> cells = tableCells(lines[l]);
    const uint32_t r = uint32_t(std::stoul(cells.at(0))) - 1;
    rows_shown.insert(r);
    ASSERT_LT(r, sheet.rowCount()) << context(shown) << ": row " << r + 1 << " is beyond the sheet";
    const xlsx::Row row = sheet.row(r);
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string want(row.text(columns[k]));
      const std::string got = k + 1 < cells.size() ? cells[k + 1] : std::string();
      if (got == kSeeBelow) continue;
      EXPECT_EQ(got, want) << context(shown) << ": cell " << header[k + 1] << r + 1;
    }
    for (uint32_t c = 0; c < row.size(); ++c) {
      const bool is_shown = std::find(columns.begin(), columns.end(), c) != columns.end();
      EXPECT_TRUE(is_shown || row.text(c).empty()) << context(shown) << ": row " << r + 1 << " has a cell in column "
                                                   << c + 1 << " that the grid does not show";
    }
  }
  for (uint32_t r = 0; r < sheet.rowCount(); ++r) {
    EXPECT_TRUE(rows_shown.contains(r)) << context(shown) << ": row " << r + 1 << " is not shown";
  }
}

void checkCell(const Shown& shown, const std::string& ref, const std::vector<std::string>& lines, size_t first) {
  const std::optional<xlsx::CellRef> cell = xlsx::parseCellRef(ref);
  ASSERT_TRUE(cell) << context(shown);
  ASSERT_TRUE(first < lines.size() && lines[first].starts_with("```")) << context(shown) << ": no block after it";
  std::string block;
  size_t l = first + 1;
  for (; l < lines.size() && !lines[l].starts_with("```"); ++l) block += (block.empty() ? "" : "\n") + lines[l];
  const xlsx::Sheet& sheet = workbookAt(shown.workbook).sheets().at(size_t(shown.sheet - 1));
  const std::string want(sheet.row(cell->row - 1).text(cell->column - 1));
  EXPECT_EQ(block, want) << context(shown) << ": cell " << ref;
}

TEST(DocsExamples, TheGuidesSheetsAreTheExampleWorkbooks) {
  static const RE2 kGrid(R"(<!-- workbook: (\S+) sheet ([0-9]+) -->)");
  static const RE2 kCell(R"(<!-- cell: (\S+) sheet ([0-9]+) ([A-Z]+[0-9]+) -->)");
  const std::vector<std::string> lines = textLines(readText((kRoot / kPage).string()));
  std::set<std::string> shown_workbooks;
  int grids = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string workbook, ref;
    int sheet = 0;
    if (RE2::FullMatch(lines[l], kGrid, &workbook, &sheet)) {
      ++grids;
      shown_workbooks.insert(workbook);
      checkGrid({workbook, sheet, int(l + 1)}, lines, l + 1);
    } else if (RE2::FullMatch(lines[l], kCell, &workbook, &sheet, &ref)) {
      checkCell({workbook, sheet, int(l + 1)}, ref, lines, l + 1);
    }
  }
  EXPECT_GT(grids, 0);
  for (const char* dir : {"guide", "template"}) {
    for (const auto& entry : fs::directory_iterator(kRoot / "examples" / dir)) {
      const std::string relative = std::string(dir) + "/" + entry.path().filename().string();
      EXPECT_TRUE(shown_workbooks.contains(relative)) << "examples/" << relative << " is not shown in " << kPage;
    }
  }
}

}  // namespace
}  // namespace defgen::test
