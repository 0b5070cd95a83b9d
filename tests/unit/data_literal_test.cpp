// The static data literal: declarations, rows, value rules, sheet references,
// the hot function, the messages, and what Go makes of the literal.
#include <gtest/gtest.h>

#include <filesystem>

#include "emit/table/data_literal.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/table_test_support.h"
#include "tool/run/convert.h"

namespace defgen::table {
namespace {

using test::MemorySheet;

// Only a label here: the sheets are built in memory, and this path shows up again word for word in
// each expected message.
const std::string kSf = "cfg/item.xlsx";

// What one conversion gave back. `error` is nullopt on success; the tests that expect a failure
// look at `error` alone and make no claim about `text`.
struct Result {
  Error error;
  std::string text;
};

// Runs the literal writer on sheets held in memory, with the schema derived from the same sheets.
// The empty braces are the set of columns linked later, so a referer is written in place, as
// `cnfShop[12],`. The row summary is dropped, as these tests check text and errors only.
Result convert(const std::vector<MemorySheet>& sheets) {
  Result r;
  RowSummary values;
  r.error = writeDataLiteral(r.text, kSf, test::memoryWorkbook(sheets), test::schemaOf(sheets), {}, values);
  return r;
}

// For workbooks that must convert. The check is an EXPECT because a gtest ASSERT cannot be used in
// a function that returns a value; after a failure the text is still returned and the caller's
// comparison runs as well.
std::string converted(const std::vector<MemorySheet>& sheets) {
  Result r = convert(sheets);
  EXPECT_EQ(r.error, std::nullopt);
  return r.text;
}

// The record literals alone: what stands between the collection's opening
// line and its closing "}\r\n".
std::string recordsOf(const std::string& text) {
  // Searching for `= []*` first finds the slice under either name, `cnfItem` or `Item_rows`. If it
  // is missing, npos is passed on as the start position and both searches give npos. The closing
  // brace must stand at the start of a line, so a record's own `\t},` does not end the search.
  const size_t open = text.find("{\r\n", text.find("= []*"));
  const size_t close = text.find("\r\n}\r\n", open);
  if (open == std::string::npos || close == std::string::npos) return "<no literal>";
  // Skips the three bytes `{\r\n` and keeps the line end of the last record. For an empty list,
  // `close` is `open + 1`, so the length is 1 + 2 - 3 = 0 and the result is an empty string.
  return text.substr(open + 3, close + 2 - open - 3);
}

// A main sheet "item" with an int column A and the given columns after it.
MemorySheet itemSheet(std::vector<std::string> names, std::vector<std::string> types,
                      std::vector<std::vector<std::string>> data, std::vector<std::string> params = {}) {
  // Column A is always `id` of type int. The four rows are the header rows, so the first row of
  // `data` becomes row 5 of the sheet, the number that the expected messages name.
  MemorySheet sheet{"item", {{}, {"id"}, {"int"}, {""}}};
  // `types` needs at least as many entries as `names`, since it is indexed without a check.
  // `params` may be shorter: the columns past its end get an empty parameter.
  for (size_t i = 0; i < names.size(); ++i) {
    sheet.rows[0].push_back("");
    sheet.rows[1].push_back(names[i]);
    sheet.rows[2].push_back(types[i]);
    sheet.rows[3].push_back(i < params.size() ? params[i] : "");
  }
  // Row 1 started with no cell, while the other header rows started with column A. This last cell
  // brings it to the same width, `names.size() + 1`.
  sheet.rows[0].push_back("");
  for (auto& row : data) sheet.rows.push_back(std::move(row));
  return sheet;
}

// The hot function of a table without json columns: the inner `if` stays empty and no `t` is
// declared, because Go refuses an unused local variable. Its lines end in a bare `\n`, unlike the
// `\r\n` of the declarations before it, and nothing follows the last brace.
constexpr std::string_view kHotWithoutJson =
    "\n"
    "\tfunc Item_hot() {\n"
    "\t\tfor _, val := range cnfItem\t{\n"
    "\t\t\tv := reflect.ValueOf(*val)\n"
    "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
    "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {}\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}";

// With no unique column `cnfItem` is the slice itself, and with no data rows its braces still
// stand on two lines. The whole text is compared, so the order of the declarations and each line
// end count too.
TEST(DataLiteral, MainSheetWithoutDataRowsGivesEmptyList) {
  std::string text = converted({itemSheet({"name"}, {"string"}, {})});
  EXPECT_EQ(text,
            "var _ = strconv.ErrRange\r\n"
            "var mtxItem = new(sync.RWMutex)\r\n"
            "var cnfItem = []*Item{\r\n"
            "}\r\n" +
                std::string(kHotWithoutJson));
}

// A unique column turns `cnfItem` into a map that is filled from `Item_rows` when the Go package
// is initialised. The map is keyed by the unique column, here `Key`, and not by column A. Keys are
// written as numbers, so the cell `007` gives 7.
TEST(DataLiteral, UniqueColumnGivesRowListAndMapBuilder) {
  MemorySheet sheet{"item", {{}, {"id", "key"}, {"int", "unique"}, {}, {"1", "007"}, {"2", "3"}}};
  EXPECT_EQ(converted({sheet}),
            "var _ = strconv.ErrRange\r\n"
            "var mtxItem = new(sync.RWMutex)\r\n"
            "var Item_rows = []*Item{\r\n"
            "\t&Item{\r\n\t\t1, 7, \r\n\t},\r\n"
            "\t&Item{\r\n\t\t2, 3, \r\n\t},\r\n"
            "}\r\n"
            "var cnfItem = func() map[int32]*Item {\r\n"
            "\tm := make(map[int32]*Item, len(Item_rows))\r\n"
            "\tfor _, v := range Item_rows {\r\n"
            "\t\tm[v.Key] = v\r\n"
            "\t}\r\n"
            "\treturn m\r\n"
            "}()\r\n" +
                std::string(kHotWithoutJson));
}

// One cell of each kind after the int column A, and the value it gives.
TEST(DataLiteral, ValueRulesPerType) {
  // Int expressions run from left to right without precedence: `1+2*3` is (1+2)*3 = 9, and `1|32`
  // is the bitwise or, 33. Json goes into a raw Go literal where it can; a backtick would end such
  // a literal and Go drops carriage returns inside it, so those two cases take a quoted literal.
  // The text after the comma of a json type is copied as it stands, its leading blank included,
  // and a referer's value has no blank after its comma.
  struct Case {
    std::string type, cell, value;
  } cases[] = {
      {"int", "007", "7, "},
      {"int", "+5", "5, "},
      {"int", "-0", "0, "},
      {"int", "1|32", "33, "},
      {"int", "2*15+1", "31, "},
      {"int", "1+2*3", "9, "},
      {"int", "2147483647", "2147483647, "},
      {"int", "-2147483648", "-2147483648, "},
      {"int", "", "0, "},
      {"int", " \t\r\n12 \t\r\n", "12, "},
      {"const", "", "0, "},
      {"const", "3", "3, "},
      {"int,abc", "", "0, "},
      {"bool", "TRUE", "true, "},
      {"bool", "0", "false, "},
      {"bool", "", "false, "},
      {"float", "1.50", "1.5, "},
      {"float", "3", "3, "},
      {"float", "1e3", "1000, "},
      {"float", "", "0, "},
      {"string", "", "\"\", "},
      {"string", "sword", "\"sword\", "},
      {"string", "a \"b\" \\ c\nd\te", "\"a \\\"b\\\" \\\\ c\\nd\\te\", "},
      {"string", " ", "\" \", "},
      {"referer", "12", "cnfShop[12],"},
      {"referer", "012", "cnfShop[12],"},
      {"unique", "007", "7, "},
      {"unique", "0", "0, "},
      {"json,Rewards_Json", "", "Rewards_Json{source:``}, "},
      {"json,Rewards_Json", "[{\"id\":1}]", "Rewards_Json{source:`[{\"id\":1}]`}, "},
      {"json,Rewards_Json", "[\n{\"id\":1}]", "Rewards_Json{source:`[\n{\"id\":1}]`}, "},
      {"json,Rewards_Json", "[\"`\"]", "Rewards_Json{source:\"[\\\"`\\\"]\"}, "},
      {"json,Rewards_Json", "[\r\n1]", "Rewards_Json{source:\"[\\r\\n1]\"}, "},
      {"json, Rewards_Json", "[]", " Rewards_Json{source:`[]`}, "},
      {"sheet", "-", "nil, "},
  };
  // The column is named shop; a sheet column reads the sheet shop.
  const MemorySheet shop{"shop", {{}, {"id"}, {"int"}, {}}};
  for (const Case& c : cases) {
    // A sheet column's parameter is the number of the sheet it reads, counted from 1, so `2` is
    // the sheet shop behind the main sheet.
    const std::string param = c.type == "sheet" ? "2" : "";
    // The same column name serves all the types. It matters for the referer, whose collection is
    // named after its column: shop gives `cnfShop`.
    std::string text = converted({itemSheet({"shop"}, {c.type}, {{"1", c.cell}}, {param}), shop});
    EXPECT_EQ(recordsOf(text), "\t&Item{\r\n\t\t1, " + c.value + "\r\n\t},\r\n") << c.type << " " << c.cell;
  }
}

TEST(DataLiteral, RowsSkippedShortAndLong) {
  // The third column has no name, so its `x` appears in no record and each record has three
  // values. Column A alone decides whether a row counts: the row with `9` and `kept?` is dropped
  // although other cells are filled.
  MemorySheet sheet{"item",
                    {{},
                     {"name", "n", "", "s"},
                     {"string", "int", "string", "string"},
                     {},
                     {"a", "2", "x", "a"},
                     {},                             // no cell at all
                     {"", "9", "", "kept?"},         // column A empty
                     {" \t\r\n \t\r\n", "9"},         // column A empty once cleaned
                     {" ", "3"},                     // a single blank is not empty
                     {"d"},                          // short row: the rest reads as empty
                     {"e", "6", "", "b", "junk"}}};  // beyond the name row: not read
  EXPECT_EQ(recordsOf(converted({sheet})),
            "\t&Item{\r\n\t\t\"a\", 2, \"a\", \r\n\t},\r\n"
            "\t&Item{\r\n\t\t\" \", 3, \"\", \r\n\t},\r\n"
            "\t&Item{\r\n\t\t\"d\", 0, \"\", \r\n\t},\r\n"
            "\t&Item{\r\n\t\t\"e\", 6, \"b\", \r\n\t},\r\n");
}

TEST(DataLiteral, SkippedRowsKeepTheirNumbers) {
  // The middle row has an empty column A, so its `x` is never converted and raises no error. The
  // failing `y` is still reported in row 7, its place in the sheet; counting only the kept rows
  // would give 6.
  Result r = convert({itemSheet({"n"}, {"int"}, {{"1", "1"}, {"", "x"}, {"3", "y"}})});
  EXPECT_EQ(r.error, "int、const类型字段的值必须为一个整数，在文件cfg/item.xlsx的第7行第2列，值为：\"y\"");
}

// In the string column A of the test above the same blank is a valid value. Keeping a row and
// converting its first cell are two separate steps, and only the second depends on the type.
TEST(DataLiteral, ColumnAIsConvertedByItsType) {
  // A blank in an int column A keeps the row and then fails as a value.
  Result r = convert({itemSheet({}, {}, {{" "}})});
  EXPECT_EQ(r.error, "int、const类型字段的值必须为一个整数，在文件cfg/item.xlsx的第5行第1列，值为：\" \"");
}

// A main sheet whose reward column reads sheet 3. The notes sheet between them is referenced by
// nothing but still counts, as sheets are numbered by their place in the workbook. A cell of the
// reward column holds a row number of that sheet: 5 is its first data row and 6 the row with
// `2+3`. With `last` false an int column follows the sheet column. Tests that replace
// `sheets[2].rows[5]` are changing row 6.
std::vector<MemorySheet> withReward(std::vector<std::vector<std::string>> main_data, bool last = true) {
  MemorySheet main = last ? itemSheet({"reward"}, {"sheet"}, std::move(main_data), {"3"})
                          : itemSheet({"reward", "n"}, {"sheet", "int"}, std::move(main_data), {"3", ""});
  MemorySheet notes{"注释页", {{"anything"}}};
  MemorySheet reward{"reward",
                     {{},
                      {"id", "", "name", "rate", "ok"},
                      {"int", "json,X_Json", "string", "float", "bool"},
                      {},
                      {"1", "ignored", "gold \"g\"", "0.5", "T"},
                      {"2+3", "", "", "", ""}}};
  return {main, notes, reward};
}

TEST(DataLiteral, SheetReferencesGiveNestedRecords) {
  // The nested record is written out at each place that names it, so items 1 and 4 each hold a
  // Reward of their own with equal values. The unnamed json column gives no field, and `2+3` is
  // evaluated to 5. A `-` gives nil on the same line, while a record starts a new one.
  EXPECT_EQ(recordsOf(converted(withReward({{"1", "5"}, {"2", "6"}, {"3", "-"}, {"4", "5"}}))),
            "\t&Item{\r\n\t\t1, \r\n\t\t&Reward{1, \"gold \\\"g\\\"\", 0.5, true},\r\n\t},\r\n"
            "\t&Item{\r\n\t\t2, \r\n\t\t&Reward{5, \"\", 0, false},\r\n\t},\r\n"
            "\t&Item{\r\n\t\t3, nil, \r\n\t},\r\n"
            "\t&Item{\r\n\t\t4, \r\n\t\t&Reward{1, \"gold \\\"g\\\"\", 0.5, true},\r\n\t},\r\n");
  // A sheet column before further cells continues on a new line.
  EXPECT_EQ(recordsOf(converted(withReward({{"1", "6", "7"}}, false))),
            "\t&Item{\r\n\t\t1, \r\n\t\t&Reward{5, \"\", 0, false},\r\n\t\t7, \r\n\t},\r\n");
}

TEST(DataLiteral, ReferencedRowShorterThanItsNameRowReadsAsEmpty) {
  auto sheets = withReward({{"1", "6"}});
  // Only column A is left in row 6. The number of fields comes from the name row, so the other
  // three are written as the empty value of their types.
  sheets[2].rows[5] = {"7"};
  EXPECT_EQ(recordsOf(converted(sheets)), "\t&Item{\r\n\t\t1, \r\n\t\t&Reward{7, \"\", 0, false},\r\n\t},\r\n");
}

TEST(DataLiteral, HotFunctionDecodesEachJsonColumn) {
  // The json columns stand around a string column, which must get no block of its own. The names
  // come from two sources: the field from the column name (`Costs`), the local variable and the
  // element type from the type name. The element type is that name without `_Json` and without its
  // last letter, so `Rewards_Json` gives `Reward` and `Cost_Json` gives `Cos`.
  MemorySheet sheet = itemSheet({"rewards", "plain", "costs"}, {"json,Rewards_Json", "string", "json,Cost_Json"},
                                {{"1", "[]", "x", "[]"}});
  std::string text = converted({sheet});
  EXPECT_EQ(text.substr(text.find("\n\tfunc Item_hot")),
            "\n"
            "\tfunc Item_hot() {\n"
            "\t\tfor _, val := range cnfItem\t{\n"
            "\t\t\tv := reflect.ValueOf(*val)\n"
            "\t\t\tt := reflect.TypeOf(*val)\n"
            "\t\t\tfor k := 0; k < v.NumField(); k++ {\n"
            "\t\t\t\tif strings.Contains(v.Field(k).Type().String(), \"_Json\") {\r\n"
            "if t.Field(k).Name == \"Rewards\"\t {\r\n"
            " rewards_json := make([]*Reward, 0)\n"
            "\t\t\tif err := json.Unmarshal([]byte(val.Rewards.source), &rewards_json); err == nil {\n"
            "\t\t\t\t\t\tval.Rewards.item = rewards_json\n"
            "\t\t\tcontinue\n"
            "\t\t\t\t\t}\n"
            "\t\t\t}\r\n"
            "if t.Field(k).Name == \"Costs\"\t {\r\n"
            " cost_json := make([]*Cos, 0)\n"
            "\t\t\tif err := json.Unmarshal([]byte(val.Costs.source), &cost_json); err == nil {\n"
            "\t\t\t\t\t\tval.Costs.item = cost_json\n"
            "\t\t\tcontinue\n"
            "\t\t\t\t\t}\n"
            "\t\t\t}}\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t}");
}

// Each message with a workbook that provokes it: the first bad cell in row
// order, then column order, names its row, column and value text.
TEST(DataLiteral, Messages) {
  // The part shared by the messages about the main sheet. Most cases have one data row, hence row
  // 5, and put the bad cell right after column A, hence column 2.
  const std::string at = "在文件cfg/item.xlsx的";
  // Some cases sit right beside an accepted form. `16|32` fails where `1|32` converts, as the
  // first operand may have one digit only; an empty cell is false for `bool` but an error for
  // `bool,x`; a unique key takes no expression. The duplicate is found by value, 5 against `05`,
  // across a skipped row, and the message quotes the cell's text `05`. A sheet reference must name
  // an existing data row, so with two of them 4 and 7 both fail.
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    std::string message;
  } cases[] = {
      {"1 int text", {itemSheet({"n"}, {"int"}, {{"1", "abc"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"abc\""},
      {"1 const beyond int32", {itemSheet({"n"}, {"const"}, {{"1", "2147483648"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"2147483648\""},
      {"1 expression beyond int32", {itemSheet({"n"}, {"int"}, {{"1", "2*1073741824"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"2*1073741824\""},
      {"1 divisor 0", {itemSheet({"n"}, {"int"}, {{"1", "1/0"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"1/0\""},
      {"1 first operand of two digits", {itemSheet({"n"}, {"int"}, {{"1", "16|32"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"16|32\""},
      {"1 blanks", {itemSheet({"n"}, {"int"}, {{"1", "1 + 2"}})},
       "int、const类型字段的值必须为一个整数，" + at + "第5行第2列，值为：\"1 + 2\""},
      {"2 bool", {itemSheet({"b"}, {"bool"}, {{"1", "yes"}})},
       "bool类型解析错误，" + at + "第5行第2列，值为：\"yes\""},
      {"2 empty bool with suffix", {itemSheet({"b"}, {"bool,x"}, {{"1", ""}})},
       "bool类型解析错误，" + at + "第5行第2列，值为：\"\""},
      {"3 float", {itemSheet({"f"}, {"float"}, {{"1", "1.2.3"}})},
       "float字段类型的值必须为一个浮点数，" + at + "第5行第2列，值为：\"1.2.3\""},
      {"3 inf", {itemSheet({"f"}, {"float"}, {{"1", "inf"}})},
       "float字段类型的值必须为一个浮点数，" + at + "第5行第2列，值为：\"inf\""},
      {"3 beyond float32", {itemSheet({"f"}, {"float"}, {{"1", "1e39"}})},
       "float字段类型的值必须为一个浮点数，" + at + "第5行第2列，值为：\"1e39\""},
      {"4 negative", {itemSheet({"k"}, {"unique"}, {{"1", "-1"}})},
       "unique类型的值必须为大于 等于 0的整数，" + at + "第5行第2列，值为：\"-1\""},
      {"4 empty", {itemSheet({"k"}, {"unique"}, {{"1", ""}})},
       "unique类型的值必须为大于 等于 0的整数，" + at + "第5行第2列，值为：\"\""},
      {"4 beyond int32", {itemSheet({"k"}, {"unique"}, {{"1", "2147483648"}})},
       "unique类型的值必须为大于 等于 0的整数，" + at + "第5行第2列，值为：\"2147483648\""},
      {"4 expression", {itemSheet({"k"}, {"unique"}, {{"1", "1+1"}})},
       "unique类型的值必须为大于 等于 0的整数，" + at + "第5行第2列，值为：\"1+1\""},
      {"5 duplicate", {itemSheet({"k"}, {"unique"}, {{"1", "5"}, {""}, {"2", "05"}})},
       "唯一类型字段有重复值，" + at + "第7行第2列，值为：\"05\""},
      {"6 referer", {itemSheet({"shop"}, {"referer"}, {{"1", "x"}})},
       "referer字段类型的值必须为一个整数，" + at + "第5行第2列，值为：\"x\""},
      {"6 empty referer", {itemSheet({"shop"}, {"referer"}, {{"1"}})},
       "referer字段类型的值必须为一个整数，" + at + "第5行第2列，值为：\"\""},
      {"6 referer beyond int32", {itemSheet({"shop"}, {"referer"}, {{"1", "-2147483649"}})},
       "referer字段类型的值必须为一个整数，" + at + "第5行第2列，值为：\"-2147483649\""},
      {"7 row 4", withReward({{"1", "4"}}), "无法解析sheet引用或引用错误，" + at + "第5行第2列，值为：\"4\""},
      {"7 beyond the rows", withReward({{"1", "7"}}), "无法解析sheet引用或引用错误，" + at + "第5行第2列，值为：\"7\""},
      {"7 empty", withReward({{"1", ""}}), "无法解析sheet引用或引用错误，" + at + "第5行第2列，值为：\"\""},
      {"7 text", withReward({{"1", "five"}}), "无法解析sheet引用或引用错误，" + at + "第5行第2列，值为：\"five\""},
  };
  // An empty optional never equals a string, so a case that converts without an error fails here
  // as well.
  for (const Case& c : cases) EXPECT_EQ(convert(c.sheets).error, c.message) << c.what;
}

TEST(DataLiteral, MessagesOfReferencedSheets) {
  // These messages point at the bad cell in the referenced sheet, by sheet number, row and column,
  // and not at the main sheet's cell that led there.
  const std::string at = "在文件cfg/item.xlsx的第3张表第6行";
  struct Case {
    const char* what;
    std::vector<std::string> row;  // row 6 of the referenced sheet
    std::string message;
  } cases[] = {
      {"8 int", {"x"}, "int类型必须为整数，" + at + "第1列，值为：\"x\""},
      {"8 int beyond int32", {"2147483648"}, "int类型必须为整数，" + at + "第1列，值为：\"2147483648\""},
      {"8 divisor 0", {"9/0"}, "int类型必须为整数，" + at + "第1列，值为：\"9/0\""},
      {"9 bool", {"1", "", "", "", "no"}, "bool类型解析错误，" + at + "第5列，值为：\"no\""},
      {"10 float", {"1", "", "", "x"}, "float类型解析错误，" + at + "第4列，值为：\"x\""},
      {"10 nan", {"1", "", "", "nan"}, "float类型解析错误，" + at + "第4列，值为：\"nan\""},
      {"10 beyond float32", {"1", "", "", "-4e38"}, "float类型解析错误，" + at + "第4列，值为：\"-4e38\""},
  };
  for (const Case& c : cases) {
    // Two items are needed to show this: the first refers to the intact row 5 and the second to
    // row 6, which the case replaces. The unnamed column still counts in the column numbers, so
    // the float is column 4 and the bool column 5.
    auto sheets = withReward({{"1", "5"}, {"2", "6"}});
    sheets[2].rows[5] = c.row;
    EXPECT_EQ(convert(sheets).error, c.message) << c.what;
  }

  // A named column of a type text other than int, bool, float and string
  // (sheet and referer columns are refused there by the header pass).
  for (std::string type : {"const", "json,X_Json", "unique", "int,x"}) {
    // The type goes to the named column `ok`. The same json type in the unnamed second column
    // disturbs nobody, since that column is not read. The type text must match exactly: `int,x` is
    // refused here, while the main sheet accepts an int type with a suffix.
    auto sheets = withReward({{"1", "6"}});
    sheets[2].rows[2][4] = type;
    sheets[2].rows[5] = {"1", "", "", "", "{}"};
    EXPECT_EQ(convert(sheets).error,
              "被引用的sheet表中只能使用bool、int、const、json、float、string类型，" + at + "第5列，值为：\"{}\"")
        << type;
  }
}

TEST(DataLiteral, FirstFailureInRowThenColumnOrder) {
  // Row 5 fails in column 3 and row 6 already in column 2. Going through the columns first would
  // report `bad`; going through the rows first reports `x`.
  Result r = convert({itemSheet({"a", "b"}, {"bool", "int"}, {{"1", "true", "x"}, {"2", "bad", "y"}})});
  EXPECT_EQ(r.error, "int、const类型字段的值必须为一个整数，在文件cfg/item.xlsx的第5行第3列，值为：\"x\"");
}

// The literal compiled by Go holds the workbook's values, the edge ones too.
TEST(DataLiteral, GoHoldsTheWorkbookValues) {
  // Only the main sheet is replaced below. The notes and reward sheets stay at places 2 and 3, so
  // the parameter `3` still finds the reward rows.
  std::vector<MemorySheet> sheets = withReward({}, false);
  // The values sit at the limits of what the literal can carry: both ends of int32, the largest
  // float32, a float that becomes 0 in float32, a byte that is not UTF-8, and json with a backtick
  // and a carriage return. `9/2` is an integer division and gives 4.
  sheets[0] = MemorySheet{"item",
                          {{},
                           {"id", "n", "f", "s", "b", "j", "reward", "k"},
                           {"unique", "int", "float", "string", "bool", "json,Tags_Json", "sheet", "const"},
                           {"", "", "", "", "", "", "3", ""},
                           {"0", "-2147483648", "3.4028235e38", "q\"\\\n\r\t\x01\x7f\xff中", "True", "a`b\r\n", "5", "1+2*3"},
                           {"2147483647", "2*15+1", "1e-50", "", "", "", "-", ""},
                           {"7", "1|32", "-0.1", "`x`", "0", "[{}]", "6", "9/2"}}};
  std::string text = converted(sheets);
  // The struct types are written by hand and must follow the named columns in order, because the
  // generated literals list their values without field names. The imports are the packages that
  // the generated text and `main` use; Go refuses an unused one. The keys are sorted before
  // printing since Go's map order is not fixed.
  std::string source =
      "package main\n\nimport (\n\t\"encoding/json\"\n\t\"fmt\"\n\t\"reflect\"\n\t\"sort\"\n\t\"strconv\"\n"
      "\t\"strings\"\n\t\"sync\"\n)\n\n"
      "type Tags_Json struct {\n\tsource string\n\titem []*Tag\n}\ntype Tag struct{}\n"
      "type Reward struct {\n\tId int32\n\tName string\n\tRate float32\n\tOk bool\n}\n"
      "type Item struct {\n\tId int32\n\tN int32\n\tF float32\n\tS string\n\tB bool\n\tJ Tags_Json\n"
      "\tReward *Reward\n\tK int32\n}\n\n" +
      text +
      "\n\nfunc main() {\n\tItem_hot()\n\tfmt.Println()\n\tvar keys []int\n"
      "\tfor k := range cnfItem {\n\t\tkeys = append(keys, int(k))\n\t}\n\tsort.Ints(keys)\n"
      "\tfor _, k := range keys {\n\t\tv := cnfItem[int32(k)]\n"
      "\t\tfmt.Printf(\"%d %d %g %q %v %q %d %d\", v.Id, v.N, v.F, v.S, v.B, v.J.source, len(v.J.item), v.K)\n"
      "\t\tif v.Reward != nil {\n\t\t\tfmt.Printf(\" %+v\", *v.Reward)\n\t\t}\n\t\tfmt.Println()\n\t}\n"
      "\t_ = mtxItem\n}\n";
  // Without a Go toolchain the test is skipped rather than failed. If the program does not build
  // or run, its output and whole source are printed, as the source exists only in this test.
  test::GoRun run = test::runGoProgram(source);
  if (!run.ran) GTEST_SKIP() << "no Go toolchain";
  ASSERT_EQ(run.status, 0) << run.output << source;
  // The hot function prints nothing; main's line end comes first.
  EXPECT_EQ(run.output,
            "\n"
            "0 -2147483648 3.4028235e+38 \"q\\\"\\\\\\n\\r\\t\\x01\\x7f\\xff中\" true \"a`b\\r\\n\" 0 9 "
            "{Id:1 Name:gold \"g\" Rate:0.5 Ok:true}\n"
            "7 33 -0.1 \"`x`\" false \"[{}]\" 1 4 {Id:5 Name: Rate:0 Ok:false}\n"
            "2147483647 31 0 \"\" false \"\" 0 0\n");
}

// The whole conversion of a workbook file: a bad value, or a table file that
// cannot be written, leaves no table file behind.
class TableFileTest : public ::testing::Test {
 protected:
  // Each test gets its own directory, so the checks for a missing or an earlier table file cannot
  // see what another test wrote.
  void SetUp() override {
    dir = test::makeTempDir();
    workbook_path = dir + "/item.xlsx";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes a real workbook file with one data row, in which only the count varies. A good count
  // gives the record `1, 3, `; a bad one is reported at row 5, column 2.
  void writeItem(const std::string& count) {
    test::writeWorkbook(workbook_path,
                        {{"item", {{"编号", "数量"}, {"id", "count"}, {"int", "int"}, {}, {"#n:1", count}}}});
  }

  std::string dir, workbook_path;
  RunContext run;
};

TEST_F(TableFileTest, BadValueWritesNoTableFile) {
  writeItem("abc");
  const std::string table_file_path = dir + "/item.go";
  EXPECT_EQ(convertWorkbook(run, workbook_path, table_file_path),
            "int、const类型字段的值必须为一个整数，在文件" + workbook_path + "的第5行第2列，值为：\"abc\"");
  EXPECT_FALSE(test::fileExists(table_file_path));

  // A table file of an earlier run keeps its content.
  test::writeText(table_file_path, "earlier");
  // The second conversion starts from a fresh context and must fail as well. That the old content
  // survives means the table file may not be opened for writing, which would empty it, before the
  // values have been checked.
  RunContext again;
  EXPECT_NE(convertWorkbook(again, workbook_path, table_file_path), std::nullopt);
  EXPECT_EQ(test::readText(table_file_path), "earlier");
}

TEST_F(TableFileTest, GoodWorkbookWritesTheWholeTableFile) {
  writeItem("3");
  const std::string table_file_path = dir + "/item.go";
  ASSERT_EQ(convertWorkbook(run, workbook_path, table_file_path), std::nullopt);
  const std::string text = test::readText(table_file_path);
  EXPECT_TRUE(text.starts_with("package def\r\n"));
  EXPECT_NE(text.find("\t&Item{\r\n\t\t1, 3, \r\n\t},\r\n"), std::string::npos);
  // The table file ends with the hot function's closing brace and no line end, so this last byte
  // shows that the text was written to its end.
  EXPECT_EQ(text.back(), '}');
}

TEST_F(TableFileTest, UnwritableTableFileNamesTheWorkbook) {
  writeItem("3");
  // The directory does not exist and is not created by the conversion, so opening the file fails
  // although the workbook is good. The workbook's path is added after the system's reason, which
  // tells which input the failed output belongs to.
  const std::string table_file_path = dir + "/missing/item.go";
  EXPECT_EQ(convertWorkbook(run, workbook_path, table_file_path),
            "open " + table_file_path + ": no such file or directory " + workbook_path);
}

}  // namespace
}  // namespace defgen::table
