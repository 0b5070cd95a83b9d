#include "schema/header_pass.h"

#include <algorithm>
#include <unordered_map>

#include "emit/table/accessors.h"
#include "emit/table/declarations.h"
#include "schema/column_rules.h"
#include "schema/go_names.h"
#include "schema/header_messages.h"
#include "schema/styling.h"
#include "schema/type_text.h"
#include "xlsx/xml_text.h"

namespace defgen {

namespace {

constexpr uint32_t kHeaderRows = 4;
constexpr std::string_view kFieldNameTrim = " _\t\r\n";

// The four header rows of a sheet. A cell that a row does not reach reads as
// the empty text.
struct HeaderRows {
  xlsx::Row comments;
  xlsx::Row names;
  xlsx::Row types;
  xlsx::Row params;

  explicit HeaderRows(const xlsx::Sheet& sheet)
      : comments(sheet.row(0)), names(sheet.row(1)), types(sheet.row(2)), params(sheet.row(3)) {}

  std::string_view fieldName(uint32_t c) const { return trimSet(names.text(c), kFieldNameTrim); }
  std::string_view typeText(uint32_t c) const { return xlsx::trimBlanks(types.text(c)); }
  std::string_view fieldComment(uint32_t c) const {
    std::string_view comment = xlsx::trimBlanks(comments.text(c));
    return comment.empty() ? xlsx::trimBlanks(params.text(c)) : comment;
  }
};

// Whether the main sheet's hot function will decode a json column, so that
// the header must import the json package. Decided from the raw header rows,
// before the columns are checked.
bool mainSheetDecodesJson(const xlsx::Sheet& main) {
  HeaderRows rows(main);
  for (uint32_t c = 0; c < rows.names.size(); ++c) {
    if (rows.fieldName(c).empty()) continue;
    if (jsonTypeName(rows.typeText(c)).size() >= kJsonTypeSuffixBytes) return true;
  }
  return false;
}

// Filter declarations and pre-calls of the main sheet, once per distinct
// filter field (a const column with several filter lines names its field
// several times).
void writeFilterDeclarations(std::string& buf, std::string& hot, std::string_view S,
                             const std::vector<FilterEntry>& filters) {
  std::vector<std::string> flt_keys;
  for (const FilterEntry& entry : distinctFilters(filters)) {
    table::filterData(buf, S, entry.key, entry.type);
    flt_keys.push_back(entry.key);
  }
  if (!flt_keys.empty()) table::initFilter1(hot, S, flt_keys);
}

// Styled field names of one sheet, with the 0-based column that has each.
using FieldColumns = std::unordered_map<std::string, uint32_t>;

Error passColumn(RunContext& ctx, const std::string& sf, size_t sheet_count, int32_t sdx, uint32_t c,
                 const HeaderRows& rows, WorkbookSchema& schema, FieldColumns& fields) {
  std::string_view name = rows.fieldName(c);
  if (name.empty()) return std::nullopt;  // unnamed: no field, no checks
  if (!passesNameTest(name)) return fieldNameError(sf, sdx + 1, int(c + 1));

  std::string& F = schema.keys[sdx][c];
  F = camelStyleName(name);
  // The name test lets through names such as "2nd_item" or "eg-name". A
  // styled name never starts with a lowercase ASCII letter, so it is never a
  // Go keyword or predeclared name (all of which do).
  if (!isGoIdentifier(F)) return fieldIdentifierError(sf, sdx + 1, int(c + 1), name, F);
  auto [first, fresh] = fields.emplace(F, c);
  if (!fresh) return duplicateFieldError(sf, sdx + 1, int(first->second + 1), int(c + 1), F);
  std::string_view type_text = rows.typeText(c);
  std::string_view base = baseType(type_text);
  if (!isKnownBaseType(base)) return baseTypeError(sf, sdx + 1, int(c + 1), base);

  NamedColumn column{sdx, int32_t(c), F, type_text, base, rows.params.text(c)};
  if (Error e = applyTypeRules(ctx, sf, sheet_count, column, schema)) return e;
  table::writeField(ctx.buf, F, type_text, rows.fieldComment(c));
  return std::nullopt;
}

Error passSheet(RunContext& ctx, const std::string& sf, const xlsx::Workbook& workbook, int32_t sdx,
                WorkbookSchema& schema, std::string& hot) {
  const xlsx::Sheet& sheet = workbook.sheets()[sdx];
  if (sheet.name() == kNotesSheetName) return std::nullopt;  // keeps its number, nothing else
  if (sheet.rowCount() < kHeaderRows) return emptySheetError(sf, sdx + 1);
  if (!passesNameTest(sheet.name())) return sheetNameError(sf, sdx + 1);

  const std::string& S = schema.names[sdx] = camelStyleName(sheet.name());
  if (!isGoIdentifier(S)) return sheetIdentifierError(sf, sdx + 1, sheet.name(), S);
  table::writeSheetDeclarations(ctx.buf, S);

  HeaderRows rows(sheet);
  const uint32_t columns = rows.names.size();
  schema.keys[sdx].assign(columns, std::string());
  schema.types[sdx].assign(columns, std::string());
  FieldColumns fields;
  for (uint32_t c = 0; c < columns; ++c) {
    if (Error e = passColumn(ctx, sf, workbook.sheets().size(), sdx, c, rows, schema, fields)) return e;
  }
  table::writeRecordEnd(ctx.buf);

  // Type texts and json type texts of named and unnamed columns alike.
  for (uint32_t c = 0; c < columns; ++c) {
    std::string_view type_text = rows.typeText(c);
    schema.types[sdx][c] = std::string(type_text);
    if (firstCommaPart(type_text) == "json") table::writeJsonTypeText(ctx.buf, rows.params.text(c));
  }

  // Only the main sheet has a record collection and a lock for filter
  // functions to read; filter marks of referenced sheets stay in the schema.
  if (sdx == 0) writeFilterDeclarations(ctx.buf, hot, S, schema.filters[sdx]);
  return std::nullopt;
}

// A sheet column's field is declared as a pointer to the record type of its
// own styled name and filled from the referenced sheet's rows, so that sheet
// must be an ordinary sheet of that very name. Checked once every sheet is
// named: the referenced sheet may come after the main sheet.
Error checkSheetColumns(const std::string& sf, const xlsx::Workbook& workbook, const WorkbookSchema& schema) {
  const auto& keys = schema.keys[0];
  for (size_t c = 0; c < keys.size(); ++c) {
    if (keys[c].empty() || baseType(schema.types[0][c]) != "sheet") continue;
    const int64_t number = schema.shref[c];  // checked to name a sheet
    const size_t s = size_t(number - 1);
    if (workbook.sheets()[s].name() == kNotesSheetName) {
      return sheetColumnNotesError(sf, int(c + 1), keys[c], int(number));
    }
    if (schema.names[s] != keys[c]) return sheetColumnNameError(sf, int(c + 1), keys[c], int(number), schema.names[s]);
  }
  return std::nullopt;
}

}  // namespace

Error headerPass(RunContext& ctx, const std::string& sf, const xlsx::Workbook& workbook, WorkbookSchema& schema,
                 std::string& hot) {
  const auto& sheets = workbook.sheets();
  if (sheets.empty() || sheets[0].rowCount() < kHeaderRows) return emptyWorkbookError(sf);
  if (sheets[0].name() == kNotesSheetName) return notesMainSheetError(sf);

  ctx.buf.clear();
  table::writeHeader(ctx.buf, ctx.settings, mainSheetDecodesJson(sheets[0]));
  ctx.buf_cst.clear();

  const size_t count = sheets.size();
  schema = WorkbookSchema{};
  schema.names.assign(count, std::string());
  schema.keys.assign(count, {});
  schema.types.assign(count, {});
  schema.uniqs.assign(count, 0);
  schema.filters.assign(count, {});
  // Row 1 and the name row of the main sheet can differ in length; every
  // column of either gets an entry.
  HeaderRows main_rows(sheets[0]);
  schema.shref.assign(std::max(main_rows.comments.size(), main_rows.names.size()), 0);
  hot.clear();

  for (size_t sdx = 0; sdx < count; ++sdx) {
    if (Error e = passSheet(ctx, sf, workbook, int32_t(sdx), schema, hot)) return e;
  }
  return checkSheetColumns(sf, workbook, schema);
}

bool decodesJson(const WorkbookSchema& schema) {
  if (schema.keys.empty()) return false;
  const auto& keys = schema.keys[0];
  const auto& types = schema.types[0];
  for (size_t c = 0; c < keys.size() && c < types.size(); ++c) {
    // The header pass rejects "json," on a named column.
    if (!keys[c].empty() && !jsonTypeName(types[c]).empty()) return true;
  }
  return false;
}

}  // namespace defgen
