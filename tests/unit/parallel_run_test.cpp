// A run with workers reads workbooks and formats table texts ahead, and the
// rows of a large table in ranges side by side; it must give what the run
// on one thread gives: the same files byte for byte, the same const blocks
// and registry order, and on a failing workbook the same error, no table
// file of a later workbook and no common.go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/workers.h"
#include "tests/support/workbook_writer.h"
#include "tool/main/driver.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;
using test::SheetSpec;

// A table with a unique key, an int filter column, a const column shared by
// every table (its const block belongs to the first), a string and a float.
SheetSpec table(const std::string& name, int rows, int first_key = 1) {
  SheetSpec sheet{name,
                  {{"编号", "等级", "种类", "名字", "比率"},
                   {"id", "level", "kind", "name", "rate"},
                   {"unique", "int", "const", "string", "float"},
                   {"", "filter", "kind_a = 1\nkind_b = 2", "", ""}}};
  for (int r = 0; r < rows; ++r) {
    sheet.rows.push_back({"#n:" + std::to_string(first_key + r), "#n:" + std::to_string(r % 7 - 3),
                          "#n:" + std::to_string(1 + r % 2), "row " + std::to_string(r) + " 中文",
                          "#n:" + std::to_string(r % 100) + ".5"});
  }
  return sheet;
}

struct Outcome {
  std::string error;  // "" on success
  std::map<std::string, std::string> files;  // def/, path names relative to the input directory
};

// Runs over a copy of `input`, with `threads` workers (none: one thread);
// paths in the error are those of the original directory.
Outcome runOver(const std::string& input, size_t threads) {
  const std::string copy = test::makeTempDir();
  fs::copy(input, copy, fs::copy_options::recursive);
  RunContext run;
  Workers workers(threads);
  if (threads > 0) run.workers = &workers;
  Outcome outcome;
  if (Error e = runGeneration(run, copy + "/")) {
    outcome.error = *e;
    for (size_t at; (at = outcome.error.find(copy)) != std::string::npos;) outcome.error.replace(at, copy.size(), input);
  }
  outcome.files = test::fileContentsUnder(copy + "/def");
  fs::remove_all(copy);
  return outcome;
}

class ParallelRun : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::makeTempDir(); }
  void TearDown() override { fs::remove_all(dir); }

  // Checks that 1, 3 and 8 workers give what one thread gives, and returns
  // that.
  Outcome expectSameOutcome() {
    Outcome sequential = runOver(dir, 0);
    for (size_t threads : {1, 3, 8}) {
      Outcome parallel = runOver(dir, threads);
      EXPECT_EQ(parallel.error, sequential.error) << threads << " workers";
      std::vector<std::string> names, sequential_names;
      for (const auto& [name, text] : parallel.files) names.push_back(name);
      for (const auto& [name, text] : sequential.files) sequential_names.push_back(name);
      EXPECT_EQ(names, sequential_names) << threads << " workers";
      for (const auto& [name, text] : sequential.files) {
        auto found = parallel.files.find(name);
        if (found != parallel.files.end()) EXPECT_TRUE(found->second == text) << name << ", " << threads << " workers";
      }
    }
    return sequential;
  }

  // Tables tab_00 to tab_<n-1>, every third in subdirectory "maps".
  void writeTables(int n, int rows) {
    fs::create_directories(dir + "/maps");
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "tab_%02d", i);
      const std::string path = dir + (i % 3 == 2 ? "/maps/" : "/") + name + ".xlsx";
      test::writeWorkbook(path, {table(name, rows)});
    }
  }

  std::string dir;
};

TEST_F(ParallelRun, ManyWorkbooksGiveTheSameFiles) {
  writeTables(24, 30);
  // A table large enough to be formatted in several ranges.
  test::writeWorkbook(dir + "/big.xlsx", {table("big", 9000)});
  Outcome outcome = expectSameOutcome();
  EXPECT_EQ(outcome.error, "");
  EXPECT_TRUE(outcome.files.count("common.go"));
  EXPECT_TRUE(outcome.files.count("maps/tab_23.go"));
}

TEST_F(ParallelRun, FailingWorkbookStopsTheRunAtTheSamePlace) {
  writeTables(20, 30);
  struct Case {
    const char* what;
    SheetSpec sheet;
  } cases[] = {
      {"a value that does not convert", [] {
         SheetSpec s = table("tab_09", 30);
         s.rows[20][1] = "not a number";
         return s;
       }()},
      {"a header that fails the header pass", [] {
         SheetSpec s = table("tab_09", 30);
         s.rows[2][4] = "double";
         return s;
       }()},
      {"a table name taken by an earlier workbook", table("tab_03", 30)},
  };
  for (const Case& c : cases) {
    test::writeWorkbook(dir + "/tab_09.xlsx", {c.sheet});
    Outcome outcome = expectSameOutcome();
    EXPECT_NE(outcome.error, "") << c.what;
    EXPECT_FALSE(outcome.files.count("common.go")) << c.what;
    EXPECT_FALSE(outcome.files.count("tab_09.go")) << c.what;
    EXPECT_FALSE(outcome.files.count("tab_10.go")) << c.what;
    EXPECT_TRUE(outcome.files.count("tab_06.go")) << c.what;
  }
}

TEST_F(ParallelRun, FirstErrorOfALargeTableWhicheverRangeHoldsIt) {
  // Ranges are formatted side by side; the error is the first in row and
  // column order: a repeated key (found across ranges), or a bad value.
  struct Case {
    const char* what;
    int duplicate_row;  // 0-based data row that repeats the first key; -1: none
    int bad_row;        // 0-based data row with a bad int; -1: none
    std::string error;  // the start of the expected message
  } cases[] = {
      {"repeated key before a bad value", 6000, 8000, "唯一类型字段有重复值"},
      {"bad value before a repeated key", 8000, 3000, "int、const类型字段的值必须为一个整数"},
      {"bad value in the same range after a repeated key", 4100, 4200, "唯一类型字段有重复值"},
  };
  for (const Case& c : cases) {
    SheetSpec sheet = table("big", 9000);
    if (c.duplicate_row >= 0) sheet.rows[size_t(4 + c.duplicate_row)][0] = "#n:1";
    if (c.bad_row >= 0) sheet.rows[size_t(4 + c.bad_row)][1] = "x";
    test::writeWorkbook(dir + "/big.xlsx", {sheet});
    Outcome outcome = expectSameOutcome();
    EXPECT_EQ(outcome.error.rfind(c.error, 0), 0u) << c.what << ": " << outcome.error;
  }
}

TEST_F(ParallelRun, MirrorDirectoryThatCannotBeCreated) {
  writeTables(9, 10);
  // A file where the mirror directory of "maps" belongs.
  fs::create_directories(dir + "/def");
  test::writeText(dir + "/def/maps", "in the way");
  Outcome outcome = expectSameOutcome();
  EXPECT_NE(outcome.error.find("def/maps"), std::string::npos) << outcome.error;
  EXPECT_FALSE(outcome.files.count("common.go"));
}

}  // namespace
}  // namespace defgen
