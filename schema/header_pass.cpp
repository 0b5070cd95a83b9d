#include "schema/header_pass.h"

#include <algorithm>
#include <unordered_map>

#include "schema/column_rules.h"
#include "schema/go_declarations.h"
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

// The declarations that the parameter cell of a column whose type text
// starts with json holds: the table file takes the text as it is.
Error readJsonDeclarations(const ColumnPlace& place, Column& column) {
  if (firstCommaPart(column.type_text) != "json") return std::nullopt;
  if (std::optional<GoSyntaxError> e = readGoDeclarations(column.param, column.declarations)) {
    return jsonTextSyntaxError(place.workbook_path, place.sheet, place.column, e->line, e->problem);
  }
  // The generated code uses Go's own names (int32, string, len, nil, ...).
  for (const GoDeclaration& declared : column.declarations) {
    if (declared.packageLevel() && isGoPredeclaredName(declared.name)) {
      return jsonTextPredeclaredNameError(declared.name, place.workbook_path, place.sheet, place.column);
    }
  }
  return std::nullopt;
}

// Styled field names of one sheet, with the 1-based column that has each.
using FieldColumns = std::unordered_map<std::string, int>;

struct SheetPass {
  const std::string& workbook_path;
  const xlsx::Workbook& workbook;
  ConstFields& const_fields;
  WorkbookSchema& schema;

  Error passColumn(const ColumnPlace& place, const HeaderRows& rows, SheetSchema& sheet, FieldColumns& fields) {
    const uint32_t c = uint32_t(place.column - 1);
    Column& column = sheet.columns[c];
    std::string_view name = rows.fieldName(c);
    if (name.empty()) return std::nullopt;  // unnamed: no field, no checks
    if (!passesNameTest(name)) return fieldNameError(workbook_path, place.sheet, place.column);

    column.field = camelStyleName(name);
    // The name test lets through names such as "2nd_item" or "eg-name". A
    // styled name never starts with a lowercase ASCII letter, so it is never
    // a Go keyword or predeclared name (all of which do).
    if (!isGoIdentifier(column.field))
      return fieldIdentifierError(workbook_path, place.sheet, place.column, name, column.field);
    auto [first, fresh] = fields.emplace(column.field, place.column);
    if (!fresh) return duplicateFieldError(workbook_path, place.sheet, first->second, place.column, column.field);
    std::string_view base = baseType(column.type_text);
    std::optional<BaseType> parsed = parseBaseType(base);
    if (!parsed) return baseTypeError(workbook_path, place.sheet, place.column, base);
    column.base = *parsed;
    column.bare_type = column.type_text == base;

    if (Error e = applyTypeRules(place, column, sheet, schema, const_fields)) return e;
    column.comment = std::string(rows.fieldComment(c));
    return std::nullopt;
  }

  Error passSheet(size_t sdx) {
    const xlsx::Sheet& stored = workbook.sheets()[sdx];
    const int number = int(sdx + 1);
    SheetSchema& sheet = schema.sheets[sdx];
    if (stored.name() == kNotesSheetName) {  // keeps its number, nothing else
      sheet.notes = true;
      return std::nullopt;
    }
    if (stored.rowCount() < kHeaderRows) return emptySheetError(workbook_path, number);
    if (!passesNameTest(stored.name())) return sheetNameError(workbook_path, number);
    sheet.name = camelStyleName(stored.name());
    if (!isGoIdentifier(sheet.name)) return sheetIdentifierError(workbook_path, number, stored.name(), sheet.name);

    // Type texts and parameters are kept for named and unnamed columns alike:
    // an unnamed json column still carries its json type text.
    HeaderRows rows(stored);
    sheet.columns.resize(rows.names.size());
    for (uint32_t c = 0; c < sheet.columns.size(); ++c) {
      sheet.columns[c].type_text = std::string(rows.typeText(c));
      sheet.columns[c].param = std::string(rows.params.text(c));
    }
    FieldColumns fields;
    for (uint32_t c = 0; c < sheet.columns.size(); ++c) {
      const ColumnPlace place{workbook_path, number, int(c + 1), workbook.sheets().size()};
      if (Error e = passColumn(place, rows, sheet, fields)) return e;
      if (Error e = readJsonDeclarations(place, sheet.columns[c])) return e;
    }
    return std::nullopt;
  }
};

// A sheet column's field is declared as a pointer to the record type of its
// own styled name and filled from the referenced sheet's rows, so that sheet
// must be an ordinary sheet of that very name. Checked once every sheet is
// named: the referenced sheet may come after the main sheet.
Error checkSheetColumns(const std::string& workbook_path, const WorkbookSchema& schema) {
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (!column.named() || column.base != BaseType::Sheet) continue;
    const SheetSchema& target = schema.sheets[size_t(column.referenced_sheet - 1)];  // checked to exist
    if (target.notes)
      return sheetColumnNotesError(workbook_path, int(c + 1), column.field, int(column.referenced_sheet));
    if (target.name != column.field) {
      return sheetColumnNameError(workbook_path, int(c + 1), column.field, int(column.referenced_sheet), target.name);
    }
  }
  return std::nullopt;
}

}  // namespace

Error headerPass(const std::string& workbook_path, const xlsx::Workbook& workbook, ConstFields& const_fields,
                 WorkbookSchema& schema) {
  const auto& sheets = workbook.sheets();
  if (sheets.empty() || sheets[0].rowCount() < kHeaderRows) return emptyWorkbookError(workbook_path);
  if (sheets[0].name() == kNotesSheetName) return notesMainSheetError(workbook_path);

  schema = WorkbookSchema{};
  schema.sheets.resize(sheets.size());
  // Row 1 and the name row of the main sheet can differ in length; the
  // loader keeps a slot for every column of either.
  const HeaderRows main_rows(sheets[0]);
  schema.reference_slots = std::max(main_rows.comments.size(), main_rows.names.size());

  SheetPass pass{workbook_path, workbook, const_fields, schema};
  for (size_t sdx = 0; sdx < sheets.size(); ++sdx) {
    if (Error e = pass.passSheet(sdx)) return e;
  }
  return checkSheetColumns(workbook_path, schema);
}

}  // namespace defgen
