// Workbooks that pass every header and value check, yet whose generated
// package the Go compiler would reject, stop the run with a message instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "emit/common/common_file.h"
#include "schema/go_names.h"
#include "schema/header_pass.h"
#include "schema/styling.h"
#include "schema/type_text.h"
#include "tests/support/memory_workbook.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/table_test_support.h"
#include "tool/main/driver.h"
#include "tool/run/json_text_checks.h"
#include "tool/run/run_checks.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;
using test::MemorySheet;
using test::SheetSpec;
using Cells = std::vector<std::string>;
using Names = std::vector<std::string>;

// A name is judged by code points: a letter of any category or an underscore first, and from then
// on decimal digits as well. Names that look alike may differ: the single character é is a letter,
// but an A followed by a combining accent (bytes cc 81) is refused. Bytes that form no complete
// UTF-8 sequence make the name invalid too.
TEST(GoIdentifier, LettersDigitsAndUnderscoreByUnicodeCategory) {
  struct Case {
    const char* name;
    bool identifier;
  } cases[] = {
      {"Item", true},         {"X1", true},           {"_x", true},           {"中a", true},
      {"éX", true},           {"Aǅʰ", true},          {"A１", true},  // fullwidth digit one (Nd)
      {"", false},            {"Eg-name", false},     {"2ndItem", false},     {"A b", false},
      {"X.y", false},         {"A\xff", false},       {"A\xe4\xb8", false},   // cut UTF-8 sequence
      {"A·b", false},         // middle dot (Po)
      {"Ⅻ", false},          // roman numeral twelve (Nl): a number, not a letter
      {"A\xcc\x81", false},   // combining acute accent (Mn)
      {"A\xe3\x80\x80", false},  // ideographic space
      {"１A", false},          // a digit first, even a wide one
  };
  for (const Case& c : cases) EXPECT_EQ(isGoIdentifier(c.name), c.identifier) << c.name;
}

// The result is the longest start of the text that is a Go identifier, so it ends at the first
// character that cannot continue one: "Kind_Max-level = 1" gives "Kind_Max" and no error. It is
// empty when the first character cannot begin a name. `declaredIn` below uses this to cut names
// out of generated lines.
TEST(GoIdentifier, LeadingRun) {
  struct Case {
    const char* text;
    const char* leading;
  } cases[] = {
      {"Kind_MaxLevel = 10", "Kind_MaxLevel"}, {"Kind_MaxLevel=10", "Kind_MaxLevel"},
      {"Kind_A\t= 1", "Kind_A"},               {"Kind_中X = 1", "Kind_中X"},
      {"Kind_Max-level = 1", "Kind_Max"},      {"= 1", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(leadingGoIdentifier(c.text), c.leading) << c.text;
}

// Styling capitalises a leading lowercase ASCII letter and drops
// underscores, so a styled name can never be a keyword (nor a predeclared
// name, all of which start with a lowercase ASCII letter too).
TEST(GoIdentifier, StyledKeywordsAreNoKeywords) {
  for (const char* keyword : {"break", "func", "type", "var", "map", "range", "interface", "go"}) {
    // A keyword with an underscore before or behind it is no keyword as written, but styling drops
    // the underscore. All three spellings of func therefore have to end up as something that Go
    // does not reserve.
    for (std::string name : {std::string(keyword), "_" + std::string(keyword), std::string(keyword) + "_"}) {
      const std::string styled = camelStyleName(name);
      // Makes sure that the sample is a word that isGoKeyword knows; otherwise the check of the
      // styled form would prove nothing.
      EXPECT_TRUE(isGoKeyword(keyword));
      EXPECT_FALSE(isGoKeyword(styled)) << name;
      EXPECT_TRUE(isGoIdentifier(styled)) << name;
    }
  }
}

// ---- Checks of one workbook's header rows ----

const std::string kPath = "cfg/item.xlsx";

// Lays the cells out in the order of the header rows: row 1 is left empty, field names stand in
// row 2, type texts in row 3 and parameters in row 4. Without `params` row 4 is there but empty.
MemorySheet sheet(std::string name, Cells names, Cells types, Cells params = {}) {
  return {std::move(name), {{}, std::move(names), std::move(types), std::move(params)}};
}

// One valid column, so a case built on it can fail only through the sheet's name or through
// another sheet.
MemorySheet plain(std::string name) { return sheet(std::move(name), {"id"}, {"int"}); }

// Runs the header checks on sheets held in memory. kPath only gives the messages a file to name;
// nothing is written there. The constants and the schema are new on every call, so the columns of
// one case cannot clash with those of the next.
Error headerPassOf(const std::vector<MemorySheet>& sheets) {
  xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  ConstFields const_fields;
  WorkbookSchema schema;
  return headerPass(kPath, workbook, const_fields, schema);
}

// Each set of sheets must stop headerPass with exactly the given message. Positions count sheets
// and columns from 1, and notes sheets count as well: the reward sheet behind a notes sheet is
// sheet 3. A message about a sheet or field name shows it both as written and as styled.
TEST(GoSafeHeaders, RejectsWhatGoCannotCompile) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
    std::string message;
  };
  // The parts of the messages that several cases share. Each case appends the rest, so a change of
  // wording has to be made here and not in every case.
  const std::string sheet_name = "sheet名称转换后不能用作Go名称，转换后的名称只能由字母、数字组成，并且开头必须是字母，";
  const std::string field_name = "字段名称转换后不能用作Go名称，转换后的名称只能由字母、数字组成，并且开头必须是字母，";
  const std::string duplicate = "字段名称转换后重复，同一张表的字段名必须唯一，在文件cfg/item.xlsx";
  const std::string json_name =
      "主表json字段的类型名必须由字母、数字与下划线组成并以字母开头，去掉末尾6个字节后仍须如此，小写后不能是Go关键字，"
      "在文件cfg/item.xlsx第1张表第2列，类型名为：";
  // Puts the json type text into the second column of the main sheet, which is the position that
  // `json_name` already holds.
  const auto jsonColumn = [](std::string type_text) {
    return std::vector<MemorySheet>{sheet("item", {"id", "bag"}, {"int", std::move(type_text)})};
  };
  // Both a_b and aB are styled to AB, in columns 2 and 4. Constants carry their field's name:
  // max_level under kind becomes Kind_MaxLevel. The json type name loses its last 6 bytes to give
  // the element type, as Rewards_Json gives Reward; the 11 bytes of 中中中ab leave 5, which cuts the
  // second character in two. "Default" is refused because in lower case it is the keyword default.
  const Case cases[] = {
      {"hyphen in a sheet name", {plain("eg-name")},
       sheet_name + "在文件cfg/item.xlsx第1张表，名称为：\"eg-name\"，转换后为：\"Eg-name\""},
      {"dot in a referenced sheet's name", {plain("item"), plain("x.y")},
       sheet_name + "在文件cfg/item.xlsx第2张表，名称为：\"x.y\"，转换后为：\"X.y\""},
      {"field name starting with a digit", {sheet("item", {"id", "2nd_item"}, {"int", "int"})},
       field_name + "在文件cfg/item.xlsx第1张表第2列，名称为：\"2nd_item\"，转换后为：\"2ndItem\""},
      {"blank inside a field name", {plain("item"), sheet("reward", {"id", "", "a b"}, {"int", "", "int"})},
       field_name + "在文件cfg/item.xlsx第2张表第3列，名称为：\"a b\"，转换后为：\"A b\""},
      {"hyphen in a field name", {sheet("item", {"eg-name"}, {"int"})},
       field_name + "在文件cfg/item.xlsx第1张表第1列，名称为：\"eg-name\"，转换后为：\"Eg-name\""},
      {"middle dot in a field name", {sheet("item", {"a·b"}, {"int"})},
       field_name + "在文件cfg/item.xlsx第1张表第1列，名称为：\"a·b\"，转换后为：\"A·b\""},
      {"invalid UTF-8 in a field name", {sheet("item", {"a\xff"}, {"int"})},
       // shown escaped, not raw
       field_name + "在文件cfg/item.xlsx第1张表第1列，名称为：\"a\\xff\"，转换后为：\"A\\xff\""},
      {"field names styled alike", {sheet("item", {"id", "a_b", "x", "aB"}, {"int", "int", "int", "string"})},
       duplicate + "第1张表第2列与第4列，值为：\"AB\""},
      {"field names equal once trimmed", {plain("item"), sheet("reward", {"level", "__level"}, {"int", "int"})},
       duplicate + "第2张表第1列与第2列，值为：\"Level\""},
      {"constants styled alike", {sheet("item", {"id", "kind"}, {"int", "const"}, {"", "max_level = 1\nmaxLevel = 2"})},
       "const字段中的常量名转换后重复，在文件cfg/item.xlsx第1张表第2列，常量为：\"Kind_MaxLevel\""},
      {"constant written twice", {sheet("item", {"kind"}, {"const"}, {"a = 1\nfilter\na=2 // again"})},
       "const字段中的常量名转换后重复，在文件cfg/item.xlsx第1张表第1列，常量为：\"Kind_A\""},
      {"json type name with a hyphen", jsonColumn("json,Rewards-Json"), json_name + "\"Rewards-Json\""},
      {"json decode variable is a keyword", jsonColumn("json,Default"), json_name + "\"Default\""},
      {"json element type cut inside a character", jsonColumn("json,中中中ab"), json_name + "\"中中中ab\""},
      {"sheet column naming a notes sheet",
       {sheet("item", {"id", "reward"}, {"int", "sheet"}, {"", "2"}), {"注释页", {}}, plain("reward")},
       "sheet字段引用的表不能是注释页，在文件cfg/item.xlsx第1张表第2列，值为：\"Reward\"，引用的是第2张表"},
      {"sheet column named unlike its sheet, which comes later",
       {sheet("item", {"id", "bonus"}, {"int", "sheet"}, {"", "3"}), {"注释页", {}}, plain("reward")},
       "sheet字段的名称转换后必须与被引用表的名称转换后一致，在文件cfg/item.xlsx第1张表第2列，值为：\"Bonus\"，"
       "第3张表的名称为：\"Reward\""},
  };
  for (const Case& c : cases) {
    Error error = headerPassOf(c.sheets);
    // ASSERT, because the next line dereferences the error. The first set that headerPass wrongly
    // accepts ends the test.
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(*error, c.message) << c.what;
  }
}

// Near misses of the refused sets. Field names must be unique in a sheet, not in a workbook. Names
// with nothing left after styling ("__", "" and " ") count as unnamed and may repeat. The
// constants a, ab and a_b become Kind_A, Kind_Ab and Kind_AB, which Go tells apart by case, and a
// `filter` line is no constant, so two of them do not clash. In 背包s_Json the last 6 bytes are
// s_Json, which leaves whole characters.
TEST(GoSafeHeaders, AcceptsWhatGoCompiles) {
  struct Case {
    const char* what;
    std::vector<MemorySheet> sheets;
  } cases[] = {
      {"non-ASCII letters", {sheet("装备_item", {"é_x", "数量_n"}, {"int", "int"})}},
      {"one field name on two sheets", {plain("item"), plain("reward")}},
      {"unnamed columns beside each other", {sheet("item", {"id", "__", "", " "}, {"int", "int", "int", "int"})}},
      {"distinct constants", {sheet("item", {"kind"}, {"const"}, {"a = 1\nab = 2\nfilter\nfilter\na_b = 3"})}},
      {"json type name after a blank", {sheet("item", {"bag"}, {"json, Bag_Json"})}},
      {"json type name with non-ASCII letters", {sheet("item", {"bag"}, {"json,背包s_Json"})}},
      {"sheet column named as its sheet",
       {sheet("item", {"id", "reward"}, {"int", "sheet"}, {"", "3"}), {"注释页", {}}, plain("reward")}},
  };
  for (const Case& c : cases) {
    Error error = headerPassOf(c.sheets);
    EXPECT_FALSE(error.has_value()) << c.what << ": " << error.value_or("");
  }
}

// ---- Checks across the workbooks of a run ----

struct Book {
  // The path below the input directory. It may name a subdirectory, which GoSafeRun::run creates
  // before it writes the workbook.
  std::string file;
  // The first sheet is the main sheet, and its styled name is the table's name. The others are
  // referenced sheets or notes sheets.
  std::vector<SheetSpec> sheets;
};

// Four header rows (row 4 stored, so that every sheet has four rows) and
// data rows.
SheetSpec book(std::string name, Cells names, Cells types, std::vector<Cells> data = {}, Cells params = {}) {
  // A case may give fewer parameters than columns, or none. The list is filled up to one cell per
  // column, and each empty cell becomes a blank.
  params.resize(names.size());
  for (std::string& param : params)
    if (param.empty()) param = " ";
  // Row 1 holds notes, and names, types and parameters follow. Initialisers in braces are
  // evaluated from left to right, so names.size() is read before `names` is moved from; the two
  // may not change places.
  SheetSpec layout{std::move(name), {Cells(names.size(), "注释"), std::move(names), std::move(types), std::move(params)}};
  // Data starts in row 5, so the second data row is the row 6 that some expected messages name.
  for (Cells& row : data) layout.rows.push_back(std::move(row));
  return layout;
}

// Has no unique column, so it can be a table of its own but not the target of a referer column.
SheetSpec table(std::string name) { return book(std::move(name), {"id"}, {"int"}); }
// Has a single record with key 1. A referer value "1" finds it, and a value such as "07" does not.
SheetSpec keyed(std::string name) { return book(std::move(name), {"id"}, {"unique"}, {{"1"}}); }

// Runs the whole generator on real files. Each test has a temporary directory of its own, removed
// at the end, which takes the workbooks and, under def/, the generated package.
class GoSafeRun : public ::testing::Test {
 protected:
  void SetUp() override { root = test::makeTempDir() + "/"; }
  void TearDown() override { fs::remove_all(root); }

  // Writes the workbooks and generates once. The context is new on each call, so nothing kept in
  // it carries over to the next run. Workbooks of an earlier call stay on disk, however, which is
  // why the tests that loop over cases go through runAfresh.
  Error run(const std::vector<Book>& books) {
    for (const Book& b : books) {
      fs::create_directories(fs::path(root + b.file).parent_path());
      test::writeWorkbook(root + b.file, b.sheets);
    }
    RunContext ctx;
    return runGeneration(ctx, root);
  }

  // `run` on an input directory emptied first: one case of several.
  Error runAfresh(const std::vector<Book>& books) {
    // This removes generated files as well as workbooks. An old workbook would take part in the
    // next run, and an old def/common.go would upset the checks on which files a failed run leaves
    // behind.
    fs::remove_all(root);
    fs::create_directories(root);
    return run(books);
  }

  // go vet on the package written under def/, mirror directories flattened
  // into it (their table files' names are unique in a run).
  test::GoRun goVet() const {
    // def/sub/b.go is passed on as b.go. All files go to go vet together, as table files use names
    // that common.go and other table files declare. Callers look at `ran` first: without a Go
    // toolchain it is false, and the status says nothing.
    test::GoFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(root + "def")) {
      if (entry.path().extension() != ".go") continue;
      files.emplace_back(entry.path().filename().string(), test::readText(entry.path().string()));
    }
    return test::runGo(files, "vet .");
  }

  // `message` with every "@" replaced by the input directory.
  std::string at(std::string message) const {
    // The search goes on behind the inserted text, so an "@" in the directory's own name is left
    // alone and cannot be replaced again without end. As root ends with a slash, "@sub/b.xlsx"
    // becomes a full path with nothing more to add.
    for (size_t p = message.find('@'); p != std::string::npos; p = message.find('@', p + root.size())) {
      message.replace(p, 1, root);
    }
    return message;
  }

  // Ends with a slash, so that a workbook's path or "def/a.go" can be appended directly.
  std::string root;
};

// Table files share one Go package, so a name can clash with one from another workbook, from
// another sheet of the same workbook or from common.go. What is compared is the styled or derived
// name: two sheets whose names differ as written may still collide.
TEST_F(GoSafeRun, RejectsNamesDeclaredTwiceInThePackage) {
  struct Case {
    const char* what;
    std::vector<Book> books;
    std::string message;
    const char* unwritten;  // the table file of the failing workbook
  };
  const std::string clash = "生成的Go名称重复，所有表文件同属一个包，名称必须唯一，";
  const std::string common = "生成的Go名称与common.go中的名称重复，";
  // Several clashes lie in derived names. Sheet get_item becomes GetItem, which is also the getter
  // of table Item, and sheet ainstance becomes Ainstance, the instance variable of table A. A
  // filter index is named f, field, table: field a of BC and field a_b of C both give fABC. Where
  // a message names two positions, the one met first in the run stands first.
  const Case cases[] = {
      {"a referenced sheet in two workbooks",
       {{"a.xlsx", {table("a"), table("reward")}}, {"b.xlsx", {table("b"), table("reward")}}},
       clash + "在文件@a.xlsx第2张表与文件@b.xlsx第2张表，名称为：\"Reward\"", "def/b.go"},
      {"main sheets styled alike", {{"a.xlsx", {table("a_b")}}, {"b.xlsx", {table("aB")}}},
       clash + "在文件@a.xlsx第1张表与文件@b.xlsx第1张表，名称为：\"AB\"", "def/b.go"},
      {"a table in a subdirectory", {{"a.xlsx", {table("item")}}, {"sub/b.xlsx", {table("item")}}},
       clash + "在文件@a.xlsx第1张表与文件@sub/b.xlsx第1张表，名称为：\"Item\"", "def/sub/b.go"},
      {"a sheet named like another table's getter", {{"a.xlsx", {table("item")}}, {"b.xlsx", {table("get_item")}}},
       clash + "在文件@a.xlsx第1张表与文件@b.xlsx第1张表，名称为：\"GetItem\"", "def/b.go"},
      {"a sheet named like an instance variable", {{"a.xlsx", {table("a"), table("ainstance")}}},
       clash + "在文件@a.xlsx第1张表与文件@a.xlsx第2张表，名称为：\"Ainstance\"", "def/a.go"},
      {"filter indexes of two tables",
       {{"a.xlsx", {book("b_c", {"id", "a"}, {"int", "int"}, {}, {"", "filter"})}},
        {"b.xlsx", {book("c", {"id", "a_b"}, {"int", "int"}, {}, {"", "filter"})}}},
       clash + "在文件@a.xlsx第1张表与文件@b.xlsx第1张表，名称为：\"fABC\"", "def/b.go"},
      {"a table named like a common record", {{"a.xlsx", {table("update")}}},
       common + "在文件@a.xlsx第1张表，名称为：\"Update\"", "def/a.go"},
      {"a referenced sheet named like a common record", {{"a.xlsx", {table("x"), table("http_config")}}},
       common + "在文件@a.xlsx第2张表，名称为：\"HttpConfig\"", "def/a.go"},
      {"a table whose getter is a common function", {{"a.xlsx", {table("files")}}},
       common + "在文件@a.xlsx第1张表，名称为：\"GetFiles\"", "def/a.go"},
      // A const block is written once per field name; another workbook's
      // other definitions would be lost.
      {"a const column of another workbook with other definitions",
       {{"a.xlsx", {book("a", {"id", "kind"}, {"int", "const"}, {}, {"", "sword = 1\nshield = 2"})}},
        {"b.xlsx", {book("b", {"id", "kind"}, {"int", "const"}, {}, {"", "sword = 1\nbow = 2"})}}},
       "同名的const字段共用第一个const字段的常量定义，两处的定义必须相同，在文件@a.xlsx第1张表第2列与文件@b.xlsx第1张表第2列，"
       "字段为：\"Kind\"",
       "def/b.go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error error = runAfresh(c.books);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, at(c.message));
    // The clash must be found before the failing workbook's own table file is written, so that no
    // file with a doubled name is left behind.
    EXPECT_FALSE(test::fileExists(root + c.unwritten));
    EXPECT_FALSE(test::fileExists(root + "def/common.go"));
  }
}

// A referer column is named after the table it points to. Three things are checked: its styled
// name must be that of some workbook's first sheet, that table must have a unique column, and each
// value must be one of the table's keys.
TEST_F(GoSafeRun, RejectsRefererColumnsWithoutAUsableTable) {
  struct Case {
    const char* what;
    std::vector<Book> books;
    std::string message;
  };
  // A main sheet with a unique id and a referer column that takes the target's name as its own.
  // The default data is one record with key 1 that refers to key 1.
  const auto referer = [](std::string name, std::string target, std::vector<Cells> data = {{"1", "1"}}) {
    return book(std::move(name), {"id", std::move(target)}, {"unique", "referer"}, std::move(data));
  };
  const std::string missing =
      "referer字段引用的表不存在，字段名称转换后必须是某个配置文件第一张表的名称转换后的结果，";
  const std::string no_key = "referer引用了不存在的主键，";
  // Table item has only key 1, so in the case with "07" row 5 passes and row 6 is named. Where two
  // workbooks each hold a missing key, the first one met is reported: 9 in a.xlsx and not 8 in
  // b.xlsx. A table that refers to itself is checked against its own keys: 3 fails where only 1
  // and 2 exist.
  const Case cases[] = {
      {"no such table", {{"a.xlsx", {referer("a", "item")}}},
       missing + "在文件@a.xlsx第1张表第2列，值为：\"Item\""},
      {"a referenced sheet is no table", {{"a.xlsx", {referer("a", "reward"), table("reward")}}},
       missing + "在文件@a.xlsx第1张表第2列，值为：\"Reward\""},
      {"a table without unique column", {{"a.xlsx", {referer("a", "item")}}, {"item.xlsx", {table("item")}}},
       "referer字段引用的表没有unique字段，在文件@a.xlsx第1张表第2列，值为：\"Item\"，被引用的表在文件@item.xlsx"},
      // Every referer value must be a key of the target's records, so that
      // no record starts with a nil field.
      {"a key that the target lacks",
       {{"a.xlsx", {referer("a", "item", {{"1", "1"}, {"2", "07"}})}}, {"item.xlsx", {keyed("item")}}},
       no_key + "在文件@a.xlsx的第6行第2列，值为：\"07\""},
      {"a target without records", {{"a.xlsx", {referer("a", "b", {{"1", "1"}})}}, {"b.xlsx", {referer("b", "a", {})}}},
       no_key + "在文件@a.xlsx的第5行第2列，值为：\"1\""},
      {"a key of its own table that it lacks", {{"a.xlsx", {referer("a", "a", {{"1", "1"}, {"2", "3"}})}}},
       no_key + "在文件@a.xlsx的第6行第2列，值为：\"3\""},
      {"the first missing key in walk order",
       {{"a.xlsx", {referer("a", "b", {{"1", "9"}})}}, {"b.xlsx", {referer("b", "a", {{"1", "8"}})}}},
       no_key + "在文件@a.xlsx的第5行第2列，值为：\"9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error error = runAfresh(c.books);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, at(c.message));
    // Checked after the walk: the table files are written, common.go is not.
    EXPECT_TRUE(test::fileExists(root + "def/a.go"));
    EXPECT_FALSE(test::fileExists(root + "def/common.go"));
  }
}

// The target may come later in the walk or lie in a subdirectory, so a table that has not been met
// yet is no reason to refuse the column. Circles of any length shown here must pass as well, a
// record that refers to itself included.
TEST_F(GoSafeRun, AcceptsRefererColumnsGoCompiles) {
  struct Case {
    const char* what;
    std::vector<Book> books;
  };
  const auto referer = [](std::string name, std::string target, std::vector<Cells> data) {
    return book(std::move(name), {"id", std::move(target)}, {"unique", "referer"}, std::move(data));
  };
  const Case cases[] = {
      {"a table of a later workbook", {{"a.xlsx", {referer("a", "item", {{"1", "1"}})}}, {"item.xlsx", {keyed("item")}}}},
      {"a table in a subdirectory", {{"a.xlsx", {referer("a", "item", {{"1", "1"}})}}, {"sub/item.xlsx", {keyed("item")}}}},
      // Records that refer to their own table, or around a circle of tables,
      // are linked at package initialisation.
      {"a table referring to itself", {{"a.xlsx", {referer("a", "a", {{"1", "2"}, {"2", "2"}})}}}},
      {"two tables whose records refer to each other",
       {{"a.xlsx", {referer("a", "b", {{"1", "1"}})}}, {"b.xlsx", {referer("b", "a", {{"1", "1"}})}}}},
      {"a circle of three tables",
       {{"a.xlsx", {referer("a", "b", {{"1", "1"}})}},
        {"b.xlsx", {referer("b", "c", {{"1", "1"}})}},
        {"c.xlsx", {referer("c", "a", {{"1", "1"}})}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error error = runAfresh(c.books);
    EXPECT_FALSE(error.has_value()) << error.value_or("");
    EXPECT_TRUE(test::fileExists(root + "def/common.go"));
    // The second half of the test: what the generator accepts must also satisfy go vet. Without a
    // Go toolchain only the generator's own verdict is tested.
    const test::GoRun vet = goVet();
    if (vet.ran) EXPECT_EQ(vet.status, 0) << vet.output;
  }
}

// ---- The Go declarations of json columns' row 4 ----

const char* const kRewards =
    "type Reward struct {\n\tId    int32 `json:\"id\"`\n\tCount int32 `json:\"count\"`\n}\n\n"
    "type Rewards_Json struct {\n\tsource string\n\titem   []*Reward\n}\n\n"
    "func (r Rewards_Json) Items() []*Reward { return r.item }";

// A main sheet `name` with a json column `rewards` of type text `type` and
// row 4 `text`, and one data row.
SheetSpec jsonBook(std::string name, std::string type = "json,Rewards_Json", std::string text = kRewards) {
  // The record has key 1 and one reward. `text` goes into row 4 of the second column, which is why
  // its declarations are reported at column 2. With the defaults the sheet declares all it needs,
  // so only one workbook of a run can use the default text: a second one declares Reward again.
  return book(std::move(name), {"id", "rewards"}, {"unique", std::move(type)}, {{"1", "[{\"id\":1,\"count\":2}]"}},
              {"", std::move(text)});
}

// Two sorts of checks show here. What a single cell can settle, such as its syntax or a
// predeclared name, stops the run before that workbook's table file is written. What needs the
// declarations of the whole run, such as undeclared types, receivers and types that contain
// themselves, is judged later, when a.go already exists.
TEST_F(GoSafeRun, RejectsJsonDeclarationsGoWouldRefuse) {
  struct Case {
    const char* what;
    std::vector<Book> books;
    std::string message;
    // In one case it is false for another reason: the workbooks there are item.xlsx and shop.xlsx,
    // so there is no a.go to write.
    bool a_written;  // a.xlsx's table file: it stays when a later check fails
  };
  // Like the other openings below, this is completed by each case with the position and the names.
  // A syntax message also gives the line within the cell.
  const std::string syntax = "json字段第四行的Go声明格式不正确，";
  const std::string twice = "json字段第四行声明的名称重复，所有表文件同属一个包，名称必须唯一，";
  const std::string undeclared_type = "json字段的类型在所有表文件中都没有声明，或它的包没有导入，请在某个json字段的第四行声明它，";
  const std::string undeclared_use = "json字段第四行声明的类型用到的类型在所有表文件中都没有声明，或它的包没有导入，";
  const std::string predeclared = "json字段第四行声明的名称是Go的预声明标识符，生成的代码要用到它，";
  const std::string method_clash = "json字段第四行声明的方法与接收者类型的字段或方法同名，";
  const std::string bad_receiver =
      "json字段第四行声明的方法的接收者必须是表文件中声明的类型，且不是指针、接口、别名或泛型类型，";
  const std::string not_a_type = "json字段的类型或第四行声明的类型用到的名称不是类型，而是函数、变量或常量，";
  // This opening names []*Reward outright, which fits because the cases that use it have the type
  // Rewards_Json. Another type name would need its own element type here.
  const std::string fields = "主表json字段的类型必须在某个json字段的第四行声明为结构体，并含有字段source string与item []*Reward，";
  const std::string recursive = "json字段第四行声明的类型不经过指针、切片或映射包含了它自己，";
  const std::string lock = "json字段第四行声明的类型不经过指针包含了锁（sync包的类型或指针有Lock方法的类型），生成的代码复制记录，go vet不接受，";
  const Case cases[] = {
      // The five sets that a designer writes in minutes.
      {"two workbooks both declare Reward", {{"a.xlsx", {jsonBook("a")}}, {"b.xlsx", {jsonBook("b")}}},
       twice + "在文件@b.xlsx第1张表第2列，名称为：\"Reward\"，文件@a.xlsx第1张表第2列的第四行已声明", true},
      {"the type row names a type that row 4 does not declare",
       {{"a.xlsx",
         {jsonBook("a", "json,Effects",
                   "type Effect struct{ Id int32 }\ntype Effects_Json struct {\n\tsource string\n\titem []*Effect\n}")}}},
       undeclared_type + "在文件@a.xlsx第1张表第2列，类型为：\"Effects\"，没有声明的是：\"Effects\"", true},
      {"row 4 declares the json type but not its element type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Rewards_Json struct {\n\tsource string\n\titem []*Reward\n}")}}},
       "主表json字段的元素类型（类型名去掉末尾6个字节）在所有表文件中都没有声明，请在某个json字段的第四行声明它，"
       "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"，元素类型为：\"Reward\"",
       true},
      {"row 4 declares a record type that another workbook generates",
       {{"item.xlsx", {keyed("item")}},
        {"shop.xlsx", {jsonBook("shop", "json,Rewards_Json", std::string(kRewards) + "\ntype Item struct{ Id int32 }")}}},
       "json字段第四行声明的名称与生成的Go名称重复，在文件@shop.xlsx第1张表第2列，名称为：\"Item\"，"
       "文件@item.xlsx第1张表生成了这个名称",
       false},
      {"row 4 misses a closing brace",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json",
                             "type Reward struct {\n\tId int32\n\ntype Rewards_Json struct {\n\tsource string\n\titem []*Reward\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第7行：缺少\"}\"，与第1行的\"{\"对应", false},
      // More of the same kind.
      {"the record type generated after the row 4 that declares it",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype Item struct{ Id int32 }")}},
        {"item.xlsx", {keyed("item")}}},
       "生成的Go名称与json字段第四行声明的名称重复，在文件@item.xlsx第1张表，名称为：\"Item\"，"
       "文件@a.xlsx第1张表第2列的第四行已声明",
       true},
      {"a name the generator declares for the same workbook",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc GetA() {}")}}},
       "json字段第四行声明的名称与生成的Go名称重复，在文件@a.xlsx第1张表第2列，名称为：\"GetA\"，"
       "文件@a.xlsx第1张表生成了这个名称",
       false},
      {"two json columns of one workbook declare the shared type",
       {{"a.xlsx", {book("a", {"id", "r1", "r2"}, {"unique", "json,Rewards_Json", "json,Rewards_Json"}, {}, {"", kRewards, kRewards})}}},
       twice + "在文件@a.xlsx第1张表第3列，名称为：\"Reward\"，文件@a.xlsx第1张表第2列的第四行已声明", false},
      {"a name declared twice in one cell",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nconst (\n\tMax = 1\n\tMax = 2\n)")}}},
       twice + "在文件@a.xlsx第1张表第2列，名称为：\"Max\"，文件@a.xlsx第1张表第2列的第四行已声明", false},
      {"a name of common.go",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype HttpConfig struct{}")}}},
       "json字段第四行声明的名称与common.go中的名称或导入的包名重复，在文件@a.xlsx第1张表第2列，名称为：\"HttpConfig\"",
       false},
      {"an imported package's name",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nvar strings = 1")}}},
       "json字段第四行声明的名称与common.go中的名称或导入的包名重复，在文件@a.xlsx第1张表第2列，名称为：\"strings\"",
       false},
      {"a package clause",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "package def\n\n" + std::string(kRewards))}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第1行：只能写type、func、var与const声明，不能写\"package\"", false},
      {"an import",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "import \"time\"\n" + std::string(kRewards))}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第1行：只能写type、func、var与const声明，不能写\"import\"", false},
      {"a note instead of declarations in an unnamed column",
       {{"a.xlsx", {book("a", {"id", "__"}, {"unique", "json,X_Json"}, {}, {"", "奖励的说明"})}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第1行：只能写type、func、var与const声明，不能写\"奖励的说明\"", false},
      {"a referenced sheet's json type that is no Go type",
       {{"a.xlsx", {table("a"), book("bag", {"id", "items"}, {"int", "json,[]"})}}},
       "json字段的类型不是正确的Go类型，在文件@a.xlsx第2张表第2列，类型为：\"[]\"", false},
      {"a referenced sheet's json type of undeclared elements",
       {{"a.xlsx", {table("a"), book("bag", {"id", "items"}, {"int", "json,map[string]*Gift"})}}},
       undeclared_type + "在文件@a.xlsx第2张表第2列，类型为：\"map[string]*Gift\"，没有声明的是：\"Gift\"", true},
      {"a field type of a package the table file does not import",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype Stamp struct{ At time.Time }")}}},
       undeclared_use + "在文件@a.xlsx第1张表第2列，类型为：\"Stamp\"，没有声明的是：\"time.Time\"", true},
      {"the json package where the main sheet decodes nothing",
       {{"a.xlsx", {table("a"), book("bag", {"id", "items"}, {"int", "json,Raw"}, {}, {"", "type Raw = json.RawMessage"})}}},
       undeclared_use + "在文件@a.xlsx第2张表第2列，类型为：\"Raw\"，没有声明的是：\"json.RawMessage\"", true},
      {"a method whose receiver type was renamed",
       {{"a.xlsx",
         {jsonBook("a", "json,Gifts_Json",
                   "type Gift struct{ Id int32 }\ntype Gifts_Json struct {\n\tsource string\n\titem []*Gift\n}\n"
                   "func (r Rewards_Json) Items() []*Gift { return r.item }")}}},
       "json字段第四行声明的方法的接收者类型在所有表文件中都没有声明，在文件@a.xlsx第1张表第2列，方法为：\"Items\"，"
       "接收者类型为：\"Rewards_Json\"",
       true},
      {"the first undeclared type in walk order",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Rewards_Json struct {\n\tsource string\n\titem []*Reward\n}")}},
        {"b.xlsx", {jsonBook("b", "json,Effects", "")}}},
       "主表json字段的元素类型（类型名去掉末尾6个字节）在所有表文件中都没有声明，请在某个json字段的第四行声明它，"
       "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"，元素类型为：\"Reward\"",
       true},
      // Go's own names, which the generated code uses.
      {"a type named string", {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype string struct{}")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"string\"", false},
      {"a type named int32", {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype int32 int64")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"int32\"", false},
      {"a variable named len", {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nvar len = 3")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"len\"", false},
      {"a constant named true", {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nconst true = false")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"true\"", false},
      {"a function named append", {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc append() {}")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"append\"", false},
      {"nil, iota, any and comparable in one block",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nvar (\n\tnil = 0\n\tiota = 1\n)\ntype any int\ntype comparable int")}}},
       predeclared + "在文件@a.xlsx第1张表第2列，名称为：\"nil\"", false},
      // An element type that a local variable of the loader or the hot
      // function would hide.
      {"an element type named like the hot function's record variable",
       {{"a.xlsx", {jsonBook("a", "json,vals_Json", "type val struct{}\ntype vals_Json struct {\n\tsource string\n\titem []*val\n}")}}},
       "主表json字段的元素类型与生成的函数中的局部变量同名，在文件@a.xlsx第1张表第2列，类型名为：\"vals_Json\"，元素类型为：\"val\"", true},
      {"an element type named like the loader's record",
       {{"a.xlsx", {jsonBook("a", "json,itms_Json", "type itm struct{}\ntype itms_Json struct {\n\tsource string\n\titem []*itm\n}")}}},
       "主表json字段的元素类型与生成的函数中的局部变量同名，在文件@a.xlsx第1张表第2列，类型名为：\"itms_Json\"，元素类型为：\"itm\"", true},
      // Methods that Go refuses on their receiver.
      {"a method named like a field of the record type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (a *A) Rewards() int { return 1 }")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"Rewards\"，接收者类型为：\"A\"", true},
      {"a method named like a generated getter",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (a A) getRewards() int { return 1 }")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"getRewards\"，接收者类型为：\"A\"", true},
      {"a method of the version record named like its field",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (v AVersion) md5() {}")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"md5\"，接收者类型为：\"AVersion\"", true},
      {"a method of the class record named like its embedded field",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (c *AClass) AVersion() {}")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"AVersion\"，接收者类型为：\"AClass\"", true},
      {"a method of the class record that hides the version's field",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (c AClass) md5() {}")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"md5\"，接收者类型为：\"AClass\"", true},
      {"a method named like a field of row 4's type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (r Rewards_Json) source() {}")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"source\"，接收者类型为：\"Rewards_Json\"", true},
      {"a method declared again by another workbook",
       {{"a.xlsx", {jsonBook("a")}}, {"b.xlsx", {jsonBook("b", "json,Rewards_Json", "func (r *Rewards_Json) Items() {}")}}},
       method_clash + "在文件@b.xlsx第1张表第2列，方法为：\"Items\"，接收者类型为：\"Rewards_Json\"", true},
      {"a method of a type defined from the record type, named like its field",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype B A\nfunc (b B) Id() {}")}}},
       method_clash + "在文件@a.xlsx第1张表第2列，方法为：\"Id\"，接收者类型为：\"B\"", true},
      {"a method of a generated function",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (x AInstance) M() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"M\"，接收者类型为：\"AInstance\"", true},
      {"a method of a pointer type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype P *Reward\nfunc (p P) M() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"M\"，接收者类型为：\"P\"", true},
      {"a method of an interface",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype I interface{ M() }\nfunc (i I) N() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"N\"，接收者类型为：\"I\"", true},
      {"a method of a type defined from error",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype E error\nfunc (e E) N() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"N\"，接收者类型为：\"E\"", true},
      {"a method of an alias",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype R = Reward\nfunc (r R) N() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"N\"，接收者类型为：\"R\"", true},
      {"a method of common.go's record",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (u Update) N() {}")}}},
       bad_receiver + "在文件@a.xlsx第1张表第2列，方法为：\"N\"，接收者类型为：\"Update\"", true},
      {"a method of a predeclared type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\nfunc (s string) N() {}")}}},
       "json字段第四行声明的方法的接收者类型在所有表文件中都没有声明，在文件@a.xlsx第1张表第2列，方法为：\"N\"，"
       "接收者类型为：\"string\"", true},
      // A name used as a type that is none.
      {"the json type is a function",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Reward struct{}\nfunc Rewards_Json() {}")}}},
       not_a_type + "在文件@a.xlsx第1张表第2列，类型为：\"Rewards_Json\"，不是类型的是：\"Rewards_Json\"", true},
      {"the element type is a variable",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "var Reward = 1\ntype Rewards_Json struct {\n\tsource string\n\titem []int\n}")}}},
       not_a_type + "在文件@a.xlsx第1张表第2列，类型为：\"Rewards_Json\"，不是类型的是：\"Reward\"", true},
      {"a field of a generated function's name",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct{ g GetA }")}}},
       not_a_type + "在文件@a.xlsx第1张表第2列，类型为：\"X\"，不是类型的是：\"GetA\"", true},
      // The fields that the generated code fills.
      {"a json type without item",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Reward struct{}\ntype Rewards_Json struct{ source string }")}}},
       fields + "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"", true},
      {"a json type whose item holds values",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Reward struct{}\ntype Rewards_Json struct{ source string; item []Reward }")}}},
       fields + "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"", true},
      {"a json type that is a list",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Reward struct{}\ntype Rewards_Json []*Reward")}}},
       fields + "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"", true},
      {"a generic json type",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Reward struct{}\ntype Rewards_Json[T any] struct{ source string; item []*Reward; x T }")}}},
       fields + "在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"", true},
      // Types that hold themselves.
      {"a struct that holds itself",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype Node struct{ next Node }")}}},
       recursive + "在文件@a.xlsx第1张表第2列，类型为：\"Node\"", true},
      {"an array of itself",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype Ring [2]Ring")}}},
       recursive + "在文件@a.xlsx第1张表第2列，类型为：\"Ring\"", true},
      {"two types defined from each other",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype C D\ntype D struct{ c C }")}}},
       recursive + "在文件@a.xlsx第1张表第2列，类型为：\"C\"", true},
      {"a json type that holds its record",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json",
                             "type Reward struct{}\ntype Rewards_Json struct {\n\tsource string\n\titem []*Reward\n\towner A\n}")}}},
       recursive + "在文件@a.xlsx第1张表第2列，类型为：\"Rewards_Json\"", true},
      {"a json type that holds a mutex",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json",
                             "type Reward struct{}\ntype Rewards_Json struct {\n\tsource string\n\titem []*Reward\n\tmu sync.Mutex\n}")}}},
       lock + "在文件@a.xlsx第1张表第2列，类型为：\"Rewards_Json\"", true},
      {"a type that holds a type locked through its pointer",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) +
                             "\ntype L struct{}\nfunc (l *L) Lock() {}\nfunc (l *L) Unlock() {}\ntype H struct{ l [1]L }")}}},
       lock + "在文件@a.xlsx第1张表第2列，类型为：\"L\"", true},
      // Tags that go vet refuses.
      {"a tag value without quotes",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct {\n\tId int32 `json:id`\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第13行：结构体字段的标签格式不正确，应为key:\"value\"，以一个空格分隔：\"`json:id`\"", false},
      {"two tag pairs without a blank",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct {\n\tId int32 `json:\"id\",xml:\"id\"`\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第13行：结构体字段的标签格式不正确，应为key:\"value\"，以一个空格分隔：\"`json:\"id\",xml:\"id\"`\"", false},
      {"a json tag on a field that is not exported",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct {\n\tid int32 `json:\",omitempty\"`\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第13行：字段\"id\"没有导出（不以大写字母开头），不能有json标签", false},
      {"one json name on two fields",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct {\n\tA int32 `json:\"id\"`\n\tB int32 `json:\"id,omitempty\"`\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第14行：json标签的名称\"id\"在结构体中重复", false},
      // The names of the compact form of a large table.
      {"the reader of the compact form",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype compactRows struct{}")}}},
       "json字段第四行声明的名称与common.go中的名称或导入的包名重复，在文件@a.xlsx第1张表第2列，名称为：\"compactRows\"", true},
      {"the decode function of a table",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards))}},
        {"b.xlsx", {jsonBook("b", "json,Rewards_Json", "const A_text = 1")}}},
       "json字段第四行声明的名称与生成的Go名称重复，在文件@b.xlsx第1张表第2列，名称为：\"A_text\"，"
       "文件@a.xlsx第1张表生成了这个名称", true},
      {"a struct with a field twice",
       {{"a.xlsx", {jsonBook("a", "json,Rewards_Json", std::string(kRewards) + "\ntype X struct {\n\tId int32\n\tName, Id string\n}")}}},
       syntax + "在文件@a.xlsx第1张表第2列，单元格第14行：结构体的字段名称重复：\"Id\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error error = runAfresh(c.books);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, at(c.message));
    // Compared as a value, so a table file that should not be there fails the case just as a
    // missing one does.
    EXPECT_EQ(test::fileExists(root + "def/a.go"), c.a_written);
    // common.go must be absent whichever of the checks stops the run, also when table files have
    // been written already.
    EXPECT_FALSE(test::fileExists(root + "def/common.go"));
  }
}

// A run returns one error, the first. jsonTypeErrors gives all of them from the same context, so
// this test holds the context itself instead of calling `run`, which drops its own.
TEST_F(GoSafeRun, ListsEveryUndeclaredJsonTypeInWalkOrder) {
  const std::vector<Book> books = {
      {"a.xlsx", {jsonBook("a", "json,Rewards_Json", "type Rewards_Json struct {\n\tsource string\n\titem []*Reward\n}")}},
      {"b.xlsx", {jsonBook("b", "json,Effects", ""), book("bag", {"id", "gift"}, {"int", "json,*Gift"})}},
  };
  // The books lie directly in root, which SetUp has made, so no directory has to be created first.
  for (const Book& b : books) test::writeWorkbook(root + b.file, b.sheets);
  RunContext ctx;
  // Has to come before the list is read: the run fills the context from which jsonTypeErrors
  // works. The error returned is the first entry of that list.
  ASSERT_EQ(runGeneration(ctx, root), at("主表json字段的元素类型（类型名去掉末尾6个字节）在所有表文件中都没有声明，"
                                         "请在某个json字段的第四行声明它，在文件@a.xlsx第1张表第2列，类型名为："
                                         "\"Rewards_Json\"，元素类型为：\"Reward\""));
  std::vector<std::string> shown;
  for (const table::RunError& error : table::jsonTypeErrors(ctx)) {
    // Drops the explanation and keeps the text from the position on. The explanations contain 在所有
    // and 在某个 but not 在文件, so the first hit is where the position starts. A message without a
    // position would make substr throw.
    shown.push_back(error.text.substr(error.text.find("在文件")));
  }
  // One missing type can give two entries: Reward is missed as the element type of Rewards_Json
  // and as a type that its declaration uses. Effects gives two as well, one for its own name and
  // one for E, which is what its 7 bytes leave without the last 6. The gift column stands on a
  // referenced sheet, where no element type is derived, so it gives one entry.
  const std::vector<std::string> expected = {
      at("在文件@a.xlsx第1张表第2列，类型名为：\"Rewards_Json\"，元素类型为：\"Reward\""),
      // The same name used by a declaration of row 4: its own line.
      at("在文件@a.xlsx第1张表第2列，类型为：\"Rewards_Json\"，没有声明的是：\"Reward\""),
      at("在文件@b.xlsx第1张表第2列，类型为：\"Effects\"，没有声明的是：\"Effects\""),
      at("在文件@b.xlsx第1张表第2列，类型名为：\"Effects\"，元素类型为：\"E\""),
      at("在文件@b.xlsx第2张表第2列，类型为：\"*Gift\"，没有声明的是：\"Gift\""),
  };
  EXPECT_EQ(shown, expected);
}

// Declarations that one workbook's row 4 makes serve the json columns of
// every workbook, and whatever the check lets through Go builds.
TEST_F(GoSafeRun, AcceptsJsonDeclarationsGoCompiles) {
  // Holds brackets in places where they must not be counted: a brace in a line comment, in a
  // string, in a raw string and in a rune, and a closing parenthesis in a block comment. It also
  // gives a method to Hero, a type that the generated code declares, and uses the packages json
  // and fmt without importing them, as row 4 can hold no import.
  const std::string kGeneric =
      "type Pair[K comparable, V any] struct {\n\tkey K\n\tval V\n}\n"
      "type Gift struct {\n\tName string `json:\"name\"`\n\tRaw  json.RawMessage `json:\"raw\"`\n\tTag  Pair[string, *Reward]\n}\n"
      "type Gifts_Json struct {\n\tsource string\n\titem []*Gift\n}\n"
      "const (\n\tGiftMax = iota + 1 // { not a brace\n\tGiftMin\n)\n"
      "var giftNames = map[string]int{\"}\": 1, `{`: '}'}\n"
      "/* a comment with ) */\n"
      "func (h *Hero) Label() string { return fmt.Sprint(h.Id) }";
  // Four workbooks make one package. Names that differ in case do not clash, so the method Md5 may
  // stand beside the field md5. The json name "-" may repeat, and a field that is not exported may
  // have it, because it leaves the field out of the JSON.
  const std::vector<Book> books = {
      {"hero.xlsx",
       {book("hero", {"id", "rewards", "gifts", "bag"}, {"unique", "json,Rewards_Json", "json,Gifts_Json", "sheet"},
             {{"1", "[{\"id\":1}]", "[{\"name\":\"rose\"}]", "-"}}, {"", kRewards, kGeneric, "2"}),
        book("bag", {"id", "items", "extra"}, {"int", "json,[]Reward", "json,map[string]*Gift"})}},
      // Its row 4 is empty: the types come from hero.xlsx.
      {"item.xlsx", {jsonBook("item", "json,Rewards_Json", " ")}},
      {"shop.xlsx", {book("shop", {"id", "__"}, {"unique", "json,Unused_Json"}, {{"1", ""}}, {"", "type Coupon []*Gift"})}},
      // Several init functions, blank names, types that hold themselves
      // behind pointers, slices and maps, methods on generated record types
      // and on a type defined from one (which has the fields, not the
      // getters).
      {"more.xlsx",
       {jsonBook("more", "json,Rewards_Json",
                 "func init() {}\nfunc init() {}\nvar _ = 1\nconst _ = 2\n"
                 "type Node struct {\n\tnext *Node\n\tkids []Node\n\tby map[string]Node\n\tf func() Node\n}\n"
                 "type HeroCopy Hero\nfunc (h HeroCopy) getRewards() int { return 1 }\n"
                 "func (h *Hero) Title() string { return \"\" }\n"
                 "func (v MoreVersion) Md5() string { return v.md5 }\n"
                 "func (c *MoreClass) Version() string { return c.md5 }\n"
                 "type Level int32\nfunc (l Level) Up() Level { return l + 1 }\n"
                 "func (r *Reward) Total() int32 { return r.Count }\n"
                 "type Pairs[T any] struct{ list []T }\nfunc (p Pairs[T]) Len() int { return len(p.list) }\n"
                 "type Guarded struct{ mu *sync.Mutex }\n"
                 "type Tagged struct {\n\tA int32 `json:\"a,omitempty\" xml:\"a,attr\"`\n\tB int32 `json:\"-\"`\n"
                 "\tC int32 `json:\"-\"`\n\td int32 `json:\"-\"`\n\tE int32 `xml:\"a\" other:\"x y\"`\n\tF int32 \"json:\\\"f\\\"\"\n}")}},
  };
  Error error = runAfresh(books);
  ASSERT_FALSE(error.has_value()) << *error;
  // Acceptance by the generator alone would not show that it let nothing through by mistake, so go
  // vet has to pass on the same files.
  const test::GoRun vet = goVet();
  if (vet.ran) EXPECT_EQ(vet.status, 0) << vet.output;
}

// Const columns with the same name share one block of constants, so their definitions must agree.
// Layout does not count: the second cell has a tab, trailing blanks, an empty line and an indent,
// and it lacks the `filter` line, yet it matches the first.
TEST_F(GoSafeRun, AcceptsConstColumnsThatShareTheirDefinitions) {
  const std::vector<Book> books = {
      {"a.xlsx", {book("a", {"id", "kind"}, {"unique", "const"}, {{"1", "2"}}, {"", "sword = 1\nshield = 2 // 盾\nfilter"})}},
      {"b.xlsx", {book("b", {"id", "kind"}, {"unique", "const"}, {{"1", "1"}}, {"", "\tsword = 1 \n\n  shield = 2 // 盾"})}},
  };
  Error error = runAfresh(books);
  ASSERT_FALSE(error.has_value()) << *error;
  // The search covers the whole line: the field's name in front of the styled constant, the value,
  // the comment taken over from the cell, and the CRLF line end.
  EXPECT_NE(test::readText(root + "def/a.go").find("\tKind_Shield = 2 // 盾\r\n"), std::string::npos);
  // The block stands in the first workbook's table file. Written here again, it would declare each
  // constant twice in the package.
  EXPECT_EQ(test::readText(root + "def/b.go").find("const ("), std::string::npos);
  const test::GoRun vet = goVet();
  if (vet.ran) EXPECT_EQ(vet.status, 0) << vet.output;
}

// ---- The name lists against the generated text ----

// Package-level names declared by Go source text: func, type and var
// declarations at the start of a line (the hot function's starts after a
// tab), the names of a var block and the constants of const blocks.
Names declaredIn(const std::string& text) {
  // Works line by line and is no Go parser, so it depends on the layout of the generated text: a
  // declaration starts its line, and the ")" of a block stands alone on its own.
  Names names;
  std::string block;  // "var" or "const" inside a block
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed ends where the text ends.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Generated lines end with CRLF. With the carriage return left on, neither "var (" nor ")"
    // would match, and no block would be recognised.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!block.empty()) {
      if (line == ")") {
        block.clear();
      } else {
        size_t first = line.find_first_not_of(" \t");
        // Inside a block each line gives its leading name: `Kind_Shield = 2 // 盾` gives
        // Kind_Shield. Lines with blanks only give none.
        if (first != std::string::npos) names.emplace_back(leadingGoIdentifier(line.substr(first)));
      }
      continue;
    }
    if (line == "var (" || line == "const (") {
      block = line;
      continue;
    }
    for (const char* keyword : {"func ", "type ", "var ", "\tfunc "}) {
      // A method starts with "func (" and declares no package-level name, so it is left out.
      if (!line.starts_with(keyword) || line.starts_with("func (")) continue;
      std::string name(leadingGoIdentifier(line.substr(std::string_view(keyword).size())));
      // Go lets a package hold several init functions and blank names. They clash with nothing and
      // have no place in a list of names that must be unique.
      if (name != "init" && name != "_") names.push_back(name);
    }
  }
  // Sorted, so that it can be compared with a list in another order. Repeats are kept: a name that
  // the text declares twice shows up as a mismatch against a list that has it once.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(GoSafeRun, TopLevelNamesAreThoseOfTheTableFile) {
  // Filters (one on a const column with two filter lines), a unique column,
  // constants, a sheet column, a notes sheet and a referenced sheet with a
  // filter mark of its own.
  Book item{"item.xlsx",
            {book("item", {"id", "kind", "level", "bonus"}, {"unique", "const", "int", "sheet"},
                  {{"1", "1", "2", "-"}}, {"", "weapon = 1\nfilter\narmor_set = 2 // body\nfilter", "filter", "3"}),
             SheetSpec{"注释页", {{"说明"}}}, book("bonus", {"id", "hp"}, {"int", "int"}, {}, {"", "filter"})}};
  // This run only produces def/item.go. Since `run` does not hand out its schema, the code below
  // opens the same workbook again and builds one for topLevelNames.
  ASSERT_FALSE(run({item}).has_value());

  xlsx::Workbook workbook;
  ASSERT_FALSE(xlsx::openWorkbook(root + item.file, workbook).has_value());
  ConstFields const_fields;
  WorkbookSchema schema;
  ASSERT_FALSE(headerPass(root + item.file, workbook, const_fields, schema).has_value());
  Names listed;
  for (const table::TopLevelName& name : table::topLevelNames(schema)) listed.push_back(name.name);
  std::sort(listed.begin(), listed.end());

  // Equality matters in both directions. A name that is written but not listed would let a clash
  // through to the Go compiler, and a name that is listed but not written would refuse workbooks
  // without need.
  EXPECT_EQ(listed, declaredIn(test::readText(root + "def/item.go")));
  // armor_set under kind has to appear in its styled form. The next line covers the filter mark on
  // the referenced sheet: an index for it would be named f, Hp, Bonus, and there must be none.
  EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), "Kind_ArmorSet"));
  EXPECT_FALSE(std::binary_search(listed.begin(), listed.end(), "fHpBonus"));
}

// The package names that Go source text imports: the last element of each
// path of its import list.
Names importedIn(const std::string& text) {
  Names names;
  // Without an import list `start` is npos, and so are `end` and the first quote. The loop is then
  // not entered, and the result is empty.
  const size_t start = text.find("import (");
  const size_t end = text.find(")", start);
  // q stands on a path's opening quote. The body moves it to the closing one, so the step to the
  // next quote lands on the following path. A quote behind the list's ")" ends the loop.
  for (size_t q = text.find('"', start); q < end; q = text.find('"', q + 1)) {
    const size_t close = text.find('"', q + 1);
    const std::string path = text.substr(q + 1, close - q - 1);
    // For a path without a slash rfind gives npos, and npos + 1 is 0, so "fmt" stays whole, while
    // "encoding/json" gives json.
    names.push_back(path.substr(path.rfind('/') + 1));
    q = close;
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(GoSafeRun, ImportedPackageNamesAreThoseOfTheGeneratedFiles) {
  // The first workbook decodes a json column and the second has none, which gives both import
  // lists that a table file can have here.
  ASSERT_FALSE(run({{"a.xlsx", {jsonBook("a")}}, {"b.xlsx", {table("b")}}}).has_value());
  const Names with_json = importedIn(test::readText(root + "def/a.go"));
  const Names without_json = importedIn(test::readText(root + "def/b.go"));
  // The expected list is the union of what common.go and the table file with the json column
  // import.
  Names all = importedIn(test::readText(root + "def/common.go"));
  all.insert(all.end(), with_json.begin(), with_json.end());
  std::sort(all.begin(), all.end());
  // std::unique drops only equal neighbours, so the sort above has to come first.
  all.erase(std::unique(all.begin(), all.end()), all.end());
  Names listed(table::importedPackageNames().begin(), table::importedPackageNames().end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, all);
  // For each package the predicate must say exactly whether the table file imports it, with and
  // without a decoded json column. binary_search can be used because importedIn returns its names
  // sorted.
  for (const std::string& name : listed) {
    EXPECT_EQ(table::importedByTableFile(name, true), std::binary_search(with_json.begin(), with_json.end(), name))
        << name;
    EXPECT_EQ(table::importedByTableFile(name, false),
              std::binary_search(without_json.begin(), without_json.end(), name))
        << name;
  }
}

// The local names that a body of generated text declares: the names
// before each := (after if, for or range), after var and type, and the
// parameters and results of its func line.
Names localsIn(const std::string& body) {
  // Finds names by patterns in the text: the first := of a line, and var or type where it opens a
  // line. It therefore depends on generated code that keeps to one declaring statement per line.
  Names names;
  // Takes the text in front of a := and splits it at commas. Whatever precedes the names, up to
  // and including an if or for, is cut first: `for _, v` leaves `_, v`, of which v is kept, since
  // the blank name hides nothing.
  const auto addList = [&](std::string list) {
    for (std::string_view keyword : {"if ", "for ", "} else if "}) {
      size_t at = list.rfind(keyword);
      if (at != std::string::npos) list = list.substr(at + keyword.size());
    }
    size_t start = 0;
    // With <= the part behind the last comma is read too, even when it is empty. The loop then
    // ends because `start` lies one past the size.
    while (start <= list.size()) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      std::string_view part = trimSet(std::string_view(list).substr(start, comma - start), " \t");
      if (!part.empty() && part != "_") names.emplace_back(part);
      start = comma + 1;
    }
  };
  for (const std::string& line : test::textLines(body)) {
    const size_t assign = line.find(":=");
    if (assign != std::string::npos) addList(line.substr(0, assign));
    for (std::string_view keyword : {"var ", "type "}) {
      const size_t at = line.find(keyword);
      // The keyword counts only as the first word of the line. The same letters further on, say in
      // a string or a comment, declare nothing.
      if (at != std::string::npos && line.find_first_not_of(" \t") == at) {
        names.emplace_back(leadingGoIdentifier(line.substr(at + keyword.size())));
      }
    }
  }
  // The func line has no := and is not searched, so its parameter and its result are added by
  // hand.
  names.push_back("file");  // LoadX(file string) (msg string)
  names.push_back("msg");
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The text of the generated function that starts with `head`, up to the
// first line that closes it at the head's indentation.
std::string functionText(const std::string& file, const std::string& head, const std::string& end) {
  const size_t start = file.find(head);
  // A function that is not found gives an empty text, which the caller turns into a failure.
  if (start == std::string::npos) return {};
  // `end` has to carry the line feed and the indentation: "\n}" closes a function at the left
  // margin and "\n\t}" one that is indented by a tab, while braces further in do not match. The
  // closing line is not part of the result.
  return file.substr(start, file.find(end, start) - start);
}

// The loader and the hot function name a json column's element type in
// their bodies; every local name they declare is one that an element type
// may not have. A table with every column kind that adds locals: a
// decoded json column, a sheet column, a referer to itself, a filter.
TEST_F(GoSafeRun, GeneratedLocalsAreThoseThatHideAnElementType) {
  // The columns behind id, in turn: a json type with the element type Reward, a sheet column for
  // sheet 2, a referer column named after its own table, whose value 1 is the record's own key,
  // and an int column marked as a filter.
  Book hero{"hero.xlsx",
            {book("hero", {"id", "rewards", "talent", "hero", "level"}, {"unique", "json,Rewards_Json", "sheet", "referer", "int"},
                  {{"1", "[]", "5", "1", "2"}}, {"", kRewards, "2", "", "filter"}),
             book("talent", {"id", "hp"}, {"int", "int"}, {{"5", "3"}})}};
  ASSERT_FALSE(run({hero}).has_value());
  const std::string file = test::readText(root + "def/hero.go");
  const std::string loader = functionText(file, "func LoadHero(", "\n}");
  const std::string hot = functionText(file, "\tfunc Hero_hot(", "\n\t}");
  // With empty texts the loop below would find little more than the two names added by hand, and
  // it would pass without having tested anything.
  ASSERT_FALSE(loader.empty());
  ASSERT_FALSE(hot.empty());
  // Both bodies have to name the element type. If one of them stopped doing so, its locals could
  // no longer hide that type, and this test would guard the wrong thing.
  ASSERT_NE(loader.find("make([]*Reward, 0)"), std::string::npos);
  ASSERT_NE(hot.find("make([]*Reward, 0)"), std::string::npos);
  const Names locals = localsIn(loader + "\n" + hot);
  for (const std::string& name : locals) {
    // The hot function's decode variable is declared by the statement that
    // names the element type, so it does not hide it.
    if (name == "rewards_json") continue;
    // Checked in one direction only: isGeneratedLocalName may know further names that this table
    // does not bring out.
    EXPECT_TRUE(table::isGeneratedLocalName(name)) << name;
  }
  // Shows that the scan really picks names out of these bodies, and that the column referring to
  // its own table has left its trace in them.
  EXPECT_TRUE(std::binary_search(locals.begin(), locals.end(), "key3"));
  EXPECT_TRUE(std::binary_search(locals.begin(), locals.end(), "selfReferer"));
}

// A run without workbooks succeeds and still writes common.go. The list must equal its
// declarations exactly, so a declaration added to common.go has to be added to commonFileNames
// too. Otherwise a table with the same name would pass the generator and fail only in the Go
// compiler.
TEST_F(GoSafeRun, CommonFileNamesAreThoseOfTheCommonFile) {
  ASSERT_FALSE(run({}).has_value());
  Names listed(table::commonFileNames().begin(), table::commonFileNames().end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, declaredIn(test::readText(root + "def/common.go")));
}

}  // namespace
}  // namespace defgen
