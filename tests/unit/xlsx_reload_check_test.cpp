// Workbooks that this reader reads but the loaders' Go workbook reader reads
// otherwise or not at all: the reader still reads them and names the cause,
// which the generator then refuses. The Go reader's side of every case is
// checked by the cell differential test (cell_text_test.cpp), which opens
// the same archives with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/raw_xlsx.h"
#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/xlsx_reload_cases.h"

namespace defgen {
namespace {

TEST(XlsxReloadCheck, NamesWhatTheGoReaderReadsOtherwise) {
  for (const test::ReloadCase& c : test::reloadCases()) {
    xlsx::Workbook book;
    Error e = xlsx::openWorkbookFromMemory(c.archive(), book);
    ASSERT_FALSE(e) << c.name << ": " << *e;
    if (c.problem.empty()) {
      EXPECT_EQ(book.reloadProblem(), "") << c.name;
    } else {
      EXPECT_NE(book.reloadProblem().find(c.problem), std::string::npos)
          << c.name << ": \"" << book.reloadProblem() << "\" lacks \"" << c.problem << "\"";
    }
  }
}

TEST(XlsxReloadCheck, ChartAndDialogSheetsAreNoWorksheets) {
  test::RawWorkbook wb;
  const std::string chart =
      "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetViews/></chartsheet>";
  wb.sheets.push_back({"data", test::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
  wb.sheets.push_back({"chart", chart, "", "xl/chartsheets/sheet1.xml", "chartsheet", "7"});
  wb.sheets.push_back({"dialog", chart, "", "xl/dialogsheets/sheet1.xml", "dialogsheet", "8"});
  wb.sheets.push_back({"more", test::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>"), "", "", "", "2"});
  xlsx::Workbook book;
  Error e = test::openRawWorkbook(wb, book);
  ASSERT_FALSE(e) << *e;
  ASSERT_EQ(book.sheets().size(), 2u);
  EXPECT_EQ(book.sheets()[0].name(), "data");
  EXPECT_EQ(book.sheets()[1].name(), "more");
  EXPECT_EQ(book.sheets()[1].row(0).text(0), "2");
  EXPECT_EQ(book.reloadProblem(), "");
}

// The generator refuses such a workbook with the cause and the file's path.
TEST(XlsxReloadCheck, GeneratorRefusesTheWorkbook) {
  const std::string root = test::makeTempDir();
  for (const test::ReloadCase& c : test::reloadCases()) {
    if (c.name != "bzip2_sheet") continue;
    test::writeText(root + "/item.xlsx", c.archive());
  }
  test::ProgramRun run = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(run.output, test::redLine("xl/worksheets/sheet1.xml: entry compressed with bzip2, which the loaders' Go "
                                      "workbook reader cannot inflate (only stored and deflated entries) " +
                                      root + "/item.xlsx"));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace defgen
