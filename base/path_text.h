#pragma once
// Paths as texts: workbook and table file paths name their last element
// in messages and registry keys, whichever separator the user typed.
#include <string_view>

namespace defgen {

// The last element of `path`, after its last "/" or "\".
inline std::string_view lastPathElement(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace defgen
