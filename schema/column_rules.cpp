#include "schema/column_rules.h"

#include <optional>
#include <set>

#include "emit/table/declarations.h"
#include "emit/table/value_text.h"
#include "schema/go_names.h"
#include "schema/header_messages.h"
#include "schema/styling.h"
#include "schema/type_text.h"
#include "xlsx/xml_text.h"

namespace defgen {

namespace {

constexpr std::string_view kConstLineTrim = " \t\r";
constexpr std::string_view kFilterMark = "filter";

// The constant that a definition line declares: Go reads the name up to the
// first character that cannot be part of it.
std::string constantName(std::string_view F, std::string_view line) {
  const std::string declaration = std::string(F) + "_" + camelStyleConst(line);
  return std::string(leadingGoIdentifier(declaration));
}

// Reads the definition lines of a const column into one const block; filter
// lines become filter entries. Lines that style to the same constant (such
// as max_level and maxLevel) would declare it twice.
Error readConstDefinitions(RunContext& ctx, const std::string& sf, const NamedColumn& column,
                           WorkbookSchema& schema) {
  std::vector<FilterEntry>& filters = schema.filters[column.sdx];
  std::set<std::string> declared;
  table::writeConstOpen(ctx.buf_cst);
  std::string_view rest = column.param;
  while (true) {
    size_t line_feed = rest.find('\n');
    std::string_view line = trimSet(rest.substr(0, line_feed), kConstLineTrim);
    if (line.starts_with(kFilterMark)) {
      filters.push_back({std::string(column.F), "int32"});
    } else if (holdsConstDefinition(line)) {
      std::string name = constantName(column.F, line);
      if (!declared.insert(name).second) return duplicateConstantError(sf, column.sdx + 1, column.idx + 1, name);
      table::writeConstLine(ctx.buf_cst, column.F, line);
      schema.constants.push_back({std::move(name), column.sdx});
    } else if (!line.empty()) {
      return constDefinitionError(sf, column.sdx + 1, column.idx + 1);
    }
    if (line_feed == std::string_view::npos) break;
    rest.remove_prefix(line_feed + 1);
  }
  table::writeConstClose(ctx.buf_cst);
  ctx.cst_map.insert(std::string(column.F));
  return std::nullopt;
}

// The main sheet's record literal writes <T>{source: ...}, and its hot
// function declares a decode variable named <T> in lower case holding
// pointers to <T> without its last six bytes. Blanks after the comma are
// allowed, as Go skips them.
bool usableJsonTypeName(std::string_view type_name) {
  constexpr std::string_view kBlanks = " \t";
  std::string_view T = trimSet(type_name, kBlanks);
  std::string_view E = trimSet(jsonElementType(type_name), kBlanks);
  return isGoIdentifier(T) && isGoIdentifier(E) && !isGoKeyword(jsonDecodeVariable(T));
}

}  // namespace

Error applyTypeRules(RunContext& ctx, const std::string& sf, size_t sheet_count, const NamedColumn& column,
                     WorkbookSchema& schema) {
  const int sheet = column.sdx + 1;
  const int col = column.idx + 1;
  const bool on_main_sheet = column.sdx == 0;
  std::vector<FilterEntry>& filters = schema.filters[column.sdx];
  std::string_view base = column.base;

  if (base == "int" || base == "float" || base == "string") {
    // The filter's value type is the field's Go type.
    if (xlsx::trimBlanks(column.param) == kFilterMark) {
      filters.push_back({std::string(column.F), goFieldType(column.F, column.type_text)});
    }
  } else if (base == "const") {
    if (!ctx.cst_map.contains(std::string(column.F))) return readConstDefinitions(ctx, sf, column, schema);
  } else if (base == "json") {
    std::string_view type_name = jsonTypeName(column.type_text);
    if (type_name.empty()) return jsonTypeNameMissingError(sf, sheet, col);
    if (on_main_sheet && type_name.size() <= kJsonTypeSuffixBytes) {
      return jsonTypeNameShortError(sf, sheet, col, type_name);
    }
    if (on_main_sheet && !usableJsonTypeName(type_name)) return jsonTypeNameIdentifierError(sf, sheet, col, type_name);
  } else if (base == "sheet") {
    if (!on_main_sheet) return sheetFieldError(sf, column.sdx, column.idx, column.F);
    std::optional<int64_t> number = table::decimalInteger(column.param);
    schema.shref[column.idx] = number.value_or(0);
    if (!number || *number < 2 || *number > int64_t(sheet_count)) return sheetNumberError(sf, col);
  } else if (base == "unique") {
    if (schema.uniqs[column.sdx] > 0) return secondUniqueError(sf, sheet, col);
    schema.uniqs[column.sdx] = col;
  } else if (base == "referer") {
    if (!on_main_sheet) return sheetFieldError(sf, column.sdx, column.idx, column.F);
    // A table's static records cannot point into the same table's records:
    // Go rejects the initialisation cycle.
    if (column.F == schema.names[0]) return selfRefererError(sf, col, column.F);
  }
  return std::nullopt;
}

}  // namespace defgen
