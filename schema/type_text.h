#pragma once
// The column type grammar: comma parts and the base type of a type text.
#include <string>
#include <string_view>
#include <vector>

namespace defgen {

// The pieces between commas, not trimmed.
std::vector<std::string_view> commaParts(std::string_view type_text);

// The first comma part when there are exactly two parts, else the whole text.
std::string_view baseType(std::string_view type_text);

// The first comma part (the whole text when it has no comma).
std::string_view firstCommaPart(std::string_view type_text);

// The json type name <T> of a type text "json,<T>" (exactly two comma parts);
// empty for every other type text.
std::string_view jsonTypeName(std::string_view type_text);

// The hot function takes a json column's element type as its type name
// without its last six bytes (Rewards_Json gives Reward): a main-sheet json
// type name needs more than that many, or the element type would be empty.
inline constexpr size_t kJsonTypeSuffixBytes = 6;

// The element type of json type name `T`: `T` without its last
// kJsonTypeSuffixBytes bytes; empty when `T` has no more than those.
std::string_view jsonElementType(std::string_view T);

// The name of the hot function's decode variable for json type name `T`:
// `T` with its ASCII capitals in lower case.
std::string jsonDecodeVariable(std::string_view T);

// Removes every leading and trailing character of `set`.
std::string_view trimSet(std::string_view text, std::string_view set);

}  // namespace defgen
