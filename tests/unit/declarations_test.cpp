// Header, sheet declarations, record fields, json type texts and const
// blocks: the first sections of a table file.
#include <gtest/gtest.h>

#include <set>

#include "emit/table/accessors.h"
#include "emit/table/declarations.h"
#include "emit/table/table_file.h"
#include "schema/header_pass.h"
#include "schema/type_text.h"
#include "tests/support/memory_workbook.h"
#include "tests/unit/golden.h"

namespace defgen {
namespace {

using test::MemorySheet;
using Cells = std::vector<std::string>;

// Builds a sheet from its four header rows alone. Declarations depend on the header, so no data
// rows are needed. The rows may differ in length.
MemorySheet sheet(std::string name, Cells comments, Cells names, Cells types, Cells params) {
  return {std::move(name), {std::move(comments), std::move(names), std::move(types), std::move(params)}};
}

// Keeps the schema beside the text, so that a test can compare what the header pass recorded with
// what was written from it. The text stays empty if the header pass fails.
struct Converted {
  WorkbookSchema schema;
  std::string text;  // the whole table file
};

// The header pass and the table file of one workbook of a run whose const
// fields written so far are `const_fields`.
Converted convert(ConstFields& const_fields, const std::string& workbook_path, const std::vector<MemorySheet>& sheets) {
  Converted out;
  const xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  Error e = headerPass(workbook_path, workbook, const_fields, out.schema);
  EXPECT_FALSE(e) << *e;
  if (e) return out;
  const BuildSettings settings = defgenSettings();
  table::RowSummary values;
  e = table::writeTableFile(
      {workbook_path, workbook_path.substr(workbook_path.rfind('/') + 1), workbook, out.schema, settings, {}}, out.text,
      values);
  EXPECT_FALSE(e) << *e;
  return out;
}

Converted convert(const std::string& workbook_path, const std::vector<MemorySheet>& sheets) {
  ConstFields const_fields;
  return convert(const_fields, workbook_path, sheets);
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Main sheet with const, sheet, json and referer columns, a notes sheet, and
// a referenced sheet whose filter marks stay out of the table text.
std::vector<MemorySheet> itemWorkbook() {
  return {
      sheet("item", {"编号", "名称", "", "奖励", "奖励列表", "", "备注", ""},
            {"id", "name", "kind", "reward", "rewards", "__", "memo_text", "owner"},
            {"unique", "string", "const", "sheet", "json,Rewards_Json", "json,Extra_Json", "string", "referer"},
            {"", "", "weapon = 1\r\narmor_set = 2 // body", "3",
             "type Rewards_Json struct {\n\tsource string\n\titem   []*Reward\n}",
             "type Extra_Json struct {\n\tsource string\n\titem   []*Extra\n}\ntype Extra struct{}"}),
      {"注释页", {{"说明"}, {"这是注释"}}},
      // Its kind defines what the main sheet's does, so it shares that block.
      sheet("reward", {"编号", "类别", "数量", "", "增益"}, {"id", "kind", "count", "weight", "buff", "state"},
            {"int", "const", " int ", "float,x", "json, Buff_Json", "const"},
            {"", "weapon = 1\narmor_set = 2 // body", "filter", "", "type Buff_Json struct {\n\tsource string\n}",
             "filter\nidle = 0\nbusy = 1<<2 // 忙碌"}),
  };
}

// Without json decoding: an unnamed json column on the main sheet, a short
// json type name on a referenced sheet, a sheet without named columns.
std::vector<MemorySheet> heroWorkbook() {
  return {
      sheet("hero_info", {"", "", "速度", "", "类别"}, {"id", "is_boss", "speed", "item", "kind", "level", "__"},
            {"int", "bool", "float", "referer", "const", "int,abc", "json,Skill_Json"},
            {"", "", "", "", " weapon = 1\r\n\r\narmor_set = 2 // body", "", "type Skill_Json struct {\r\n\tsource string\r\n}"}),
      sheet("skill", {"编号", "效果"}, {"id", "effect"}, {"int", "json,Eff"}, {"", "type Eff struct{ source string }"}),
      sheet("blank", {}, {"", "__"}, {"", "json,Q_Json"}, {"", "type Q_Json struct{}"}),
  };
}

TEST(Declarations, GoldenTablesOfOneRun) {
  ConstFields const_fields;
  const Converted item = convert(const_fields, "cfg/item.xlsx", itemWorkbook());
  test::expectGolden("tables/item_declarations.go", item.text);
  EXPECT_TRUE(item.schema.mainSheetJson());

  // The second workbook of the run: Kind's const block went into the first.
  const Converted hero = convert(const_fields, "cfg/hero.xlsx", heroWorkbook());
  test::expectGolden("tables/hero_declarations.go", hero.text);
  EXPECT_EQ(count(hero.text, "const ("), 0u);
  EXPECT_FALSE(hero.schema.mainSheetJson());
}

TEST(Declarations, FilterDeclarationsOfTheMainSheetOncePerField) {
  // Comments are given so that the filter marks do not show as comments.
  const auto workbook = [](bool marks) {
    // The same workbook with or without marks, so that a difference between the two texts comes
    // from the marks alone. The const column carries the mark twice, around its one constant, to
    // provoke a repeated entry.
    const std::string f = marks ? "filter" : "";
    return std::vector<MemorySheet>{
        sheet("shop", {"a", "b", "c", "d", "e"}, {"id", "level", "kind", "price", "tag"},
              {"int", "int", "const", "float", "string"}, {"", f, f + "\nx = 1\n" + f, f, f}),
        sheet("goods", {"a", "b"}, {"id", "count"}, {"int", "int"}, {"", f}),
    };
  };
  const Converted plain = convert("cfg/shop.xlsx", workbook(false));
  const Converted marked = convert("cfg/shop.xlsx", workbook(true));

  // The full filter lists stay in the schema, repeats included.
  std::vector<std::pair<std::string, BaseType>> main_filters, goods_filters;
  for (const FilterEntry& e : marked.schema.sheets[0].filters) main_filters.emplace_back(e.field, e.base);
  for (const FilterEntry& e : marked.schema.sheets[1].filters) goods_filters.emplace_back(e.field, e.base);
  using Entries = std::vector<std::pair<std::string, BaseType>>;
  // Kind appears twice because its parameter holds two marks, and Id is missing because it has
  // none. The entries follow the column order.
  EXPECT_EQ(main_filters, (Entries{{"Level", BaseType::Int},
                                   {"Kind", BaseType::Const},
                                   {"Kind", BaseType::Const},
                                   {"Price", BaseType::Float},
                                   {"Tag", BaseType::String}}));
  EXPECT_EQ(goods_filters, (Entries{{"Count", BaseType::Int}}));

  // Declarations right after the main sheet's record type, once per field;
  // none for the referenced sheet.
  std::string declarations;
  table::writeFilterIndexes(declarations, marked.schema.main());
  const std::string goods = "type GoodsVersion struct {";
  // The expected text is the unmarked table file with the filter declarations inserted just before
  // the first type of the goods sheet. Text after that point is left out of this comparison.
  const std::string expected_head =
      plain.text.substr(0, plain.text.find(goods)) + declarations + goods;
  EXPECT_TRUE(marked.text.starts_with(expected_head));
  // The repeated Kind entry must not lead to a second function, as Go refuses two functions of one
  // name in a package.
  EXPECT_EQ(count(marked.text, "func FilterShopByKind("), 1u);
  EXPECT_EQ(count(marked.text, "func FilterGoodsBy"), 0u);
  // The rebuild calls drop the repeat as well: five entries give four calls, in column order.
  EXPECT_EQ(table::filterRebuildCalls(marked.schema.main()),
            "\tpreLevelShop()\r\n\tpreKindShop()\r\n\tprePriceShop()\r\n\tpreTagShop()\r\n");
  // A mark is not a constant, so it must not change the number of const blocks.
  EXPECT_EQ(count(plain.text, "const ("), count(marked.text, "const ("));
}

TEST(Declarations, HeaderImportsJsonOnlyWhenTheMainSheetDecodesIt) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    // What the import should depend on: a named json column on the main sheet. A name such as " _
    // ", made of blanks and an underscore, counts as unnamed.
    bool json_import;
  } cases[] = {
      {"named json column", {sheet("item", {}, {"id", "bag"}, {"int", "json,Bag_Json"}, {})}, true},
      {"unnamed json column", {sheet("item", {}, {"id", " _ "}, {"int", "json,Bag_Json"}, {})}, false},
      {"json with three comma parts, unnamed", {sheet("item", {}, {"id", ""}, {"int", "json,A_Json,B"}, {})}, false},
      {"referenced sheet only", {sheet("item", {}, {"id"}, {"int"}, {}), sheet("bag", {}, {"b"}, {"json,Bag_Json"}, {})},
       false},
  };
  for (const Case& c : cases) {
    const Converted converted = convert("cfg/item.xlsx", c.sheets);
    std::string header;
    table::writeHeader(header, defgenSettings().xlsx_import, c.json_import);
    // The expected header comes from writeHeader itself, so this checks the flag that the table
    // file passes to it, not the exact wording.
    EXPECT_TRUE(converted.text.starts_with(header)) << c.what;
    // Searches the whole file, so the import path may not turn up in any later section either.
    EXPECT_EQ(converted.text.find("encoding/json") != std::string::npos, c.json_import) << c.what;
  }
}

TEST(Declarations, HeaderWithJsonImport) {
  std::string header;
  // Here the header is spelled out byte by byte, with a made-up import path that shows where the
  // setting goes.
  table::writeHeader(header, "example.com/xlsx", true);
  EXPECT_EQ(header,
            "package def\r\n\r\nimport (\r\n\t\"encoding/json\"\r\n\t\"fmt\"\r\n\t\"os\"\r\n\t\"strconv\"\r\n"
            "\t\"strings\"\r\n\t\"sync\"\r\n\r\n\t\"example.com/xlsx\"\r\n\t\"reflect\"\r\n\t\"os/exec\"\r\n"
            "\t\"path/filepath\"\r\n)\r\n\r\n");
}

// A sheet of one named column as the header pass leaves it.
SheetSchema oneColumnSheet(const char* F, const char* type_text, const char* comment) {
  Column column;
  column.field = F;
  column.type_text = type_text;
  // The result is dereferenced unchecked, so callers must pass a type text whose base type can be
  // parsed. For "int,abc" the part that counts is int.
  column.base = *parseBaseType(baseType(type_text));
  column.json_type = std::string(jsonTypeName(type_text));
  column.comment = comment;
  SheetSchema sheet;
  sheet.name = "S";
  sheet.columns = {column};
  return sheet;
}

TEST(Declarations, FieldLines) {
  struct Case {
    const char* F;
    const char* type_text;
    const char* comment;
    const char* line;
  } cases[] = {
      {"Id", "unique", "编号", "\tId int32 //编号\r\n"},
      {"Hp", "int,abc", "", "\tHp int32 //\r\n"},
      {"Rate", "float", "x", "\tRate float32 //x\r\n"},
      {"On", "bool", "", "\tOn bool //\r\n"},
      {"Name", "string", "", "\tName string //\r\n"},
      {"Kind", "const", "a = 1\r\nb = 2\nc", "\tKind int32 //a = 1  b = 2 c\r\n"},
      {"Bag", "json,Rewards_Json", "", "\tBag Rewards_Json //\r\n"},
      {"Bag", "json, Rewards_Json", "", "\tBag  Rewards_Json //\r\n"},
      {"Item", "sheet", "", "\tItem *Item //\r\n"},
      {"Item", "referer", "", "\tItem *Item //\r\n"},
  };
  // Each carriage return and each line feed in a comment becomes one blank, so "\r\n" gives two; a
  // raw line end would cut the Go comment short. Sheet and referer columns both become a pointer
  // to the type named by the field.
  for (const Case& c : cases) {
    std::string out;
    table::writeSheetDeclarations(out, oneColumnSheet(c.F, c.type_text, c.comment));
    const std::string record = "type S struct {\r\n" + std::string(c.line) + "}\r\n\r\n";
    // Searches for the record instead of comparing the full output, because other declarations of
    // the sheet are written as well.
    EXPECT_NE(out.find(record), std::string::npos) << c.type_text << "\n" << out;
  }
}

TEST(Declarations, JsonTypeTextsOfNamedAndUnnamedColumns) {
  SheetSchema sheet;
  sheet.name = "S";
  // The new columns have no field name, so the record comes out empty while their json type texts
  // are still written.
  sheet.columns.resize(3);
  sheet.columns[0].type_text = "json,A_Json";  // unnamed, empty parameter
  sheet.columns[1].type_text = "json,B_Json";
  sheet.columns[1].param = " type A struct{}\r\n";
  sheet.columns[2].type_text = "int";
  sheet.columns[2].param = "not a type text";
  std::string out;
  table::writeSheetDeclarations(out, sheet);
  // Each json column adds its parameter unchanged plus two line ends, even when the parameter is
  // empty. The int column's parameter is not written.
  EXPECT_TRUE(out.ends_with("type S struct {\r\n}\r\n\r\n\r\n\r\n type A struct{}\r\n\r\n\r\n")) << out;
}

TEST(Declarations, ConstBlocks) {
  std::string out;
  // An empty entry still gives an empty block, and two entries for Kind give two blocks: repeats
  // are not filtered out at this stage.
  table::writeConstBlocks(out, {{"Kind", {}},
                                {"Kind", {"weapon = 1", "armor = 2 // body"}},
                                {"State", {"max_level = 10"}}});
  // A constant gets its field as prefix and its own name in camel case, so max_level of State
  // becomes State_MaxLevel. The value and a trailing comment are kept as they are.
  EXPECT_EQ(out,
            "const (\r\n)\r\n\r\n"
            "const (\r\n\tKind_Weapon = 1\r\n\tKind_Armor = 2 // body\r\n)\r\n\r\n"
            "const (\r\n\tState_MaxLevel = 10\r\n)\r\n\r\n");
}

}  // namespace
}  // namespace defgen
