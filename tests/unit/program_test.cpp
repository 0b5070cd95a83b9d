// Both programs run as a user runs them: final line, wait for SIGTERM, exit
// status, the def tree and the common file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/workbook_writer.h"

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
