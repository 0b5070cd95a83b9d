#include "schema/column_rules.h"

#include <optional>

#include "schema/decimal_integer.h"
#include "schema/go_declarations.h"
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

// What a const column's parameter cell holds: its const block, the
// constants the block declares, and the number of its filter lines.
struct ConstColumn {
  ConstBlock block;
  std::vector<DeclaredConstant> constants;
  size_t filter_lines = 0;
};

// Reads the definition lines of a const column into one const block; filter
// lines are counted. Lines that style to the same constant (such as
// max_level and maxLevel) would declare it twice.
Error readConstDefinitions(const ColumnPlace& place, const Column& column, ConstColumn& out) {
  out.block = ConstBlock{column.field, {}};
  std::set<std::string> declared;
  std::string_view rest = column.param;
  while (true) {
    size_t line_feed = rest.find('\n');
    std::string_view line = trimSet(rest.substr(0, line_feed), kConstLineTrim);
    if (line.starts_with(kFilterMark)) {
      ++out.filter_lines;
    } else if (holdsConstDefinition(line) && isWholeConstDefinition(line)) {
      std::string name = constantName(column.field, line);
      if (!declared.insert(name).second)
        return duplicateConstantError(place.workbook_path, place.sheet, place.column, name);
      out.block.definitions.emplace_back(line);
      out.constants.push_back({std::move(name), place.sheet});
    } else if (!line.empty()) {
      return constDefinitionError(place.workbook_path, place.sheet, place.column);
    }
    if (line_feed == std::string_view::npos) break;
    rest.remove_prefix(line_feed + 1);
  }
  return std::nullopt;
}

// The first const column of a styled field name in the run writes its const
// block and gives its filter entries; a later one (of this workbook or a
// later one) shares that block, which only works when it defines the same:
// the same definition lines, trimmed, in the same order (empty lines and
// filter lines do not count). Its filter lines give no filter entries.
Error applyConstRules(const ColumnPlace& place, const Column& column, SheetSchema& sheet, WorkbookSchema& schema,
                      ConstFields& const_fields) {
  ConstColumn read;
  if (Error e = readConstDefinitions(place, column, read)) return e;
  auto [first, fresh] = const_fields.emplace(
      column.field, ConstOwner{place.workbook_path, place.sheet, place.column, read.block.definitions});
  if (!fresh) {
    const ConstOwner& owner = first->second;
    if (owner.definitions == read.block.definitions) return std::nullopt;
    return constClashError(owner.workbook_path, owner.sheet, owner.column, place.workbook_path, place.sheet,
                           place.column, column.field);
  }
  sheet.filters.insert(sheet.filters.end(), read.filter_lines, FilterEntry{column.field, BaseType::Const});
  schema.constants.insert(schema.constants.end(), read.constants.begin(), read.constants.end());
  schema.const_blocks.push_back(std::move(read.block));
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

// What the generated code does with a json column's text. The hot function
// looks only at fields whose Go type name holds "_Json".
JsonRole jsonRole(bool on_main_sheet, std::string_view type_name) {
  if (!on_main_sheet) return JsonRole::SourceOnly;
  return type_name.find("_Json") != std::string_view::npos ? JsonRole::Decoded : JsonRole::Skipped;
}

Error applyJsonRules(const ColumnPlace& place, bool on_main_sheet, Column& column) {
  std::string_view type_name = jsonTypeName(column.type_text);
  if (type_name.empty()) return jsonTypeNameMissingError(place.workbook_path, place.sheet, place.column);
  if (on_main_sheet && type_name.size() <= kJsonTypeSuffixBytes) {
    return jsonTypeNameShortError(place.workbook_path, place.sheet, place.column, type_name);
  }
  if (on_main_sheet && !usableJsonTypeName(type_name)) {
    return jsonTypeNameIdentifierError(place.workbook_path, place.sheet, place.column, type_name);
  }
  column.json_type = std::string(type_name);
  column.json = jsonRole(on_main_sheet, type_name);
  // A referenced sheet's field takes <T> as its type whatever it is (such
  // as []Reward); the main sheet's <T> is a name, checked above.
  if (readGoType(type_name, column.json_type_uses)) {
    return jsonTypeSyntaxError(place.workbook_path, place.sheet, place.column, type_name);
  }
  return std::nullopt;
}

}  // namespace

Error applyTypeRules(const ColumnPlace& place, Column& column, SheetSchema& sheet, WorkbookSchema& schema,
                     ConstFields& const_fields) {
  const bool on_main_sheet = place.sheet == 1;
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Float:
    case BaseType::String:
      if (xlsx::trimBlanks(column.param) == kFilterMark) sheet.filters.push_back({column.field, column.base});
      return std::nullopt;
    case BaseType::Bool: return std::nullopt;
    case BaseType::Const: return applyConstRules(place, column, sheet, schema, const_fields);
    case BaseType::Json: return applyJsonRules(place, on_main_sheet, column);
    case BaseType::Sheet: {
      if (!on_main_sheet) return sheetFieldError(place.workbook_path, place.sheet - 1, place.column - 1, column.field);
      std::optional<int64_t> number = decimalInteger(column.param);
      column.referenced_sheet = number.value_or(0);
      if (!number || *number < 2 || *number > int64_t(place.sheet_count)) {
        return sheetNumberError(place.workbook_path, place.column);
      }
      return std::nullopt;
    }
    case BaseType::Unique:
      if (sheet.unique_column > 0) return secondUniqueError(place.workbook_path, place.sheet, place.column);
      sheet.unique_column = place.column;
      return std::nullopt;
    case BaseType::Referer:
      if (!on_main_sheet) return sheetFieldError(place.workbook_path, place.sheet - 1, place.column - 1, column.field);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace defgen
