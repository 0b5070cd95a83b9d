#pragma once
// Every step returns nothing on success or the text of the first error; the
// text travels up unchanged to the run driver, which prints it.
#include <optional>
#include <string>

namespace defgen {

using Error = std::optional<std::string>;

}  // namespace defgen
