// A large sheet is cut before row start tags and its segments are parsed
// side by side: the result (rows, texts and their order in the text table,
// the error, what the reload check notes) must be the whole reading's
// wherever the cuts fall, also where a cut lands inside a comment, a CDATA
// section or a tag, or the rows before a segment would place its rows
// otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/workers.h"
#include "tests/support/raw_xlsx.h"
#include "tests/unit/xlsx_readings.h"
#include "tests/unit/xlsx_reload_cases.h"
#include "xlsx/go_xml_check.h"
#include "xlsx/read_options.h"
#include "xlsx/segmented_sheet.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"

namespace defgen {
namespace {

// Sheets whose cuts are every kind of place.
struct SheetCase {
  // Used only in failure messages, to tell which sheet and which cut went wrong.
  const char* name;
  std::string data;  // the content of sheetData
  // Markup placed before and after the sheetData element, such as a dimension or merged ranges;
  // empty for most sheets.
  std::string before = {};
  std::string after = {};
};

// Other tests pick sheets by position: 0 for the plain rows, 3 and 4 for comments and CDATA. New
// sheets therefore belong at the end. No expected texts are listed, because each segmented reading
// is compared with the whole one.
std::vector<SheetCase> sheetCases() {
  std::string plain;
  for (int r = 1; r <= 40; ++r) {
    std::string n = std::to_string(r);
    // Every row has a shared string, a number and a text of its own. Row 4, for example, refers to
    // shared string 1 (4 % 3), holds 5.000000 and ends in "text longer than a cell 4". The
    // distinct long texts make a wrong order in the text table visible.
    plain += "<row r=\"" + n + "\" spans=\"1:3\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 3) +
             "</v></c><c r=\"B" + n + "\"><v>" + std::to_string(r * 1.25) + "</v></c><c r=\"C" + n +
             "\" t=\"str\"><v>text longer than a cell " + n + "</v></c></row>";
  }
  // Many rows depend on those before them. A row without a number follows the previous one, so a
  // segment that starts there cannot place it alone. In the sheet near the limit, rows 1048575 and
  // 1048576 still fit and the third would be one past the last row of a worksheet.
  return {
      {"plain rows", plain},
      {"rows without references",
       "<row r=\"2\"><c><v>a long enough text</v></c></row><row><c><v>1</v></c></row>"
       "<row><c t=\"s\"><v>1</v></c></row><row r=\"9\"><c r=\"C9\"><v>9</v></c></row><row><c><v>10</v></c></row>"},
      {"references that do not go down",
       "<row r=\"5\"><c><v>5</v></c></row><row r=\"3\"><c><v>follows 5</v></c></row>"
       "<row r=\"6\"><c><v>follows again</v></c></row><row r=\"20\"><c><v>20</v></c></row>"
       "<row r=\"20\"><c><v>21st</v></c></row>"},
      {"a comment holding rows",
       "<row r=\"1\"><c><v>1</v></c></row><!-- <row r=\"2\"><c><v>no</v></c></row> <row r=\"3\"> -->"
       "<row r=\"4\"><c><v>4</v></c></row><row r=\"5\"><!-- <row r=\"6\"/> --><c><v>5</v></c></row>"},
      {"CDATA and processing instructions holding rows",
       "<row r=\"1\"><c t=\"str\"><v><![CDATA[<row r=\"2\"> & </row>]]></v></c></row><?pi <row r=\"3\"/> ?>"
       "<row r=\"4\"><c t=\"str\"><v>&lt;row r=\"5\"&gt;</v></c></row>"},
      {"self-closing and empty rows",
       "<row r=\"1\"/><row r=\"2\"></row><row r=\"3\" spans=\"1:2\"/><row r=\"4\"><c r=\"B4\"><v>4</v></c></row>"
       "<row r=\"7\" ><c r=\"A7\"/><c r=\"C7\"><v>7</v></c></row><row\tr=\"8\"><c><v>8</v></c></row>"},
      {"rows past the recorded range", plain, "<dimension ref=\"A1:C7\"/>"},
      {"a second sheetData after a dimension", "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>",
       "",
       "<dimension ref=\"A1:B3\"/><sheetData><row r=\"3\"><c><v>3</v></c></row><row r=\"4\"><c><v>4</v></c></row>"
       "</sheetData>"},
      {"merged ranges", plain, "",
       "<mergeCells count=\"2\"><mergeCell ref=\"A2:B3\"/><mergeCell ref=\"C30:C39\"/>"
       "</mergeCells>"},
      {"namespaced cells and rows",
       "<x:row r=\"1\"><x:c><x:v>1</x:v></x:c></x:row><row r=\"2\"><x:c><x:v>2</x:v></x:c></row>"
       "<row r=\"3\"><c xmlns:y=\"m\"><y:v>3</y:v></c></row>"},
      {"a row larger than the search for a cut",
       plain + "<row r=\"41\"><c t=\"str\"><v>" + std::string(6000, 'x') + "</v></c></row>" + plain},
      {"a bad cell reference late", plain + "<row r=\"41\"><c r=\"A0\"><v>1</v></c></row>"},
      {"a bad row number late", plain + "<row r=\"x\"><c><v>1</v></c></row>"},
      {"rows past the last row",
       "<row r=\"1048575\"><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c><v>3</v></c></row>"},
      {"a shared string out of range late", plain + "<row r=\"41\"><c t=\"s\"><v>7</v></c></row>"},
      {"a tag cut short in a row", plain + "<row r=\"41\"><c r=\"A41\"><v>1</v></c></row><row r=\"42\"><c <v>"},
      {"an end tag that does not match", plain + "<row r=\"41\"><c><v>1</v></row></c>"},
  };
}

// The table's texts in order, then the rows, or the error.
std::string reading(const std::string& xml, Workers* workers, size_t segment_bytes, size_t piece, size_t window) {
  // Each reading starts with a fresh table, so its texts and their order depend on this reading
  // alone.
  xlsx::TextTable texts;
  // Three strings, because the plain rows refer to 0, 1 and 2. The sheet with index 7 relies on
  // there being no more than these.
  for (const char* shared : {"zero", "one", "a shared string longer than a cell"}) texts.add(shared);
  xlsx::CellStyles styles;
  // The shared string count is taken before parsing, as the sheet's own texts may enlarge the
  // table. A later count could let a bad index such as 7 pass.
  xlsx::SheetContext context{texts, uint32_t(texts.size()), styles, false};
  xlsx::MemorySource source(xml, piece);
  xlsx::Sheet sheet;
  // Without workers the sheet is parsed in one run and segment_bytes is not used, which is why the
  // callers pass 0 for it.
  Error error = workers == nullptr
                    ? xlsx::parseSheet("sheet.xml", source, context, sheet, window)
                    : xlsx::parseSheetInSegments("sheet.xml", source, context, sheet, *workers, segment_bytes, window);
  if (error) return "error: " + *error;
  return test::tableTexts(texts) + "\n" + std::to_string(sheet.rowCount()) + " rows\n" + test::rowTexts(sheet);
}

TEST(XlsxSegments, SheetsReadAsWholeWhereverTheCutsFall) {
  Workers inline_workers(0);
  Workers threads(3);
  for (const SheetCase& c : sheetCases()) {
    const std::string xml = test::worksheetXml(c.data, c.before, c.after);
    // The reference for all comparisons below, read in one run with an unlimited piece size and
    // the default window.
    const std::string whole = reading(xml, nullptr, 0, size_t(-1), xlsx::XmlScanner::kDefaultWindow);
    // From cuts sought at nearly every byte up to 100000, which is more than any of these sheets
    // holds and so leaves the sheet in one segment.
    for (size_t segment : {1, 2, 3, 5, 8, 13, 40, 100, 333, 1000, 100000}) {
      EXPECT_EQ(reading(xml, &inline_workers, segment, size_t(-1), xlsx::XmlScanner::kDefaultWindow), whole)
          << c.name << ", segments of " << segment;
      // Pieces of 7 bytes and a window of 16 are smaller than most tags, so tags also fall across
      // reads while the segments run on threads.
      EXPECT_EQ(reading(xml, &threads, segment, 7, 16), whole) << c.name << ", segments of " << segment << ", threads";
    }
  }
}

TEST(XlsxSegments, DamagedSheetsFailAsWhole) {
  // Every prefix of a sheet is a damaged part; its error is the whole
  // reading's whatever the segments.
  Workers threads(2);
  // Comments, CDATA and processing instructions that contain row tags, all in one sheetData, so a
  // prefix can end inside any of these constructs.
  const std::string xml = test::worksheetXml(sheetCases()[3].data + sheetCases()[4].data);
  // Lengths go 0, 5, 10 and so on, beginning with the empty part.
  for (size_t length = 0; length <= xml.size(); length += 5) {
    const std::string prefix = xml.substr(0, length);
    const std::string whole = reading(prefix, nullptr, 0, size_t(-1), xlsx::XmlScanner::kDefaultWindow);
    for (size_t segment : {1, 4, 30}) {
      EXPECT_EQ(reading(prefix, &threads, segment, 3, 16), whole)
          << "first " << length << " bytes, segments of " << segment;
    }
  }
}

TEST(XlsxSegments, SourceErrorComesAfterTheBytesBeforeIt) {
  Workers threads(2);
  const std::string xml = test::worksheetXml(sheetCases()[0].data);
  // Covers a failure on the first read, inside the head or an early row, halfway, and after a
  // complete document, where only the source's error is left to report.
  for (size_t length : {size_t(0), size_t(100), xml.size() / 2, xml.size()}) {
    xlsx::TextTable texts;
    texts.add("zero");
    texts.add("one");
    texts.add("two");
    xlsx::CellStyles styles;
    // The count 3 matches the strings added above; the plain rows use indexes 0 to 2.
    xlsx::SheetContext context{texts, 3, styles, false};
    // Each parse needs a source of its own, since reading uses it up.
    test::FailingSource whole_source(xml.substr(0, length)), cut_source(xml.substr(0, length));
    xlsx::Sheet whole, cut;
    // Only the errors are compared. Both calls add to the same text table, so the sheets and texts
    // left behind are no basis for comparison.
    EXPECT_EQ(xlsx::parseSheetInSegments("sheet.xml", cut_source, context, cut, threads, 64, 16),
              xlsx::parseSheet("sheet.xml", whole_source, context, whole))
        << "first " << length << " bytes";
  }
}

// Null workers together with 0 segment bytes give the reference reading; the tests pass segments
// as small as 16 bytes so that even tiny sheets are cut.
std::string workbookReading(const std::string& archive, Workers* workers, size_t segment_bytes) {
  xlsx::ReadOptions options;
  options.workers = workers;
  options.segment_bytes = segment_bytes;
  options.read_ahead_from = 0;
  return test::workbookReading(archive, options);
}

TEST(XlsxSegments, WorkbooksReadAsWholeWithTheSameReloadProblem) {
  Workers threads(3);
  for (const test::ReloadCase& c : test::reloadCases()) {
    const std::string archive = c.archive();
    EXPECT_EQ(workbookReading(archive, &threads, 16), workbookReading(archive, nullptr, 0)) << c.name;
  }
  // The first problem the check meets is named, in the order a reading
  // from start to end meets them: a cell style, the part's XML, a merged
  // value. The style and the merged value lie in late segments.
  const std::string rows = sheetCases()[0].data;
  const std::string bad_style = "<row r=\"41\"><c s=\"2\"><v>1</v></c></row>";
  const std::string merge = "<mergeCells><mergeCell ref=\"B39:C40\"/></mergeCells>";
  const std::string bad_xml = "<!-- \x01 -->";
  // Cells that the loaders' Go workbook reader puts elsewhere: in a late
  // row, after one that it reads alike; left of the dimension's first
  // column; under a dimension after the rows.
  const std::string alike = "<row r=\"41\" spans=\"1:4\"><c r=\"C41\"><v>1</v></c><c r=\"A41\"><v>2</v></c></row>";
  const std::string out_of_order = "<row r=\"42\"><c r=\"C42\"><v>1</v></c><c r=\"A42\"><v>2</v></c></row>";
  struct Case {
    std::string sheet;
    std::string problem;
  } cases[] = {
      {test::worksheetXml(rows + bad_style, "", merge) + bad_xml, "cell style 2 past the 2 cell formats"},
      {test::worksheetXml(rows, "", merge) + bad_xml, "control character U+0001"},
      {test::worksheetXml(rows, "", merge), "lies in the merged range B39:C40"},
      {test::worksheetXml(rows + alike + out_of_order, "<dimension ref=\"A1:C42\"/>", merge),
       "row 42 of sheet \"s\" holds a cell of column A after one of column C"},
      {test::worksheetXml(rows, "<dimension ref=\"B1:C40\"/>"),
       "row 1 of sheet \"s\" begins with a cell of column A, left of column B"},
      {test::worksheetXml(rows, "", "<dimension ref=\"A1:C9\"/><dimension ref=\"B1:C9\"/>"),
       "sheet \"s\" records a dimension range after its rows"},
  };
  for (const Case& c : cases) {
    test::RawWorkbook wb;
    wb.shared_strings = test::sharedStringsXml({"<t>a</t>", "<t>b</t>", "<t>c</t>"});
    wb.styles = std::string("<styleSheet xmlns=\"") + std::string(xlsx::kMainNamespace) +
                "\"><cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/></cellXfs></styleSheet>";
    wb.sheets.push_back({"s", c.sheet});
    const std::string archive = test::zipArchive(test::workbookParts(wb));
    const std::string whole = workbookReading(archive, nullptr, 0);
    EXPECT_NE(whole.find(c.problem), std::string::npos) << whole.substr(0, 300);
    for (size_t segment : {16, 1000}) EXPECT_EQ(workbookReading(archive, &threads, segment), whole) << c.problem;
  }
}

}  // namespace
}  // namespace defgen
