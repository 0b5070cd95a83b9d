#pragma once
// Whole-name glob matching with "*", "?" and bracket expressions ("[abc]",
// negated with "[^abc]" or "[!abc]", ranges "a-z").
#include <string_view>

namespace defgen::walk {

// True when `pattern` matches the whole of `name`. A malformed pattern (an
// unclosed bracket) sets `malformed` and matches nothing.
bool globMatch(std::string_view pattern, std::string_view name, bool* malformed = nullptr);

}  // namespace defgen::walk
