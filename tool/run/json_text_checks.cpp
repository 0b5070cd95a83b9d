#include "tool/run/json_text_checks.h"

#include <algorithm>
#include <set>

#include "tool/run/run_checks.h"
#include "schema/header_messages.h"
#include "schema/type_text.h"

namespace defgen::table {

namespace {

constexpr std::string_view kBlanks = " \t";

bool declaredInPackage(const RunContext& ctx, std::string_view name) {
  if (ctx.declared_names.contains(std::string(name))) return true;
  const auto common = commonFileNames();
  return std::find(common.begin(), common.end(), name) != common.end();
}

// A type name as the table file of `table` reads it.
bool declaredType(const RunContext& ctx, const TableRecord& table, const GoTypeName& use) {
  if (!use.package.empty()) return importedByTableFile(use.package, table.schema.mainSheetJson());
  return isGoPredeclaredType(use.name) || declaredInPackage(ctx, use.name);
}

class TypeErrors {
 public:
  explicit TypeErrors(const RunContext& ctx) : ctx_(ctx) {}

  void table(const TableRecord& table) {
    const WorkbookSchema& schema = table.schema;
    for (size_t s = 0; s < schema.sheets.size(); ++s) {
      const auto& columns = schema.sheets[s].columns;
      for (size_t c = 0; c < columns.size(); ++c) column(table, int(s + 1), int(c + 1), columns[c]);
    }
  }

  std::vector<RunError> errors() && { return std::move(errors_); }

 private:
  void add(const std::string& workbook_path, std::string error) {
    // A name used twice in one place is one fault.
    if (seen_.insert(error).second) errors_.push_back({workbook_path, std::move(error)});
  }

  void column(const TableRecord& table, int sheet, int number, const Column& column) {
    const std::string& workbook_path = table.workbook_path;
    if (column.named() && column.base == BaseType::Json) {
      const std::string_view T = trimSet(column.json_type, kBlanks);
      for (const GoTypeName& use : column.json_type_uses) {
        if (!declaredType(ctx_, table, use))
          add(workbook_path, jsonTypeUndeclaredError(workbook_path, sheet, number, T, use.written()));
      }
      // The hot function decodes a main-sheet json column into a list of
      // pointers to its element type.
      const std::string_view E = trimSet(jsonElementType(column.json_type), kBlanks);
      if (sheet == 1 && !declaredType(ctx_, table, GoTypeName{{}, std::string(E)})) {
        add(workbook_path, jsonElementTypeUndeclaredError(workbook_path, sheet, number, T, E));
      }
    }
    for (const GoDeclaration& declared : column.declarations) {
      if (declared.kind == GoDeclaration::Kind::Method && !declaredInPackage(ctx_, declared.receiver)) {
        add(workbook_path,
            jsonTextReceiverUndeclaredError(workbook_path, sheet, number, declared.name, declared.receiver));
      }
      for (const GoTypeName& use : declared.uses) {
        if (!declaredType(ctx_, table, use)) {
          add(workbook_path, jsonTextTypeUndeclaredError(workbook_path, sheet, number, declared.name, use.written()));
        }
      }
    }
  }

  const RunContext& ctx_;
  std::vector<RunError> errors_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<RunError> jsonTypeErrors(const RunContext& ctx) {
  TypeErrors errors(ctx);
  for (const TableRecord* table : inConversionOrder(ctx)) errors.table(*table);
  return std::move(errors).errors();
}

Error checkJsonTypes(const RunContext& ctx) {
  std::vector<RunError> errors = jsonTypeErrors(ctx);
  if (errors.empty()) return std::nullopt;
  return std::move(errors.front().text);
}

}  // namespace defgen::table
