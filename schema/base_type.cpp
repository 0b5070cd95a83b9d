/*
 * Looks up a column's type text in a compile-time table by linear search.
 */
#include "schema/base_type.h"

#include <array>
#include <utility>

namespace defgen {

std::optional<BaseType> parseBaseType(std::string_view base) {
  // The size must equal the number of entries: with fewer, the value-initialized rest would match
  // an empty text as Int.
  static constexpr std::array<std::pair<std::string_view, BaseType>, 9> kNames = {{
      {"int", BaseType::Int},
      {"bool", BaseType::Bool},
      {"float", BaseType::Float},
      {"string", BaseType::String},
      {"const", BaseType::Const},
      {"unique", BaseType::Unique},
      {"json", BaseType::Json},
      {"sheet", BaseType::Sheet},
      {"referer", BaseType::Referer},
  }};
  for (const auto& [name, type] : kNames) {
    if (name == base) return type;
  }
  return std::nullopt;
}

}  // namespace defgen
