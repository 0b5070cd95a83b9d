// The run driver's argument handling and final line.
#include <gtest/gtest.h>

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

TEST(FinalLine, ColourSequences) {
  EXPECT_EQ(finalLine(std::nullopt), "\x1b[32mSuccessful completed !\x1b[0m\n");
  EXPECT_EQ(finalLine(std::string("boom")), "\x1b[31mboom\x1b[0m\n");
}

}  // namespace
}  // namespace defgen
