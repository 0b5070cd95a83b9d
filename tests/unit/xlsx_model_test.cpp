// The compact sheet model: short texts in their cells, longer ones in the
// workbook's text table, each shared string kept once however many cells
// show it; rows with and without gaps.
#include <gtest/gtest.h>

#include "tests/support/raw_xlsx.h"
#include "xlsx/workbook.h"

namespace defgen {
namespace {

TEST(XlsxModel, TextsInPlaceAndInTheTable) {
  xlsx::TextTable texts;
  struct Case {
    std::string text;
    bool in_place;
  } cases[] = {{"", true}, {"7", true}, {"1234567", true}, {"12345678", false}, {std::string(100000, 'x'), false},
               {std::string("a\0b", 3), true}};
  for (const Case& c : cases) {
    xlsx::CellText cell = texts.store(c.text);
    EXPECT_EQ(cell.inPlace(), c.in_place) << c.text.size();
    EXPECT_EQ(texts.text(cell), c.text) << c.text.size();
  }
}

TEST(XlsxModel, RowsWithAndWithoutGaps) {
  xlsx::Workbook book;
  xlsx::Sheet& sheet = book.addSheet("s");
  sheet.row_count_ = 4;
  xlsx::SheetBuilder builder(sheet);
  auto row = [&](uint32_t index, std::vector<std::pair<uint32_t, std::string>> cells, uint32_t size) {
    builder.openRow(index);
    for (const auto& [column, text] : cells) builder.addCell(column, book.texts().store(text));
    builder.closeRow(size);
  };
  row(0, {{0, "a"}, {1, "a longer text"}, {2, "c"}}, 3);
  row(2, {{0, "a"}, {3, "d"}, {16383, "last column"}}, 16384);
  row(3, {{2, "c"}}, 5);
  EXPECT_EQ(sheet.rows_[0].first_column, xlsx::Sheet::kDense);
  EXPECT_NE(sheet.rows_[1].first_column, xlsx::Sheet::kDense);
  struct Case {
    uint32_t row, column;
    std::string text;
  } cases[] = {{0, 0, "a"}, {0, 1, "a longer text"}, {0, 2, "c"}, {0, 3, ""},   {1, 0, ""},
               {2, 0, "a"}, {2, 1, ""},              {2, 3, "d"}, {2, 4, ""},   {2, 16383, "last column"},
               {3, 0, ""},  {3, 2, "c"},             {3, 4, ""},  {4, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(sheet.row(c.row).text(c.column), c.text) << c.row << "," << c.column;
  }
  EXPECT_EQ(sheet.row(2).size(), 16384u);
}

TEST(XlsxModel, SharedStringsAreKeptOnceHoweverManyCellsShowThem) {
  // One long shared string shown by many cells, plain and under a number
  // format: the table holds it once, and each rendering of it once.
  const std::string big(1 << 20, 'x');
  test::RawWorkbook wb;
  wb.shared_strings = test::sharedStringsXml({"<t>" + big + "</t>", "<t>short</t>"});
  wb.styles = test::stylesXml({0, 2});
  std::string row;
  for (int c = 0; c < 1000; ++c) row += std::string("<c t=\"s\" s=\"") + (c % 2 ? "1" : "0") + "\"><v>0</v></c>";
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\">" + row + "</row><row r=\"2\"><c t=\"s\"><v>1</v></c></row>")});
  xlsx::Workbook book;
  ASSERT_FALSE(test::openRawWorkbook(wb, book));
  const xlsx::Sheet& sheet = book.sheets()[0];
  EXPECT_EQ(sheet.row(0).text(998), big);
  EXPECT_EQ(sheet.row(1).text(0), "short");
  // The two shared strings, and at most one rendering of the long one.
  EXPECT_LE(book.texts().size(), 3u);
}

}  // namespace
}  // namespace defgen
