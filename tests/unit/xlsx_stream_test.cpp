// Parts are read while they are inflated, through a window that holds only
// the step being scanned: the result must not depend on where the pieces
// end, a text larger than the window must come through whole, and the
// inflate guards must stop hostile archives by ratio and total.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/raw_xlsx.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/xlsx_readings.h"
#include "xlsx/read_ahead.h"
#include "xlsx/read_options.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"

namespace defgen {
namespace {

// Every construct the scanner passes over or decodes, in a sheet part.
const std::string kSheet =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<!DOCTYPE worksheet [<!ENTITY a \"x>y\"><!-- ] > --><!ENTITY b '>'>]>"
    "<worksheet xmlns=\"m\" xmlns:x=\"m\"><dimension ref=\"A1:D4\"/><!-- <row r=\"9\"> -->"
    "<sheetData><row r=\"1\" spans=\"1:4\"><c r=\"A1\" t=\"s\"><v>1</v></c>"
    "<c r=\"B1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t xml:space=\"preserve\">rich </t></r>"
    "<r><t>&amp;&#x4E2D;&#25991;</t></r></is></c><c r=\"C1\"><v> 12.50 </v></c>"
    "<c r=\"D1\" t=\"str\"><f>A1</f><v><![CDATA[<raw> &amp;]]>&lt;done&gt;</v></c></row>"
    "<?pi data?><row r=\"3\"><c r=\"B3\" s=\"1\"><v>0.5</v></c><c r=\"C3\" t=\"b\"><v>1</v></c>"
    "<x:c r=\"D3\"><v>4<!-- a comment -->2</v></x:c></row>"
    "<row r=\"4\"><c r=\"A4\" t=\"e\"><v>#N/A</v></c><c r=\"B4\" t=\"s\"><v>0</v></c></row></sheetData>"
    "<mergeCells count=\"1\"><mergeCell ref=\"B3:C3\"/></mergeCells></worksheet>";

const std::string kSharedStrings =
    "<?xml version=\"1.0\"?><sst count=\"3\"><si><t>first</t></si>"
    "<si><r><t>two </t></r><!-- c --><r><rPr/><t>runs</t></r><rPh><t>skipped</t></rPh></si>"
    "<si><t><![CDATA[a]]>&quot;b&quot;</t></si></sst>";

// A sheet's texts row by row, or the error.
std::string sheetResult(const std::string& xml, size_t piece, size_t window) {
  xlsx::TextTable texts;
  texts.add("zero");
  texts.add("one");
  xlsx::CellStyles styles;
  styles.formats_ = {xlsx::compileFormat("General"), xlsx::compileFormat("0.00%")};
  xlsx::SheetContext context{texts, 2, styles, false};
  xlsx::MemorySource source(xml, piece);
  xlsx::Sheet sheet;
  if (Error e = xlsx::parseSheet("sheet.xml", source, context, sheet, window)) return "error: " + *e;
  return test::rowTexts(sheet);
}

std::string sharedStringsResult(const std::string& xml, size_t piece, size_t window) {
  xlsx::TextTable texts;
  xlsx::MemorySource source(xml, piece);
  if (Error e = xlsx::parseSharedStrings("sst.xml", source, texts, window)) return "error: " + *e;
  return test::tableTexts(texts);
}

TEST(XlsxStream, SheetReadsTheSameWhereverThePiecesEnd) {
  const std::string whole = sheetResult(kSheet, size_t(-1), xlsx::XmlScanner::kDefaultWindow);
  EXPECT_EQ(whole,
            "one|rich &\xE4\xB8\xAD\xE6\x96\x87|12.50|<raw> &amp;<done>|\n"
            "\n"
            "|50.00%||42|\n"
            "#N/A|zero|\n");
  for (size_t piece = 1; piece <= 17; ++piece) {
    for (size_t window : {16, 17, 64}) {
      EXPECT_EQ(sheetResult(kSheet, piece, window), whole) << "piece " << piece << ", window " << window;
    }
  }
}

TEST(XlsxStream, SharedStringsReadTheSameWhereverThePiecesEnd) {
  const std::string whole = sharedStringsResult(kSharedStrings, size_t(-1), xlsx::XmlScanner::kDefaultWindow);
  EXPECT_EQ(whole, "first|two runs|a\"b\"|");
  for (size_t piece = 1; piece <= 11; ++piece) {
    EXPECT_EQ(sharedStringsResult(kSharedStrings, piece, 16), whole) << "piece " << piece;
  }
}

TEST(XlsxStream, DamagedPartsFailTheSameWhereverThePiecesEnd) {
  // Every prefix of the sheet is a damaged part (or, at the very end, the
  // whole one); the cut reading must report what the whole reading does.
  for (size_t length = 0; length <= kSheet.size(); length += 7) {
    std::string prefix = kSheet.substr(0, length);
    EXPECT_EQ(sheetResult(prefix, 3, 16), sheetResult(prefix, size_t(-1), xlsx::XmlScanner::kDefaultWindow))
        << "first " << length << " bytes";
  }
}

TEST(XlsxStream, TextsLargerThanTheWindowComeThroughWhole) {
  std::string big(size_t(3) << 20, 'x');
  big[12345] = '&';  // not a reference: stays as written
  std::string xml = test::sharedStringsXml({"<t>" + big + "</t>", "<t>after</t>"});
  EXPECT_EQ(sharedStringsResult(xml, size_t(-1), xlsx::XmlScanner::kDefaultWindow), big + "|after|");
  EXPECT_EQ(sharedStringsResult(xml, 4096, 16), big + "|after|");

  // The same through a whole workbook: a shared string used by many cells.
  test::RawWorkbook wb;
  wb.shared_strings = xml;
  std::string cells;
  for (int c = 1; c <= 26; ++c) cells += "<c t=\"s\"><v>0</v></c>";
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\">" + cells + "</row>")});
  xlsx::Workbook book;
  ASSERT_FALSE(test::openRawWorkbook(wb, book));
  EXPECT_EQ(book.sheets()[0].row(0).text(25), big);
}

std::string openError(const std::string& archive, const xlsx::ReadOptions& options) {
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(archive, book, options);
  return e ? *e : "(opened)";
}

// A sheet of `rows` rows that compresses like real data, about 10:1.
std::string plainSheet(int rows) {
  std::string data;
  for (int r = 1; r <= rows; ++r) {
    data += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
            std::to_string(r * 7919 % 100003) + "</v></c></row>";
  }
  return test::worksheetXml(data);
}

TEST(XlsxStream, GuardsStopByRatioAndTotal) {
  test::RawWorkbook wb;
  wb.sheets.push_back({"s", plainSheet(20000)});  // about 1 MiB inflated
  std::vector<test::RawPart> parts = test::workbookParts(wb);
  const std::string plain = test::zipArchive(parts);
  std::erase_if(parts, [](const test::RawPart& p) { return p.name == "xl/worksheets/sheet1.xml"; });
  const std::string bomb = test::zeroBombArchive(parts, "xl/worksheets/sheet1.xml", size_t(1) << 20);

  xlsx::ReadOptions small;
  small.limits.ratio_floor = 64 << 10;
  struct Case {
    const char* what;
    const std::string& archive;
    uint64_t total;
    std::string error;
  } cases[] = {
      {"plain data", plain, xlsx::kTotalInflateCap, "(opened)"},
      {"zeros past the floor", bomb, xlsx::kTotalInflateCap,
       "xl/worksheets/sheet1.xml: inflates to more than 1000 times its compressed size, which looks like a damaged "
       "or hostile file:"},
      {"plain data past the total", plain, 512 << 10,
       "xl/worksheets/sheet1.xml: the archive inflates beyond 524288 bytes in total, which looks like a damaged "
       "or hostile file:"},
  };
  for (const Case& c : cases) {
    small.limits.total = c.total;
    EXPECT_EQ(openError(c.archive, small), c.error) << c.what;
  }
  // Below the floor, zeros are merely not XML.
  small.limits = {};
  small.limits.ratio_floor = 2 << 20;
  EXPECT_EQ(openError(bomb, small), "xl/worksheets/sheet1.xml: malformed XML");
}

std::string readAll(xlsx::ByteSource& source, size_t piece) {
  std::string out;
  std::vector<char> buffer(piece);
  for (;;) {
    size_t got = 0;
    if (Error e = source.read(buffer.data(), piece, got)) return out + "|error: " + *e;
    if (got == 0) return out;
    out.append(buffer.data(), got);
  }
}

TEST(XlsxStream, ReadAheadGivesTheBytesAndTheErrorInOrder) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += std::to_string(i) + ",";
  for (size_t chunk : {1, 7, 4096}) {
    for (size_t piece : {1, 5, 100000}) {
      std::unique_ptr<xlsx::ByteSource> inner = std::make_unique<xlsx::MemorySource>(bytes, 3);
      xlsx::ReadAheadSource ahead(inner, chunk);
      EXPECT_EQ(readAll(ahead, piece), bytes) << "chunk " << chunk << ", piece " << piece;

      std::unique_ptr<xlsx::ByteSource> failing = std::make_unique<test::FailingSource>(bytes);
      xlsx::ReadAheadSource failing_ahead(failing, chunk);
      EXPECT_EQ(readAll(failing_ahead, piece), bytes + "|error: broken") << "chunk " << chunk << ", piece " << piece;
    }
  }
  // Dropped before the end: the thread stops.
  std::unique_ptr<xlsx::ByteSource> inner = std::make_unique<xlsx::MemorySource>(bytes);
  xlsx::ReadAheadSource dropped(inner, 16);
  char first[4];
  size_t got = 0;
  EXPECT_FALSE(dropped.read(first, sizeof first, got));
  EXPECT_EQ(std::string(first, got), "0,1,");
}

TEST(XlsxStream, PartsInflatedAheadReadAsPartsInflatedInline) {
  // Every part on a thread of its own: the same workbook, and the same
  // errors, as with none.
  test::RawWorkbook wb;
  wb.shared_strings = kSharedStrings;
  wb.styles = test::stylesXml({0, 10});
  wb.sheets.push_back({"first", kSheet});
  wb.sheets.push_back({"second", plainSheet(3000)});
  const std::string archive = test::zipArchive(test::workbookParts(wb));
  std::vector<test::RawPart> parts = test::workbookParts(wb);
  std::erase_if(parts, [](const test::RawPart& p) { return p.name == "xl/worksheets/sheet2.xml"; });
  const std::string bomb = test::zeroBombArchive(parts, "xl/worksheets/sheet2.xml", size_t(40) << 20);

  auto reading = [](const std::string& bytes, uint64_t read_ahead_from) {
    xlsx::ReadOptions options;
    options.read_ahead_from = read_ahead_from;
    options.window = 64;
    return test::workbookReading(bytes, options);
  };
  EXPECT_EQ(reading(archive, 0), reading(archive, UINT64_MAX));
  EXPECT_EQ(reading(bomb, 0), reading(bomb, UINT64_MAX));
  EXPECT_NE(reading(bomb, 0).find("looks like a damaged or hostile file"), std::string::npos) << reading(bomb, 0);
}

TEST(XlsxStream, FileOverTheCapIsRefusedFromItsSize) {
  // A sparse file: refused before a byte of it is read.
  std::string path = test::makeTempDir() + "/huge.xlsx";
  test::writeText(path, "PK");
  std::filesystem::resize_file(path, (uint64_t(1) << 30) + 1);
  xlsx::Workbook book;
  Error e = xlsx::openWorkbook(path, book);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, "workbook file larger than 1 GiB");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace defgen
