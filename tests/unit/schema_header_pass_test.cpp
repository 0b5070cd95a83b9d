// The header checks and the workbook schema they build.
#include <gtest/gtest.h>

#include <set>

#include "schema/header_messages.h"
#include "schema/header_pass.h"
#include "tests/support/memory_workbook.h"

namespace defgen {
namespace {

using test::MemorySheet;
using Cells = std::vector<std::string>;

// Both runPass overloads hand this path to headerPass. The expected messages below spell out
// cfg/item.xlsx literally, so a new path here means new message texts too.
const std::string kPath = "cfg/item.xlsx";

// A sheet of its four header rows: comments, names, types, parameters.
MemorySheet sheet(std::string name, Cells comments, Cells names, Cells types, Cells params) {
  // All four rows are stored even when an argument is {}: such a row has no cells but still
  // counts. So sheet("item", {}, {"id"}, {"int"}, {}) is long enough for the row check, while its
  // missing cells exercise the handling of columns that run past a shorter row.
  return {std::move(name), {std::move(comments), std::move(names), std::move(types), std::move(params)}};
}

// A valid sheet with one int column.
MemorySheet plain(std::string name) { return sheet(std::move(name), {"编号"}, {"id"}, {"int"}, {""}); }

// A sheet that stores `rows` empty rows.
MemorySheet rowsOnly(std::string name, size_t rows) { return {std::move(name), std::vector<Cells>(rows)}; }

// The outcome of one pass. An error without a value means that the workbook was accepted, so tests
// that go on to read the schema assert that first.
struct Pass {
  Error error;
  WorkbookSchema schema;
};

// `const_fields` is the run's set of const fields whose block is written.
Pass runPass(ConstFields& const_fields, const std::vector<MemorySheet>& sheets) {
  // The workbook dies when this call returns, yet the tests read the schema afterwards. Whatever
  // they read from it must therefore own its data rather than point into the workbook.
  xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  Pass pass;
  // const_fields goes in by reference and comes back changed: the pass adds the const field names
  // it meets. A caller that keeps the set for a second call simulates two workbooks of one run.
  pass.error = headerPass(kPath, workbook, const_fields, pass.schema);
  return pass;
}

// Starts from an empty set, so no const field of another call can share or clash with the ones
// here. Tests about a single workbook use this overload.
Pass runPass(const std::vector<MemorySheet>& sheets) {
  ConstFields const_fields;
  return runPass(const_fields, sheets);
}

// An unnamed column yields an empty string instead of being left out, so position i here is column
// i of the sheet.
std::vector<std::string> fieldsOf(const SheetSchema& sheet) {
  std::vector<std::string> fields;
  for (const Column& column : sheet.columns) fields.push_back(column.field);
  return fields;
}

// Returns the texts as the schema stores them, which is after trimming: a cell of " int " shows up
// as "int".
std::vector<std::string> typeTextsOf(const SheetSchema& sheet) {
  std::vector<std::string> types;
  for (const Column& column : sheet.columns) types.push_back(column.type_text);
  return types;
}

// The shared middle part of the sheet-name and field-name messages. It is a plain char pointer, so
// the text before it has to be wrapped in std::string; two pointers cannot be joined with +.
const char* const kNameRule =
    "必须是小写字母、数字与横杠的组合，并且开头必须是字母，参考格式：eg, eg-name, eg-123，";

// Messages are compared as whole texts, which pins the wording, the file path and the sheet and
// column numbers. Sheets and columns are counted from one in them.
TEST(HeaderPass, EachCheckStopsWithItsMessage) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    std::string message;
  };
  // Complete as it stands when the first sheet is missing or too short. A later sheet appends its
  // number, and notes sheets count: in item, 注释页, reward, extra the short last sheet is reported
  // as number 4.
  const std::string s2 = "sheet中没有内容，或内容格式不正确，文件：cfg/item.xlsx";
  // The cases append the position and the refused type in quotes. The type is quoted after
  // trimming, so " Int " is reported as "Int", and a named column with no type cell is reported as
  // an empty text.
  const std::string s6 = "类型必须是：bool、int、const、unique、float、string、json、sheet、referer其中之一，在文件cfg/item.xlsx";
  // Names the second column because sheetColumn below puts its sheet column there. The message
  // holds no sheet number; a sheet column on a referenced sheet is refused with a different
  // message.
  const std::string s8 = "sheet字段需要在第四行指明索引的表序号，在文件cfg/item.xlsx第2列";
  // Builds a main sheet whose second column refers to the sheet numbered by param. The cases add
  // one more sheet, so 2 is the one number that fits: 1 is the main sheet itself and 3 lies beyond
  // the last. " 2" and "2.0" are refused as well, so the text is neither trimmed nor read as a
  // decimal number.
  const auto sheetColumn = [](std::string param) {
    return sheet("item", {"", ""}, {"id", "reward"}, {"int", "sheet"}, {"", std::move(param)});
  };
  // Some cases also fix the order of the checks. A notes main sheet of 3 rows gets the row
  // message, while one of 4 rows gets past that check and is refused for being a notes sheet. In
  // the const cell "a = 1\nfilter\n\nnone" the first three lines are accepted and "none" causes
  // the error. "A_Json" is exactly 6 bytes long and so still too short for the main sheet.
  const Case cases[] = {
      {"no sheet", {}, s2},
      {"main sheet of 3 rows", {rowsOnly("item", 3)}, s2},
      {"notes main sheet of 3 rows", {rowsOnly("注释页", 3)}, s2},
      {"second sheet of 3 rows", {plain("item"), rowsOnly("reward", 3)}, s2 + " 第 2 张表"},
      {"notes sheet keeps its number",
       {plain("item"), rowsOnly("注释页", 0), plain("reward"), rowsOnly("extra", 2)},
       s2 + " 第 4 张表"},
      {"sheet name without lowercase letter",
       {plain("ITEM")},
       std::string("sheet名称") + kNameRule + "在文件cfg/item.xlsx第1张表"},
      {"notes name with a trailing blank is an ordinary sheet",
       {plain("item"), plain("注释页 ")},
       std::string("sheet名称") + kNameRule + "在文件cfg/item.xlsx第2张表"},
      {"field name without lowercase letter",
       {plain("item"), sheet("reward", {}, {"id", "", "ITEM_ID"}, {"int", "", "int"}, {})},
       std::string("字段名称") + kNameRule + "在文件cfg/item.xlsx第2张表第3列"},
      {"unknown base type", {sheet("item", {}, {"id", "n"}, {"int", " Int "}, {})}, s6 + "第1张表第2行，类型为：\"Int\""},
      {"three comma parts", {sheet("item", {}, {"id", "n"}, {"int", "int,a,b"}, {})},
       s6 + "第1张表第2行，类型为：\"int,a,b\""},
      {"named column beyond the type row", {sheet("item", {}, {"id", "n"}, {"int"}, {})},
       s6 + "第1张表第2行，类型为：\"\""},
      {"const line without definition after accepted lines",
       {plain("item"), sheet("reward", {}, {"id", "kind"}, {"int", "const"}, {"", "a = 1\nfilter\n\nnone"})},
       "const字段需要预定义，请按格式写在第四行中，在文件cfg/item.xlsx第2张表第2列"},
      {"const line with text after the definition",
       {plain("item"), sheet("reward", {}, {"id", "kind"}, {"int", "const"}, {"", "a = 1\nb = 5 extra text"})},
       "const字段需要预定义，请按格式写在第四行中，在文件cfg/item.xlsx第2张表第2列"},
      {"const value that Go reads as a bad octal number",
       {plain("item"), sheet("reward", {}, {"id", "kind"}, {"int", "const"}, {"", "a = 09"})},
       "const字段需要预定义，请按格式写在第四行中，在文件cfg/item.xlsx第2张表第2列"},
      {"sheet number 1", {sheetColumn("1"), plain("reward")}, s8},
      {"sheet number beyond the sheets", {sheetColumn("3"), plain("reward")}, s8},
      {"sheet number with a leading blank", {sheetColumn(" 2"), plain("reward")}, s8},
      {"sheet number 2.0", {sheetColumn("2.0"), plain("reward")}, s8},
      {"sheet number missing", {sheetColumn(""), plain("reward")}, s8},
      {"sheet number beyond the parameter row",
       {sheet("item", {}, {"id", "reward"}, {"int", "sheet"}, {}), plain("reward")},
       s8},
      {"second unique column",
       {sheet("item", {}, {"id", "n", "m"}, {"unique", "int", "unique"}, {})},
       "unique字段只能出现一次，在文件cfg/item.xlsx第1张表第3列"},
      {"sheet column on a referenced sheet",
       {plain("item"), sheet("reward", {}, {"id", "sub_item"}, {"int", "sheet"}, {"", "3"}), plain("x")},
       "被引用的sheet表中出现不支持的字段类型，在文件cfg/item.xlsx第2张表第2列，值为：\"SubItem\""},
      {"referer column on a referenced sheet",
       {plain("item"), sheet("reward", {}, {"id", "item"}, {"int", "referer"}, {})},
       "被引用的sheet表中出现不支持的字段类型，在文件cfg/item.xlsx第2张表第2列，值为：\"Item\""},
      {"json without a type name", {plain("item"), sheet("reward", {}, {"id", "bag"}, {"int", "json"}, {})},
       "json字段需要指明类型名，请按json,类型名的格式写在第三行中，在文件cfg/item.xlsx第2张表第2列"},
      {"json with an empty type name", {sheet("item", {}, {"id", "bag"}, {"int", "json,"}, {})},
       "json字段需要指明类型名，请按json,类型名的格式写在第三行中，在文件cfg/item.xlsx第1张表第2列"},
      {"short json type name on the main sheet", {sheet("item", {}, {"id", "bag"}, {"int", "json,Bag_J"}, {})},
       "主表json字段的类型名必须多于6个字节，例如Rewards_Json，在文件cfg/item.xlsx第1张表第2列，类型名为：\"Bag_J\""},
      {"json type name without an element type", {sheet("item", {}, {"id", "bag"}, {"int", "json,A_Json"}, {})},
       "主表json字段的类型名必须多于6个字节，例如Rewards_Json，在文件cfg/item.xlsx第1张表第2列，类型名为：\"A_Json\""},
      {"notes main sheet", {rowsOnly("注释页", 4), plain("item")},
       "第一张表不能是注释页，表名取自第一张表的名称，在文件cfg/item.xlsx第1张表"},
  };
  // Each case gets its own empty set of const fields. Several cases define a column named kind
  // with different constants, and with a shared set they could clash with each other instead of
  // giving the expected message.
  for (const Case& c : cases) {
    Pass pass = runPass(c.sheets);
    // Must be an ASSERT: the next line dereferences the error, which is undefined when there is
    // none.
    ASSERT_TRUE(pass.error.has_value()) << c.what;
    EXPECT_EQ(*pass.error, c.message) << c.what;
  }
}

// The accepted neighbours of the refusals above. A check that becomes too strict fails here, one
// that becomes too lax fails there.
TEST(HeaderPass, AcceptedEdges) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
  };
  // Names made up of underscores and blanks become empty, and such columns skip the type checks,
  // so "Bad" and "x,y,z" pass under them. "+2" is a valid sheet number although " 2" is not. The
  // number 3 reaches the sheet behind a notes sheet because the notes sheet counts as 2. In a
  // const cell even the line "filters" passes without being a definition.
  const Case cases[] = {
      {"main sheet of exactly four rows", {rowsOnly("item", 4)}},
      {"notes sheet of no rows", {plain("item"), rowsOnly("注释页", 0)}},
      {"name test is a search", {plain("Item_X"), sheet("a1", {}, {"Level"}, {"int"}, {})}},
      {"sheet number 2 of two sheets", {sheet("item", {}, {"id", "reward"}, {"int", "sheet"}, {"", "2"}), plain("reward")}},
      {"sheet number with a plus sign", {sheet("item", {}, {"id", "reward"}, {"int", "sheet"}, {"", "+2"}), plain("reward")}},
      {"sheet number may name a sheet after a notes sheet",
       {sheet("item", {}, {"id", "reward"}, {"int", "sheet"}, {"", "3"}), rowsOnly("注释页", 1), plain("reward")}},
      {"one unique column per sheet",
       {sheet("item", {}, {"id"}, {"unique"}, {}), sheet("reward", {}, {"id"}, {"unique"}, {})}},
      {"unnamed columns are not checked", {sheet("item", {}, {"id", "__", " ", "", "_\t"}, {"int", "Bad", "json", "x,y,z"}, {})}},
      {"short json type name on a referenced sheet", {plain("item"), sheet("reward", {}, {"bag"}, {"json,Bag"}, {})}},
      {"empty const cell", {sheet("item", {}, {"kind"}, {"const"}, {})}},
      {"const cell of filter and empty lines", {sheet("item", {}, {"kind"}, {"const"}, {" filter \r\n\n\t\r\nfilters"})}},
  };
  for (const Case& c : cases) {
    Pass pass = runPass(c.sheets);
    EXPECT_FALSE(pass.error.has_value()) << c.what << ": " << pass.error.value_or("");
  }
}

TEST(HeaderPass, SchemaOfSheetsAndColumns) {
  // The type, name and parameter rows have seven cells but the comment row has three, and the
  // second sheet is a notes sheet, so both fallbacks and numbering are covered by one workbook.
  Pass pass = runPass({
      sheet("item_info", {"a", "b", "c"}, {"id", "__level__", "  ", "reward", "price", "tag", "note"},
            {"unique", " int ", "json,X_Json", "sheet", "float,filter", "string", "int"},
            {"", " filter\t", "", "3", "filter", "Filter", "filters"}),
      rowsOnly("注释页", 2),
      sheet("reward", {}, {"id", "count", "kind"}, {"int", "int", "unique"}, {"", "filter"}),
      sheet("z", {}, {"id"}, {"int"}, {}),
  });
  // The dereference in the failure text is evaluated when the assertion fails, and then there is
  // an error to print.
  ASSERT_FALSE(pass.error.has_value()) << *pass.error;
  const WorkbookSchema& s = pass.schema;
  using Texts = std::vector<std::string>;
  // The notes sheet keeps its entry, with no columns, so the sheet numbered n is found at sheets[n
  // - 1].
  ASSERT_EQ(s.sheets.size(), 4u);
  EXPECT_EQ(s.tableName(), "ItemInfo");
  EXPECT_TRUE(s.sheets[1].notes);
  EXPECT_EQ(s.sheets[2].name, "Reward");
  EXPECT_EQ(s.sheets[3].name, "Z");
  // Underscores and blanks at the ends of a name vanish: "__level__" becomes Level and "  "
  // becomes an empty field that still takes its place.
  EXPECT_EQ(fieldsOf(s.sheets[0]), (Texts{"Id", "Level", "", "Reward", "Price", "Tag", "Note"}));
  EXPECT_EQ(typeTextsOf(s.sheets[0]), (Texts{"unique", "int", "json,X_Json", "sheet", "float,filter", "string", "int"}));
  EXPECT_TRUE(s.sheets[1].columns.empty());
  EXPECT_EQ(fieldsOf(s.sheets[2]), (Texts{"Id", "Count", "Kind"}));
  // unique_column counts from one, which leaves zero free to mean that the sheet has no unique
  // column.
  EXPECT_EQ(s.sheets[0].unique_column, 1);
  EXPECT_EQ(s.sheets[2].unique_column, 3);
  EXPECT_EQ(s.sheets[3].unique_column, 0);
  const Column& level = s.sheets[0].columns[1];
  EXPECT_EQ(level.base, BaseType::Int);
  EXPECT_TRUE(level.bare_type);
  EXPECT_EQ(level.comment, "b");
  // The parameter is stored untrimmed, yet " filter\t" still makes Level a filter below, so the
  // comparison trims on its own.
  EXPECT_EQ(level.param, " filter\t");
  EXPECT_EQ(s.sheets[0].columns[4].base, BaseType::Float);
  // The extra part in "float,filter" does not change the base type but makes the type no longer
  // bare.
  EXPECT_FALSE(s.sheets[0].columns[4].bare_type);
  EXPECT_EQ(s.sheets[0].columns[6].comment, "filters") << "the parameter is the fallback comment";
  // Holds the sheet number as written in the cell, counted from one; the sheet meant is sheets[2].
  EXPECT_EQ(s.sheets[0].columns[3].referenced_sheet, 3);
  // A slot per cell of the longer of row 1 and the name row.
  EXPECT_EQ(s.reference_slots, 7u);
  // Filters follow column order. The parameter has to be exactly filter once trimmed: "Filter" on
  // Tag and "filters" on Note add no entry, which leaves Level and Price.
  ASSERT_EQ(s.sheets[0].filters.size(), 2u);
  EXPECT_EQ(s.sheets[0].filters[0].field, "Level");
  EXPECT_EQ(s.sheets[0].filters[0].base, BaseType::Int);
  EXPECT_EQ(s.sheets[0].filters[1].field, "Price");
  EXPECT_EQ(s.sheets[0].filters[1].base, BaseType::Float);
  ASSERT_EQ(s.sheets[2].filters.size(), 1u);
  EXPECT_EQ(s.sheets[2].filters[0].field, "Count");
  EXPECT_TRUE(s.sheets[3].filters.empty());
}

TEST(HeaderPass, ReferenceSlotsCoverRowOneAndTheNameRow) {
  struct Case {
    const char* what;
    MemorySheet main;
    // The larger of two row lengths: 4 cells against 2 gives 4, 1 against 3 gives 3, and an empty
    // row 1 against 2 gives 2.
    size_t slots;
    // Zero-based index into columns, unlike the sheet number it is checked against.
    size_t sheet_column;
  } cases[] = {
      {"row 1 longer", sheet("item", {"", "", "", "x"}, {"id", "ref"}, {"int", "sheet"}, {"", "2"}), 4, 1},
      {"row 1 shorter", sheet("item", {"a"}, {"id", "", "ref"}, {"int", "", "sheet"}, {"", "", "2"}), 3, 2},
      {"row 1 empty", sheet("item", {}, {"id", "ref"}, {"int", "sheet"}, {"", "2"}), 2, 1},
  };
  for (const Case& c : cases) {
    Pass pass = runPass({c.main, plain("ref")});
    ASSERT_FALSE(pass.error.has_value()) << c.what << ": " << *pass.error;
    EXPECT_EQ(pass.schema.reference_slots, c.slots) << c.what;
    EXPECT_EQ(pass.schema.main().columns[c.sheet_column].referenced_sheet, 2) << c.what;
  }
}

TEST(HeaderPass, ConstFilterLinesAndDefinitions) {
  ConstFields const_fields;
  // The cell is read line by line, with the carriage return and outer blanks dropped. Its five
  // lines are a definition, a filter line, an empty line, a second definition and a second filter
  // line.
  Pass pass = runPass(const_fields, {sheet("item", {}, {"id", "state"}, {"int", "const"},
                                           {"", "idle = 0\r\n filter \n\nbusy_now=1<<2 // 忙\nfilter"})});
  ASSERT_FALSE(pass.error.has_value()) << *pass.error;
  // Each filter line adds an entry, so two lines give two equal entries for the same field; they
  // are not merged.
  ASSERT_EQ(pass.schema.main().filters.size(), 2u);
  for (const FilterEntry& entry : pass.schema.main().filters) {
    EXPECT_EQ(entry.field, "State");
    EXPECT_EQ(entry.base, BaseType::Const);
  }
  ASSERT_EQ(pass.schema.const_blocks.size(), 1u);
  EXPECT_EQ(pass.schema.const_blocks[0].field, "State");
  // Definitions keep their inner spacing and their comment, as "busy_now=1<<2 // 忙" shows.
  EXPECT_EQ(pass.schema.const_blocks[0].definitions, (std::vector<std::string>{"idle = 0", "busy_now=1<<2 // 忙"}));
  ASSERT_EQ(pass.schema.constants.size(), 2u);
  // A constant's name is the styled field, an underscore and the styled name from the line: state
  // and busy_now give State_BusyNow.
  EXPECT_EQ(pass.schema.constants[0].name, "State_Idle");
  EXPECT_EQ(pass.schema.constants[1].name, "State_BusyNow");
  // The set holds the styled name, so two columns whose names differ before styling but not after
  // it count as the same field.
  EXPECT_TRUE(const_fields.contains("State"));
}

TEST(HeaderPass, ConstBlockOncePerFieldNameAcrossTheRun) {
  ConstFields const_fields;
  // The same definitions on a later sheet, written with other blanks, empty
  // lines and filter lines: they share the first block.
  Pass first = runPass(const_fields, {sheet("item", {}, {"kind"}, {"const"}, {"a = 1\nfilter\nb = 2 // two"}),
                                      sheet("reward", {}, {"kind"}, {"const"}, {"\t a = 1 \r\n\nb = 2 // two\nfilter"})});
  ASSERT_FALSE(first.error.has_value()) << *first.error;
  ASSERT_EQ(first.schema.const_blocks.size(), 1u);
  EXPECT_EQ(first.schema.const_blocks[0].definitions, (std::vector<std::string>{"a = 1", "b = 2 // two"}));
  // Only the column that writes the block adds filter entries. The reward sheet has a filter line
  // too, but its column shares the block and adds none.
  ASSERT_EQ(first.schema.sheets[0].filters.size(), 1u);
  EXPECT_TRUE(first.schema.sheets[1].filters.empty());
  ASSERT_EQ(first.schema.constants.size(), 2u);

  // A later workbook of the same run: no block, no constants, no filter entry.
  Pass second = runPass(const_fields, {sheet("hero", {}, {"kind", "mode"}, {"const", "const"}, {"a = 1\nb = 2 // two", "x = 1"})});
  ASSERT_FALSE(second.error.has_value()) << *second.error;
  // kind repeats the definitions of the first workbook and is dropped without an error, while mode
  // is new to the run and gets its block.
  ASSERT_EQ(second.schema.const_blocks.size(), 1u);
  EXPECT_EQ(second.schema.const_blocks[0].field, "Mode");
  EXPECT_TRUE(second.schema.main().filters.empty());
  ASSERT_EQ(second.schema.constants.size(), 1u);
  EXPECT_EQ(second.schema.constants[0].name, "Mode_X");
}

// A later const column of the same styled field name whose definitions
// differ would lose them to the first one's block: refused, naming both.
TEST(HeaderPass, ConstColumnsOfOneNameMustDefineTheSame) {
  struct Case {
    const char* what;
    std::string param;
    std::string message;
  };
  // Ends just before the position of the second column, which each case appends. The place of the
  // first one is fixed: kind is column 2 of the only sheet in cfg/first.xlsx.
  const std::string clash =
      "同名的const字段共用第一个const字段的常量定义，两处的定义必须相同，在文件cfg/first.xlsx第1张表第2列与文件"
      "cfg/item.xlsx第";
  // The comparison covers the number of definitions, their order and even their comments: "b = 2
  // // 2" clashes with "b = 2 // two" although the value is the same. A cell with nothing but a
  // filter line counts as zero definitions and clashes too.
  const Case cases[] = {
      {"another value", "a = 1\nb = 3 // two", clash + "1张表第1列，字段为：\"Kind\""},
      {"a definition more", "a = 1\nb = 2 // two\nc = 3", clash + "1张表第1列，字段为：\"Kind\""},
      {"a definition less", "a = 1", clash + "1张表第1列，字段为：\"Kind\""},
      {"another order", "b = 2 // two\na = 1", clash + "1张表第1列，字段为：\"Kind\""},
      {"another comment", "a = 1\nb = 2 // 2", clash + "1张表第1列，字段为：\"Kind\""},
      {"no definitions", "filter", clash + "1张表第1列，字段为：\"Kind\""},
      // Read like the first one's lines: a bad line is refused as there.
      {"a bad line", "a = 1\nbad line", "const字段需要预定义，请按格式写在第四行中，在文件cfg/item.xlsx第1张表第1列"},
  };
  for (const Case& c : cases) {
    // A new set per case, so that the definitions compared against are those of cfg/first.xlsx
    // alone.
    ConstFields const_fields;
    // Calls headerPass directly because runPass would use kPath for this workbook as well, and the
    // message could then not show that the two files are told apart.
    xlsx::Workbook first = test::memoryWorkbook({sheet("first", {}, {"id", "kind"}, {"int", "const"}, {"", "a = 1\nb = 2 // two"})});
    WorkbookSchema schema;
    ASSERT_FALSE(headerPass("cfg/first.xlsx", first, const_fields, schema).has_value());
    Pass second = runPass(const_fields, {sheet("item", {}, {"kind"}, {"const"}, {c.param})});
    ASSERT_TRUE(second.error.has_value()) << c.what;
    EXPECT_EQ(*second.error, c.message) << c.what;
  }
  // Two sheets of one workbook too.
  Pass same_workbook = runPass({sheet("item", {}, {"kind"}, {"const"}, {"a = 1"}),
                                sheet("reward", {}, {"id", "kind"}, {"int", "const"}, {"", "a = 2"})});
  ASSERT_TRUE(same_workbook.error.has_value());
  // Within one workbook the same path appears twice and the sheet and column numbers tell the
  // places apart.
  EXPECT_EQ(*same_workbook.error,
            "同名的const字段共用第一个const字段的常量定义，两处的定义必须相同，在文件cfg/item.xlsx第1张表第1列与文件"
            "cfg/item.xlsx第2张表第2列，字段为：\"Kind\"");
}

TEST(HeaderPass, NamesEnteredBeforeAFailureStayInTheRun) {
  ConstFields const_fields;
  // kind is accepted and entered before the bad type of n stops the pass. The set is not rolled
  // back, so a failed workbook still leaves its names to the rest of the run.
  Pass failed = runPass(const_fields, {sheet("item", {}, {"kind", "n"}, {"const", "Bad"}, {"a = 1"})});
  ASSERT_TRUE(failed.error.has_value());
  EXPECT_TRUE(const_fields.contains("Kind"));
}

// One classification of json columns, made by the pass: whether the table
// imports the json package and runs its hot function, and which columns
// the hot function and the loader decode.
TEST(HeaderPass, JsonColumnRoles) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    // True as soon as the main sheet has a named json column, even one whose role is Skipped. An
    // unnamed column or one on a referenced sheet does not count.
    bool main_sheet_json;
    // Zero-based indexes of the column whose role is checked.
    size_t sheet, column;
    JsonRole role;
  } cases[] = {
      {"named json column", {sheet("item", {}, {"id", "bag"}, {"int", "json,Bag_Json"}, {})}, true, 0, 1,
       JsonRole::Decoded},
      {"blank after the comma", {sheet("item", {}, {"bag"}, {"json, Bag_Json"}, {})}, true, 0, 0, JsonRole::Decoded},
      {"type name without _Json", {sheet("item", {}, {"bag"}, {"json,BagList"}, {})}, true, 0, 0, JsonRole::Skipped},
      {"unnamed json column", {sheet("item", {}, {"id", "__"}, {"int", "json,Bag_Json"}, {})}, false, 0, 1,
       JsonRole::None},
      {"json on a referenced sheet only",
       {plain("item"), sheet("bag", {}, {"bag"}, {"json,Bag_Json"}, {})},
       false, 1, 0, JsonRole::SourceOnly},
      {"no json column", {plain("item")}, false, 0, 0, JsonRole::None},
  };
  // The role depends on the ending of the type name and on the sheet: "json,Bag_Json" on the main
  // sheet is Decoded, "json,BagList" is Skipped, and the same Bag_Json type on a referenced sheet
  // is SourceOnly. A blank after the comma makes no difference.
  for (const Case& c : cases) {
    Pass pass = runPass(c.sheets);
    ASSERT_FALSE(pass.error.has_value()) << c.what << ": " << *pass.error;
    EXPECT_EQ(pass.schema.mainSheetJson(), c.main_sheet_json) << c.what;
    EXPECT_EQ(pass.schema.sheets[c.sheet].columns[c.column].json, c.role) << c.what;
  }
}

TEST(SheetFieldError, CountsFromOne) {
  // The indexes go in zero-based and come out raised by one: 2 and 0 are printed as sheet 3 and
  // column 1.
  EXPECT_EQ(sheetFieldError("a.xlsx", 2, 0, "Item"),
            "被引用的sheet表中出现不支持的字段类型，在文件a.xlsx第3张表第1列，值为：\"Item\"");
}

}  // namespace
}  // namespace defgen
