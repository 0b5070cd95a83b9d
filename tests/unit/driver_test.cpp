// The run driver's argument handling and final line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/workbook_writer.h"
#include "tool/main/driver.h"

namespace defgen {
namespace {

TEST(InputDirectory, ArgumentForms) {
  struct Case {
    const char* argument;
    const char* dir;
  } cases[] = {
      {nullptr, "./"},    {"", "./"},         {"   ", "./"},       {"my cfg", "mycfg/"},
      {"cfg\\", "cfg\\"}, {".", "./"},        {"cfg/", "cfg/"},    {" a b /", "ab/"},
  };
  for (const Case& c : cases) EXPECT_EQ(inputDirectory(c.argument), c.dir) << (c.argument ? c.argument : "(none)");
}

// Explorer passes a dropped folder with its blanks. The path as given wins
// only when it is a directory and the path without blanks is none.
TEST(InputDirectory, DroppedFolderWithBlanks) {
  namespace fs = std::filesystem;
  const std::string root = test::makeTempDir();
  fs::create_directories(root + "/my cfg");
  fs::create_directories(root + "/two words");
  fs::create_directories(root + "/twowords");
  fs::create_directories(root + "/onlysqueezed");
  test::writeText(root + "/a file", "");
  struct Case {
    std::string argument;
    std::string dir;
  } cases[] = {
      {root + "/my cfg", root + "/my cfg/"},
      {root + "/my cfg/", root + "/my cfg/"},
      {root + "/my cfg\\", root + "/mycfg\\"},  // "my cfg\" is no directory
      {root + "/two words", root + "/twowords/"},
      {root + "/only squeezed", root + "/onlysqueezed/"},
      {root + "/a file", root + "/afile/"},
      {root + "/no such dir", root + "/nosuchdir/"},
  };
  for (const Case& c : cases) EXPECT_EQ(inputDirectory(c.argument.c_str()), c.dir) << c.argument;
  fs::remove_all(root);
}

TEST(FinalLine, ColourSequences) {
  EXPECT_EQ(finalLine(std::nullopt), "\x1b[32mSuccessful completed !\x1b[0m\n");
  EXPECT_EQ(finalLine(std::string("boom")), "\x1b[31mboom\x1b[0m\n");
}

}  // namespace
}  // namespace defgen
