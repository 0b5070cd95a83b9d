// What a run leaves in def/: nothing for a workbook whose table file Go
// would not build, no table files of workbooks that are gone, and old files
// whole when a write fails.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "base/platform.h"
#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tool/main/driver.h"
#include "tool/run/convert.h"
#include "tool/run/run_context.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;
using test::SheetSpec;

// A main sheet `name` with an int column and `rows` data rows.
SheetSpec table(const std::string& name, int rows = 1) {
  SheetSpec sheet{name, {{"编号"}, {"id"}, {"int"}, {" "}}};
  for (int r = 1; r <= rows; ++r) sheet.rows.push_back({std::to_string(r)});
  return sheet;
}

// One whose main sheet decodes a json column: its table file imports the
// json package.
SheetSpec jsonTable(const std::string& name) {
  // Bags_Json decodes into a list of its element type Bag.
  const char* type = "type Bag = int32\ntype Bags_Json struct {\n\tsource string\n\titem []*Bag\n}";
  return {name, {{"编号", "背包"}, {"id", "bag"}, {"int", "json,Bags_Json"}, {" ", type}, {"1", "[1]"}}};
}

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override { root = test::makeTempDir() + "/"; }
  void TearDown() override { fs::remove_all(root); }

  void put(const std::string& rel, const SheetSpec& sheet) {
    fs::create_directories(fs::path(root + rel).parent_path());
    test::writeWorkbook(root + rel, {sheet});
  }

  Error run() {
    RunContext ctx;
    return runGeneration(ctx, root);
  }

  // Every regular file below def/, by path below it, with its content.
  std::map<std::string, std::string> outputFiles() const { return test::fileContentsUnder(root + "def"); }

  std::string root;
};

// ---- Table files Go would not build ----

TEST_F(OutputFiles, RefusedNamesStopTheRunBeforeAnythingIsWritten) {
  for (const char* rel :
       {"_item.xlsx", "skill_test.xlsx", "pay_ios.xlsx", "map_js.xlsx", "hero_windows.xlsx", "hero_linux_amd64.xlsx",
        "common.xlsx", "a.xlsx.xlsx", "_old/item.xlsx", "testdata/item.xlsx", "maps/common.xlsx", "aux.xlsx",
        "CON.xlsx", "Lpt1.old.xlsx", "a:b.xlsx", "nul/item.xlsx", "maps /item.xlsx"}) {
    SCOPED_TRACE(rel);
    fs::remove_all(root);
    put(rel, table("item"));
    Error error = run();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("在文件" + root + rel + "，"), std::string::npos) << *error;
    EXPECT_TRUE(outputFiles().empty());
  }
}

TEST_F(OutputFiles, RefusedNameIsTheProgramsLine) {
  put("pay_ios.xlsx", table("pay"));
  test::ProgramRun run = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(run.output,
            test::redLine("配置文件名（第一个\".\"之前的部分）不能以\"_ios\"结尾，Go只在ios平台上编译这样的表文件，"
                          "请重命名配置文件，在文件" +
                          root + "pay_ios.xlsx，表文件为：\"pay_ios.go\""));
  EXPECT_TRUE(outputFiles().empty());
}

TEST_F(OutputFiles, TableFilesThatDifferOnlyInCaseStopTheRun) {
  // Go folds names by simple Unicode case folding, not by ASCII alone.
  for (auto [first, second] : {std::pair{"Item", "item"}, {"\u00c4rmel", "\u00e4rmel"}, {"\u0414", "\u0434"},
                               {"\u212a", "k"}, {"\u017fa", "sa"}}) {
    SCOPED_TRACE(second);
    fs::remove_all(root);
    put(std::string(first) + ".xlsx", table("item_a"));
    put(std::string(second) + ".xlsx", table("item_b"));
    Error error = run();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("表文件名只有大小写不同")) << *error;
    EXPECT_EQ(outputFiles().size(), 1u);  // the first in byte order, converted first
  }
}

// ---- Table files of workbooks that are gone ----

TEST_F(OutputFiles, StaleTableFilesAreRemovedAfterASuccessfulRun) {
  put("a.xlsx", table("a"));
  put("b.xlsx", jsonTable("b"));
  put("maps/c.xlsx", table("c"));
  put("old/d.xlsx", table("d"));
  ASSERT_EQ(run(), std::nullopt);
  const std::string a = test::readText(root + "def/a.go"), b = test::readText(root + "def/b.go");
  ASSERT_NE(b.substr(0, 40).find("encoding/json"), std::string::npos) << "b.go has the json head";

  // Files the generator did not write, or that Go never reads, stay.
  std::string near_b = b;
  near_b.replace(near_b.find("\r\n"), 2, "\n");
  const std::map<std::string, std::string> others = {
      {"notes.txt", "notes"}, {"helper.go", "package def\n"},
      {"b.go.bak", b},        {"near.go", near_b},
      {".cache/x.go", a},     {"def/x.go", a},
      {"sub.d/x.go", a},      {"maps/keep.txt", a},
  };
  for (const auto& [rel, text] : others) {
    fs::create_directories(fs::path(root + "def/" + rel).parent_path());
    test::writeText(root + "def/" + rel, text);
  }
  fs::create_directories(root + "outside");
  test::writeText(root + "outside/a.go", a);
  fs::create_symlink(root + "outside/a.go", root + "def/link.go");

  fs::remove(root + "b.xlsx");
  fs::remove(root + "maps/c.xlsx");
  fs::remove_all(root + "old");
  ASSERT_EQ(run(), std::nullopt);

  std::map<std::string, std::string> expected = {{"a.go", a}, {"common.go", test::readText(root + "def/common.go")}};
  for (const auto& [rel, text] : others) expected[rel] = text;
  EXPECT_EQ(outputFiles(), expected);
  EXPECT_TRUE(fs::is_symlink(root + "def/link.go"));
  EXPECT_EQ(test::readText(root + "outside/a.go"), a);
  EXPECT_TRUE(fs::is_directory(root + "def/old"));
}

// A run killed while it writes leaves its temporary files; the next
// successful run removes those of its own naming and nothing else.
TEST_F(OutputFiles, TemporaryFilesOfAKilledRunAreRemovedAfterASuccessfulRun) {
  put("a.xlsx", table("a"));
  put("maps/c.xlsx", table("c"));
  ASSERT_EQ(run(), std::nullopt);
  const std::map<std::string, std::string> clean = outputFiles();
  // A process that dies with its pending files open, as a killed run does.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::PendingFile a, common, c;
    bool opened = !platform::openPendingFile(root + "def/a.go", a) &&
                  !platform::openPendingFile(root + "def/common.go", common) &&
                  !platform::openPendingFile(root + "def/maps/c.go", c) && !platform::appendPendingFile(a, "package");
    _exit(opened ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  test::writeText(root + "def/.gone.go.00000000ffffffff.tmp", "");  // of a workbook that is gone
  ASSERT_EQ(outputFiles().size(), clean.size() + 4);
  // Names only like those stay, and so does a link named like one.
  const std::map<std::string, std::string> others = {
      {".a.go.0123456789ABCDEF.tmp", "x"}, {".a.go.0123456789abcde.tmp", "x"}, {"a.go.0123456789abcdef.tmp", "x"},
      {".notes.txt.0123456789abcdef.tmp", "x"}, {".a.go.0123456789abcdef.tmp.bak", "x"}};
  for (const auto& [rel, text] : others) test::writeText(root + "def/" + rel, text);
  const std::string outside = test::makeTempDir() + "/";
  test::writeText(outside + "victim", "precious");
  fs::create_symlink(outside + "victim", root + "def/.b.go.0123456789abcdef.tmp");

  ASSERT_EQ(run(), std::nullopt);
  std::map<std::string, std::string> expected = clean;
  for (const auto& [rel, text] : others) expected[rel] = text;
  EXPECT_EQ(outputFiles(), expected);
  EXPECT_TRUE(fs::is_symlink(root + "def/.b.go.0123456789abcdef.tmp"));
  EXPECT_EQ(test::readText(outside + "victim"), "precious");
  fs::remove_all(outside);
}

TEST_F(OutputFiles, RenamedWorkbookLeavesOnlyItsNewTableFile) {
  put("item - Copy.xlsx", table("item"));
  ASSERT_EQ(run(), std::nullopt);
  fs::rename(root + "item - Copy.xlsx", root + "item.xlsx");
  ASSERT_EQ(run(), std::nullopt);
  std::map<std::string, std::string> files = outputFiles();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_TRUE(files.contains("item.go"));
  EXPECT_TRUE(files.contains("common.go"));
}

TEST_F(OutputFiles, FailedRunRemovesNothing) {
  put("a.xlsx", table("a"));
  put("b.xlsx", table("b"));
  ASSERT_EQ(run(), std::nullopt);
  const std::map<std::string, std::string> before = outputFiles();
  fs::remove(root + "b.xlsx");
  test::writeText(root + "c.xlsx", "not a workbook");
  ASSERT_TRUE(run().has_value());
  EXPECT_EQ(outputFiles(), before);
}

TEST_F(OutputFiles, StaleFileThatCannotBeRemovedIsTheRunsError) {
  if (geteuid() == 0) GTEST_SKIP() << "root removes files from any directory";
  put("a.xlsx", table("a"));
  put("old/d.xlsx", table("d"));
  ASSERT_EQ(run(), std::nullopt);
  fs::remove_all(root + "old");
  chmod((root + "def/old").c_str(), 0555);
  Error error = run();
  chmod((root + "def/old").c_str(), 0755);
  EXPECT_EQ(error, "remove " + root + "def/old/d.go: permission denied");
}

// ---- Entries that are no workbooks ----

TEST_F(OutputFiles, FifoAndDirectoryNamedLikeAWorkbookGiveTheirLines) {
  put("item.xlsx", table("item"));
  ASSERT_EQ(mkfifo((root + "x.xlsx").c_str(), 0644), 0);
  test::ProgramRun fifo = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(fifo.output, test::redLine("这不是普通文件（是管道、套接字或设备等），不能作为工作簿读取，"
                                       "请删除它或换成.xlsx工作簿，在文件 " +
                                       root + "x.xlsx"));
  EXPECT_EQ(fifo.exit_status, 0);
  EXPECT_TRUE(test::fileExists(root + "def/item.go"));
  EXPECT_FALSE(test::fileExists(root + "def/x.go"));

  fs::remove(root + "x.xlsx");
  put("old.xlsx/item.xlsx", table("item"));
  test::ProgramRun directory = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(directory.output, test::redLine("这是一个名称以.xlsx结尾的目录，不是工作簿，名称中带\".\"的目录不会被进入，"
                                            "其中的工作簿不会被转换，请重命名这个目录，在目录 " +
                                            root + "old.xlsx"));
}

// ---- Links in the output ----

// A cloned repository can hold def/item.go or def/common.go as a link to
// any file of the user's; the run replaces the links and leaves those
// files as they were.
TEST_F(OutputFiles, LinksInTheOutputAreReplacedNotWrittenThrough) {
  const std::string outside = test::makeTempDir() + "/";
  test::writeText(outside + "victim.go", "precious");
  test::writeText(outside + ".bashrc", "precious too");
  put("item.xlsx", table("item"));
  fs::create_directories(root + "def");
  fs::create_symlink(outside + "victim.go", root + "def/item.go");
  fs::create_symlink(outside + ".bashrc", root + "def/common.go");
  test::ProgramRun run = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(run.output, test::greenLine());
  EXPECT_EQ(test::readText(outside + "victim.go"), "precious");
  EXPECT_EQ(test::readText(outside + ".bashrc"), "precious too");
  EXPECT_EQ(test::fileContentsUnder(outside).size(), 2u);
  for (const char* name : {"item.go", "common.go"}) {
    EXPECT_FALSE(fs::is_symlink(root + "def/" + name)) << name;
    EXPECT_TRUE(test::readText(root + "def/" + name).starts_with("package def")) << name;
  }

  // A mirror directory that is a link stops the run before anything is
  // written through it.
  put("maps/zone.xlsx", table("zone"));
  fs::create_symlink(outside, root + "def/maps");
  test::ProgramRun linked = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_TRUE(linked.output.find("输出目录中的子目录是链接") != std::string::npos) << linked.output;
  EXPECT_EQ(test::fileContentsUnder(outside).size(), 2u);
  EXPECT_EQ(test::readText(outside + "victim.go"), "precious");
  fs::remove_all(outside);
}

// ---- Failing writes ----

// Runs defgen with every file it writes limited to `kib` KiB, so that a
// longer write fails with "file too large" as a full disk fails it.
test::ProgramRun runWithFileSizeLimit(const std::string& dir, size_t kib) {
  return test::runProgram(
      "/bin/bash", {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(kib) + "; exec \"$0\" \"$1\"", DEFGEN_BIN, dir});
}

// A thread that cannot be created (here: each would take a 4 GiB stack in a
// 3 GiB address space) means fewer workers, not a program that ends before
// its final line.
TEST_F(OutputFiles, RunWithoutWorkerThreadsStillPrintsItsLine) {
  put("item.xlsx", table("item"));
  test::ProgramRun run = test::runProgram(
      "/bin/bash", {"-c", "ulimit -s 4194304 && ulimit -v 3145728 && exec \"$0\" \"$1\"", DEFGEN_BIN, root});
  EXPECT_EQ(run.output, test::greenLine());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(test::fileExists(root + "def/item.go"));
}

TEST_F(OutputFiles, FailedTableFileWriteLeavesTheOldFilesWhole) {
  put("item.xlsx", table("item"));
  ASSERT_EQ(run(), std::nullopt);
  const std::map<std::string, std::string> before = outputFiles();
  put("item.xlsx", table("item", 2000));
  test::ProgramRun failed = runWithFileSizeLimit(root, 16);
  EXPECT_EQ(failed.output, test::redLine("write " + root + "def/item.go: file too large " + root + "item.xlsx"));
  EXPECT_EQ(outputFiles(), before);
}

TEST_F(OutputFiles, FailedCommonFileWriteLeavesTheOldCommonFileWhole) {
  put("a.xlsx", table("a"));
  ASSERT_EQ(run(), std::nullopt);
  const std::string common = test::readText(root + "def/common.go");
  // A limit that every table file fits in but a common file with many more
  // registry entries does not.
  const size_t longest = std::max(common.size(), test::readText(root + "def/a.go").size());
  const size_t kib = (longest + 256 + 1023) / 1024;
  for (int i = 0; i < 80; ++i) put("t" + std::to_string(100 + i) + ".xlsx", table("t" + std::to_string(100 + i)));
  test::ProgramRun failed = runWithFileSizeLimit(root, kib);
  EXPECT_EQ(failed.output, test::redLine("write " + root + "def/common.go: file too large"));
  EXPECT_EQ(test::readText(root + "def/common.go"), common);
  EXPECT_TRUE(test::fileExists(root + "def/t179.go"));
  EXPECT_EQ(outputFiles().size(), 82u) << "no temporary file is left";
}

// A small tmpfs as the input directory, where a test can mount one.
class FullDisk : public OutputFiles {
 protected:
  void SetUp() override {
    OutputFiles::SetUp();
    if (mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(root.c_str(), MNT_DETACH);
    OutputFiles::TearDown();
  }

  // Writes a file that takes all the space left.
  void fill() {
    std::string chunk(64 * 1024, 'x');
    FILE* file = std::fopen((root + "filler").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    while (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size()) {
    }
    std::fclose(file);
  }

  bool mounted = false;
};

TEST_F(FullDisk, WriteIntoAFullFileSystemLeavesTheOldFilesWhole) {
  put("item.xlsx", table("item"));
  ASSERT_EQ(run(), std::nullopt);
  const std::map<std::string, std::string> before = outputFiles();
  put("item.xlsx", table("item", 200));
  fill();
  test::ProgramRun failed = test::runProgram(DEFGEN_BIN, {root});
  EXPECT_EQ(failed.output,
            test::redLine("write " + root + "def/item.go: no space left on device " + root + "item.xlsx"));
  EXPECT_EQ(outputFiles(), before);
}

// ---- Table files written again for a referer cycle ----

// Heroes name their guild and guilds their leading hero: the cycle shows
// only once the second workbook is converted, and the table files of both
// are written again from the workbooks as they were read, not from their
// files. Items name the guild that sells them, after the guild and the
// heroes: no later workbook can close a cycle through them, and the run
// keeps no model of theirs.
TEST(CycleTables, AreWrittenAgainWithoutReadingTheirWorkbooks) {
  const std::string root = test::makeTempDir() + "/";
  const SheetSpec heroes{"hero", {{"编号", "公会"}, {"id", "guild"}, {"unique", "referer"}, {"", ""}, {"1", "10"}}};
  const SheetSpec guilds{"guild", {{"编号", "会长"}, {"id", "hero"}, {"unique", "referer"}, {"", ""}, {"10", "1"}}};
  const SheetSpec items{"item", {{"编号", "公会"}, {"id", "guild"}, {"unique", "referer"}, {"", ""}, {"5", "10"}}};
  const std::vector<std::string> names = {"guild", "hero", "item"};
  for (const std::string& dir : {root + "whole/", root + "gone/"}) {
    fs::create_directories(dir + "def");
    test::writeWorkbook(dir + "guild.xlsx", {guilds});
    test::writeWorkbook(dir + "hero.xlsx", {heroes});
    test::writeWorkbook(dir + "item.xlsx", {items});
  }
  RunContext whole;
  ASSERT_FALSE(runGeneration(whole, root + "whole/"));

  RunContext run;
  const std::string dir = root + "gone/";
  for (const std::string& name : names) {
    ASSERT_FALSE(table::convertWorkbook(run, dir + name + ".xlsx", dir + "def/" + name + ".go"));
  }
  EXPECT_NE(run.tables.at("Guild").workbook, nullptr);
  EXPECT_NE(run.tables.at("Hero").workbook, nullptr);
  EXPECT_EQ(run.tables.at("Item").workbook, nullptr);
  for (const std::string& name : names) fs::remove(dir + name + ".xlsx");
  const Error e = table::rewriteCycleTables(run);
  ASSERT_FALSE(e) << *e;
  for (const std::string& name : names) {
    EXPECT_EQ(test::readText(dir + "def/" + name + ".go"), test::readText(root + "whole/def/" + name + ".go")) << name;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace defgen
