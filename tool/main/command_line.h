#pragma once
// The command line: the options before the input directory, and the
// directory argument. Without options a run is the one it has always been:
// the final line, then the wait for the termination signal, exit status 0.
#include <optional>
#include <string>
#include <vector>

namespace defgen {

// The input directory for the directory argument (nullptr when there is
// none): blanks removed everywhere, a separator appended. An argument with
// blanks that names an existing directory, while the one without blanks
// does not, is taken as given (a folder dropped on the program).
std::string inputDirectory(const char* argument);

struct CommandLine {
  enum class Mode {
    Run,      // convert the directory
    Check,    // check the directory, write nothing, list every error
    Help,     // print the usage
    Version,  // print the version
    Refused,  // an unknown option next to --check or --no-wait
  };
  Mode mode = Mode::Run;
  // A run that ends at once after its final line, with an exit status that
  // tells a green line (0) from a red one (1): --no-wait, and every check.
  bool exits_by_itself = false;
  std::optional<std::string> directory;  // the directory argument as given
  std::string refused;                   // Refused: the first unknown option
};

// Reads the arguments (args[0] is the program). The options are the leading
// arguments that start with "--" and name no directory (a directory called
// "--check" is converted as before); the argument after them is the
// directory, further ones are ignored. An unknown option among them is
// refused when --check or --no-wait is among them too; otherwise it is the
// directory argument, as it always was, and only the options before it
// count.
CommandLine readCommandLine(const std::vector<std::string>& args);

// The exit status of a refused option.
inline constexpr int kRefusedStatus = 2;

// The red line's text for a refused option.
std::string unknownOptionMessage(const std::string& option);

}  // namespace defgen
