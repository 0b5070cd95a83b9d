// Texts with invalid UTF-8 from a workbook: field comments and const lines
// are written so that Go accepts the file, and messages show sheet and field
// names with the invalid bytes escaped rather than raw.
#include <gtest/gtest.h>

#include <set>

#include "base/utf8_text.h"
#include "emit/go_literal.h"
#include "emit/table/declarations.h"
#include "schema/base_type.h"
#include "schema/header_pass.h"
#include "schema/type_text.h"
#include "tests/support/memory_workbook.h"
#include "tests/unit/table_test_support.h"

namespace defgen {
namespace {

TEST(InvalidUtf8, EscapedInMessages) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"name", "name"},
      {"名字", "名字"},
      {"a\xff" "b", "a\\xffb"},
      {"\xc3\x28", "\\xc3("},              // a lead byte without its continuation
      {"\xe4\xb8", "\\xe4\\xb8"},          // cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeInvalidUtf8(c.text), c.shown) << c.text;
}

TEST(InvalidUtf8, GoCommentText) {
  struct Case {
    std::string text;
    std::string comment;
  } cases[] = {
      {"编号", "编号"},
      {"a = 1\r\nb = 2\nc", "a = 1  b = 2 c"},
      {"bad\xff" "byte", "bad\\xffbyte"},
      {"\xef\xbb\xbf" "bom", "\\ufeffbom"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"tab\tand \\ back", "tab\tand \\ back"},
  };
  for (const Case& c : cases) EXPECT_EQ(goCommentText(c.text), c.comment) << c.text;
}

// A struct and a const block whose comments hold what Go rejects raw.
TEST(InvalidUtf8, CommentsCompile) {
  Column column;
  column.field = "Id";
  column.type_text = "int";
  column.base = *parseBaseType(baseType("int"));
  column.comment = std::string("编号\xff\xef\xbb\xbf\0end", 14);
  SheetSchema sheet;
  sheet.name = "S";
  sheet.columns = {column};
  std::string text = "package def\r\n\r\n";
  table::writeSheetDeclarations(text, sheet);
  table::writeConstBlocks(text, {{"Kind", {"weapon = 1 // \xc3\x28sword\xef\xbb\xbf"}}});
  EXPECT_NE(text.find("\tId int32 //编号\\xff\\ufeff\\x00end\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tKind_Weapon = 1 // \\xc3(sword\\ufeff\r\n"), std::string::npos) << text;
  const test::GoRun vet = test::runGo({{"s.go", text}}, "vet .");
  if (!vet.ran) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(vet.status, 0) << vet.output;
}

TEST(InvalidUtf8, SheetAndFieldNamesInMessages) {
  ConstFields const_fields;
  WorkbookSchema schema;
  xlsx::Workbook field = test::memoryWorkbook({{"item", {{"编号"}, {"id\xff"}, {"int"}, {""}}}});
  Error e = headerPass("cfg/item.xlsx", field, const_fields, schema);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("名称为：\"id\\xff\"，转换后为：\"Id\\xff\""), std::string::npos) << *e;
  EXPECT_EQ(e->find("\xff"), std::string::npos);

  xlsx::Workbook sheet = test::memoryWorkbook({{"item\xc3", {{"编号"}, {"id"}, {"int"}, {""}}}});
  e = headerPass("cfg/item.xlsx", sheet, const_fields, schema);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("名称为：\"item\\xc3\"，转换后为：\"Item\\xc3\""), std::string::npos) << *e;
  EXPECT_EQ(e->find("\xc3\""), std::string::npos);
}

}  // namespace
}  // namespace defgen
