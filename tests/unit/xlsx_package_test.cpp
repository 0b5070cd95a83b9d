// Finding the parts of a workbook: sheets through the relationships in
// workbook order, shared strings, and files as real writers produce them.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "tests/support/raw_xlsx.h"
#include "tests/support/workbook_writer.h"

namespace defgen {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// Wraps one or more cells in row 1 of a worksheet, so the tests that use it find them through
// row(0), counting columns from 0.
std::string oneCell(const std::string& cell) { return test::worksheetXml("<row r=\"1\">" + cell + "</row>"); }

// The part names neither sort in sheet order nor share a folder, and each sheet holds its own
// position as its value. A reader that went by part name or folder would pair a name with the
// wrong number.
TEST(XlsxPackage, SheetsInWorkbookOrderThroughRelationships) {
  test::RawWorkbook wb;
  wb.sheets.push_back({"first", oneCell("<c r=\"A1\"><v>1</v></c>"), "", "xl/worksheets/zz.xml"});
  // Hidden and very hidden sheets must be listed like the others; the size check of 4 below
  // depends on it.
  wb.sheets.push_back({"hidden", oneCell("<c r=\"A1\"><v>2</v></c>"), "hidden", "xl/other/sheet1.xml"});
  // The name goes in as raw XML, so "&amp;" here has to come back as "&" in the names compared
  // below.
  wb.sheets.push_back({"very &amp; hidden", oneCell("<c r=\"A1\"><v>3</v></c>"), "veryHidden", "data/a b.xml"});
  wb.sheets.push_back({"注释页", oneCell("<c r=\"A1\"><v>4</v></c>")});
  xlsx::Workbook book;
  Error e = test::openRawWorkbook(wb, book);
  ASSERT_FALSE(e) << *e;
  ASSERT_EQ(book.sheets().size(), 4u);
  const char* names[] = {"first", "hidden", "very & hidden", "注释页"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(book.sheets()[i].name(), names[i]);
    EXPECT_EQ(book.sheets()[i].row(0).text(0), std::to_string(i + 1));
  }
}

// The workbook part is book/main.xml, so relative targets start from book/: "../sheets/./one.xml"
// gives sheets/one.xml and "strings/s.xml" gives book/strings/s.xml. The absolute "/xl/two.xml"
// ignores that folder. The external hyperlink names no part and must not disturb the reading.
TEST(XlsxPackage, RelationshipTargetsResolve) {
  // Relative targets with "..", absolute ones, prefixed element names.
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"a\" Type=\"http://x/worksheet\" Target=\"../sheets/./one.xml\"/>"
      "<Relationship Id=\"b\" Type=\"http://x/worksheet\" Target=\"/xl/two.xml\"/>"
      "<Relationship Id=\"c\" Type=\"http://x/sharedStrings\" Target=\"strings/s.xml\"/>"
      "<Relationship Id=\"x\" Type=\"http://x/hyperlink\" Target=\"http://example.invalid/\" TargetMode=\"External\"/>"
      "</Relationships>";
  // The id attribute has the prefix "rel" instead of the usual "r", so it can be matched only by
  // its namespace. The sheetIds run 7, 3 against the listed order, which must win.
  std::string workbook =
      "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
      "<x:sheet name=\"one\" sheetId=\"7\" rel:id=\"a\"/><x:sheet name=\"two\" sheetId=\"3\" rel:id=\"b\"/>"
      "</x:sheets></x:workbook>";
  std::string sheet =
      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
      "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>";
  // The item's two runs join to "rich"; the phonetic text in rPh must not be added to it.
  std::string sst = test::sharedStringsXml({"<r><t>ri</t></r><r><rPr/><t>ch</t></r><rPh><t>ignored</t></rPh>"});
  std::string archive = test::zipArchive({
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"r\" Type=\"http://x/officeDocument\" Target=\"book/main.xml\"/></Relationships>"},
      {"book/main.xml", workbook},
      {"book/_rels/main.xml.rels", rels},
      {"sheets/one.xml", sheet},
      {"xl/two.xml", test::worksheetXml("<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>")},
      {"book/strings/s.xml", sst},
  });
  xlsx::Workbook book;
  Error e = xlsx::openWorkbookFromMemory(archive, book);
  ASSERT_FALSE(e) << *e;
  ASSERT_EQ(book.sheets().size(), 2u);
  EXPECT_EQ(test::sheetTexts(book.sheets()[0]), (Texts{{"rich"}}));
  // Only B2 is stored, yet row 1 comes back as an empty row and A2 as an empty text, so positions
  // in the result match positions in the sheet.
  EXPECT_EQ(test::sheetTexts(book.sheets()[1]), (Texts{{}, {"", "2"}}));
}

// Each item becomes the only shared string of a workbook and is read back through a cell. Runs
// replace an item's own text instead of being appended to it. A literal "\r\n" becomes "\n", as
// XML prescribes for line ends, while the references &#13;&#10; keep both characters.
TEST(XlsxPackage, SharedStringItems) {
  struct Case {
    const char* item;
    const char* text;
  } cases[] = {
      {"<t>plain</t>", "plain"},
      {"<t xml:space=\"preserve\">  both ends \n</t>", "  both ends \n"},
      {"<r><t xml:space=\"preserve\">a </t></r><r><rPr><b/></rPr><t>b</t></r>", "a b"},
      {"<t>own</t><r><t>runs win</t></r>", "runs win"},
      {"<t>text</t><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh><phoneticPr fontId=\"1\"/>", "text"},
      {"<t>line\r\nend</t>", "line\nend"},
      {"<t>&#13;&#10;&#x1F600;</t>", "\r\n\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    test::RawWorkbook wb;
    wb.shared_strings = test::sharedStringsXml({c.item});
    // Index 0 is valid for every case because the table holds exactly one item, even when that
    // item is empty.
    wb.sheets.push_back({"s", oneCell("<c r=\"A1\" t=\"s\"><v>0</v></c>")});
    xlsx::Workbook book;
    Error e = test::openRawWorkbook(wb, book);
    ASSERT_FALSE(e) << *e;
    EXPECT_EQ(book.sheets()[0].row(0).text(0), c.text) << c.item;
  }
}

// The texts are compared after the opening call has returned, so this covers what the workbook
// keeps and not just what the parser passed on.
TEST(XlsxPackage, LongTextsSurviveTheirParts) {
  // Texts far longer than the storage blocks, shared and inline.
  std::string shared(700000, 's');
  std::string inline_text(2000000, 'i');
  test::RawWorkbook wb;
  // The short string follows the long one in the table, so C1 also shows that the long entry does
  // not shift or damage its neighbour.
  wb.shared_strings = test::sharedStringsXml({"<t>" + shared + "</t>", "<t>short</t>"});
  wb.sheets.push_back({"s", oneCell("<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
                                    inline_text + "</t></is></c><c r=\"C1\" t=\"s\"><v>1</v></c>")});
  xlsx::Workbook book;
  Error e = test::openRawWorkbook(wb, book);
  ASSERT_FALSE(e) << *e;
  EXPECT_EQ(book.sheets()[0].row(0).text(0), shared);
  EXPECT_EQ(book.sheets()[0].row(0).text(1), inline_text);
  EXPECT_EQ(book.sheets()[0].row(0).text(2), "short");
}

TEST(XlsxPackage, WorkbookWrittenWithSharedStrings) {
  std::string dir = test::makeTempDir();
  // The cells "#n:1" and "#n:2.5" are expected back as "1" and "2.5", without the prefix.
  test::writeWorkbook(dir + "/a.xlsx", {{"main", {{"id", "", "name"}, {"#n:1", "#n:2.5", "x"}}},
                                        {"ref", {{"k"}}, true}});
  xlsx::Workbook book;
  Error e = xlsx::openWorkbook(dir + "/a.xlsx", book);
  ASSERT_FALSE(e) << *e;
  ASSERT_EQ(book.sheets().size(), 2u);
  EXPECT_EQ(book.sheets()[0].name(), "main");
  // The empty middle header stays as an empty text; dropping it would move "name" away from the
  // column of "x".
  EXPECT_EQ(test::sheetTexts(book.sheets()[0]), (Texts{{"id", "", "name"}, {"1", "2.5", "x"}}));
  EXPECT_EQ(book.sheets()[1].name(), "ref");
  EXPECT_EQ(test::sheetTexts(book.sheets()[1]), (Texts{{"k"}}));
}

TEST(XlsxPackage, WorkbookWrittenWithInlineStringsAndFormats) {
  // Constant-memory mode stores every text inline.
  std::string path = test::makeTempDir() + "/inline.xlsx";
  // Zeroing the options leaves the library's defaults in place for all but the one set next. In
  // constant-memory mode a row is flushed once a later one is begun, so the writes below must go
  // down the sheet.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "inline");
  lxw_format* date = workbook_add_format(wb);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* two = workbook_add_format(wb);
  format_set_num_format_index(two, 2);
  // The blanks around this text are absent from the rows expected at the end, which come through
  // sheetTexts; SharedStringItems reads through text() and expects its blanks kept.
  worksheet_write_string(ws, 0, 0, "  field ", nullptr);
  worksheet_write_string(ws, 0, 1, "名字", nullptr);
  // Serial 45366 is 2024-03-15: 45292 is 2024-01-01, and 74 days later is March 15 in a leap year.
  worksheet_write_number(ws, 1, 0, 45366, date);
  // Built-in format 2 is "0.00", so 3.14159 is expected as "3.14", the displayed text and not the
  // stored number.
  worksheet_write_number(ws, 1, 1, 3.14159, two);
  worksheet_write_boolean(ws, 1, 2, 1, nullptr);
  // The library does not calculate; the last argument is stored as the formula's result, and that
  // is the "2" read back.
  worksheet_write_formula_num(ws, 1, 3, "=1+1", nullptr, 2);
  // Rows count from 0 here, so row 2 is never written and reads as an empty row before the merged
  // one.
  worksheet_merge_range(ws, 3, 0, 3, 2, "merged", nullptr);
  // Closing writes the file and frees the workbook with its sheets and formats, so it must come
  // before the opening and none of those pointers may be used after it.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  xlsx::Workbook book;
  Error e = xlsx::openWorkbook(path, book);
  ASSERT_FALSE(e) << *e;
  EXPECT_EQ(test::sheetTexts(book.sheets()[0]),
            (Texts{{"field", "名字"}, {"2024-03-15", "3.14", "1", "2"}, {}, {"merged"}}));
}

}  // namespace
}  // namespace defgen
