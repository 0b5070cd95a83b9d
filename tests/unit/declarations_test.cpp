// Header, sheet declarations, record fields, json type texts and const
// blocks, as the header pass writes them.
#include <gtest/gtest.h>

#include "emit/table/accessors.h"
#include "emit/table/declarations.h"
#include "schema/header_pass.h"
#include "tests/support/memory_workbook.h"
#include "tests/unit/golden.h"

namespace defgen {
namespace {

using test::MemorySheet;
using Cells = std::vector<std::string>;

MemorySheet sheet(std::string name, Cells comments, Cells names, Cells types, Cells params) {
  return {std::move(name), {std::move(comments), std::move(names), std::move(types), std::move(params)}};
}

Error runPass(RunContext& ctx, const std::string& sf, const std::vector<MemorySheet>& sheets,
              WorkbookSchema& schema, std::string& hot) {
  xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  return headerPass(ctx, sf, workbook, schema, hot);
}

RunContext goldenContext() {
  RunContext ctx;
  ctx.settings.xlsx_import = "github.com/tealeg/xlsx";
  return ctx;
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
      sheet("reward", {"编号", "", "数量", "", "增益"}, {"id", "kind", "count", "weight", "buff", "state"},
            {"int", "const", " int ", "float,x", "json, Buff_Json", "const"},
            {"", "weapon = 9", "filter", "", "type Buff_Json struct {\n\tsource string\n}",
             "filter\nidle = 0\nbusy = 1<<2 // 忙碌"}),
  };
}

// Without json decoding: an unnamed json column on the main sheet, a short
// json type name on a referenced sheet, a sheet without named columns.
std::vector<MemorySheet> heroWorkbook() {
  return {
      sheet("hero_info", {"", "", "速度"}, {"id", "is_boss", "speed", "item", "kind", "level", "__"},
            {"int", "bool", "float", "referer", "const", "int,abc", "json,Skill_Json"},
            {"", "", "", "", "weapon = 3", "", "type Skill_Json struct {\r\n\tsource string\r\n}"}),
      sheet("skill", {"编号", "效果"}, {"id", "effect"}, {"int", "json,Eff"}, {"", "type Eff struct{ source string }"}),
      sheet("blank", {}, {"", "__"}, {"", "json,Q_Json"}, {"", "type Q_Json struct{}"}),
  };
}

TEST(Declarations, GoldenTablesOfOneRun) {
  RunContext ctx = goldenContext();
  WorkbookSchema schema;
  std::string hot;

  ASSERT_EQ(runPass(ctx, "cfg/item.xlsx", itemWorkbook(), schema, hot), std::nullopt);
  test::expectGolden("sections/header_item.go", ctx.buf);
  test::expectGolden("sections/header_item_const.go", ctx.buf_cst);
  EXPECT_TRUE(hot.empty());
  EXPECT_TRUE(decodesJson(schema));

  // The second workbook of the run: Kind's const block went into the first.
  ASSERT_EQ(runPass(ctx, "cfg/hero.xlsx", heroWorkbook(), schema, hot), std::nullopt);
  test::expectGolden("sections/header_hero.go", ctx.buf);
  EXPECT_EQ(ctx.buf_cst, "");
  EXPECT_FALSE(decodesJson(schema));
}

TEST(Declarations, FilterDeclarationsOfTheMainSheetOncePerField) {
  // Comments are given so that the filter marks do not show as comments.
  const auto workbook = [](bool marks) {
    const std::string f = marks ? "filter" : "";
    return std::vector<MemorySheet>{
        sheet("shop", {"a", "b", "c", "d", "e"}, {"id", "level", "kind", "price", "tag"},
              {"int", "int", "const", "float", "string"}, {"", f, f + "\nx = 1\n" + f, f, f}),
        sheet("goods", {"a", "b"}, {"id", "count"}, {"int", "int"}, {"", f}),
    };
  };
  RunContext plain_ctx = goldenContext();
  WorkbookSchema plain_schema;
  std::string plain_hot;
  ASSERT_EQ(runPass(plain_ctx, "cfg/shop.xlsx", workbook(false), plain_schema, plain_hot), std::nullopt);

  RunContext ctx = goldenContext();
  WorkbookSchema schema;
  std::string hot;
  ASSERT_EQ(runPass(ctx, "cfg/shop.xlsx", workbook(true), schema, hot), std::nullopt);

  // The full filter lists stay in the schema, repeats included.
  std::vector<std::pair<std::string, std::string>> main_filters, goods_filters;
  for (const FilterEntry& e : schema.filters[0]) main_filters.emplace_back(e.key, e.type);
  for (const FilterEntry& e : schema.filters[1]) goods_filters.emplace_back(e.key, e.type);
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(main_filters,
            (Entries{{"Level", "int32"}, {"Kind", "int32"}, {"Kind", "int32"}, {"Price", "float32"}, {"Tag", "string"}}));
  EXPECT_EQ(goods_filters, (Entries{{"Count", "int32"}}));

  // Declarations right after the main sheet's record type, once per field;
  // none for the referenced sheet.
  std::string expected = plain_ctx.buf;
  std::string declarations;
  table::filterData(declarations, "Shop", "Level", "int32");
  table::filterData(declarations, "Shop", "Kind", "int32");
  table::filterData(declarations, "Shop", "Price", "float32");
  table::filterData(declarations, "Shop", "Tag", "string");
  size_t goods_start = expected.find("type GoodsVersion struct {");
  ASSERT_NE(goods_start, std::string::npos);
  expected.insert(goods_start, declarations);
  EXPECT_EQ(ctx.buf, expected);
  const auto count = [&](std::string_view what) {
    size_t n = 0;
    for (size_t at = ctx.buf.find(what); at != std::string::npos; at = ctx.buf.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("func FilterShopByKind("), 1u);
  EXPECT_EQ(count("func FilterGoodsBy"), 0u);

  std::string expected_hot;
  table::initFilter1(expected_hot, "Shop", {"Level", "Kind", "Price", "Tag"});
  EXPECT_EQ(hot, expected_hot);
  EXPECT_EQ(ctx.buf_cst, plain_ctx.buf_cst);
}

TEST(Declarations, HeaderImportsJsonOnlyWhenTheMainSheetDecodesIt) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    bool json_import;
  } cases[] = {
      {"named json column", {sheet("item", {}, {"id", "bag"}, {"int", "json,Bag_Json"}, {})}, true},
      {"unnamed json column", {sheet("item", {}, {"id", " _ "}, {"int", "json,Bag_Json"}, {})}, false},
      {"json with three comma parts, unnamed", {sheet("item", {}, {"id", ""}, {"int", "json,A_Json,B"}, {})}, false},
      {"referenced sheet only", {sheet("item", {}, {"id"}, {"int"}, {}), sheet("bag", {}, {"b"}, {"json,Bag_Json"}, {})},
       false},
  };
  for (const Case& c : cases) {
    RunContext ctx = goldenContext();
    WorkbookSchema schema;
    std::string hot;
    ASSERT_EQ(runPass(ctx, "cfg/item.xlsx", c.sheets, schema, hot), std::nullopt) << c.what;
    std::string header;
    table::writeHeader(header, ctx.settings, c.json_import);
    EXPECT_TRUE(ctx.buf.starts_with(header)) << c.what;
    EXPECT_EQ(ctx.buf.find("encoding/json") != std::string::npos, c.json_import) << c.what;
  }
}

TEST(Declarations, HeaderWithJsonImport) {
  std::string header;
  BuildSettings settings;
  settings.xlsx_import = "example.com/xlsx";
  table::writeHeader(header, settings, true);
  EXPECT_EQ(header,
            "package def\r\n\r\nimport (\r\n\t\"encoding/json\"\r\n\t\"fmt\"\r\n\t\"os\"\r\n\t\"strconv\"\r\n"
            "\t\"strings\"\r\n\t\"sync\"\r\n\r\n\t\"example.com/xlsx\"\r\n\t\"reflect\"\r\n\t\"os/exec\"\r\n"
            "\t\"path/filepath\"\r\n)\r\n\r\n");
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
  for (const Case& c : cases) {
    std::string buf;
    table::writeField(buf, c.F, c.type_text, c.comment);
    EXPECT_EQ(buf, c.line) << c.type_text;
  }
}

TEST(Declarations, JsonTypeTextAndConstBlock) {
  std::string buf;
  table::writeJsonTypeText(buf, "");
  table::writeJsonTypeText(buf, " type A struct{}\r\n");
  EXPECT_EQ(buf, "\r\n\r\n type A struct{}\r\n\r\n\r\n");

  std::string cst;
  table::writeConstOpen(cst);
  table::writeConstClose(cst);
  table::writeConstOpen(cst);
  table::writeConstLine(cst, "Kind", "weapon = 1");
  table::writeConstLine(cst, "Kind", "armor = 2 // body");
  table::writeConstLine(cst, "State", "max_level = 10");
  table::writeConstClose(cst);
  EXPECT_EQ(cst,
            "const (\r\n)\r\n\r\n"
            "const (\r\n\tKind_Weapon = 1\r\n\tKind_Armor = 2 // body\r\n\tState_MaxLevel = 10\r\n)\r\n\r\n");
}

}  // namespace
}  // namespace defgen
