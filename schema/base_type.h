#pragma once
// The nine base types of a column, parsed once by the header pass from the
// type text; every later stage switches over the enum.
#include <optional>
#include <string_view>

namespace defgen {

enum class BaseType { Int, Bool, Float, String, Const, Unique, Json, Sheet, Referer };

// The base type named by `base` (compared byte for byte); none for any
// other text.
std::optional<BaseType> parseBaseType(std::string_view base);

}  // namespace defgen
