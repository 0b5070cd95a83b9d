#pragma once
// A fault of the program's own code, never of its input (a template that
// names a value nobody gives): the message goes to standard error and the
// program aborts.
#include <string_view>

namespace defgen {

[[noreturn]] void programFault(std::string_view message);

}  // namespace defgen
