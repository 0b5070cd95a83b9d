// Both programs run as a user runs them: final line, wait for SIGTERM, exit
// status, the def tree and the common file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"
#include "tool/main/command_line.h"
#include "tool/main/usage.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

// The parameter is the path of the program to run, so each test body must hold for both programs.
class ProgramTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { root = makeTempDir(); }
  void TearDown() override { fs::remove_all(root); }
  std::string root;
};

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramTest, ::testing::Values(DEFGEN_BIN, DEFGEN_RES_BIN));

TEST_P(ProgramTest, EmptyDirectoryGivesGreenLineAndCommonFile) {
  ProgramRun run = runProgram(GetParam(), {root});
  EXPECT_EQ(run.output, greenLine());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(fileExists(root + "/def/common.go"));
}

TEST_P(ProgramTest, NoArgumentUsesWorkingDirectoryAndExtraArgumentsAreIgnored) {
  // Without an argument the third parameter, the working directory of the child, decides where def
  // is made.
  ProgramRun run = runProgram(GetParam(), {}, root);
  EXPECT_EQ(run.output, greenLine());
  EXPECT_TRUE(fileExists(root + "/def/common.go"));

  run = runProgram(GetParam(), {root + "/my cfg", "second", "third"});
  // Blanks are removed from an argument that names no directory, so
  // "my cfg" names "mycfg".
  EXPECT_EQ(run.output, redLine("mkdir " + root + "/mycfg/def: no such file or directory"));
  // A failed run ends with status 0 too; only the red line tells it from a good one.
  EXPECT_EQ(run.exit_status, 0);
}

TEST_P(ProgramTest, DroppedFolderWithBlanksIsUsedAsGiven) {
  // Only the name with the blank exists, so the argument is taken unchanged.
  fs::create_directories(root + "/my cfg");
  ProgramRun run = runProgram(GetParam(), {root + "/my cfg"});
  EXPECT_EQ(run.output, greenLine());
  EXPECT_TRUE(fileExists(root + "/my cfg/def/common.go"));

  // With both directories there, blanks are removed as always.
  fs::create_directories(root + "/mycfg");
  run = runProgram(GetParam(), {root + "/my cfg"});
  EXPECT_EQ(run.output, greenLine());
  // The name without blanks wins once it exists, although the argument names a directory as well.
  EXPECT_TRUE(fileExists(root + "/mycfg/def/common.go"));
}

TEST_P(ProgramTest, ExistingDefDirectoryIsReused) {
  fs::create_directories(root + "/def");
  writeText(root + "/def/common.go", "old");
  ProgramRun run = runProgram(GetParam(), {root + "/"});
  EXPECT_EQ(run.output, greenLine());
  EXPECT_NE(readText(root + "/def/common.go"), "old");
}

TEST_P(ProgramTest, MissingInputDirectoryGivesRedLine) {
  ProgramRun run = runProgram(GetParam(), {root + "/absent"});
  // Only the def level is created; a missing parent makes mkdir fail.
  EXPECT_EQ(run.output, redLine("mkdir " + root + "/absent/def: no such file or directory"));
  EXPECT_EQ(run.exit_status, 0);
}

TEST_P(ProgramTest, BrokenWorkbooksGiveRedLineAndKeepOldCommonFile) {
  fs::create_directories(root + "/def");
  writeText(root + "/def/common.go", "old");
  writeText(root + "/bad.xlsx", "this is not a zip archive");
  ProgramRun run = runProgram(GetParam(), {root});
  // The wording of the archive error is left open: only the red start and the path at the end are
  // fixed.
  ASSERT_TRUE(run.output.starts_with("\x1b[31m")) << run.output;
  EXPECT_TRUE(run.output.ends_with(" " + root + "/bad.xlsx\x1b[0m\n")) << run.output;
  // The common file of an earlier run survives a failing workbook.
  EXPECT_EQ(readText(root + "/def/common.go"), "old");
  EXPECT_EQ(run.exit_status, 0);
}

TEST_P(ProgramTest, TruncatedWorkbookGivesRedLine) {
  std::string good = root + "/src/good.xlsx";
  fs::create_directories(root + "/src");
  writeWorkbook(good, {{"item", {{"id"}, {"id"}, {"int"}, {""}}}});
  std::string bytes = readText(good);
  // A zip archive has its directory at the end, so the first half starts like a good file but
  // lacks the list of its entries. The intact workbook stays in src, and the message must name the
  // cut one.
  writeText(root + "/cut.xlsx", bytes.substr(0, bytes.size() / 2));
  ProgramRun run = runProgram(GetParam(), {root});
  EXPECT_TRUE(run.output.starts_with("\x1b[31m")) << run.output;
  EXPECT_TRUE(run.output.ends_with(" " + root + "/cut.xlsx\x1b[0m\n")) << run.output;
}

BuildSettings settingsOf(const std::string& program) {
  return program == DEFGEN_RES_BIN ? defgenResSettings() : defgenSettings();
}

// Each case runs in a working directory that holds the directories "cfg",
// "my cfg" and "--help", all without workbooks.
TEST_P(ProgramTest, ArgumentCases) {
  const std::string usage = usageText(settingsOf(GetParam()));
  const std::string mkdir_failure = "def: no such file or directory";
  struct Case {
    std::vector<std::string> args;
    std::string output;
    int status;
    bool waits;             // ends only on SIGTERM
    std::string common_go;  // the common file written, or "" for none
  } cases[] = {
      {{"--help"}, "", 0, false, ""},  // the usage, compared below
      {{"--version"}, versionText(settingsOf(GetParam())), 0, false, ""},
      {{"--no-wait", "cfg"}, greenLine(), 0, false, "cfg/def/common.go"},
      {{"--no-wait"}, greenLine(), 0, false, "def/common.go"},
      {{"--no-wait", "absent"}, redLine("mkdir absent/" + mkdir_failure), 1, false, ""},
      {{"--no-wait", "my cfg", "second"}, greenLine(), 0, false, "my cfg/def/common.go"},
      {{"--no-wait", "--bogus", "cfg"}, redLine(unknownOptionMessage("--bogus")), 2, false, ""},
      {{"--bogus", "--no-wait", "cfg"}, redLine(unknownOptionMessage("--bogus")), 2, false, ""},
      // Without an option that exits, an unknown one is the directory.
      {{"--bogus", "cfg"}, redLine("mkdir --bogus/" + mkdir_failure), 0, true, ""},
      // Blanks: an option is a whole argument; the directory loses them.
      {{" --no-wait", "cfg"}, redLine("mkdir --no-wait/" + mkdir_failure), 0, true, ""},
      // A directory named like an option is the directory.
      {{"--help"}, greenLine(), 0, true, "--help/def/common.go"},
      {{"--no-wait", "--help"}, greenLine(), 0, false, "--help/def/common.go"},
      {{"cfg", "--no-wait"}, greenLine(), 0, true, "cfg/def/common.go"},
      // A check writes nothing and never waits.
      {{"--check", "cfg"}, greenLine(), 0, false, ""},
      {{"--check"}, greenLine(), 0, false, ""},
      {{"--no-wait", "--check", "cfg"}, greenLine(), 0, false, ""},
      {{"--check", "absent"},
       redLine("mkdir absent/" + mkdir_failure) + redLine("检查未通过，共1个错误，涉及0个配置文件"),
       1,
       false,
       ""},
      {{"--check", "--bogus", "cfg"}, redLine(unknownOptionMessage("--bogus")), 2, false, ""},
      {{"--check", "--help"}, greenLine(), 0, false, ""},  // the directory "--help"
      {{"--help", "--check"}, greenLine(), 0, true, "--help/def/common.go"},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    Case& c = cases[k];
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const std::string dir = root + "/" + std::to_string(k);
    fs::create_directories(dir + "/cfg");
    fs::create_directories(dir + "/my cfg");
    // The first case runs where no directory "--help" exists.
    if (k != 0) fs::create_directories(dir + "/--help");
    if (k == 0) c.output = usage;
    const ProgramRun run = c.waits ? runProgram(GetParam(), c.args, dir) : runProgramToExit(GetParam(), c.args, dir);
    EXPECT_EQ(run.output, c.output) << shown;
    EXPECT_EQ(run.exit_status, c.status) << shown;
    EXPECT_FALSE(run.ended_by_signal) << shown;
    if (!c.common_go.empty()) EXPECT_TRUE(fileExists(dir + "/" + c.common_go)) << shown;
    EXPECT_EQ(fileExists(dir + "/def"), c.common_go == "def/common.go") << shown;
    EXPECT_EQ(fileExists(dir + "/cfg/def"), c.common_go == "cfg/def/common.go") << shown;
    EXPECT_EQ(fileExists(dir + "/--help/def"), c.common_go == "--help/def/common.go") << shown;
  }
}

// --no-wait is the run without options, the files and the line alike, with
// an exit status: the example tables, then with a value that does not
// convert in a later workbook (the first one's table file stays written).
TEST_P(ProgramTest, NoWaitWritesWhatTheRunWritesAndTellsTheOutcome) {
  for (const bool broken : {false, true}) {
    for (const char* tree : {"plain", "no-wait"}) {
      fs::copy(DEFGEN_EXAMPLES_DIR, root + "/" + tree, fs::copy_options::recursive);
      if (broken) {
        writeWorkbook(root + "/" + tree + "/zz.xlsx", {{"zz", {{"id"}, {"id"}, {"int"}, {""}, {"x"}}}});
      }
    }
    const ProgramRun plain = runProgram(GetParam(), {"plain"}, root);
    const ProgramRun no_wait = runProgramToExit(GetParam(), {"--no-wait", "no-wait"}, root);
    EXPECT_EQ(plain.exit_status, 0);
    EXPECT_EQ(no_wait.exit_status, broken ? 1 : 0);
    EXPECT_FALSE(no_wait.ended_by_signal);
    EXPECT_EQ(no_wait.output, broken ? redLine("int、const类型字段的值必须为一个整数，在文件no-wait/zz.xlsx的第5行第1列，值为：\"x\"")
                                     : greenLine());
    EXPECT_EQ(fileContentsUnder(root + "/no-wait"), fileContentsUnder(root + "/plain")) << "broken: " << broken;
    EXPECT_EQ(fileExists(root + "/no-wait/def/item.go"), true);
    fs::remove_all(root + "/plain");
    fs::remove_all(root + "/no-wait");
  }
}

// A header error in one workbook, three bad values in the next: --check
// lists exactly those four, in walk, row and column order, each with the
// text of a normal run, and writes nothing at all.
TEST_P(ProgramTest, CheckListsEveryErrorAndWritesNothing) {
  writeWorkbook(root + "/cfg/a.xlsx", {{"alpha", {{"id"}, {"id"}, {"integer"}, {""}, {"1"}}}});
  writeWorkbook(root + "/cfg/b.xlsx", {{"beta",
                                        {{"id", "level", "on"},
                                         {"id", "level", "on"},
                                         {"unique", "int", "bool"},
                                         {"", "", ""},
                                         {"1", "x", "maybe"},
                                         {"2", "3", "t"},
                                         {"1", "4", "f"}}}});
  writeWorkbook(root + "/cfg/c.xlsx", {{"gamma", {{"id"}, {"id"}, {"int"}, {""}, {"7"}}}});
  const std::map<std::string, std::string> before = fileContentsUnder(root);

  const ProgramRun run = runProgramToExit(GetParam(), {"--check", "cfg"}, root);
  EXPECT_EQ(run.output,
            redLine("类型必须是：bool、int、const、unique、float、string、json、sheet、referer其中之一，在文件cfg/"
                    "a.xlsx第1张表第1行，类型为：\"integer\"") +
                redLine("int、const类型字段的值必须为一个整数，在文件cfg/b.xlsx的第5行第2列，值为：\"x\"") +
                redLine("bool类型解析错误，在文件cfg/b.xlsx的第5行第3列，值为：\"maybe\"") +
                redLine("唯一类型字段有重复值，在文件cfg/b.xlsx的第7行第1列，值为：\"1\"") +
                redLine("检查未通过，共4个错误，涉及2个配置文件"));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(run.ended_by_signal);
  EXPECT_EQ(fileContentsUnder(root), before);

  // A normal run stops at the first of them, with the same text.
  const ProgramRun first = runProgramToExit(GetParam(), {"--no-wait", "cfg"}, root);
  EXPECT_EQ(first.output, textLines(run.output)[0] + "\n");
}

// A valid set: the green line, exit status 0, and still nothing on disk.
TEST_P(ProgramTest, CheckOfAValidSetGivesTheGreenLineAndWritesNothing) {
  fs::copy(DEFGEN_EXAMPLES_DIR, root + "/cfg", fs::copy_options::recursive);
  const std::map<std::string, std::string> before = fileContentsUnder(root);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check", "cfg"}, std::vector<std::string>{"--no-wait", "--check", "cfg"},
        std::vector<std::string>{"--check", "--no-wait", "cfg/"}}) {
    const ProgramRun run = runProgramToExit(GetParam(), args, root);
    EXPECT_EQ(run.output, greenLine());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(fileContentsUnder(root), before);
  }
}

// On every fixture set (the error sets among them) a check agrees with the
// run: green where the run is green; where it is red, the run's line is one
// of those the check lists. And it writes nothing.
TEST_P(ProgramTest, CheckAgreesWithTheRunOnEveryFixtureSet) {
  const std::string make_fixtures = std::string("'") + DEFGEN_MAKE_FIXTURES + "'";
  ASSERT_EQ(std::system((make_fixtures + " --list > '" + root + "/sets'").c_str()), 0);
  for (const std::string& set : textLines(readText(root + "/sets"))) {
    const std::string checked = root + "/checked/" + set, generated = root + "/generated/" + set;
    fs::create_directories(checked);
    ASSERT_EQ(std::system((make_fixtures + " " + set + " '" + checked + "'").c_str()), 0) << set;
    fs::create_directories(generated);
    fs::copy(checked, generated, fs::copy_options::recursive);
    const std::map<std::string, std::string> before = fileContentsUnder(checked);

    const ProgramRun check = runProgramToExit(GetParam(), {"--check", set}, root + "/checked");
    const ProgramRun run = runProgramToExit(GetParam(), {"--no-wait", set}, root + "/generated");
    EXPECT_EQ(check.exit_status, run.exit_status) << set << ": " << check.output << run.output;
    const std::vector<std::string> listed = textLines(check.output);
    if (run.output == greenLine()) {
      EXPECT_EQ(check.output, greenLine()) << set;
    } else {
      EXPECT_NE(std::find(listed.begin(), listed.end(), textLines(run.output).at(0)), listed.end())
          << set << ": the run's " << run.output << "is not among\n" << check.output;
    }
    EXPECT_EQ(fileContentsUnder(checked), before) << set;
  }
}

TEST_P(ProgramTest, TerminationRightAfterTheFinalLineEndsWithStatusZero) {
  // The signal may arrive at a slightly different moment in each run, so one pass could miss a bad
  // moment; twenty make that less likely.
  for (int i = 0; i < 20; ++i) {
    ProgramRun run = runProgram(GetParam(), {root});
    ASSERT_EQ(run.exit_status, 0) << "run " << i;
    ASSERT_FALSE(run.ended_by_signal);
  }
}

}  // namespace
}  // namespace defgen::test
