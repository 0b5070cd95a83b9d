// Identifier styling, the name test, the const-definition pattern and the
// type grammar.
#include <gtest/gtest.h>

#include "emit/table/go_types.h"
#include "schema/base_type.h"
#include "schema/styling.h"
#include "schema/type_text.h"

namespace defgen {
namespace {

// An input and the exact text expected from a styling function, shared by the two styling tests.
struct StylingCase {
  const char* input;
  const char* styled;
};

TEST(CamelStyleName, SplitsAtUnderscoresAndCapitalisesEachPart) {
  // Each part has its first letter raised and the rest left alone, so "iTEM_nAME" gives ITEMNAME.
  // Empty parts add nothing: "a_b_" gives AB and "___" an empty name. A dash does not split, and a
  // non-ASCII first letter such as é stays as it is.
  const StylingCase cases[] = {
      {"item_id", "ItemId"}, {"max_level_2", "MaxLevel2"}, {"hp", "Hp"},
      {"Item", "Item"},      {"x1", "X1"},                 {"2nd_item", "2ndItem"},
      {"eg-name", "Eg-name"}, {"a_b_", "AB"},               {"___", ""},
      {"", ""},              {"_a__b", "AB"},              {"iTEM_nAME", "ITEMNAME"},
      {"中文_名", "中文名"},  {"é_x", "éX"},
  };
  for (const auto& c : cases) EXPECT_EQ(camelStyleName(c.input), c.styled) << c.input;
}

TEST(CamelStyleConst, StylesTheTextBeforeTheFirstBlank) {
  // Without a blank the whole line counts as the name, comment included: "max_hp=100//the_top"
  // splits into max, hp=100//the and top, which gives MaxHp=100//theTop. With a blank after the
  // name, underscores in the comment survive.
  const StylingCase cases[] = {
      {"max_level = 10", "MaxLevel = 10"},
      {"max_level=10", "MaxLevel=10"},
      {"max_hp=100//the_top", "MaxHp=100//theTop"},
      {"flag_a = 1<<2 // first_flag", "FlagA = 1<<2 // first_flag"},
      {"Max_level = 10", "MaxLevel = 10"},
      {"level_2 = 3", "Level2 = 3"},
      {"", ""},
      // A blank in first place cuts off no name: the whole line is styled.
      {" a_b = 1", " aB = 1"},
      {"a_b\t= 1", "AB\t= 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(camelStyleConst(c.input), c.styled) << c.input;
}

// A text and the expected yes or no, shared by the name test and both const-definition tests.
struct PatternCase {
  const char* text;
  bool passes;
};

TEST(NameTest, PassesAsSoonAsOneLowercaseLetterIsFound) {
  // One lowercase ASCII letter anywhere is enough; other characters neither help nor hurt. That is
  // why "中a" passes and "A_B-1" does not.
  const PatternCase cases[] = {
      {"item_id", true}, {"Item", true}, {"x1", true},  {"eg-name", true}, {"中a", true},
      {"ITEM", false},   {"123", false}, {"中文", false}, {"", false},       {"A_B-1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(passesNameTest(c.text), c.passes) << c.text;
}

TEST(ConstDefinitionPattern, IsSearchedAnywhereInTheLine) {
  // A match needs a name, an equals sign and a digit in a row, with blanks allowed between them.
  // "prefix 9 k=3" passes through its "k=3" and "x = 1*2" through "x = 1", while the minus sign in
  // "a = -1" breaks the match.
  const PatternCase cases[] = {
      {"max_level = 10", true},
      {"a=1<<3", true},
      {"b = 1|2|4 // mask", true},
      {"a = 5 extra text", true},
      {"x = 1*2", true},
      {"\tv\t=\t7", true},
      {"prefix 9 k=3", true},
      {"10 = max", false},
      {"a = b", false},
      {"= 5", false},
      {"max_level", false},
      {"", false},
      {"_a = 1", true},  // the search starts at the letter
      {"a = -1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsConstDefinition(c.text), c.passes) << c.text;
}

// Only a whole definition becomes a Go constant declaration.
TEST(ConstDefinitionPattern, WholeDefinitionIsNameValueAndComment) {
  // Here the entire line must fit, so texts that pass the search above fail, such as "x = 1*2" and
  // "_a = 1". Go reads a leading zero as octal: 007 is valid, 08 and 019 are not, and the operands
  // after | and << are checked the same way. Digits in the comment are ignored.
  const PatternCase cases[] = {
      {"max_level = 10", true},
      {"a=1<<3", true},
      {"b = 1|2|4 // mask", true},
      {"c = 3 //", true},
      {"d = 007", true},
      {"e = 0", true},
      {"f = 10 // 08 in a comment", true},
      {"v\t=\t7", true},
      {"a = 5 extra text", false},
      {"x = 1*2", false},
      {"prefix 9 k=3", false},
      {"_a = 1", false},
      {"a = 08", false},
      {"a = 1|019", false},
      {"a = 1<<09", false},
      {"a = b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWholeConstDefinition(c.text), c.passes) << c.text;
}

TEST(TypeText, BaseTypeAndFieldType) {
  struct Case {
    const char* type_text;
    const char* base;
    bool known;
    const char* field_type;  // for a field named Item
  } cases[] = {
      {"int", "int", true, "int32"},
      {"int,abc", "int", true, "int32"},
      {"int,filter", "int", true, "int32"},
      {"int,a,b", "int,a,b", false, ""},
      {"Int", "Int", false, ""},
      {"bool", "bool", true, "bool"},
      {"float", "float", true, "float32"},
      {"string", "string", true, "string"},
      {"const", "const", true, "int32"},
      {"unique", "unique", true, "int32"},
      {"json,Rewards_Json", "json", true, "Rewards_Json"},
      {"json, Rewards_Json", "json", true, " Rewards_Json"},
      {"json", "json", true, ""},
      {"sheet", "sheet", true, "*Item"},
      {"referer", "referer", true, "*Item"},
      {"", "", false, ""},
  };
  // A text of more than two parts is not cut at the comma: "int,a,b" comes back whole and is then
  // no known base type. With two parts the second is ignored except for json, so "int,abc" is an
  // int.
  for (const auto& c : cases) {
    EXPECT_EQ(baseType(c.type_text), c.base) << c.type_text;
    const std::optional<BaseType> base = parseBaseType(c.base);
    EXPECT_EQ(base.has_value(), c.known) << c.type_text;
    // An unknown base type has no Go type to compare, so the field_type of those rows is never
    // read.
    if (!base) continue;
    Column column;
    // The field name matters for sheet and referer columns, whose Go type is a pointer to it, here
    // *Item.
    column.field = "Item";
    column.base = *base;
    column.json_type = std::string(jsonTypeName(c.type_text));
    EXPECT_EQ(table::goFieldType(column), c.field_type) << c.type_text;
  }
}

TEST(TypeText, CommaPartsAreNotTrimmed) {
  using Parts = std::vector<std::string_view>;
  // Blanks stay in their part and empty parts are kept, even a trailing one. An empty text gives
  // one empty part, not zero parts.
  EXPECT_EQ(commaParts("json, A"), (Parts{"json", " A"}));
  EXPECT_EQ(commaParts("a,,b,"), (Parts{"a", "", "b", ""}));
  EXPECT_EQ(commaParts(""), (Parts{""}));
  EXPECT_EQ(firstCommaPart("json,A,B"), "json");
  EXPECT_EQ(jsonTypeName("json, A_Json"), " A_Json");
  EXPECT_EQ(jsonTypeName("json"), "");
  // A type name is found when there are exactly two parts and the first is json; otherwise the
  // result is empty.
  EXPECT_EQ(jsonTypeName("json,A,B"), "");
  EXPECT_EQ(jsonTypeName("int,A_Json"), "");
  // The second argument is a set of characters removed from both ends in any order, not a word to
  // match.
  EXPECT_EQ(trimSet(" _x_\t", " _\t\r\n"), "x");
  EXPECT_EQ(trimSet("__", " _\t\r\n"), "");
}

}  // namespace
}  // namespace defgen
