#include "emit/table/go_types.h"

namespace defgen::table {

namespace {

// The Go type of a value of base type `base`; empty for a json, sheet or
// referer column, whose type the column itself names.
std::string_view valueType(BaseType base) {
  switch (base) {
    case BaseType::Int:
    case BaseType::Const:
    case BaseType::Unique: return "int32";
    case BaseType::Float: return "float32";
    case BaseType::Bool: return "bool";
    case BaseType::String: return "string";
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer: break;
  }
  return {};
}

}  // namespace

std::string goFieldType(const Column& column) {
  if (column.base == BaseType::Json) return column.json_type;
  if (column.base == BaseType::Sheet || column.base == BaseType::Referer) return "*" + column.field;
  return std::string(valueType(column.base));
}

std::string_view filterValueType(BaseType base) {
  return base == BaseType::Bool ? std::string_view() : valueType(base);  // bool columns are never filtered
}

}  // namespace defgen::table
