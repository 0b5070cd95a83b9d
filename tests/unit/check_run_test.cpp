// A check of a run lists every error that does not follow from an earlier
// one: per workbook in walk order its own, then the clashes of run-wide
// names, then the referer errors; the listing is cut at kListedErrors.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/workbook_writer.h"
#include "tool/main/driver.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& output) { return test::textLines(output); }

std::string red(const std::string& text) { return "\x1b[31m" + text + "\x1b[0m"; }

// The lines of a check of `dir`.
std::vector<std::string> checkedLines(const std::string& dir) {
  RunContext run(defgenSettings());
  std::string output;
  ErrorListing listing([&output](std::string_view line) { output += line; });
  checkGeneration(run, dir, listing);
  listing.finish();
  return lines(output);
}

TEST(CheckRun, RunWideErrorsAfterTheWorkbooksAndNoneThatFollowsFromAnother) {
  const std::string root = test::makeTempDir();
  const std::string dir = root + "/";
  // alpha refers to four tables: beta (its key 99 missing), gamma (whose
  // key column has a bad value: its keys are unknown), delta (whose header
  // fails) and omega (none).
  test::writeWorkbook(dir + "a.xlsx", {{"alpha",
                                        {{"id", "beta", "gamma", "delta", "omega"},
                                         {"id", "beta", "gamma", "delta", "omega"},
                                         {"unique", "referer", "referer", "referer", "referer"},
                                         {"", "", "", "", ""},
                                         {"1", "1", "5", "1", "1"},
                                         {"2", "99", "5", "1", "1"}}}});
  test::writeWorkbook(dir + "b.xlsx", {{"beta", {{"id"}, {"id"}, {"unique"}, {""}, {"1"}, {"2"}}}});
  test::writeWorkbook(dir + "c.xlsx", {{"gamma", {{"id"}, {"id"}, {"unique"}, {""}, {"x"}}}});
  test::writeWorkbook(dir + "d.xlsx", {{"delta", {{"id"}, {"id"}, {"integer"}, {""}, {"1"}}}});
  // Its table's names are alpha's.
  test::writeWorkbook(dir + "e.xlsx", {{"alpha", {{"id"}, {"id"}, {"int"}, {""}, {"1"}}}});

  const std::vector<std::string> expected = {
      red("unique类型的值必须为大于 等于 0的整数，在文件" + dir + "c.xlsx的第5行第1列，值为：\"x\""),
      red("类型必须是：bool、int、const、unique、float、string、json、sheet、referer其中之一，在文件" + dir +
          "d.xlsx第1张表第1行，类型为：\"integer\""),
      red("生成的Go名称重复，所有表文件同属一个包，名称必须唯一，在文件" + dir + "a.xlsx第1张表与文件" + dir +
          "e.xlsx第1张表，名称为：\"Alpha\""),
      red("referer字段引用的表不存在，字段名称转换后必须是某个配置文件第一张表的名称转换后的结果，在文件" + dir +
          "a.xlsx第1张表第5列，值为：\"Omega\""),
      red("referer引用了不存在的主键，在文件" + dir + "a.xlsx的第6行第2列，值为：\"99\""),
      red("检查未通过，共5个错误，涉及4个配置文件"),
  };
  EXPECT_EQ(checkedLines(dir), expected);
  EXPECT_FALSE(fs::exists(dir + "def"));
  fs::remove_all(root);
}

// A workbook's first clash of names is listed; its other names are claimed
// all the same, so a later workbook's clash with them is found too.
TEST(CheckRun, EachWorkbooksFirstClashOfNames) {
  const std::string root = test::makeTempDir();
  const std::string dir = root + "/";
  const test::SheetSpec two = {"two", {{"n"}, {"n"}, {"int"}, {""}, {"1"}}};
  test::writeWorkbook(dir + "a.xlsx", {{"one", {{"id"}, {"id"}, {"int"}, {""}, {"1"}}}});
  test::writeWorkbook(dir + "b.xlsx", {{"one", {{"id"}, {"id"}, {"int"}, {""}, {"1"}}}, two});
  test::writeWorkbook(dir + "c.xlsx", {{"three", {{"id"}, {"id"}, {"int"}, {""}, {"1"}}}, two});
  const std::vector<std::string> expected = {
      red("生成的Go名称重复，所有表文件同属一个包，名称必须唯一，在文件" + dir + "a.xlsx第1张表与文件" + dir +
          "b.xlsx第1张表，名称为：\"One\""),
      red("生成的Go名称重复，所有表文件同属一个包，名称必须唯一，在文件" + dir + "b.xlsx第2张表与文件" + dir +
          "c.xlsx第2张表，名称为：\"Two\""),
      red("检查未通过，共2个错误，涉及2个配置文件"),
  };
  EXPECT_EQ(checkedLines(dir), expected);
  fs::remove_all(root);
}

// The json types that no table file declares come last, and only when
// every workbook passed its header rows (a failed one may declare them).
TEST(CheckRun, UndeclaredJsonTypesAfterTheReferers) {
  const std::string root = test::makeTempDir();
  const std::string dir = root + "/";
  test::writeWorkbook(dir + "a.xlsx", {{"alpha",
                                        {{"id", "gift", "beta"},
                                         {"id", "gift", "beta"},
                                         {"unique", "json,Gift_Json", "referer"},
                                         {"", "", ""},
                                         {"1", "[]", "1"}}}});
  const std::vector<std::string> listed = checkedLines(dir);
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0], red("referer字段引用的表不存在，字段名称转换后必须是某个配置文件第一张表的名称转换后的结果，在文件" +
                           dir + "a.xlsx第1张表第3列，值为：\"Beta\""));
  EXPECT_NE(listed[1].find("Gift_Json"), std::string::npos) << listed[1];
  EXPECT_NE(listed[2].find("Gift"), std::string::npos) << listed[2];
  EXPECT_EQ(listed[3], red("检查未通过，共3个错误，涉及1个配置文件"));

  // With a workbook whose header rows fail, only its error.
  test::writeWorkbook(dir + "b.xlsx", {{"beta", {{"id"}, {"id"}, {"integer"}, {""}, {"1"}}}});
  EXPECT_EQ(checkedLines(dir).size(), 2u);
  fs::remove_all(root);
}

// An entry that ends a run's walk (a directory named like a workbook) ends
// no check: the workbooks after it are checked too.
TEST(CheckRun, TheWalkGoesOnPastAFailingEntry) {
  const std::string root = test::makeTempDir();
  const std::string dir = root + "/";
  fs::create_directories(dir + "old.xlsx");
  test::writeWorkbook(dir + "p.xlsx", {{"pe", {{"id"}, {"id"}, {"int"}, {""}, {"x"}}}});
  const std::vector<std::string> listed = checkedLines(dir);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].find(dir + "old.xlsx"), std::string::npos) << listed[0];
  EXPECT_EQ(listed[1], red("int、const类型字段的值必须为一个整数，在文件" + dir + "p.xlsx的第5行第1列，值为：\"x\""));
  EXPECT_EQ(listed[2], red("检查未通过，共2个错误，涉及1个配置文件"));
  fs::remove_all(root);
}

TEST(CheckRun, TheListingIsCutAfterItsLimit) {
  std::string output;
  ErrorListing listing([&output](std::string_view line) { output += line; });
  for (size_t i = 0; i < kListedErrors + 5; ++i) listing.add(i % 2 ? "a.xlsx" : "b.xlsx", "e" + std::to_string(i));
  EXPECT_FALSE(listing.finish());
  const std::vector<std::string> shown = lines(output);
  ASSERT_EQ(shown.size(), kListedErrors + 2);
  EXPECT_EQ(shown[kListedErrors - 1], red("e999"));
  EXPECT_EQ(shown[kListedErrors], red("错误过多，只列出了前1000个错误，其余5个错误未列出"));
  EXPECT_EQ(shown.back(), red("检查未通过，共1005个错误，涉及2个配置文件"));

  std::string green;
  EXPECT_TRUE(ErrorListing([&green](std::string_view line) { green += line; }).finish());
  EXPECT_EQ(green, finalLine(std::nullopt));
}

}  // namespace
}  // namespace defgen
