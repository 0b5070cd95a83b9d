// Display texts: the stored value of each cell kind, then its rendering
// through the cell's number format.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/support/raw_xlsx.h"
#include "xlsx/number_format.h"

namespace defgen {
namespace {

using test::RawWorkbook;

// The display text of one cell `cell_xml` (a c element in row 1) whose
// style 1 has the number format `format_id`, a custom code 164 being
// `custom_code`. Shared strings: 0 "text", 1 " padded ", 2 "12.5".
std::string displayText(const std::string& cell_xml, int format_id = 0, const std::string& custom_code = {},
                        const std::string& workbook_pr = {}) {
  RawWorkbook wb;
  std::string custom;
  if (!custom_code.empty()) {
    std::string escaped;
    for (char c : custom_code) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    custom = "<numFmt numFmtId=\"164\" formatCode=\"" + escaped + "\"/>";
  }
  wb.styles = test::stylesXml({0, format_id}, custom);
  wb.shared_strings = test::sharedStringsXml({"<t>text</t>", "<t xml:space=\"preserve\"> padded </t>", "<t>12.5</t>"});
  wb.sheets.push_back({"s", test::worksheetXml("<row r=\"1\">" + cell_xml + "</row>")});
  wb.workbook_pr = workbook_pr;
  xlsx::Workbook book;
  if (Error e = test::openRawWorkbook(wb, book)) return "error: " + *e;
  return std::string(book.sheets()[0].row(0).text(0));
}

TEST(XlsxDisplayText, StoredValues) {
  struct Case {
    const char* cell;
    const char* text;
  } cases[] = {
      {"<c r=\"A1\" t=\"s\"><v>0</v></c>", "text"},
      {"<c r=\"A1\" t=\"s\"><v>1</v></c>", " padded "},  // shared strings as stored
      {"<c r=\"A1\" t=\"s\"><v> 2 </v></c>", "12.5"},
      {"<c r=\"A1\"><v> 12.50 \t\r\n</v></c>", "12.50"},  // numbers trimmed, not reformatted
      {"<c r=\"A1\" t=\"n\"><v>-1E-3</v></c>", "-1E-3"},
      {"<c r=\"A1\" t=\"b\"><v>1</v></c>", "1"},
      {"<c r=\"A1\" t=\"b\"><v>0</v></c>", "0"},
      {"<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", "#DIV/0!"},
      {"<c r=\"A1\" t=\"str\"><f>A2&amp;\"x\"</f><v> joined </v></c>", "joined"},
      {"<c r=\"A1\"><f>1+1</f><v>2</v></c>", "2"},
      {"<c r=\"A1\"><f>1+1</f></c>", ""},  // formula without cached value
      {"<c r=\"A1\" s=\"1\"/>", ""},
      {"<c r=\"A1\" t=\"s\"><v></v></c>", ""},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t> inline \n</t></is></c>", "inline"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><r><t> a</t></r><r><rPr><b/></rPr><t>b </t></r></is></c>", " ab "},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>own</t><r><t>run</t></r></is></c>", "own"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>  </t><r><t>run</t></r></is></c>", ""},  // own text wins
      {"<c r=\"A1\" t=\"inlineStr\"><v>ignored</v></c>", ""},
      {"<c r=\"A1\"><v>a&lt;b&#x4E2D;&#25991;&amp;c</v></c>", "a<b中文&c"},
      {"<c r=\"A1\"><v>x<![CDATA[<y>&amp;]]>z</v></c>", "x<y>&amp;z"},
      {"<c r=\"A1\"><v>1<!-- note -->2</v></c>", "12"},
      {"<c r=\"A1\"><v>&unknown;</v></c>", "&unknown;"},  // only predefined entities resolve
      {"<c r=\"A1\" t=\"inlineStr\"><is><t>&#0;&#xD800;&#1114112;&#x;&#65</t></is></c>", "&#0;&#xD800;&#1114112;&#x;&#65"},
  };
  for (const Case& c : cases) EXPECT_EQ(displayText(c.cell), c.text) << c.cell;
}

// A stored number `value` in a cell of style 1, whose number format is `id`
// (custom code `custom` for 164), and its display text.
struct FormatCase {
  const char* value;
  int id;
  const char* custom;
  const char* text;
};

void expectFormatted(std::span<const FormatCase> cases) {
  for (const FormatCase& c : cases) {
    std::string cell = std::string("<c r=\"A1\" s=\"1\"><v>") + c.value + "</v></c>";
    EXPECT_EQ(displayText(cell, c.id, c.custom), c.text) << c.value << " id " << c.id << " " << c.custom;
  }
}

TEST(XlsxDisplayText, NumberFormats) {
  const FormatCase cases[] = {
      {"1234.5678", 0, "", "1234.5678"},
      {"1234.5678", 49, "", "1234.5678"},
      {"1234.5678", 1, "", "1234"},
      {"-1234.9", 3, "", "-1234"},  // integer part, no thousands separator
      {"-0.5", 1, "", "0"},
      {"1234.5678", 2, "", "1234.57"},
      {"1234.5", 4, "", "1234.50"},
      {"0.125", 9, "", "12%"},
      {"0.1234", 10, "", "12.34%"},
      {"1234.5", 11, "", "1.234500e+03"},
      {"-0.00012", 48, "", "-1.200000e-04"},
      {"-1234.5", 37, "", "(1234)"},
      {"1234.5", 38, "", "1234"},
      {"-1234.567", 39, "", "(1234.57)"},
      {"1234.567", 40, "", "1234.57"},
      {"1e20", 1, "", "100000000000000000000"},
      {"12", 164, "GENERAL", "12"},  // codes compare ignoring case
      {"1234.5", 164, "0.00e+00", "1.234500e+03"},
      {"-3", 164, "#,##0 ;[red](#,##0)", "(3)"},
      {"1234.5", 164, "0.000", "1234.5"},  // any other format: stored value
      {"1234.5", 164, "#,##0.0", "1234.5"},
      {"1234.5", 5, "", "1234.5"},   // a built-in id without a known code
      {"1234.5", 99, "", "1234.5"},  // style refers to an unknown id
  };
  expectFormatted(cases);
}

TEST(XlsxDisplayText, DatesAndTimes) {
  const FormatCase cases[] = {
      {"45366", 14, "", "03-15-24"},
      {"45366.75", 22, "", "3/15/24 18:00"},
      {"45366", 15, "", "15-Mar-24"},
      {"45366", 17, "", "Mar-24"},
      {"0.5", 18, "", "12:00 PM"},
      {"0.0006944444", 19, "", "12:01:00 AM"},
      {"0.75", 20, "", "18:00"},
      {"0.999999", 21, "", "0:00:00"},  // rounds up to the next day
      {"1.5", 46, "", "36:00:00"},
      {"0.00001", 47, "", "0000.9"},
      {"45366", 31, "", "45366"},  // an East Asian date id that the Go reader does not know
      {"45366", 164, "yyyy\"年\"m\"月\"d\"日\"", "2024年3月15日"},
      {"45366.5", 164, "yyyy-mm-dd hh:mm:ss", "2024-03-15 12:00:00"},
      {"45366", 164, "dddd, mmmm d, yyyy", "Friday, March 15, 2024"},
      {"45366", 164, "[$-409]ddd d mmm yy;@", "Fri 15 Mar 24"},
      {"45366.25", 164, "YYYY/M/D H:MM a/p", "2024/3/15 6:00 a"},
      {"45366.000011574", 164, "hh:mm:ss.00", "00:00:01.00"},
      {"45366", 164, "yyyy\"\\u5e74\"", "2024\\u5e74"},
      {"60", 164, "yyyy-mm-dd", "1900-02-29"},  // the 1900 system's leap-year day
      {"59", 164, "yyyy-mm-dd", "1900-02-28"},
      {"61", 164, "yyyy-mm-dd", "1900-03-01"},
      {"1", 164, "yyyy-mm-dd ddd", "1900-01-01 Sun"},
      {"0", 164, "yyyy-mm-dd", "1900-01-00"},
      {"-1", 14, "", "-1"},  // not a date: the stored value
      {"2958466", 14, "", "2958466"},
      {"2958465.5", 164, "yyyy-mm-dd", "9999-12-31"},
  };
  expectFormatted(cases);
  // The 1904 date system counts from 1 January 1904.
  EXPECT_EQ(displayText("<c r=\"A1\" s=\"1\"><v>0</v></c>", 164, "yyyy-mm-dd ddd", "date1904=\"1\""),
            "1904-01-01 Fri");
}

// Number formats apply to stored numbers and booleans; a cell that stores a
// text or an error code shows it under every format.
TEST(XlsxDisplayText, FormatsApplyToNumbersOnly) {
  struct Case {
    const char* cell;
    int id;
    const char* text;
  } cases[] = {
      {"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>", 1, "text"},
      {"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>", 14, "text"},
      {"<c r=\"A1\" s=\"1\" t=\"s\"><v>1</v></c>", 10, " padded "},
      {"<c r=\"A1\" s=\"1\" t=\"s\"><v>2</v></c>", 2, "12.5"},  // a text that looks like a number stays a text
      {"<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>", 49, "text"},
      {"<c r=\"A1\" s=\"1\" t=\"e\"><v>#N/A</v></c>", 10, "#N/A"},
      {"<c r=\"A1\" s=\"1\" t=\"e\"><v>#DIV/0!</v></c>", 14, "#DIV/0!"},
      {"<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>a\"b\tc</t></is></c>", 1, "a\"b\tc"},
      {"<c r=\"A1\" s=\"1\" t=\"str\"><f>A2</f><v>inf</v></c>", 1, "inf"},
      {"<c r=\"A1\" s=\"1\" t=\"str\"><f>A2</f><v>3.14159</v></c>", 2, "3.14159"},
      {"<c r=\"A1\" s=\"1\" t=\"d\"><v>2024-03-15T00:00:00</v></c>", 14, "2024-03-15T00:00:00"},
      {"<c r=\"A1\" s=\"1\" t=\"b\"><v>1</v></c>", 10, "100.00%"},
      {"<c r=\"A1\" s=\"1\" t=\"b\"><v>0</v></c>", 2, "0.00"},
      {"<c r=\"A1\" s=\"1\"><f>A2</f><v>2.5</v></c>", 2, "2.50"},  // a formula's number result
      {"<c r=\"A1\" s=\"1\"><f>A2</f></c>", 1, ""},  // nothing stored: empty under every format
  };
  for (const Case& c : cases) EXPECT_EQ(displayText(c.cell, c.id), c.text) << c.cell;
}

// The error text quotes the value as Go's strconv.Quote does: valid UTF-8 as
// it is, every byte of an invalid sequence as \xNN.
TEST(XlsxDisplayText, ConversionErrorQuotesLikeGo) {
  struct Case {
    const char* stored;
    const char* quoted;
  } cases[] = {
      {"中a\x7f", "\"中a\\x7f\""},
      {"\xc3\xa9", "\"\xc3\xa9\""},                      // é, two bytes
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},          // U+1F600, four bytes
      {"\xf5\x80\x80", "\"\\xf5\\x80\\x80\""},              // 0xF5 starts no sequence
      {"\xff", "\"\\xff\""},
      {"\xc0\x80", "\"\\xc0\\x80\""},                      // overlong
      {"\xe0\x80\x80", "\"\\xe0\\x80\\x80\""},              // overlong
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},              // surrogate
      {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},      // beyond U+10FFFF
      {"\xe4\xb8", "\"\\xe4\\xb8\""},                      // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xlsx::numberConversionError(c.stored, false),
              std::string("strconv.ParseFloat: parsing ") + c.quoted + ": invalid syntax")
        << c.stored;
  }
}

// A stored number or boolean that does not parse shows the number
// conversion's error text under a numeric or date format.
TEST(XlsxDisplayText, UnparsableNumberUnderNumericFormat) {
  struct Case {
    const char* cell;
    int id;
    const char* text;
  } cases[] = {
      {"<c r=\"A1\" s=\"1\"><v>abc</v></c>", 1, "strconv.ParseFloat: parsing \"abc\": invalid syntax"},
      {"<c r=\"A1\" s=\"1\" t=\"n\"><v>12a</v></c>", 14, "strconv.ParseFloat: parsing \"12a\": invalid syntax"},
      {"<c r=\"A1\" s=\"1\"><v>1e999</v></c>", 2, "strconv.ParseFloat: parsing \"1e999\": value out of range"},
      {"<c r=\"A1\" s=\"1\"><v>a\"b\\c</v></c>", 1, "strconv.ParseFloat: parsing \"a\\\"b\\\\c\": invalid syntax"},
      {"<c r=\"A1\" s=\"1\"><v>inf</v></c>", 1, "strconv.ParseFloat: parsing \"inf\": invalid syntax"},
      {"<c r=\"A1\" s=\"1\" t=\"b\"><v>true</v></c>", 1, "strconv.ParseFloat: parsing \"true\": invalid syntax"},
      {"<c r=\"A1\" s=\"1\"><v>abc</v></c>", 49, "abc"},  // "@" and General show what is stored
      {"<c r=\"A1\" s=\"1\"><v>abc</v></c>", 0, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(displayText(c.cell, c.id), c.text) << c.cell;
}

}  // namespace
}  // namespace defgen
