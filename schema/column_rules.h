#pragma once
// The rules of a named column's base type: filter marks, const definitions,
// sheet numbers, the unique column, and the columns allowed on the main sheet
// only.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "emit/run_context.h"
#include "schema/schema.h"

namespace defgen {

struct NamedColumn {
  int32_t sdx;                 // 0-based sheet position
  int32_t idx;                 // 0-based column position
  std::string_view F;          // styled field name
  std::string_view type_text;  // trimmed type text
  std::string_view base;       // one of the nine base types
  std::string_view param;      // parameter-row cell, untrimmed
};

// Applies the rules of `column.base`, filling `schema` (filters, uniqs,
// shref) and writing const blocks into ctx.buf_cst. `sheet_count` counts
// notes sheets too.
Error applyTypeRules(RunContext& ctx, const std::string& sf, size_t sheet_count, const NamedColumn& column,
                     WorkbookSchema& schema);

}  // namespace defgen
