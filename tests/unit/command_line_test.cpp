// How the arguments are read: options before the directory, only where no
// directory of that name exists; an unknown option refused only next to an
// option that makes the run exit by itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/workbook_writer.h"
#include "tool/main/command_line.h"

namespace defgen {
namespace {

namespace fs = std::filesystem;
using Mode = CommandLine::Mode;

TEST(CommandLine, OptionsAndTheDirectoryArgument) {
  const std::string root = test::makeTempDir();
  fs::create_directories(root + "/--help");
  fs::create_directories(root + "/--old");
  const std::string help_dir = root + "/--help";
  const std::string old_dir = root + "/--old";
  const std::string none = "(none)";
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    bool exits_by_itself;
    std::string directory;  // "(none)" for none
    std::string refused = {};
  } cases[] = {
      {{}, Mode::Run, false, none},
      {{"cfg"}, Mode::Run, false, "cfg"},
      {{"cfg", "--no-wait"}, Mode::Run, false, "cfg"},  // after the directory: ignored
      {{"--no-wait"}, Mode::Run, true, none},
      {{"--no-wait", "cfg", "more"}, Mode::Run, true, "cfg"},
      {{"--no-wait", "--no-wait", "cfg"}, Mode::Run, true, "cfg"},
      {{"--check", "cfg"}, Mode::Check, true, "cfg"},
      {{"--no-wait", "--check", "cfg"}, Mode::Check, true, "cfg"},
      {{"--check", "--help"}, Mode::Help, true, none},
      {{"--check", "--check"}, Mode::Check, true, none},
      {{"--help"}, Mode::Help, false, none},
      {{"--version", "--help"}, Mode::Version, false, none},
      {{"--no-wait", "--help", "cfg"}, Mode::Help, true, "cfg"},
      // An unknown option is the directory, as before, unless the run is
      // to exit by itself.
      {{"--bogus"}, Mode::Run, false, "--bogus"},
      {{"--bogus", "--help"}, Mode::Run, false, "--bogus"},
      {{"--help", "--bogus"}, Mode::Help, false, "--bogus"},
      {{"--no-wait", "--bogus", "cfg"}, Mode::Refused, true, none, "--bogus"},
      {{"--bogus", "--no-wait", "cfg"}, Mode::Refused, true, none, "--bogus"},
      {{"--no-wait", "--", "cfg"}, Mode::Refused, true, none, "--"},
      {{"--bogus", "--check"}, Mode::Refused, true, none, "--bogus"},
      // Options are whole arguments: blanks make a directory argument.
      {{" --no-wait"}, Mode::Run, false, " --no-wait"},
      {{"--no-wait ", "cfg"}, Mode::Run, false, "--no-wait "},
      {{"-h"}, Mode::Run, false, "-h"},
      // A directory named like an option is the directory.
      {{help_dir}, Mode::Run, false, help_dir},
      {{"--no-wait", help_dir, "--version"}, Mode::Run, true, help_dir},
      {{"--no-wait", old_dir}, Mode::Run, true, old_dir},
  };
  // Where no directory is named like an option.
  fs::create_directories(root + "/empty");
  fs::current_path(root + "/empty");
  for (const Case& c : cases) {
    std::vector<std::string> args = {"defgen"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandLine line = readCommandLine(args);
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(line.mode, c.mode) << shown;
    EXPECT_EQ(line.exits_by_itself, c.exits_by_itself) << shown;
    EXPECT_EQ(line.directory.value_or(none), c.directory) << shown;
    EXPECT_EQ(line.refused, c.refused) << shown;
  }
  // Relative to the working directory too: "--help" there is a directory.
  fs::current_path(root);
  EXPECT_EQ(readCommandLine({"defgen", "--help"}).mode, Mode::Run);
  EXPECT_EQ(readCommandLine({"defgen", "--help"}).directory.value_or(none), "--help");
  EXPECT_EQ(readCommandLine({"defgen", "--no-wait", "--old"}).directory.value_or(none), "--old");
  EXPECT_TRUE(readCommandLine({"defgen", "--no-wait", "--old"}).exits_by_itself);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(root);
}

}  // namespace
}  // namespace defgen
