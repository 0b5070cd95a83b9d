// Go string literals of workbook texts: escapes, raw form, and what a Go
// program reads back from them.
#include <gtest/gtest.h>

#include "emit/go_literal.h"
#include "tests/unit/table_test_support.h"

namespace defgen {
namespace {

TEST(GoQuoted, EscapesWhatWouldEndOrBreakTheLiteral) {
  struct Case {
    std::string text;
    std::string literal;
  } cases[] = {
      {"", R"("")"},
      {"plain text 123", R"("plain text 123")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir\\", R"("C:\\dir\\")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"`raw` $x {}", R"("`raw` $x {}")"},
      {"中文 é €", "\"中文 é €\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},          // four-byte sequence stays
      {"a\xFF" "b", R"("a\xffb")"},                        // byte that starts nothing
      {"\xE4\xB8", R"("\xe4\xb8")"},                       // sequence cut short
      {"\xE4\xB8x", R"("\xe4\xb8x")"},                     // cut short inside the text
      {"\xC0\xAF", R"("\xc0\xaf")"},                       // overlong form
      {"\xED\xA0\x80", R"("\xed\xa0\x80")"},               // surrogate
      {"\xF4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},       // above U+10FFFF
      {"\x80", R"("\x80")"},                               // lone continuation byte
      {"x\xEF\xBB\xBFy", R"("x\xef\xbb\xbfy")"},           // byte order mark, rejected by Go mid-file
  };
  for (const Case& c : cases) EXPECT_EQ(goQuoted(c.text), c.literal) << c.literal;
}

TEST(GoRawOrQuoted, RawUnlessTheTextCannotStandInARawLiteral) {
  struct Case {
    std::string text;
    std::string literal;
  } cases[] = {
      {"item.xlsx", "`item.xlsx`"},
      {"", "``"},
      {"{\"id\": 1,\n \"n\": \"a\\b\"}", "`{\"id\": 1,\n \"n\": \"a\\b\"}`"},
      {"tab\there", "`tab\there`"},
      {"中文.xlsx", "`中文.xlsx`"},
      {"back`quote", R"("back`quote")"},
      {"line\r\nend", R"("line\r\nend")"},
      {std::string("nul\0", 4), R"("nul\x00")"},
      {"bad\xFF", R"("bad\xff")"},
      {"\xEF\xBB\xBF{}", R"("\xef\xbb\xbf{}")"},
  };
  for (const Case& c : cases) EXPECT_EQ(goRawOrQuoted(c.text), c.literal) << c.literal;
}

// Every byte value, alone and inside sequences: a Go program built from the
// literals prints back exactly the bytes of each text.
TEST(GoQuoted, GoReadsBackEveryByte) {
  std::vector<std::string> texts;
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  texts.push_back(all);
  texts.push_back("\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8");
  texts.push_back("x\xEF\xBB\xBFy\xED\xA0\x80\xF4\x90\x80\x80\xF0\x9F\x98\x80");
  texts.push_back("`\r\n\"\\");

  std::string source = "package main\n\nimport \"fmt\"\n\nvar texts = []string{\n";
  std::string expected;
  for (const std::string& t : texts) {
    source += "\t" + goQuoted(t) + ",\n\t" + goRawOrQuoted(t) + ",\n";
    std::string hex;
    for (unsigned char c : t) {
      static constexpr char kHex[] = "0123456789abcdef";
      hex += kHex[c >> 4];
      hex += kHex[c & 15];
    }
    expected += hex + "\n" + hex + "\n";
  }
  source += "}\n\nfunc main() {\n\tfor _, t := range texts {\n\t\tfmt.Printf(\"%x\\n\", t)\n\t}\n}\n";

  test::GoRun run = test::runGoProgram(source);
  if (!run.ran) GTEST_SKIP() << "no Go toolchain";
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, expected);
}

}  // namespace
}  // namespace defgen
