// The rows of a large table are formatted in ranges side by side and joined
// in row order: the text, what the rows held and the first error must be
// those of formatting the rows one after the other; and a table file past
// its bound is refused, after every value has been checked.
#include <gtest/gtest.h>

#include "base/workers.h"
#include "emit/table/data_literal.h"
#include "emit/table/data_messages.h"
#include "tests/unit/table_test_support.h"

namespace defgen::table {
namespace {

using test::MemorySheet;

const std::string kSf = "cfg/big.xlsx";

// A main sheet with a column of every base type that a row range writes
// (a sheet column into sheet 2, a referer linked at initialisation) and
// `rows` data rows.
std::vector<MemorySheet> bigTable(int rows) {
  MemorySheet main{"big",
                   {{},
                    {"id", "lv", "kind", "ok", "rate", "name", "gift", "attr", "shop"},
                    {"unique", "int", "const", "bool", "float", "string", "json,Gift_Json", "sheet", "referer"},
                    {"", "filter", "kind_a = 1", "", "", "", "", "2", ""}}};
  for (int r = 0; r < rows; ++r) {
    main.rows.push_back({std::to_string(10 + r), std::to_string(r % 9 - 4), r % 3 ? "1" : "2|4", r % 2 ? "T" : "0",
                         std::to_string(r % 50) + ".25", "名字 \"" + std::to_string(r) + "\"", "[{\"id\":1}]",
                         r % 4 ? std::to_string(5 + r % 3) : "-", std::to_string(r % 17)});
  }
  MemorySheet attr{"attr", {{}, {"hp", "label"}, {"int", "string"}, {}, {"1", "a"}, {"2", "b"}, {"3", "c"}}};
  return {main, attr};
}

struct Written {
  Error error;
  std::string text;
  RowSummary values;
};

// With `streamed`, the text goes to a sink as it is formatted; what the
// sink got and what is left make the text.
Written write(const std::vector<MemorySheet>& sheets, Workers* workers, uint64_t bound = kTableFileBound,
              bool streamed = false) {
  Written w;
  const LateLinkedColumns linked_later = {8};
  std::string sunk;
  const TextSink sink = [&](std::string_view piece) { sunk += piece; };
  w.error = writeDataLiteral(w.text, kSf, test::memoryWorkbook(sheets), test::schemaOf(sheets), linked_later,
                             workers, bound, streamed ? &sink : nullptr, w.values);
  w.text = sunk + w.text;
  return w;
}

// On an error the text is never written, so only the error counts.
void expectSame(const Written& a, const Written& b, const std::string& what) {
  EXPECT_EQ(a.error, b.error) << what;
  if (a.error) return;
  EXPECT_TRUE(a.text == b.text) << what << ": texts of " << a.text.size() << " and " << b.text.size() << " bytes";
  EXPECT_EQ(a.values.records, b.values.records) << what;
  EXPECT_EQ(a.values.keys, b.values.keys) << what;
  ASSERT_EQ(a.values.referer_cells.size(), b.values.referer_cells.size()) << what;
  for (size_t i = 0; i < a.values.referer_cells.size(); ++i) {
    EXPECT_EQ(a.values.referer_cells[i].row, b.values.referer_cells[i].row) << what;
    EXPECT_EQ(a.values.referer_cells[i].key, b.values.referer_cells[i].key) << what;
  }
}

TEST(DataLiteralRanges, RangesJoinToTheTextOfOneRange) {
  Workers workers(4);
  const std::vector<MemorySheet> sheets = bigTable(9000);
  const Written one = write(sheets, nullptr);
  ASSERT_FALSE(one.error) << *one.error;
  EXPECT_EQ(one.values.records, 9000u);
  expectSame(write(sheets, &workers), one, "9000 rows");
  expectSame(write(sheets, &workers, kTableFileBound, true), one, "9000 rows to a sink");
  expectSame(write(sheets, nullptr, kTableFileBound, true), one, "one range to a sink");
  // Rows skipped at range edges keep their numbers.
  std::vector<MemorySheet> gaps = bigTable(5000);
  for (int r : {2047, 2048, 4095, 4999}) gaps[0].rows[size_t(r)][0] = "";
  expectSame(write(gaps, &workers), write(gaps, nullptr), "rows skipped");
}

TEST(DataLiteralRanges, FirstErrorInRowOrderWhicheverRangeHoldsIt) {
  Workers workers(4);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> bad;  // data row, column: a value that fails
    int repeated_key_row;                  // data row that repeats row 0's key; -1: none
    std::string error;
  } cases[] = {
      {"a bad value in a late range", {{7000, 1}}, -1,
       mainSheetMessage(kIntMessage, kSf, 7005, 2, "x")},
      {"two bad values: the first row wins", {{7000, 1}, {300, 3}}, -1,
       mainSheetMessage(kBoolMessage, kSf, 305, 4, "x")},
      {"two in one row: the first column wins", {{5000, 4}, {5000, 1}}, -1,
       mainSheetMessage(kIntMessage, kSf, 5005, 2, "x")},
      {"a key repeated in a later range before a bad value", {{8000, 1}}, 6000,
       mainSheetMessage(kDuplicateMessage, kSf, 6005, 1, "10")},
      {"a bad value before a repeated key", {{3000, 1}}, 6000,
       mainSheetMessage(kIntMessage, kSf, 3005, 2, "x")},
      {"a bad nested reference", {{4500, 7}}, -1, mainSheetMessage(kSheetMessage, kSf, 4505, 8, "x")},
  };
  for (const Case& c : cases) {
    std::vector<MemorySheet> sheets = bigTable(9000);
    for (auto [row, column] : c.bad) sheets[0].rows[size_t(4 + row)][size_t(column)] = "x";
    if (c.repeated_key_row >= 0) sheets[0].rows[size_t(4 + c.repeated_key_row)][0] = "10";
    const Written one = write(sheets, nullptr);
    EXPECT_EQ(one.error, c.error) << c.what;
    expectSame(write(sheets, &workers), one, c.what);
    expectSame(write(sheets, &workers, kTableFileBound, true), one, c.what);
  }
}

// Gathering every error: each value that does not convert and each repeated
// key, in row and column order whichever range holds it; a bad cell of a
// referenced sheet's row once, however many rows name it. The first is the
// error of the run that stops at it.
TEST(DataLiteralRanges, EveryErrorGatheredInRowAndColumnOrder) {
  Workers workers(4);
  std::vector<MemorySheet> sheets = bigTable(9000);
  for (auto [row, column] : {std::pair{7000, 1}, {300, 3}, {5000, 4}, {5000, 1}, {8000, 0}}) {
    sheets[0].rows[size_t(4 + row)][size_t(column)] = "x";
  }
  sheets[0].rows[4 + 6000][0] = "10";  // the key of the first row
  sheets[0].rows[4 + 6001][0] = "10";
  sheets[1].rows[5][0] = "bad";  // row 6 of attr, named by every fourth row or so
  const std::vector<std::string> expected = {
      referencedSheetMessage(kNestedIntMessage, kSf, 2, 6, 1, "bad"),
      mainSheetMessage(kBoolMessage, kSf, 305, 4, "x"),
      mainSheetMessage(kIntMessage, kSf, 5005, 2, "x"),
      mainSheetMessage(kFloatMessage, kSf, 5005, 5, "x"),
      mainSheetMessage(kDuplicateMessage, kSf, 6005, 1, "10"),
      mainSheetMessage(kDuplicateMessage, kSf, 6006, 1, "10"),
      mainSheetMessage(kIntMessage, kSf, 7005, 2, "x"),
      mainSheetMessage(kUniqueMessage, kSf, 8005, 1, "x"),
  };
  const LateLinkedColumns linked_later = {8};
  const TextSink drop = [](std::string_view) {};
  for (Workers* w : {static_cast<Workers*>(nullptr), &workers}) {
    for (const TextSink* sink : {static_cast<const TextSink*>(nullptr), &drop}) {
      const std::string what = std::string(w ? "ranges" : "one range") + (sink ? " to a sink" : "");
      std::string text;
      RowSummary values;
      std::vector<std::string> errors;
      const Error first = writeDataLiteral(text, kSf, test::memoryWorkbook(sheets), test::schemaOf(sheets),
                                           linked_later, w, kTableFileBound, sink, values, &errors);
      EXPECT_EQ(errors, expected) << what;
      EXPECT_EQ(first, expected[0]) << what;
      // What the rows held is kept: every key that converts, each referer.
      EXPECT_EQ(values.keys.size(), 8999u) << what;
      EXPECT_FALSE(values.keys_complete) << what;
      EXPECT_EQ(values.referer_cells.size(), 9000u) << what;
    }
  }
  EXPECT_EQ(write(sheets, &workers).error, expected[0]);

  // Without errors nothing is gathered, and past the bound that is the one.
  std::vector<std::string> errors;
  std::string text;
  RowSummary values;
  const std::vector<MemorySheet> good = bigTable(9000);
  EXPECT_FALSE(writeDataLiteral(text, kSf, test::memoryWorkbook(good), test::schemaOf(good), linked_later, &workers,
                                kTableFileBound, nullptr, values, &errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(values.keys_complete);
  text.clear();
  EXPECT_EQ(writeDataLiteral(text, kSf, test::memoryWorkbook(good), test::schemaOf(good), linked_later, &workers,
                             1 << 16, nullptr, values, &errors),
            tableFileTooLargeMessage(kSf, 1 << 16));
  EXPECT_EQ(errors, std::vector<std::string>{tableFileTooLargeMessage(kSf, 1 << 16)});
}

TEST(DataLiteralRanges, TableFilePastItsBound) {
  Workers workers(4);
  const std::vector<MemorySheet> sheets = bigTable(9000);
  const size_t size = write(sheets, nullptr).text.size();
  // Just large enough, and one byte too small.
  EXPECT_FALSE(write(sheets, &workers, size).error);
  const std::string too_large = tableFileTooLargeMessage(kSf, size - 1);
  EXPECT_EQ(write(sheets, nullptr, size - 1).error, too_large);
  EXPECT_EQ(write(sheets, &workers, size - 1).error, too_large);
  EXPECT_EQ(write(sheets, &workers, size - 1, true).error, too_large) << "rows to a sink";
  EXPECT_FALSE(write(sheets, &workers, size, true).error) << "rows to a sink";
  // Past the bound every value is still checked: a bad one wins.
  std::vector<MemorySheet> bad = sheets;
  bad[0].rows[8990][1] = "x";
  const std::string bad_value = mainSheetMessage(kIntMessage, kSf, 8991, 2, "x");
  EXPECT_EQ(write(bad, nullptr, 1 << 16).error, bad_value);
  EXPECT_EQ(write(bad, &workers, 1 << 16).error, bad_value);
}

}  // namespace
}  // namespace defgen::table
