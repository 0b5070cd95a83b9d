// The compact form of a large table's records: which tables take it, the
// record lines with their escapes, the line that the reader's messages name,
// and the reader in common.go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emit/common/common_file.h"
#include "emit/table/compact_rows.h"
#include "emit/table/table_file.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/table_test_support.h"

namespace defgen::table {
namespace {

using test::MemorySheet;

MemorySheet withDataRows(size_t rows) {
  MemorySheet sheet{"item", {{"编号"}, {"id"}, {"int"}, {""}}};
  for (size_t r = 0; r < rows; ++r) sheet.rows.push_back({std::to_string(r)});
  return sheet;
}

TEST(CompactRows, TablesOverTheThresholdOnly) {
  EXPECT_FALSE(writesCompactRows(test::memoryWorkbook({withDataRows(0)}), 0));
  EXPECT_TRUE(writesCompactRows(test::memoryWorkbook({withDataRows(1)}), 0));
  EXPECT_FALSE(writesCompactRows(test::memoryWorkbook({withDataRows(3)}), 3));
  EXPECT_TRUE(writesCompactRows(test::memoryWorkbook({withDataRows(4)}), 3));
  EXPECT_FALSE(writesCompactRows(test::memoryWorkbook({withDataRows(kCompactRowsAbove)}), kCompactRowsAbove));
  EXPECT_TRUE(writesCompactRows(test::memoryWorkbook({withDataRows(kCompactRowsAbove + 1)}), kCompactRowsAbove));
}

TEST(CompactRows, TextEscapes) {
  const struct {
    std::string text, written;
  } cases[] = {
      {"plain \"quoted\" 中文", "plain \"quoted\" 中文"},
      {"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
      {"`tick`", "\\x60tick\\x60"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"bad \xff utf-8 \xe4\xb8", "bad \\xff utf-8 \\xe4\\xb8"},
      {"\xEF\xBB\xBF" "bom", "\\xef\\xbb\\xbfbom"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendCompactText(out, c.text);
    EXPECT_EQ(out, c.written) << c.text;
  }
}

std::string compactTableFile(const std::vector<MemorySheet>& sheets, uint32_t above) {
  const xlsx::Workbook workbook = test::memoryWorkbook(sheets);
  const WorkbookSchema schema = test::schemaOf(sheets);
  BuildSettings settings = defgenSettings();
  settings.compact_rows_above = above;
  std::string text;
  RowSummary values;
  const LateLinkedColumns linked_later = refersToItself(schema);
  TableFileInput in{"cfg/item.xlsx", "item.xlsx", workbook, schema, settings, linked_later};
  in.table_file = "item.go";
  if (Error e = writeTableFile(in, text, values)) return *e;
  return text;
}

std::vector<MemorySheet> everyColumnType() {
  return {{"item",
           {{"编号", "名字", "类型", "等级", "重量", "可交易", "奖励", "加成", "后续", "备注"},
            {"id", "name", "kind", "level", "weight", "tradable", "rewards", "reward", "item", ""},
            {"unique", "string", "const", "int", "float", "bool", "json,Tags_Json", "sheet", "referer", "string"},
            {"", "", "a = 1\nb = 2", "filter", "", "", "type Tags_Json struct{ source string; item []*Tag }", "2", "",
             ""},
            {"1", "tab\there", "1", "2*15+1", "1.50", "TRUE", "[`x`]", "5", "2", "unnamed"},
            {"", "skipped"},
            {"2", "", "", "", "-0.0", "", "", "-", "1", ""}}},
          {"reward", {{"编号", "名字", "比率"}, {"id", "name", "rate"}, {"int", "string", "float"}, {"", "", ""},
                      {"7", "gold", "0.5"}}}};
}

TEST(CompactRows, RecordLinesInColumnOrder) {
  const std::string text = compactTableFile(everyColumnType(), 0);
  const size_t open = text.find("var Item_text = [...]string{`\r\n");
  ASSERT_NE(open, std::string::npos) << text;
  EXPECT_EQ(text.substr(open),
            "var Item_text = [...]string{`\r\n"
            "1\ttab\\there\t1\t31\t1.5\t1\t[\\x60x\\x60]\t&\t7\tgold\t0.5\t2\r\n"
            "2\t\t0\t0\t-0\t0\t\t-\t1\r\n"
            "`}\r\n");
  // The referer to the table itself is linked at package initialisation.
  EXPECT_NE(text.find("var Item_Item_keys []int32\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\tItem_Item_keys[i] = r.readInt32()\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\tif r.readPresent() {\r\n\t\t\titm.Reward = &Reward{r.readInt32(), r.readText(), "
                      "r.readFloat32()}\r\n\t\t}\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("var Item_rows = Item_decode()\r\n"), std::string::npos);
  EXPECT_EQ(text.find("var Item_rows = []*Item{"), std::string::npos);
}

// The reader's messages name the table file's line of each record.
TEST(CompactRows, DecodeFunctionNamesTheFirstRecordsLine) {
  const std::string text = compactTableFile(everyColumnType(), 0);
  const std::string call = "compactParts(`item.go`, ";
  const size_t at = text.find(call);
  ASSERT_NE(at, std::string::npos);
  const int line = std::stoi(text.substr(at + call.size()));
  const std::vector<std::string> lines = test::textLines(text);
  ASSERT_GE(int(lines.size()), line);
  EXPECT_EQ(lines[size_t(line - 2)], "var Item_text = [...]string{`\r");
  EXPECT_EQ(lines[size_t(line - 1)].substr(0, 3), "1\tt");
}

// A table of `rows` rows whose key is the row's number; `inserted` adds a
// row after the row of that number.
std::vector<MemorySheet> numberedRows(int rows, int inserted = -1) {
  MemorySheet sheet{"item", {{"编号", "名字"}, {"id", "name"}, {"unique", "string"}, {"", ""}}};
  for (int r = 1; r <= rows; ++r) {
    sheet.rows.push_back({std::to_string(r), "the item that stands in row " + std::to_string(r)});
    if (r == inserted) sheet.rows.push_back({"99999999", "an added row"});
  }
  return {sheet};
}

// The lines of the record text, the part breaks included.
std::vector<std::string> recordTextLines(const std::string& text) {
  const std::vector<std::string> lines = test::textLines(text);
  auto open = std::find(lines.begin(), lines.end(), "var Item_text = [...]string{`\r");
  auto close = std::find(open, lines.end(), "`}\r");
  EXPECT_NE(close, lines.end());
  return {open + 1, close};
}

// The text is cut into parts of whole records between 16 KiB (the last part
// aside) and 1 MiB (and a record), where the records say: an added row is
// the one changed line, as no cut moves.
TEST(CompactRows, PartsEndWhereTheRecordsSay) {
  const std::vector<std::string> lines = recordTextLines(compactTableFile(numberedRows(60000), 0));
  std::vector<size_t> part_bytes{0};
  size_t records = 0;
  for (const std::string& line : lines) {
    if (line == "`, `\r") {
      part_bytes.push_back(0);
    } else {
      part_bytes.back() += line.size();
      ++records;
    }
  }
  EXPECT_EQ(records, 60000u);
  EXPECT_GE(part_bytes.size(), 4u);
  for (size_t i = 0; i < part_bytes.size(); ++i) {
    if (i + 1 < part_bytes.size()) EXPECT_GE(part_bytes[i], size_t(16 << 10)) << i;
    EXPECT_LE(part_bytes[i], size_t(1 << 20) + 100) << i;
  }
  for (int inserted : {1, 777, 30000, 59999}) {
    const std::vector<std::string> changed = recordTextLines(compactTableFile(numberedRows(60000, inserted), 0));
    ASSERT_EQ(changed.size(), lines.size() + 1) << inserted;
    size_t same_head = 0;
    while (same_head < lines.size() && lines[same_head] == changed[same_head]) ++same_head;
    EXPECT_TRUE(std::equal(lines.begin() + same_head, lines.end(), changed.begin() + same_head + 1)) << inserted;
    EXPECT_EQ(changed[same_head], "99999999\tan added row\r") << inserted;
  }
}

// Under the threshold the table file is the composite literal's, byte for byte.
TEST(CompactRows, SmallTablesKeepTheLiteral) {
  // Three data rows, the skipped one included.
  EXPECT_EQ(compactTableFile(everyColumnType(), 3), compactTableFile(everyColumnType(), kCompactRowsAbove));
  EXPECT_EQ(compactTableFile(everyColumnType(), 3).find("Item_text"), std::string::npos);
  EXPECT_NE(compactTableFile(everyColumnType(), 2).find("Item_text"), std::string::npos);
}

// A run with a table in the compact form: the package of the table file and
// common.go builds and vets.
TEST(CompactRows, PackageBuildsWithTheReader) {
  const std::string common = common::commonFileText(
      BuildSettings{}, "\t\t`item.xlsx`: { LoadItem, SetItemVersion, GetItemVersion },\r\n", true);
  const std::string types =
      "package def\n\ntype Tag struct{}\n";
  test::GoRun run = test::runGo({{"common.go", common},
                                 {"item.go", compactTableFile(everyColumnType(), 0)},
                                 {"tag.go", types}},
                                "vet .");
  if (!run.ran) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace defgen::table
