#pragma once
// The Go types of record fields and filter values.
#include <string>
#include <string_view>

#include "schema/schema.h"

namespace defgen::table {

// The Go type of a named column's record field: int32, bool, float32,
// string, the json type name as written after the comma, or "*<F>" for a
// sheet or referer column (a pointer to the record type of the field's own
// styled name).
std::string goFieldType(const Column& column);

// The value type of a filter index over a column of base type `base`.
std::string_view filterValueType(BaseType base);

}  // namespace defgen::table
