#pragma once
// What the Go compiler accepts as a name: the styled sheet and field names
// become type, field, function and variable names of the generated package.
#include <string_view>

namespace defgen {

// A Go identifier: a letter or "_", then letters, digits and "_". Letters
// and digits are the Unicode categories L and Nd, as Go defines them; an
// invalid UTF-8 sequence is neither.
bool isGoIdentifier(std::string_view name);

// The longest run of letters, digits and "_" at the start of `text`: the
// name that Go reads there when `text` starts with a letter.
std::string_view leadingGoIdentifier(std::string_view text);

// One of Go's 25 keywords.
bool isGoKeyword(std::string_view name);

}  // namespace defgen
