#pragma once
// The workbook schema that the header pass builds and every writer of the
// table file reads: per sheet its styled name and one column model per cell
// of its name row, the filter entries, the const blocks the workbook claims,
// and the constants they declare.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "schema/base_type.h"
#include "schema/go_declarations.h"

namespace defgen {

// What the generated code does with the text of a json column.
enum class JsonRole {
  None,        // not a json column
  SourceOnly,  // a referenced sheet's json column: the record keeps its source text
  Skipped,     // main sheet: the hot function has a block for it, but skips it at run
               // time because its type name lacks "_Json"; source text only
  Decoded,     // main sheet, type name with "_Json": the items are decoded at
               // start-up and at reload
};

struct Column {
  std::string field;      // styled field name <F>; empty for an unnamed column
  std::string type_text;  // trimmed type text, recorded for every column
  std::string param;      // parameter-row cell, untrimmed
  // The rest is set for named columns only.
  BaseType base = BaseType::String;
  bool bare_type = false;  // the type text is the base type's name alone, without a comma part
  std::string comment;     // field comment (line breaks kept)
  std::string json_type;   // <T> of a json column, as written after the comma
  JsonRole json = JsonRole::None;
  int64_t referenced_sheet = 0;  // sheet column: the 1-based number of the sheet it reads
  // A json column: the type names that <T> uses (<T> itself on the main
  // sheet, where it is a name).
  std::vector<GoTypeName> json_type_uses;
  // Every column whose type text starts with json, named or not: the
  // declarations of its parameter cell, which the table file holds.
  std::vector<GoDeclaration> declarations;

  bool named() const { return !field.empty(); }
};

// Whether a referenced sheet's column fills a nested record: only a bare
// int, bool, float or string type text does; a row that a sheet column
// references cannot hold another named column.
inline bool fillsNestedRecord(const Column& column) {
  switch (column.base) {
    case BaseType::Int:
    case BaseType::Bool:
    case BaseType::Float:
    case BaseType::String: return column.bare_type;
    case BaseType::Const:
    case BaseType::Unique:
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer: break;
  }
  return false;
}

// One filter mark: the styled field name and the base type of its column
// (const for a filter line of a const column).
struct FilterEntry {
  std::string field;
  BaseType base;
};

struct SheetSchema {
  bool notes = false;           // a notes sheet: no name, no columns
  std::string name;             // styled sheet name <S>
  std::vector<Column> columns;  // one per cell of the name row
  int32_t unique_column = 0;    // 1-based column of the unique column; 0 for none
  // Filter marks in the order met; a const column with several filter lines
  // gives several equal entries.
  std::vector<FilterEntry> filters;
};

// A const block: the styled field name of its const column and its trimmed
// definition lines, in order.
struct ConstBlock {
  std::string field;
  std::vector<std::string> definitions;
};

// The const column whose const block the run writes for its styled field
// name: the workbook, 1-based sheet and column, and its definition lines.
struct ConstOwner {
  std::string workbook_path;
  int sheet = 0;
  int column = 0;
  std::vector<std::string> definitions;
};

// By styled field name: a const block is written once per run, by the
// first const column of that name.
using ConstFields = std::map<std::string, ConstOwner>;

// A constant that a const block declares, <F>_<name>, and the 1-based sheet
// of its const column.
struct DeclaredConstant {
  std::string name;
  int sheet = 0;
};

struct WorkbookSchema {
  std::vector<SheetSchema> sheets;          // workbook order; sheets[0] is the main sheet
  std::vector<ConstBlock> const_blocks;     // the blocks this workbook writes, in order met
  std::vector<DeclaredConstant> constants;  // declared by those blocks
  // The loader keeps one referenced-sheet slot per cell of the main sheet's
  // comment row or name row, whichever is longer.
  size_t reference_slots = 0;

  const SheetSchema& main() const { return sheets[0]; }
  const std::string& tableName() const { return sheets[0].name; }
  bool hasUnique() const { return sheets[0].unique_column > 0; }
  // The main sheet's unique column; only when hasUnique().
  const Column& uniqueColumn() const { return sheets[0].columns[size_t(sheets[0].unique_column - 1)]; }
  // The main sheet has a json column: the table file imports encoding/json
  // and its init function runs the hot function.
  bool mainSheetJson() const {
    const auto& columns = sheets[0].columns;
    return std::any_of(columns.begin(), columns.end(),
                       [](const Column& c) { return c.named() && c.base == BaseType::Json; });
  }
};

// The first entry of each field in `filters`, in order: a filter field's
// declarations exist once however often the field is marked.
inline std::vector<FilterEntry> distinctFilters(const std::vector<FilterEntry>& filters) {
  std::vector<FilterEntry> distinct;
  for (const FilterEntry& entry : filters) {
    const auto same_field = [&entry](const FilterEntry& e) { return e.field == entry.field; };
    if (std::none_of(distinct.begin(), distinct.end(), same_field)) distinct.push_back(entry);
  }
  return distinct;
}

// The sheet name that marks a notes sheet.
inline constexpr const char* kNotesSheetName = "注释页";

}  // namespace defgen
