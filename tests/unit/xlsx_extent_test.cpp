// Which rows and cells a sheet has: extents from the dimension and the row
// spans, positions of rows and cells without references, merged ranges.
#include <gtest/gtest.h>

#include "tests/support/raw_xlsx.h"

namespace defgen {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// Holds the outcome of one open together with the workbook, so a test can look at either. The
// error converts to true on failure and dereferences to its message; the tests read the book only
// once they know there is no error.
struct Opened {
  Error error;
  xlsx::Workbook book;
};

// Wraps the worksheet XML in a workbook with a single sheet and opens it. No shared strings are
// given, which is why a cell with t="s" and index 0 is out of range in the error cases below.
Opened openSheet(const std::string& sheet_xml) {
  test::RawWorkbook wb;
  wb.sheets.push_back({"s", sheet_xml});
  Opened opened;
  // The error is handed back rather than asserted here, because some tests expect the open to
  // succeed and others expect it to fail.
  opened.error = test::openRawWorkbook(wb, opened.book);
  return opened;
}

// Builds a cell without a type or style attribute: num("B2", "1") gives <c r="B2"><v>1</v></c>.
// Both arguments go in verbatim, so they must already be valid XML text.
std::string num(const std::string& ref, const std::string& value) {
  return "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
}

// Each case compares the complete grid, so the lengths of the lists are checked as well as the
// texts. In the case with <row r="2"> holding a cell A4, the text lands in the second row, where
// the row element is, while the reference's 4 sets the number of rows: {}, {"1"}, {}, {}.
TEST(XlsxExtent, RowsAndCells) {
  struct Case {
    const char* what;
    std::string before;  // elements before sheetData
    // The row elements placed inside sheetData.
    std::string data;
    // Elements after sheetData; the cases use it for mergeCells.
    std::string after;
    // One inner list per row, as long as that row's size. An empty list is a row of size 0,
    // whereas {"", ""} is a row of two cells without text, so the two are not interchangeable.
    Texts texts;
  } cases[] = {
      {"no rows stored: no rows, whatever the dimension", "<dimension ref=\"A1:C10\"/>", "", "", {}},
      {"rows up to the last stored row", "", "<row r=\"2\">" + num("B2", "1") + "</row>", "", {{}, {"", "1"}}},
      {"rows up to the end of the dimension", "<dimension ref=\"A1:B4\"/>", "<row r=\"1\">" + num("A1", "1") + "</row>",
       "", {{"1"}, {}, {}, {}}},
      {"a single-cell dimension records no extent", "<dimension ref=\"A1\"/>",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("A3", "3") + "</row>", "", {{"1"}, {}, {"3"}}},
      {"stored rows past the dimension are left out", "<dimension ref=\"A1:A2\"/>",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("A3", "3") + "</row>", "", {{"1"}, {}}},
      // Without a recorded range, as the loaders' Go workbook reader reads
      // it: the sheet ends at the furthest row that a cell names.
      {"stored rows after the last cell are no rows", "",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\" ht=\"24\" customHeight=\"1\"/><row r=\"4\"/>", "",
       {{"1"}}},
      {"a styled cell without value is a cell", "",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\"><c r=\"B3\" s=\"0\"/></row>", "",
       {{"1"}, {}, {"", ""}}},
      {"a sheet of rows without cells has one row", "", "<row r=\"3\" ht=\"24\"/><row r=\"9\"/>", "", {{}}},
      {"the furthest row a cell names ends the sheet", "", "<row r=\"2\">" + num("A4", "1") + "</row>", "",
       {{}, {"1"}, {}, {}}},
      {"a row placed past the furthest row a cell names is left out", "",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\">" + num("A2", "2") + "</row>", "", {{"1"}, {}}},
      {"a recorded range keeps the rows after the last cell", "<dimension ref=\"A1:A3\"/>",
       "<row r=\"1\">" + num("A1", "1") + "</row><row r=\"3\" ht=\"24\"/>", "", {{"1"}, {}, {}}},
      {"one span range sets the row size", "",
       "<row r=\"1\" spans=\"1:4\">" + num("B1", "2") + "</row>", "", {{"", "2", "", ""}}},
      {"cells past the span are left out", "",
       "<row r=\"1\" spans=\"1:2\">" + num("A1", "1") + num("C1", "3") + "</row>", "", {{"1", ""}}},
      {"a span end read as a decimal number", "",
       "<row r=\"1\" spans=\"x:+03\">" + num("A1", "1") + "</row><row r=\"2\" spans=\"1:00\">" + num("A2", "2") + "</row>",
       "", {{"1", "", ""}, {}}},
      {"several span ranges: up to the rightmost stored cell", "",
       "<row r=\"1\" spans=\"1:2 4:9\">" + num("D1", "4") + "</row>", "", {{"", "", "", "4"}}},
      {"a stored cell without value still extends the row", "",
       "<row r=\"1\">" + num("A1", "1") + "<c r=\"C1\" s=\"0\"/></row>", "", {{"1", "", ""}}},
      {"rows differ in length", "",
       "<row r=\"1\">" + num("C1", "3") + "</row><row r=\"2\">" + num("A2", "1") + "</row>", "", {{"", "", "3"}, {"1"}}},
      {"cells and rows without references follow the previous one", "",
       "<row><c><v>1</v></c><c r=\"C1\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row>", "",
       {{"1", "", "3", "4"}, {"5"}}},
      {"references that do not move forward take the next position", "<dimension ref=\"A1:D3\"/>",
       "<row r=\"2\">" + num("B2", "1") + num("B2", "2") + num("A2", "3") + "</row><row r=\"1\">" + num("A1", "4") +
           "</row>",
       "", {{}, {"", "1", "2", "3"}, {"4"}}},
      {"of a merged range only the first cell keeps its text", "",
       "<row r=\"1\">" + num("A1", "1") + num("B1", "2") + num("C1", "3") + "</row><row r=\"2\">" + num("A2", "4") +
           num("B2", "5") + num("C2", "6") + "</row>",
       "<mergeCells count=\"1\"><mergeCell ref=\"B1:C2\"/></mergeCells>", {{"1", "2", ""}, {"4", "", ""}}},
      {"a merged range over a row with gaps", "",
       "<row r=\"1\">" + num("A1", "1") + num("C1", "3") + num("D1", "4") + num("F1", "6") + "</row>",
       "<mergeCells><mergeCell ref=\"C1:E1\"/></mergeCells>", {{"1", "", "3", "", "", "6"}}},
      {"cells past the span of a row with gaps are left out", "",
       "<row r=\"1\" spans=\"1:3\">" + num("A1", "1") + num("C1", "3") + num("D1", "4") + "</row>", "",
       {{"1", "", "3"}}},
      {"merged range written bottom-right first", "",
       "<row r=\"1\">" + num("A1", "1") + num("B1", "2") + "</row>",
       "<mergeCells><mergeCell ref=\"B1:A1\"/><mergeCell ref=\"D5:D9\"/></mergeCells>", {{"1", ""}}},
  };
  for (const Case& c : cases) {
    Opened opened = openSheet(test::worksheetXml(c.data, c.before, c.after));
    // This stops the test at a case that fails to open, since the next line takes the first sheet
    // of the book. A mere difference in texts lets the remaining cases run.
    ASSERT_FALSE(opened.error) << c.what << ": " << *opened.error;
    EXPECT_EQ(test::sheetTexts(opened.book.sheets()[0]), c.texts) << c.what;
  }
}

// The declared grid is 1048576 rows by 16384 columns, over 17 billion positions, so the test asks
// for sizes and single positions instead of comparing a full grid of texts.
TEST(XlsxExtent, HugeDeclaredExtentsStayVirtual) {
  // A tiny file may declare the whole grid; nothing is materialised for it.
  Opened opened = openSheet(test::worksheetXml("<row r=\"1\" spans=\"1:16384\">" + num("A1", "1") + "</row>",
                                               "<dimension ref=\"A1:XFD1048576\"/>"));
  ASSERT_FALSE(opened.error) << *opened.error;
  const xlsx::Sheet& sheet = opened.book.sheets()[0];
  EXPECT_EQ(sheet.rowCount(), 1048576u);
  EXPECT_EQ(sheet.row(0).size(), 16384u);
  // Indexes start at 0, so 16383 is column XFD, the last one inside the span. No cell is stored
  // there, and it reads as empty text.
  EXPECT_EQ(sheet.row(0).text(16383), "");
  // The last row of the dimension has no row element and therefore size 0; the span declared on
  // row 1 applies to that row alone.
  EXPECT_EQ(sheet.row(1048575).size(), 0u);
  // The containers hold just what the XML stores, one row and one cell, however large the reported
  // sizes are.
  EXPECT_EQ(sheet.rows_.size(), 1u);
  EXPECT_EQ(sheet.cells_.size(), 1u);
}

// The grid ends at row 1048576 and column XFD. Going past it is an error both for a written
// reference and for a position implied by the previous element, with different messages:
// r="1048577" is a bad row number, while a row without a reference after row 1048576 is a row
// beyond the last. Malformed spans, dimensions, cell types, style indexes and shared string
// indexes fail the open too.
TEST(XlsxExtent, PositionsBeyondTheGridAreErrors) {
  struct Case {
    std::string before;
    std::string data;
    // The message without its leading part name, which the loop below adds.
    const char* error;
  } cases[] = {
      {"", "<row r=\"1048577\"/>", "bad row number \"1048577\""},
      {"", "<row r=\"1048576\"/><row/>", "row beyond row 1048576"},
      {"", "<row r=\"x\"/>", "bad row number \"x\""},
      {"", "<row r=\"1\"><c r=\"XFE1\"/></row>", "bad cell reference \"XFE1\""},
      {"", "<row r=\"1\"><c r=\"XFD1\"/><c/></row>", "cell beyond column XFD"},
      {"", "<row r=\"1\"><c r=\"1A\"/></row>", "bad cell reference \"1A\""},
      {"", "<row r=\"1\" spans=\"1:16385\"/>", "bad row span \"1:16385\""},
      // The loaders' Go workbook reader fails on a span end with blanks.
      {"", "<row r=\"1\" spans=\"1: 3\"/>", "bad row span \"1: 3\""},
      {"", "<row r=\"1\" spans=\"1:3 \"/>", "bad row span \"1:3 \""},
      {"<dimension ref=\"A1:B0\"/>", "", "bad dimension reference \"A1:B0\""},
      {"", "<row r=\"1\"><c r=\"A1\" t=\"q\"><v>1</v></c></row>", "unknown cell type \"q\""},
      {"", "<row r=\"1\"><c r=\"A1\" s=\"-1\"><v>1</v></c></row>", "bad style index \"-1\""},
      {"", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "shared string index 0 out of range"},
      {"", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>x</v></c></row>", "bad shared string index \"x\""},
  };
  for (const Case& c : cases) {
    Opened opened = openSheet(test::worksheetXml(c.data, c.before));
    // Must hold before the next line dereferences the error.
    ASSERT_TRUE(opened.error) << c.error;
    EXPECT_EQ(*opened.error, std::string("xl/worksheets/sheet1.xml: ") + c.error);
  }
}

// The ranges are identical and together cover only 4000 distinct positions, yet visiting the 2000
// rows for each of 40000 ranges makes 80 million row visits. It is the repetition that makes this
// sheet costly, not its area.
TEST(XlsxExtent, ManyOverlappingMergedRangesAreRefused) {
  // Each range covers every stored row; walking them all would take hours.
  std::string rows, merges;
  // The cells carry no reference, so each takes the first column of its row, inside the merged
  // ranges.
  for (int r = 1; r <= 2000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
  for (int m = 0; m < 40000; ++m) merges += "<mergeCell ref=\"A1:B2000\"/>";
  Opened opened = openSheet(test::worksheetXml(rows, "", "<mergeCells>" + merges + "</mergeCells>"));
  ASSERT_TRUE(opened.error);
  EXPECT_EQ(*opened.error, "xl/worksheets/sheet1.xml: merged ranges cover too many cells");
}

}  // namespace
}  // namespace defgen
