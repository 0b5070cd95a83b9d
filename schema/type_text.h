#pragma once
// The column type grammar: comma parts and the base type of a type text.
#include <string_view>
#include <vector>

namespace defgen {

// The pieces between commas, not trimmed.
std::vector<std::string_view> commaParts(std::string_view type_text);

// The first comma part when there are exactly two parts, else the whole text.
std::string_view baseType(std::string_view type_text);

// The first comma part (the whole text when it has no comma).
std::string_view firstCommaPart(std::string_view type_text);

// Removes every leading and trailing character of `set`.
std::string_view trimSet(std::string_view text, std::string_view set);

}  // namespace defgen
