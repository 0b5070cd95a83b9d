#include "emit/table/go_types.h"

namespace defgen::table {

std::string goFieldType(const Column& column) {
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Const:
    case BaseType::Unique:
      return "int32";
    case BaseType::Float:
      return "float32";
    case BaseType::Bool:
      return "bool";
    case BaseType::String:
      return "string";
    case BaseType::Json:
      return column.json_type;
    case BaseType::Sheet:
    case BaseType::Referer:
      return "*" + column.field;
  }
  return {};
}

std::string_view filterValueType(BaseType base) {
  switch (base) {
    case BaseType::Int:
    case BaseType::Const:
    case BaseType::Unique:
      return "int32";
    case BaseType::Float:
      return "float32";
    case BaseType::String:
      return "string";
    case BaseType::Bool:
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer:
      break;  // never filter columns
  }
  return {};
}

}  // namespace defgen::table
