// Filter indexes, init function, primary-key lookup, version functions,
// registry entry, table getter and field getters; golden table files of
// in-memory workbooks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "emit/table/accessors.h"
#include "emit/table/table_file.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/golden.h"
#include "tests/unit/table_test_support.h"
#include "tool/run/run_checks.h"

namespace defgen::table {
namespace {

using test::MemorySheet;

// A main sheet named `name` with these filter entries, as the header pass
// leaves them.
SheetSchema filteredSheet(std::string name, std::vector<FilterEntry> filters) {
  // Name and filters are all that is filled in; every other member keeps its default, so this
  // sheet suits just the writers that read these two.
  SheetSchema sheet;
  sheet.name = std::move(name);
  sheet.filters = std::move(filters);
  return sheet;
}

// The whole text is compared byte for byte, CRLF line ends and the tab before the loop's brace
// included. The generated rebuild makes the map anew before its loop, so running it again after a
// reload doesn't append to the rows of the previous load. A new key's slice is made with 8
// elements and cut to arr[0:0], which keeps the capacity but starts at length 0, so no nil rows
// precede the first append. An id without rows gives a nil slice.
TEST(Accessors, FilterDeclarations) {
  std::string buf;
  writeFilterIndexes(buf, filteredSheet("Item", {{"Kind", BaseType::Int}}));
  EXPECT_EQ(buf,
            "var fKindItem = make(map[int32][]*Item)\r\n"
            "\r\n"
            "func preKindItem() {\r\n"
            "\tfKindItem = make(map[int32][]*Item)\r\n"
            "\tfor _, val := range cnfItem\t{\r\n"
            "\t\tarr, ok := fKindItem[val.Kind]\r\n"
            "\t\tif !ok {\r\n"
            "\t\t\tarr = make([]*Item, 8)\r\n"
            "\t\t\tarr = arr[0:0]\r\n"
            "\t\t\tfKindItem[val.Kind] = arr\r\n"
            "\t\t}\r\n"
            "\t\tarr = append(arr, val)\r\n"
            "\t\tfKindItem[val.Kind] = arr\r\n"
            "\t}\r\n"
            "}\r\n"
            "func FilterItemByKind(id int32) []*Item {\r\n"
            "\tmtxItem.RLock()\r\n"
            "\tarr, _ := fKindItem[id]\r\n"
            "\tmtxItem.RUnlock()\r\n"
            "\treturn arr\r\n"
            "}\r\n"
            "\r\n");
}

// Name is listed twice but rebuilt once, at its first place, which gives the order Name, Kind,
// Rate.
TEST(Accessors, RebuildCallsOncePerFilterFieldInListOrder) {
  const SheetSchema sheet = filteredSheet("Item", {{"Name", BaseType::String},
                                                   {"Kind", BaseType::Const},
                                                   {"Name", BaseType::String},
                                                   {"Rate", BaseType::Float}});
  EXPECT_EQ(filterRebuildCalls(sheet), "\tpreNameItem()\r\n\tpreKindItem()\r\n\tpreRateItem()\r\n");
  EXPECT_EQ(filterRebuildCalls(filteredSheet("Item", {})), "");
  std::string buf;
  writeFilterIndexes(buf, sheet);
  // A second declaration of the same variable would not compile in Go; it would also put rfind's
  // hit further on than find's. The two checks below fix the key types: a const field is indexed
  // by int32 like an int one, a float field by float32.
  EXPECT_EQ(buf.find("var fNameItem"), buf.rfind("var fNameItem")) << "one index per field";
  EXPECT_NE(buf.find("var fKindItem = make(map[int32][]*Item)"), std::string::npos);
  EXPECT_NE(buf.find("var fRateItem = make(map[float32][]*Item)"), std::string::npos);
}

// The rebuild calls arrive as finished text, in the form filterRebuildCalls returns, and go into
// the body unchanged. The hot function comes after them, so it runs with the indexes already
// built.
TEST(Accessors, InitFunctionRunsRebuildCallsThenHotFunction) {
  std::string buf;
  writeInitFunction(buf, "Item", "\tpreKindItem()\r\n\tpreNameItem()\r\n");
  EXPECT_EQ(buf, "func init() {\r\n\tpreKindItem()\r\n\tpreNameItem()\r\nItem_hot()\n}\r\n\r\n");
}

// The lookup has named results, so the bare return after the unlock hands back what was read under
// the lock; a missing key gives nil and false.
TEST(Accessors, PrimaryKeyLookupAndVersionFunctions) {
  std::string buf;
  writePrimaryKeyLookup(buf, "Item");
  EXPECT_EQ(buf,
            "func GetItemByPk(id int32) (itm *Item, ok bool) {\r\n"
            "\tmtxItem.RLock()\r\n"
            "\titm, ok = cnfItem[id]\r\n"
            "\tmtxItem.RUnlock()\r\n"
            "\treturn\r\n"
            "}\r\n"
            "\r\n");
  // The writers append to the buffer, so it is emptied before the next exact comparison.
  buf.clear();
  writeVersionFunctions(buf, "Item");
  EXPECT_EQ(buf,
            "func SetItemVersion(md5 string) string {\r\n"
            "\tItemInstance().md5 = md5\r\n"
            "\treturn ``\r\n"
            "\t}\r\n"
            "func GetItemVersion(md5 string) string {\r\n"
            "\treturn ItemInstance().md5\r\n"
            "}\r\n");
}

// The file name becomes a Go string literal that must equal the name exactly. Backquotes serve for
// ordinary names, blanks and Chinese characters included. A raw literal can't contain a backquote,
// and Go drops carriage returns from it, so names with either one are written in double quotes
// with escapes: the CR in the last case becomes \r.
TEST(Accessors, RegistryEntryKeyedByFileName) {
  struct Case {
    std::string file, line;
  } cases[] = {
      {"item.xlsx", "\t\t`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },\r\n"},
      {"道具 表.xlsx", "\t\t`道具 表.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },\r\n"},
      {"odd`name.xlsx", "\t\t\"odd`name.xlsx\": { LoadItem, SetItemVersion, GetItemVersion },\r\n"},
      {"cr\r.xlsx", "\t\t\"cr\\r.xlsx\": { LoadItem, SetItemVersion, GetItemVersion },\r\n"},
  };
  for (const Case& c : cases) {
    // Starting from text that is already there shows that the entry is added behind it and nothing
    // before it changes.
    std::string common_file = "head\r\n";
    writeRegistryEntry(common_file, c.file, "Item");
    EXPECT_EQ(common_file, "head\r\n" + c.line) << c.file;
  }
}

// The flag changes just the result type; the body is the same for both. It copies the slice or map
// header under the read lock, so the caller shares the rows with the table instead of getting
// copies.
TEST(Accessors, TableGetterInListOrMapForm) {
  std::string list, map;
  writeTableGetter(list, "Item", false);
  writeTableGetter(map, "Item", true);
  const std::string body = "\tmtxItem.RLock()\r\n\tcnf := cnfItem\r\n\tmtxItem.RUnlock()\r\n\treturn cnf\r\n}\r\n\r\n";
  EXPECT_EQ(list, "func GetItem() []*Item{\r\n" + body);
  EXPECT_EQ(map, "func GetItem() map[int32]*Item{\r\n" + body);
}

// The first named column, id, gets no getter, and neither does the third column, whose name is
// empty. The sheet 注释页 yields none although it has named and typed columns. It still counts as a
// position: the 3 under the sheet column means the third sheet, reward, hence *Reward.
TEST(Accessors, FieldGettersFromTheSecondNamedColumnOfEverySheet) {
  std::vector<MemorySheet> sheets = {
      {"item",
       {{},
        {"id", "level", "", "kind", "key", "rate", "ok", "name", "rewards", "reward", "hero", "spaced"},
        {"int", "int,abc", "int", "const", "unique", "float", "bool", "string", "json,Rewards_Json", "sheet",
         "referer", "json, Rewards_Json"},
        {"", "", "", "", "", "", "", "", "", "3"}}},
      {"注释页", {{"note"}, {"id", "x"}, {"int", "int"}, {}}},
      {"reward", {{}, {"id", "count"}, {"int", "int"}, {}}},
  };
  std::string buf;
  writeFieldGetters(buf, test::schemaOf(sheets));
  const auto getter = [](std::string S, std::string F, std::string R) {
    return "func (this *" + S + ") get" + F + "() " + R + " {\r\n\treturn this." + F + " \r\n}\r\n\r\n";
  };
  // Getters come sheet by sheet, in column order. The type cell is split at the comma: "int,abc"
  // is a plain int32, and "json, Rewards_Json" keeps the blank after its comma, so Spaced has two
  // blanks before its type. A referer takes its type from its own column name, so hero gives
  // *Hero.
  EXPECT_EQ(buf, getter("Item", "Level", "int32") + getter("Item", "Kind", "int32") + getter("Item", "Key", "int32") +
                     getter("Item", "Rate", "float32") + getter("Item", "Ok", "bool") +
                     getter("Item", "Name", "string") + getter("Item", "Rewards", "Rewards_Json") +
                     getter("Item", "Reward", "*Reward") + getter("Item", "Hero", "*Hero") +
                     getter("Item", "Spaced", " Rewards_Json") + getter("Reward", "Count", "int32"));
}

// The whole table file of an in-memory workbook, as the conversion writes it.
std::string tableFile(const std::vector<MemorySheet>& sheets, const std::string& workbook_path) {
  // Workbook and schema are built from the same sheets, so the rows written match the columns
  // described.
  const xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  const WorkbookSchema schema = test::schemaOf(sheets);
  const BuildSettings settings = defgenSettings();
  std::string text;
  RowSummary values;
  const LateLinkedColumns linked_later = refersToItself(schema);
  // The file name is what follows the last slash: for "cfg/item.xlsx" rfind gives 3 and substr(4)
  // "item.xlsx". Without a slash, npos + 1 wraps to 0 and the whole path is taken. An error's
  // message is returned in place of the table, so the golden comparison fails and shows it.
  if (Error e = writeTableFile(
          {workbook_path, workbook_path.substr(workbook_path.rfind('/') + 1), workbook, schema, settings, linked_later},
          text, values)) {
    return *e;
  }
  return text;
}

// The fourth row marks kind and name as filters. The data covers quotes inside a string, a float
// with a trailing zero, a row without an id, an int cell of the form 1|4, and empty string and
// float cells.
TEST(TableFile, ListTableWithFilters) {
  std::vector<MemorySheet> sheets = {
      {"item",
       {{"编号", "类型", "名字", "权重"},
        {"id", "kind", "name", "weight"},
        {"int", "int", "string", "float"},
        {"", "filter", "filter", ""},
        {"1", "2", "sword", "0.5"},
        {"2", "2", "shield \"big\"", "1.50"},
        {"", "9", "skipped", "9"},
        {"3", "1|4", "", ""}}},
  };
  test::expectGolden("tables/list_with_filters.go", tableFile(sheets, "cfg/item.xlsx"));
}

// Here the first column is unique instead of int. The 3 under bonus again counts the notes sheet,
// and the fourth row also carries Go declarations for the json and const columns. Among the cells
// are a key with a leading zero, a dash for a sheet reference, an arithmetic expression and a
// backslash.
TEST(TableFile, KeyedTableWithSheetReferenceRefererAndJson) {
  std::vector<MemorySheet> sheets = {
      {"hero",
       {{"", "", "", "", "", ""},
        {"id", "name", "item", "bonus", "skills", "state"},
        {"unique", "string", "referer", "sheet", "json,Skills_Json", "const"},
        {"", "", "", "3", "type Skill struct {\n\tId int `json:\"id\"`\n}", "idle = 0\nbusy = 1"},
        {"010", "knight", "7", "5", "[{\"id\":1}]", "1"},
        {"3", "", "12", "-", "", ""}}},
      {"注释页", {{"notes"}}},
      {"bonus", {{}, {"hp", "", "tag"}, {"int", "int", "string"}, {}, {"2*15+1", "x", "a\\b"}}},
  };
  test::expectGolden("tables/keyed_with_references.go", tableFile(sheets, "cfg/hero.xlsx"));
}

}  // namespace
}  // namespace defgen::table
