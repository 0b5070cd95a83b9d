// Damaged and hostile files: each gives an error text that says what
// failed, never a crash, a hang or an exhausted memory.
#include <gtest/gtest.h>

#include <functional>

#include "base/workers.h"
#include "tests/support/raw_xlsx.h"
#include "tests/support/workbook_writer.h"
#include "xlsx/read_options.h"
#include "xlsx/zip_reader.h"

namespace defgen {
namespace {

// Returns the error text, or "(opened)" when the bytes were accepted, so an unexpected success
// fails the caller's comparison with a readable value.
std::string openError(const std::string& bytes) {
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(bytes, book);
  return e ? *e : "(opened)";
}

// The valid starting point that the tests damage: one sheet "s" with the number 1 in A1, stored as
// xl/worksheets/sheet1.xml.
test::RawWorkbook simpleWorkbook() {
  test::RawWorkbook wb;
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
  return wb;
}

// Swaps the content of one part and leaves the others alone, so an error can be traced to that
// part. A name not found among the parts is appended as a new one.
std::string archiveWith(const std::string& part, const std::string& data) {
  std::vector<test::RawPart> parts = test::workbookParts(simpleWorkbook());
  bool replaced = false;
  for (test::RawPart& p : parts) {
    if (p.name == part) {
      p.data = data;
      replaced = true;
    }
  }
  if (!replaced) parts.push_back({part, data});
  return test::zipArchive(parts);
}

// The remaining parts are unchanged and still refer to the removed one, which is what makes its
// absence an error.
std::string archiveWithout(const std::string& part) {
  std::vector<test::RawPart> parts = test::workbookParts(simpleWorkbook());
  std::erase_if(parts, [&](const test::RawPart& p) { return p.name == part; });
  return test::zipArchive(parts);
}

// The elements are never closed, so the text is malformed as well; the nesting error shows that
// the depth limit acts before the end of the input is reached.
std::string nested(int levels) {
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += "<a>";
  return xml;
}

TEST(XlsxBadInput, Archives) {
  std::string good = test::zipArchive(test::workbookParts(simpleWorkbook()));
  std::string corrupt = good;
  // Flip bytes inside the compressed data of the workbook part.
  size_t data = corrupt.find("xl/workbook.xml") + std::string("xl/workbook.xml").size();
  // XOR with a nonzero value changes each of the eight bytes and keeps the length, so the
  // archive's directory stays valid and the fault appears only when the entry is read.
  for (size_t i = data + 4; i < data + 12; ++i) corrupt[i] = char(corrupt[i] ^ 0x5A);
  // `error` need only occur somewhere in the message. The UTF-16 case passes its length of 10
  // explicitly, because the literal contains zero bytes that would otherwise end the string after
  // "<".
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"empty", "", "not a zip archive"},
      {"text", "hello, world", "not a zip archive"},
      {"truncated", good.substr(0, good.size() / 2), "truncated or damaged zip archive"},
      {"damaged entry", corrupt, "xl/workbook.xml: damaged entry"},
      {"no workbook part", archiveWithout("xl/workbook.xml"), "xl/workbook.xml: missing from the archive"},
      {"no sheet part", archiveWithout("xl/worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml: missing from the archive"},
      {"workbook not XML", archiveWith("xl/workbook.xml", "<workbook><sheets>"), "xl/workbook.xml: malformed XML"},
      {"relationships not XML", archiveWith("xl/_rels/workbook.xml.rels", "<<"), "xl/_rels/workbook.xml.rels: malformed XML"},
      {"styles not XML", archiveWith("xl/styles.xml", "<styleSheet>"), "xl/styles.xml: malformed XML"},
      {"sheet truncated", archiveWith("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1"),
       "xl/worksheets/sheet1.xml: malformed XML"},
      {"sheet tags crossed", archiveWith("xl/worksheets/sheet1.xml", "<worksheet><sheetData></worksheet></sheetData>"),
       "xl/worksheets/sheet1.xml: malformed XML"},
      {"shared strings unquoted", archiveWith("xl/sharedStrings.xml", "<sst><si a=b><t>x</t></si></sst>"),
       "xl/sharedStrings.xml: malformed XML"},
      {"sheet without part", archiveWith("xl/workbook.xml",
                                         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"lost\" r:id=\"nope\"/></sheets></workbook>"),
       "xl/workbook.xml: sheet \"lost\" has no relationship to its part"},
      {"sheet in UTF-16", archiveWith("xl/worksheets/sheet1.xml", std::string("\xFF\xFE<\0w\0/\0>\0", 10)),
       "xl/worksheets/sheet1.xml: XML not in UTF-8"},
      {"nesting", archiveWith("xl/worksheets/sheet1.xml", nested(300)), "xl/worksheets/sheet1.xml: XML nested too deeply"},
  };
  for (const Case& c : cases) {
    std::string error = openError(c.bytes);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(XlsxBadInput, TwoSheetsOnOnePart) {
  test::RawWorkbook wb = simpleWorkbook();
  wb.sheets.push_back({"again", "", "", "xl/worksheets/sheet1.xml"});
  std::vector<test::RawPart> parts = test::workbookParts(wb);
  // The second sheet was given no data, so its part is dropped here. One sheet1.xml remains, and
  // the error comes from the two sheets naming it, not from a duplicate archive entry.
  std::erase_if(parts, [](const test::RawPart& p) { return p.data.empty(); });
  EXPECT_EQ(openError(test::zipArchive(parts)),
            "xl/workbook.xml: two sheets name the same part xl/worksheets/sheet1.xml");
}

// Expanded, &d; would be 3002 characters: a is 10, b 100, c 1000, and d is three times c between
// two '>'. The "] >" in a comment and the quoted '>' check that the end of the document type is
// not found too early.
TEST(XlsxBadInput, EntitiesAreNeverExpanded) {
  // A billion-laughs document type: its entities stay unexpanded text.
  std::string doctype = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!-- ] > --><!ENTITY d '>&c;&c;&c;'>]>";
  std::string sheet = "<?xml version=\"1.0\"?>" + doctype +
                      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&d;&amp;</t></is></c>"
                      "</row></sheetData></worksheet>";
  std::string workbook = "<?xml version=\"1.0\"?>" + doctype +
                         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"&d;\" r:id=\"rIdS1\"/></sheets></workbook>";
  std::vector<test::RawPart> parts = test::workbookParts(simpleWorkbook());
  for (test::RawPart& p : parts) {
    if (p.name == "xl/worksheets/sheet1.xml") p.data = sheet;
    if (p.name == "xl/workbook.xml") p.data = workbook;
  }
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(test::zipArchive(parts), book);
  ASSERT_FALSE(e) << *e;
  EXPECT_EQ(book.sheets()[0].name(), "&d;");
  // The predefined &amp; is decoded while &d; beside it stays as written.
  EXPECT_EQ(book.sheets()[0].row(0).text(0), "&d;&");
}

TEST(XlsxBadInput, HugeCountsInATinyFile) {
  // Declared counts are never trusted for allocation.
  test::RawWorkbook wb;
  // The count claims 2^32 - 1 strings where one is present; the cell below refers to it by index
  // 0.
  wb.shared_strings = "<sst count=\"4294967295\" uniqueCount=\"4294967295\"><si><t>only</t></si></sst>";
  // XFD1048576 is the last cell of the largest sheet: X, F, D are 24, 6, 4, and 24*676 + 6*26 + 4
  // = 16384. Counted from zero, that is row 1048575 and column 16383.
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1048576\" spans=\"1:16384\"><c r=\"XFD1048576\" t=\"s\"><v>0</v></c></row>",
                                               "<dimension ref=\"A1:XFD1048576\"/>")});
  wb.styles = "<styleSheet><cellXfs count=\"4294967295\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
  xlsx::Workbook book;
  Error e = test::openRawWorkbook(wb, book);
  ASSERT_FALSE(e) << *e;
  const xlsx::Sheet& sheet = book.sheets()[0];
  EXPECT_EQ(sheet.rowCount(), 1048576u);
  EXPECT_EQ(sheet.row(1048575).size(), 16384u);
  EXPECT_EQ(sheet.row(1048575).text(16383), "only");
  // A row that the sheet skips can still be asked for and has no cells.
  EXPECT_EQ(sheet.row(5).size(), 0u);
}

TEST(XlsxBadInput, InflateBombsStopAtTheRatio) {
  // Zeros compressed about 1030:1; what counts is the bytes inflated, not
  // the size the archive declares. Past 8 MiB no part kept or held whole
  // may inflate to more than 100 times its compressed size, a worksheet
  // (which keeps only its cells and texts) to more than 1000 times; below
  // that, zeros are merely not XML.
  constexpr const char* kHostile = ": inflates to more than 100 times its compressed size, which looks like a damaged "
                                   "or hostile file:";
  constexpr const char* kSheetBomb = ": inflates to more than 1000 times its compressed size, which looks like a "
                                     "damaged or hostile file:";
  // 300 MiB of zeros take about 0.29 MiB, so the worksheet limit falls near 291 MiB, just before
  // the end of the data. The 7 MiB sheet stays under the 8 MiB threshold, so no ratio applies and
  // the parser sees the zeros.
  struct Case {
    const char* part;
    size_t size;
    std::string error;
  } cases[] = {
      {"xl/worksheets/sheet1.xml", size_t(300) << 20, std::string("xl/worksheets/sheet1.xml") + kSheetBomb},
      {"xl/sharedStrings.xml", size_t(40) << 20, std::string("xl/sharedStrings.xml") + kHostile},
      {"xl/styles.xml", size_t(40) << 20, std::string("xl/styles.xml") + kHostile},
      {"xl/workbook.xml", size_t(20) << 20, std::string("xl/workbook.xml") + kHostile},
      {"xl/worksheets/sheet1.xml", size_t(7) << 20, "xl/worksheets/sheet1.xml: malformed XML"},
  };
  for (const Case& c : cases) {
    std::vector<test::RawPart> parts = test::workbookParts(simpleWorkbook());
    // The regular part goes first, so that the name belongs to the bomb alone.
    std::erase_if(parts, [&](const test::RawPart& p) { return p.name == c.part; });
    std::string bomb = test::zeroBombArchive(parts, c.part, c.size);
    // Checks the premise of the test: at 40 MiB the whole archive must be smaller than about 0.2
    // MiB, well past the ratio of 100.
    ASSERT_LT(bomb.size(), c.size / 200);
    EXPECT_EQ(openError(bomb), c.error) << c.part << " " << (c.size >> 20) << " MiB";
  }
}

// A worksheet of `rows` rows whose one cell holds `text` followed by
// `suffix(row)`, as a formula's text result (stored in the sheet, as
// Excel stores it).
std::string longTextSheet(int rows, const std::string& text, const std::function<std::string(int)>& suffix) {
  std::string data;
  for (int r = 1; r <= rows; ++r) {
    const std::string ref = "A" + std::to_string(r);
    data += "<row r=\"" + std::to_string(r) + "\"><c r=\"" + ref + "\" t=\"str\"><f>REPT(\"ab\",1)</f><v>" + text +
            suffix(r) + "</v></c><c r=\"B" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>" + text + suffix(r) +
            "</t></is></c></row>";
  }
  return test::worksheetXml(data);
}

TEST(XlsxBadInput, WorksheetsStopAtWhatTheyKeep) {
  // Long repeated texts inflate far beyond 100:1 (here about 300:1) and
  // keep a cell each: such a sheet is read. Texts that differ keep their
  // bytes: past 8 MiB a sheet may keep at most 100 times its compressed
  // size, also when it is parsed in segments side by side.
  std::string text;
  // Each round adds 22 bytes in UTF-8, so the text ends at 6006 bytes after 273 rounds. Two cells
  // in each of 1200 rows make about 14.4 million bytes, beyond the 8 MiB threshold.
  for (int i = 0; text.size() < 6000; ++i) text += "长文本 long text " + std::to_string(i % 10) + ".";
  const std::string repeated = archiveWith("xl/worksheets/sheet1.xml",
                                           longTextSheet(1200, text, [](int) { return std::string(); }));
  const std::string distinct = archiveWith("xl/worksheets/sheet1.xml",
                                           longTextSheet(1200, text, [](int r) { return std::to_string(r); }));
  // Guards the premise: the archive must stay under about 96 KB, or reading it would not show that
  // more than 100:1 is accepted.
  ASSERT_LT(repeated.size() * 150, 2 * 1200 * text.size()) << "the repeated texts compress less than 150:1";
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(repeated, book);
  ASSERT_FALSE(e) << *e;
  // Compared inside EXPECT_TRUE, a mismatch does not print two texts of 6 KB.
  EXPECT_TRUE(book.sheets()[0].row(1199).text(0) == text);
  EXPECT_TRUE(book.sheets()[0].row(1199).text(1) == text);
  const std::string kept =
      "xl/worksheets/sheet1.xml: keeps more than 100 times its compressed size in cells and texts, which looks like a "
      "damaged or hostile file:";
  EXPECT_EQ(openError(distinct), kept);
  // The options hold only a pointer to the workers, which therefore have to outlive both reads
  // below. Segments of 64 KiB are tiny beside this sheet of over 14 MB.
  Workers threads(3);
  xlsx::ReadOptions segmented;
  segmented.workers = &threads;
  segmented.segment_bytes = 64 << 10;
  xlsx::Workbook in_segments;
  Error segments_error = xlsx::openWorkbookFromMemory(distinct, in_segments, segmented);
  ASSERT_TRUE(segments_error);
  EXPECT_EQ(*segments_error, kept);
  // The same Workbook object is used again after the failed read, and the repeated texts are
  // accepted in segments too.
  EXPECT_FALSE(xlsx::openWorkbookFromMemory(repeated, in_segments, segmented));
}

TEST(XlsxBadInput, DocumentPartsStopAtTheirCap) {
  // A workbook part that compresses like real XML but is larger than any
  // workbook part is refused by its size.
  std::string workbook = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"s\" r:id=\"rIdS1\"/></sheets><x>";
  // The unsigned product wraps modulo 2^32, so 1 gives 2654435761 and 2 gives 1013904226. Such
  // scattered names keep the text from compressing past 100:1, which leaves the size cap as the
  // limit that is hit.
  for (uint32_t i = 0; workbook.size() <= (size_t(16) << 20); ++i) {
    workbook += "<definedName name=\"n" + std::to_string(i * 2654435761u) + "\">" + std::to_string(i) + "</definedName>";
  }
  workbook += "</x></workbook>";
  EXPECT_EQ(openError(archiveWith("xl/workbook.xml", workbook)), "xl/workbook.xml: entry inflates beyond 16 MiB");
}

TEST(XlsxBadInput, FileErrors) {
  std::string dir = test::makeTempDir();
  xlsx::Workbook book;
  Error missing = xlsx::openWorkbook(dir + "/none.xlsx", book);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, "cannot open workbook: no such file or directory");
  Error directory = xlsx::openWorkbook(dir, book);
  ASSERT_TRUE(directory);
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(directory->rfind("cannot ", 0), 0u) << *directory;
}

}  // namespace
}  // namespace defgen
