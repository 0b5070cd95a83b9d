// Workbooks that this reader reads but the loaders' Go workbook reader reads
// otherwise or not at all: the reader still reads them and names the cause,
// which the generator then refuses. The Go reader's side of every case is
// checked by the cell differential test (cell_text_test.cpp), which opens
// the same archives with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// The Go reader compares every cell element of a sheet's rows, stored or
// empty, with every merged range of the sheet (some 20 ns each). Past the
// loaders' bound of comparisons, summed over the sheets, their reload would
// take seconds and they refuse it, so the generator refuses the workbook:
// 128 x 128 cells and 8192 ranges make exactly the bound.
TEST(XlsxReloadCheck, MergedRangesComparedWithEveryCell) {
  auto sheet = [](int merges) {
    std::string data, ranges;
    for (int r = 1; r <= 128; ++r) {
      data += "<row r=\"" + std::to_string(r) + "\">";
      for (int c = 0; c < 128; ++c) {
        std::string column(1, char('A' + c % 26));
        if (c >= 26) column.insert(column.begin(), char('A' + c / 26 - 1));
        data += "<c r=\"" + column + std::to_string(r) + "\"/>";
      }
      data += "</row>";
    }
    for (int m = 0; m < merges; ++m) {
      const std::string r = std::to_string(200 + m);
      ranges += "<mergeCell ref=\"A" + r + ":B" + r + "\"/>";
    }
    return test::worksheetXml(data, {}, "<mergeCells>" + ranges + "</mergeCells>");
  };
  const std::string refused = "xl/worksheets/sheet2.xml: 16384 cells and 4097 merged ranges, which the loaders' Go "
                              "workbook reader compares each with each: more than 134217728 comparisons";
  const struct {
    std::vector<int> merges;  // per sheet
    std::string problem;
  } cases[] = {
      {{8192}, ""},
      {{8193}, "xl/worksheets/sheet1.xml: 16384 cells and 8193 merged ranges, which the loaders' Go workbook reader "
               "compares each with each: more than 134217728 comparisons in the workbook, a reload of several "
               "seconds; unmerge ranges or split the sheet"},
      {{4097}, ""},
      {{4097, 4097}, refused},
  };
  for (const auto& c : cases) {
    test::RawWorkbook wb;
    for (size_t s = 0; s < c.merges.size(); ++s) wb.sheets.push_back({"s" + std::to_string(s + 1), sheet(c.merges[s])});
    xlsx::Workbook book;
    Error e = test::openRawWorkbook(wb, book);
    ASSERT_FALSE(e) << *e;
    EXPECT_TRUE(book.reloadProblem().starts_with(c.problem) && c.problem.empty() == book.reloadProblem().empty())
        << c.merges.size() << " sheets, " << c.merges[0] << " ranges: \"" << book.reloadProblem() << "\"";
  }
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

// A sheet without a recorded dimension range ends at its last cell, as the
// loaders read it: rows after it that carry only a height are no rows. A
// sheet column that names such a row, and a main sheet of such rows alone,
// are refused at generation (before, the first compiled a record that no
// reload could rebuild and the second an empty table that every reload
// refused); cells without references, which the loaders cannot read in
// such a sheet, are refused with what to do.
TEST(XlsxReloadCheck, GeneratorRefusesWhatTheLoadersReadWithoutADimension) {
  const std::string height = "ht=\"24\" customHeight=\"1\"";
  auto table = [&](const std::string& reference, const std::string& main_extra) {
    test::RawWorkbook wb;
    wb.sheets.push_back({"item", test::worksheetXml(test::inlineRow(1, {"编号", "属性"}) + test::inlineRow(2, {"id", "attr"}) +
                                                    test::inlineRow(3, {"unique", "sheet"}) + test::inlineRow(4, {"", "2"}) +
                                                    test::inlineRow(5, {"1", reference}) + main_extra)});
    wb.sheets.push_back({"attr", test::worksheetXml(test::inlineRow(1, {"数值"}) + test::inlineRow(2, {"value"}) +
                                                    test::inlineRow(3, {"int"}) + test::inlineRow(5, {"10"}) +
                                                    test::inlineRow(9, {}, height))});
    return test::zipArchive(test::workbookParts(wb));
  };
  auto heightsOnly = [&] {
    test::RawWorkbook wb;
    wb.sheets.push_back({"item", test::worksheetXml(test::inlineRow(1, {}, height) + test::inlineRow(9, {}, height))});
    return test::zipArchive(test::workbookParts(wb));
  };
  auto unreferenced = [&] { return table("5", "<row r=\"6\"><c t=\"inlineStr\"><is><t>2</t></is></c></row>"); };
  struct Case {
    const char* what;
    std::function<std::string()> archive;
    std::string message;  // before the workbook's path
  } cases[] = {
      {"a row that carries only a height, named by a sheet column", [&] { return table("9", ""); },
       "无法解析sheet引用或引用错误，在文件%s的第5行第2列，值为：\"9\""},
      {"a main sheet of such rows alone", heightsOnly, "sheet中没有内容，或内容格式不正确，文件：%s"},
      {"a cell without a reference", unreferenced,
       "xl/worksheets/sheet1.xml: sheet \"item\" has cells without a reference (no r attribute) and records no "
       "dimension range, which the loaders' Go workbook reader cannot read; open the workbook in Excel and save it "
       "again %s"},
  };
  for (const Case& c : cases) {
    const std::string root = test::makeTempDir();
    const std::string path = root + "/item.xlsx";
    test::writeText(path, c.archive());
    test::ProgramRun run = test::runProgram(DEFGEN_BIN, {root});
    std::string message = c.message;
    message.replace(message.find("%s"), 2, path);
    EXPECT_EQ(run.output, test::redLine(message)) << c.what;
    std::filesystem::remove_all(root);
  }
}

}  // namespace
}  // namespace defgen
