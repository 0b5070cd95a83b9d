// The generated loader Load<N>: its exact text for two representative
// tables, the parts that vary with the schema, and a compile check of the
// text together with hand-written stand-ins for the rest of a table file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "emit/common/fixed_go.h"
#include "emit/table/loader.h"
#include "schema/type_text.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/golden.h"
#include "tests/unit/table_test_support.h"

namespace defgen {
namespace {

// A sheet as the header pass leaves it, from styled field names ("" for an
// unnamed column), type texts and, for sheet columns, referenced sheets.
SheetSchema sheetOf(std::string name, std::vector<std::string> fields, std::vector<std::string> types,
                    bool main = false) {
  SheetSchema sheet;
  sheet.name = std::move(name);
  for (size_t c = 0; c < fields.size(); ++c) {
    Column column;
    column.field = fields[c];
    column.type_text = types[c];
    if (column.named()) {
      column.base = *parseBaseType(baseType(column.type_text));
      column.bare_type = column.type_text == baseType(column.type_text);
      column.json_type = std::string(jsonTypeName(column.type_text));
      if (column.base == BaseType::Json) {
        const bool hot = column.json_type.find("_Json") != std::string::npos;
        column.json = !main ? JsonRole::SourceOnly : hot ? JsonRole::Decoded : JsonRole::Skipped;
      }
      if (column.base == BaseType::Unique && sheet.unique_column == 0) sheet.unique_column = int32_t(c + 1);
    }
    sheet.columns.push_back(column);
  }
  return sheet;
}

WorkbookSchema schemaOf(std::vector<SheetSchema> sheets) {
  WorkbookSchema s;
  s.sheets = std::move(sheets);
  s.reference_slots = s.sheets[0].columns.size();
  return s;
}

// A table with every column type of the main sheet, a referenced sheet with
// every type a nested record can take, and a notes sheet after it.
WorkbookSchema itemSchema() {
  WorkbookSchema s = schemaOf(
      {sheetOf("Item", {"Id", "Name", "Kind", "Level", "Grade", "Price", "Usable", "Rewards", "Attr", ""},
               {"unique", "string", "const", "int,filter", "int", "float", "bool", "json,Rewards_Json", "sheet",
                "string"},
               true),
       sheetOf("Attr", {"Id", "Hp", "Crit", "Rate", "Desc", "", "Lv", "Extra"},
               {"int", "int", "bool", "float", "string", "int", "const", "json,Extra_Json"}),
       SheetSchema{true, "", {}, 0, {}}});
  s.sheets[0].columns[8].referenced_sheet = 2;
  return s;
}

// A list table (no unique column) with a referer column and a json column
// whose type name the hot function does not decode.
WorkbookSchema noticeSchema() {
  return schemaOf({sheetOf("Notice", {"Text", "Weight", "Shop", "Tags", "Rate"},
                           {"string", "int", "referer", "json,Tags", "float,filter"}, true)});
}

// A main sheet whose name row is empty.
WorkbookSchema bareSchema() { return schemaOf({sheetOf("Bare", {}, {}, true)}); }

// A main sheet whose columns are all unnamed: every row assigns `val`, and
// nothing reads it.
WorkbookSchema blankSchema() { return schemaOf({sheetOf("Blank", {"", ""}, {"int", "string"}, true)}); }

// String columns only, one of them named so that its field holds "rdx":
// nothing reads the row index.
WorkbookSchema wordSchema() { return schemaOf({sheetOf("Word", {"Id", "Wordx"}, {"string", "string"}, true)}); }

struct LoaderCase {
  const char* name;
  WorkbookSchema (*schema)();
  const char* B;
  const char* rebuild_calls;
  LoaderLocation location;
};

const LoaderCase kCases[] = {
    {"loader_item.go", itemSchema, "item.xlsx", "\tpreKindItem()\r\n\tpreLevelItem()\r\n",
     LoaderLocation::BesideExecutable},
    {"loader_notice_res.go", noticeSchema, "notice.xlsx", "", LoaderLocation::ResSubdirectory},
};

std::string loaderText(const WorkbookSchema& schema, std::string_view B, std::string_view rebuild_calls,
                       LoaderLocation location) {
  std::string out;
  table::writeLoader(out, schema, B, rebuild_calls, location);
  return out;
}

std::string loaderText(const LoaderCase& c) { return loaderText(c.schema(), c.B, c.rebuild_calls, c.location); }

TEST(LoaderText, MatchesGolden) {
  for (const LoaderCase& c : kCases) test::expectGolden(std::string("sections/") + c.name, loaderText(c));
}

size_t count(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The build variant decides the one path line before the middle block.
TEST(LoaderText, DefaultLocationLine) {
  const std::string beside = loaderText(noticeSchema(), "notice.xlsx", "", LoaderLocation::BesideExecutable);
  const std::string res = loaderText(noticeSchema(), "notice.xlsx", "", LoaderLocation::ResSubdirectory);
  EXPECT_EQ(count(beside, "\trst := filepath.Dir(pa)\n\tsf = rst + \"/\" + filepath.Base(sf)\n    if file"), 1u);
  EXPECT_EQ(count(res, "\trst := filepath.Dir(pa)\n\tsf = rst + \"/\" +\"res\"+\"/\" + filepath.Base(sf)\n    if file"),
            1u);
  EXPECT_EQ(count(beside, "\"res\""), 0u);
}

// Statements follow the base type and the generator's value rules: an empty
// int or const cell is 0; an empty cell of a bare bool or float column takes
// its default, while a suffixed one must hold a value; a unique cell is a key
// from 0 on that no earlier row has.
TEST(LoaderText, StatementsByBaseType) {
  struct Case {
    const char* type;
    const char* expected;
  } cases[] = {
      {"int", "\t\tval = rowText(row, 1)\r\n\t\tif itm.F, ok = cellInt(val); !ok {\r\n"},
      {"int,filter", "\t\tval = rowText(row, 1)\r\n\t\tif itm.F, ok = cellInt(val); !ok {\r\n"},
      {"const", "\t\tval = rowText(row, 1)\r\n\t\tif itm.F, ok = cellInt(val); !ok {\r\n"},
      {"unique", "\t\tif itm.F, ok = cellKey(val); !ok {\r\n"},
      {"unique", "\t\tif _, ok = cnf[itm.F]; ok {\r\n"},
      {"bool", "\t\tval = valueText(val, `f`)\r\n\t\tif itm.F, err = strconv.ParseBool(val); err != nil {\r\n"},
      {"bool,x", "\t\tval = rowText(row, 1)\r\n\t\tif itm.F, err = strconv.ParseBool(val); err != nil {\r\n"},
      {"float", "\t\tval = valueText(val, `0.0`)\r\n\t\tif itm.F, ok = cellFloat(val); !ok {\r\n"},
      {"float,filter", "\t\tval = rowText(row, 1)\r\n\t\tif itm.F, ok = cellFloat(val); !ok {\r\n"},
      {"string,filter", "\t\titm.F = val\r\n"},
      {"json,Gifts_Json", "\t\titm.F.source = val\r\n\t\tif lst := make([]*Gift, 0); "},
      {"json, Gifts_Json", "\t\titm.F.source = val\r\n\t\tif lst := make([]* Gift, 0); "},
      {"referer", "\t\tkey1, ok := decimalInt32(val)\r\n"},
      {"referer", "\t\titm.F, ok = cnfF[key1]\r\n"},
  };
  for (const Case& c : cases) {
    const WorkbookSchema s = schemaOf({sheetOf("Notice", {"Key", "F"}, {"string", c.type}, true)});
    const std::string text = loaderText(s, "t.xlsx", "", LoaderLocation::BesideExecutable);
    EXPECT_EQ(count(text, c.expected), 1u) << c.type << "\n" << text;
  }
}

// A referer to the table itself is linked once all new records are read, so
// that it points into them, not into the records being replaced.
TEST(LoaderText, RefererToItsOwnTableLinksTheNewRecords) {
  const WorkbookSchema s = schemaOf({sheetOf("Item", {"Id", "Item"}, {"unique", "referer"}, true)});
  const std::string text = loaderText(s, "item.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(text, "cnfItem["), 0u);
  EXPECT_EQ(count(text, "\t\treferers = append(referers, selfReferer{rdx + 5, 1 + 1, val, key1, func(r *Item) { itm.Item = r }})\r\n"), 1u);
  const size_t loop_end = text.find("\t\tcnf[itm.Id] = itm\r\n\t}\r\n");
  const size_t links = text.find("\tfor _, r := range referers {\r\n\t\tref, ok := cnf[r.key]\r\n");
  const size_t publish = text.find("\tmtxItem.Lock()\r\n");
  ASSERT_NE(loop_end, std::string::npos);
  EXPECT_LT(loop_end, links);
  EXPECT_LT(links, publish);
}

// Only a json column that the hot function decodes (its type name holds
// "_Json") is decoded; the source text is always kept.
TEST(LoaderText, JsonDecodedOnlyForHotTypes) {
  for (const char* type : {"json,Tags_List", "json,TagsJson"}) {
    const WorkbookSchema s = schemaOf({sheetOf("Notice", {"Key", "F"}, {"string", type}, true)});
    const std::string text = loaderText(s, "t.xlsx", "", LoaderLocation::BesideExecutable);
    EXPECT_EQ(count(text, "itm.F.source = val"), 1u) << type;
    EXPECT_EQ(count(text, "json."), 0u) << type;
  }
}

TEST(LoaderText, CollectionFollowsUniqueColumn) {
  const std::string map = loaderText(itemSchema(), "item.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(map, "\tcnf := make(map[int32]*Item)\r\n"), 1u);
  EXPECT_EQ(count(map, "\t\tcnf[itm.Id] = itm\r\n\t}\r\n"), 1u);
  const std::string list = loaderText(noticeSchema(), "notice.xlsx", "", LoaderLocation::BesideExecutable);
  // An empty list, not nil, like the compiled-in literal of a table whose rows are all skipped.
  EXPECT_EQ(count(list, "\r\n\tcnf := []*Notice{}\r\n"), 1u);
  EXPECT_EQ(count(list, "\t\tcnf = append(cnf, itm)\r\n\t}\r\n"), 1u);
}

// The filter rebuild calls run between publication and unlock, in their order.
TEST(LoaderText, PublicationRebuildsFilters) {
  const std::string text = loaderText(itemSchema(), "item.xlsx", "\tpreBItem()\r\n\tpreAItem()\r\n",
                                      LoaderLocation::BesideExecutable);
  const std::string tail =
      "\tmtxItem.Lock()\r\n\tcnfItem = cnf\r\n\tpreBItem()\r\n\tpreAItem()\r\n\tmtxItem.Unlock()\r\n"
      "\treturn ``\r\n}\r\n\r\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The header rows of the main sheet and of each sheet that a sheet column
// reads are checked against the generated ones, each sheet at its place.
TEST(LoaderText, HeaderChecks) {
  const std::string text = loaderText(itemSchema(), "item.xlsx", "", LoaderLocation::BesideExecutable);
  const std::string main_check =
      "\tif msg := checkHeader(f, sf, 1, []string{`Id`, `Name`, `Kind`, `Level`, `Grade`, `Price`, `Usable`, "
      "`Rewards`, `Attr`, ``}, []string{`unique`, `string`, `const`, `int,filter`, `int`, `float`, `bool`, "
      "`json,Rewards_Json`, `sheet`, ``}); msg != `` {\r\n";
  const std::string sheet_check = "\tif msg := checkSheet(f, sf, 2, 9, `Attr`); msg != `` {\r\n";
  const std::string attr_check = "\tif msg := checkHeader(f, sf, 2, []string{`Id`, `Hp`, ";
  ASSERT_EQ(count(text, main_check), 1u) << text;
  ASSERT_EQ(count(text, sheet_check), 1u);
  ASSERT_EQ(count(text, attr_check), 1u);
  EXPECT_LT(text.find(main_check), text.find(sheet_check));
  EXPECT_LT(text.find(sheet_check), text.find(attr_check));
  EXPECT_LT(text.find(attr_check), text.find("\tfor rdx, row := range"));
  // The sheet number in messages is the one written in the parameter row;
  // one val line per column of the referenced sheet, unnamed ones included,
  // up to the const column, which a reference cannot fill.
  EXPECT_EQ(count(text, "\t\t\trows := f.Sheets[2-1].Rows\r\n"), 1u);
  EXPECT_EQ(count(text, "\t\t\tval = rowText(nested, "), 7u);
  EXPECT_EQ(count(text, "`, sf, 2, ref, 6+1, val)\r\n\t\t}\r\n"), 1u) << "the block ends with the message";
  EXPECT_EQ(count(text, "itm.Attr = itm2"), 0u);
}

// Texts that a raw string cannot hold fall back to an interpreted literal.
TEST(LoaderText, WorkbookNameLiteral) {
  EXPECT_EQ(count(loaderText(noticeSchema(), "a`b.xlsx", "", LoaderLocation::BesideExecutable),
                  "\tsf := \"a`b.xlsx\"\n"),
            1u);
  EXPECT_EQ(count(loaderText(noticeSchema(), "notice.xlsx", "", LoaderLocation::BesideExecutable),
                  "\tsf := `notice.xlsx`\n"),
            1u);
}

TEST(LoaderText, MainSheetWithoutNamedColumnsStillCompiles) {
  const std::string text = loaderText(bareSchema(), "bare.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(text, "checkHeader(f, sf, 1, []string{}, []string{})"), 1u);
  const std::string blank = loaderText(blankSchema(), "blank.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(blank, "checkHeader(f, sf, 1, []string{``, ``}, []string{``, ``})"), 1u);
  EXPECT_EQ(count(blank, "\t\tval = rowText(row, 1)\r\n"), 1u);
}

// Only the checks of values name the row; without one, the row index is
// marked as read, whatever the field names hold.
TEST(LoaderText, RowIndexReadByValueChecksOnly) {
  const std::string word = loaderText(wordSchema(), "word.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(word, "\t\t_ = rdx\r\n"), 1u);
  EXPECT_EQ(count(word, "rdx+5"), 0u);
  const std::string blank = loaderText(blankSchema(), "blank.xlsx", "", LoaderLocation::BesideExecutable);
  EXPECT_EQ(count(blank, "\t\t_ = rdx\r\n"), 1u);
  for (const LoaderCase& c : kCases) EXPECT_EQ(count(loaderText(c), "\t\t_ = rdx\r\n"), 0u) << c.name;
}

// Declarations that the rest of a table file and the common file provide.
constexpr std::string_view kStandIns =
    "package def\n"
    "\n"
    "import (\n"
    "\t\"sync\"\n"
    "\n"
    "\t\"github.com/tealeg/xlsx\"\n"
    ")\n"
    "\n"
    "type Reward struct{ Id, Count int32 }\n"
    "type Rewards_Json struct {\n"
    "\tsource string\n"
    "\titem   []*Reward\n"
    "}\n"
    "type Extra_Json struct{ source string }\n"
    "type Attr struct {\n"
    "\tId, Hp int32\n"
    "\tCrit   bool\n"
    "\tRate   float32\n"
    "\tDesc   string\n"
    "\tLv     int32\n"
    "\tExtra  Extra_Json\n"
    "}\n"
    "type Item struct {\n"
    "\tId, Kind, Level, Grade int32\n"
    "\tName                   string\n"
    "\tPrice                  float32\n"
    "\tUsable                 bool\n"
    "\tRewards                Rewards_Json\n"
    "\tAttr                   *Attr\n"
    "}\n"
    "type Tags struct{ source string }\n"
    "type Shop struct{ Id int32 }\n"
    "type Notice struct {\n"
    "\tText   string\n"
    "\tWeight int32\n"
    "\tShop   *Shop\n"
    "\tTags   Tags\n"
    "\tRate   float32\n"
    "}\n"
    "type Word struct{ Id, Wordx string }\n"
    "type Bare struct{}\n"
    "type Blank struct{}\n"
    "\n"
    "var (\n"
    "\tmtxItem   = new(sync.RWMutex)\n"
    "\tcnfItem   = map[int32]*Item{}\n"
    "\tmtxShop   = new(sync.RWMutex)\n"
    "\tcnfShop   = map[int32]*Shop{}\n"
    "\tmtxNotice = new(sync.RWMutex)\n"
    "\tcnfNotice []*Notice\n"
    "\tmtxWord   = new(sync.RWMutex)\n"
    "\tcnfWord   []*Word\n"
    "\tmtxBare   = new(sync.RWMutex)\n"
    "\tcnfBare   []*Bare\n"
    "\tmtxBlank  = new(sync.RWMutex)\n"
    "\tcnfBlank  []*Blank\n"
    ")\n"
    "\n"
    "func preKindItem()  {}\n"
    "func preLevelItem() {}\n"
    "\n"
    "func openForReload(sf string) (*xlsx.File, error) { return xlsx.OpenFile(sf) }\n";

// The common file's functions through which loaders read workbooks, and
// their reload lock.
std::string readingFunctions() {
  std::string text =
      "package def\n\nimport (\n\t\"fmt\"\n\t\"math\"\n\t\"strconv\"\n\t\"strings\"\n\t\"sync\"\n\t\"unicode/utf8\"\n\n"
      "\t\"github.com/tealeg/xlsx\"\n)\n";
  for (std::string_view file : {common::fixed_go::kCellText, common::fixed_go::kReading,
                                common::fixed_go::kReloadTurn}) {
    text += file;
    text += '\n';
  }
  return text;
}

// The imports of a table file that the loader uses.
std::string tableFileHead(const std::string& loader) {
  std::string head =
      "package def\n\nimport (\n\t\"fmt\"\n\t\"os\"\n\t\"os/exec\"\n\t\"path/filepath\"\n\t\"strconv\"\n"
      "\t\"strings\"\n\n\t\"github.com/tealeg/xlsx\"\n";
  if (loader.find("json.") != std::string::npos) head += "\t\"encoding/json\"\n";
  // As in a table file, which uses strconv in its data section and strings
  // in its hot function anyway.
  return head + ")\n\nvar _ = strconv.ErrRange\nvar _ = strings.Contains\n\n";
}

TEST(LoaderText, CompilesWithTheRestOfAPackage) {
  test::GoFiles files = {{"standins.go", std::string(kStandIns)}, {"reading.go", readingFunctions()}};
  for (const LoaderCase& c : kCases) {
    const std::string text = loaderText(c);
    files.emplace_back(c.name, tableFileHead(text) + text);
  }
  const std::string bare = loaderText(bareSchema(), "bare.xlsx", "", LoaderLocation::BesideExecutable);
  files.emplace_back("loader_bare.go", tableFileHead(bare) + bare);
  const std::string blank = loaderText(blankSchema(), "blank.xlsx", "", LoaderLocation::BesideExecutable);
  files.emplace_back("loader_blank.go", tableFileHead(blank) + blank);
  const std::string word = loaderText(wordSchema(), "word.xlsx", "", LoaderLocation::BesideExecutable);
  files.emplace_back("loader_word.go", tableFileHead(word) + word);
  const test::GoRun vet = test::runGo(files, "vet .");
  if (!vet.ran) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(vet.status, 0) << vet.output;
}

}  // namespace
}  // namespace defgen
