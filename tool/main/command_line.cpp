#include "tool/main/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/platform.h"

namespace defgen {

namespace {

std::string withSeparator(std::string dir) {
  if (dir.empty()) return "./";
  if (dir.back() != '/' && dir.back() != '\\') dir.push_back('/');
  return dir;
}

bool namesDirectory(const std::string& argument) { return platform::isDirectory(inputDirectory(argument.c_str())); }

struct Option {
  std::string_view name;
  CommandLine::Mode mode;
  bool exits_by_itself;
};

constexpr std::array<Option, 4> kOptions = {{
    {"--check", CommandLine::Mode::Check, true},
    {"--no-wait", CommandLine::Mode::Run, true},
    {"--help", CommandLine::Mode::Help, false},
    {"--version", CommandLine::Mode::Version, false},
}};

const Option* optionNamed(std::string_view argument) {
  auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& o) { return o.name == argument; });
  return it == kOptions.end() ? nullptr : &*it;
}

}  // namespace

std::string inputDirectory(const char* argument) {
  if (argument == nullptr) return "./";
  const std::string given = argument;
  std::string squeezed;
  for (char c : given)
    if (c != ' ') squeezed.push_back(c);
  std::string dir = withSeparator(squeezed);
  // A folder dropped on the program arrives with its blanks: when only the
  // path as given is a directory, that is the one meant.
  if (squeezed != given && platform::isDirectory(given) && !platform::isDirectory(dir)) return withSeparator(given);
  return dir;
}

CommandLine readCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  size_t end = 1;  // past the options
  while (end < args.size() && args[end].starts_with("--") && !namesDirectory(args[end])) ++end;

  // Options before the first unknown one count; a build script that asked
  // not to wait is never left waiting on a mistyped option.
  size_t counted = 1;
  while (counted < end && optionNamed(args[counted]) != nullptr) ++counted;
  const bool exits_by_itself = std::any_of(args.begin() + 1, args.begin() + end, [](const std::string& a) {
    const Option* o = optionNamed(a);
    return o != nullptr && o->exits_by_itself;
  });
  if (counted < end && exits_by_itself) {
    line.mode = CommandLine::Mode::Refused;
    line.exits_by_itself = true;
    line.refused = args[counted];
    return line;
  }

  for (size_t i = 1; i < counted; ++i) {
    const Option& option = *optionNamed(args[i]);
    line.exits_by_itself = line.exits_by_itself || option.exits_by_itself;
    // The first of --help and --version wins; either wins over the runs.
    const bool prints = line.mode == CommandLine::Mode::Help || line.mode == CommandLine::Mode::Version;
    if (!prints && option.mode != CommandLine::Mode::Run) line.mode = option.mode;
  }
  // An unknown option is the directory argument, as every argument was.
  if (counted < args.size()) line.directory = args[counted];
  return line;
}

std::string unknownOptionMessage(const std::string& option) {
  return "未知的选项，可用的选项为：--check、--no-wait、--help、--version，选项为：\"" + option + "\"";
}

}  // namespace defgen
