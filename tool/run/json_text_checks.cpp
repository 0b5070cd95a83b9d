#include "tool/run/json_text_checks.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "schema/header_messages.h"
#include "schema/type_text.h"
#include "tool/run/run_checks.h"

namespace defgen::table {

namespace {

constexpr std::string_view kBlanks = " \t";

// The local names of the generated functions whose bodies name a json
// column's element type: the loader (with its referenced-sheet and
// referer parts) and the hot function. An element type of such a name
// would be hidden by the local there. key<k> is matched as a pattern. The
// decode function of a large table's compact form names <T> itself among
// parts, n, records, rows, r, i and itm: <T> is longer than six bytes, so
// only records could hide it, whose element type r is refused here.
constexpr std::array<std::string_view, 27> kGeneratedLocals = {
    "file", "msg", "sf",  "fi",  "pa", "rst", "alt", "turn", "r",   "f",      "err",  "val",      "ok",          "cnf",
    "rdx",  "row", "itm", "lst", "v",  "t",   "k",   "rows", "ref", "nested", "itm2", "referers", "selfReferer",
};

bool generatedLocal(std::string_view name) {
  if (name.size() > 3 && name.starts_with("key") &&
      std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return std::find(kGeneratedLocals.begin(), kGeneratedLocals.end(), name) != kGeneratedLocals.end();
}

// What the package declares under a name, as far as types and methods go.
struct PackageName {
  enum class What { RowType, Generated, Common, Other };
  What what = What::Other;
  bool type = false;
  const GoDeclaration* declared = nullptr;  // a type of row 4
  std::set<std::string> members;            // a generated type's fields and methods

  static PackageName of(What what, bool type, const GoDeclaration* declared = nullptr,
                        std::set<std::string> members = {}) {
    PackageName name;
    name.what = what;
    name.type = type;
    name.declared = declared;
    name.members = std::move(members);
    return name;
  }
};

// The generated types of a table: per sheet the record type (its fields
// and getters), the version record (md5) and the class record (which
// embeds the version record; the version functions read its md5 through
// the class, so a method md5 there would hide it).
void addGeneratedTypes(std::map<std::string, PackageName>& names, const WorkbookSchema& schema) {
  for (const SheetSchema& sheet : schema.sheets) {
    if (sheet.notes) continue;
    PackageName record = PackageName::of(PackageName::What::Generated, true);
    for (size_t j = 0; j < sheet.columns.size(); ++j) {
      if (!sheet.columns[j].named()) continue;
      record.members.insert(sheet.columns[j].field);
      if (j > 0) record.members.insert("get" + sheet.columns[j].field);
    }
    names.emplace(sheet.name, std::move(record));
    names.emplace(sheet.name + "Version", PackageName::of(PackageName::What::Generated, true, nullptr, {"md5"}));
    names.emplace(sheet.name + "Class",
                  PackageName::of(PackageName::What::Generated, true, nullptr, {sheet.name + "Version", "md5"}));
  }
  for (const TopLevelName& other : topLevelNames(schema)) names.emplace(other.name, PackageName{});
}

// Calls `visit` with every declaration of row 4 of the run, in conversion
// order.
template <typename Visit>
void forEachRowDeclaration(const RunContext& ctx, Visit visit) {
  for (const TableRecord* table : inConversionOrder(ctx)) {
    for (const SheetSchema& sheet : table->schema.sheets) {
      for (const Column& column : sheet.columns) {
        for (const GoDeclaration& declared : column.declarations) visit(declared);
      }
    }
  }
}

// Every package-level name of the run with what it is: the row 4 texts'
// names first where two places declare one (a claim refused that run).
std::map<std::string, PackageName> packageNames(const RunContext& ctx) {
  std::map<std::string, PackageName> names;
  forEachRowDeclaration(ctx, [&](const GoDeclaration& declared) {
    if (!declared.packageLevel()) return;
    const bool type = declared.kind == GoDeclaration::Kind::Type;
    names.emplace(declared.name,
                  PackageName::of(type ? PackageName::What::RowType : PackageName::What::Other, type, &declared));
  });
  for (const TableRecord* table : inConversionOrder(ctx)) addGeneratedTypes(names, table->schema);
  for (std::string_view common : commonFileNames()) {
    const bool type = common == "Update" || common == "HttpConfig" || common == "reloadTurn";
    names.emplace(std::string(common), PackageName::of(PackageName::What::Common, type));
  }
  return names;
}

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

// The types that row 4 gives a method Lock with a pointer receiver.
std::set<std::string> lockTypes(const RunContext& ctx) {
  std::set<std::string> locks;
  forEachRowDeclaration(ctx, [&](const GoDeclaration& declared) {
    if (declared.kind == GoDeclaration::Kind::Method && declared.name == "Lock" && declared.pointer_receiver) {
      locks.insert(declared.receiver);
    }
  });
  return locks;
}

class TypeErrors {
 public:
  explicit TypeErrors(const RunContext& ctx) : ctx_(ctx), names_(packageNames(ctx)), locks_(lockTypes(ctx)) {}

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

  // A name of the package that is no type.
  bool notAType(const GoTypeName& use) const {
    if (!use.package.empty()) return false;
    auto found = names_.find(use.name);
    return found != names_.end() && !found->second.type && !isGoPredeclaredType(use.name);
  }

  const PackageName* rowType(std::string_view name) const {
    auto found = names_.find(std::string(name));
    if (found == names_.end() || found->second.what != PackageName::What::RowType) return nullptr;
    return &found->second;
  }

  void column(const TableRecord& table, int sheet, int number, const Column& column) {
    const std::string& workbook_path = table.workbook_path;
    if (column.named() && column.base == BaseType::Json) {
      const std::string_view T = trimSet(column.json_type, kBlanks);
      for (const GoTypeName& use : column.json_type_uses) {
        if (!declaredType(ctx_, table, use))
          add(workbook_path, jsonTypeUndeclaredError(workbook_path, sheet, number, T, use.written()));
        else if (notAType(use))
          add(workbook_path, jsonTypeNotATypeError(workbook_path, sheet, number, T, use.written()));
      }
      if (sheet == 1) mainSheetJson(table, number, T);
    }
    for (const GoDeclaration& declared : column.declarations) {
      if (declared.packageLevel()) compactFormName(workbook_path, sheet, number, declared.name);
      if (declared.kind == GoDeclaration::Kind::Method) method(workbook_path, sheet, number, declared);
      for (const GoTypeName& use : declared.uses) {
        if (!declaredType(ctx_, table, use)) {
          add(workbook_path, jsonTextTypeUndeclaredError(workbook_path, sheet, number, declared.name, use.written()));
        } else if (notAType(use)) {
          add(workbook_path, jsonTypeNotATypeError(workbook_path, sheet, number, declared.name, use.written()));
        }
      }
      if (declared.kind == GoDeclaration::Kind::Type && holdsItself(declared)) {
        add(workbook_path, jsonTextRecursiveTypeError(workbook_path, sheet, number, declared.name));
      }
      if (declared.kind == GoDeclaration::Kind::Type && holdsLock(declared)) {
        add(workbook_path, jsonTextLockTypeError(workbook_path, sheet, number, declared.name));
      }
    }
  }

  // The hot function decodes a main-sheet json column into a list of
  // pointers to its element type; the data literal, the loader and the hot
  // function fill the fields source and item of <T>.
  void mainSheetJson(const TableRecord& table, int number, std::string_view T) {
    const std::string& workbook_path = table.workbook_path;
    const std::string E(trimSet(jsonElementType(T), kBlanks));
    const GoTypeName element{{}, E};
    if (generatedLocal(E)) return add(workbook_path, jsonElementTypeLocalNameError(workbook_path, 1, number, T, E));
    if (!declaredType(ctx_, table, element))
      return add(workbook_path, jsonElementTypeUndeclaredError(workbook_path, 1, number, T, E));
    if (notAType(element)) return add(workbook_path, jsonTypeNotATypeError(workbook_path, 1, number, T, E));
    if (!declaredType(ctx_, table, GoTypeName{{}, std::string(T)})) return;  // told above
    const PackageName* declared = rowType(T);
    const auto has = [&](std::string_view name, std::string_view type) {
      const auto& fields = declared->declared->fields;
      return std::any_of(fields.begin(), fields.end(),
                         [&](const GoField& f) { return f.name == name && f.type == type; });
    };
    if (!declared || declared->declared->form != GoDeclaration::Form::Struct || declared->declared->alias ||
        declared->declared->generic || !has("source", "string") || !has("item", "[]*" + E)) {
      add(workbook_path, jsonTypeFieldsError(workbook_path, 1, number, T, E));
    }
  }

  // The names of the compact form of large tables: common.go declares
  // the reader's three in a run that has such a table, and the table file
  // of such a table <N>_decode and <N>_text. Whether a table is large
  // depends on its rows, so row 4 may take none of them for any table.
  void compactFormName(const std::string& workbook_path, int sheet, int number, const std::string& name) {
    for (std::string_view common : {"compactRows", "compactParts", "decodeCompactParts"}) {
      if (name == common) return add(workbook_path, jsonTextCommonNameError(name, workbook_path, sheet, number));
    }
    for (const TableRecord* table : inConversionOrder(ctx_)) {
      const std::string& N = table->schema.tableName();
      if (name == N + "_decode" || name == N + "_text") {
        return add(workbook_path,
                   jsonTextGeneratedNameError(name, workbook_path, sheet, number, table->workbook_path, 1));
      }
    }
  }

  // A method's receiver must be a type of a table file that may have
  // methods, and the method's name none of that type's fields and methods.
  void method(const std::string& workbook_path, int sheet, int number, const GoDeclaration& declared) {
    if (!declaredInPackage(ctx_, declared.receiver)) {
      return add(workbook_path,
                 jsonTextReceiverUndeclaredError(workbook_path, sheet, number, declared.name, declared.receiver));
    }
    // A receiver that only a workbook whose check failed declares: its
    // own error stands for it.
    if (!names_.contains(declared.receiver)) return;
    std::set<std::string> members;
    if (!receiverMembers(declared.receiver, true, members)) {
      return add(workbook_path,
                 jsonTextReceiverInvalidError(workbook_path, sheet, number, declared.name, declared.receiver));
    }
    std::set<std::string>& methods = methods_[declared.receiver];
    if (members.contains(declared.name) || !methods.insert(declared.name).second) {
      add(workbook_path, jsonTextMethodClashError(workbook_path, sheet, number, declared.name, declared.receiver));
    }
  }

  // Whether `name` may be a receiver's type, and its fields (and for the
  // type itself, not one it is defined from, its generated methods). A type
  // defined from another has that one's fields, not its methods.
  bool receiverMembers(const std::string& name, bool own, std::set<std::string>& members, int depth = 0) const {
    auto found = names_.find(name);
    if (found == names_.end() || depth > 64) return false;
    const PackageName& entry = found->second;
    if (entry.what == PackageName::What::Generated && entry.type) {
      for (const std::string& member : entry.members) {
        if (own || !member.starts_with("get")) members.insert(member);
      }
      return true;
    }
    if (entry.what != PackageName::What::RowType) return false;
    const GoDeclaration& declared = *entry.declared;
    using Form = GoDeclaration::Form;
    if (declared.alias || declared.form == Form::Interface || declared.form == Form::Pointer) return false;
    if (declared.form == Form::Struct) {
      for (const GoField& field : declared.fields) members.insert(field.name);
      return true;
    }
    if (declared.form != Form::Name) return true;
    // type T U: U's underlying type must be no pointer or interface.
    const GoTypeName& base = declared.uses.front();
    if (!base.package.empty()) return false;
    if (isGoPredeclaredType(base.name)) return base.name != "error" && base.name != "any";
    if (rowType(base.name) || names_.contains(base.name)) return receiverMembers(base.name, false, members, depth + 1);
    return false;
  }

  // Whether a type of row 4 reaches itself through the types it holds by
  // value: row 4 types, and the generated record types with their json
  // fields.
  bool holdsItself(const GoDeclaration& start) const {
    std::set<std::string> seen;
    std::vector<std::string> next;
    const auto follow = [&](const std::string& name) {
      if (seen.insert(name).second) next.push_back(name);
    };
    for (const GoTypeName& use : start.value_uses) {
      if (use.package.empty()) follow(use.name);
    }
    while (!next.empty()) {
      const std::string name = std::move(next.back());
      next.pop_back();
      if (name == start.name) return true;
      if (const PackageName* declared = rowType(name)) {
        for (const GoTypeName& use : declared->declared->value_uses) {
          if (use.package.empty()) follow(use.name);
        }
      } else if (const SheetSchema* sheet = recordSheet(name)) {
        for (const Column& column : sheet->columns) {
          if (!column.named() || column.base != BaseType::Json) continue;
          // A field's type held by value: <T> written as one name.
          const std::string_view T = trimSet(column.json_type, kBlanks);
          if (column.json_type_uses.size() == 1 && column.json_type_uses.front().written() == T) {
            follow(std::string(T));
          }
        }
      }
    }
    return false;
  }

  // Whether a type of row 4 holds a lock by value, as go vet sees one: a
  // type of package sync, or a type with a method Lock on its pointer. The
  // generated getters and the hot function copy the records and their json
  // fields, which go vet refuses for such a type.
  bool holdsLock(const GoDeclaration& start) const {
    std::set<std::string> seen{start.name};
    std::vector<const GoDeclaration*> next{&start};
    while (!next.empty()) {
      const GoDeclaration* declared = next.back();
      next.pop_back();
      if (locks_.contains(declared->name)) return true;
      for (const GoTypeName& use : declared->value_uses) {
        if (use.package == "sync") return true;
        const PackageName* held = use.package.empty() ? rowType(use.name) : nullptr;
        if (held && seen.insert(use.name).second) next.push_back(held->declared);
      }
    }
    return false;
  }

  // The sheet whose record type is `name`.
  const SheetSchema* recordSheet(const std::string& name) const {
    for (const auto& [table_name, table] : ctx_.tables) {
      for (const SheetSchema& sheet : table.schema.sheets) {
        if (!sheet.notes && sheet.name == name) return &sheet;
      }
    }
    return nullptr;
  }

  const RunContext& ctx_;
  const std::map<std::string, PackageName> names_;
  const std::set<std::string> locks_;  // types of row 4 with a method Lock on their pointer
  // The methods of row 4 per receiver type, as they are met.
  std::map<std::string, std::set<std::string>> methods_;
  std::vector<RunError> errors_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<RunError> jsonTypeErrors(const RunContext& ctx) {
  TypeErrors errors(ctx);
  for (const TableRecord* table : inConversionOrder(ctx)) errors.table(*table);
  return std::move(errors).errors();
}

bool isGeneratedLocalName(std::string_view name) { return generatedLocal(name); }

Error checkJsonTypes(const RunContext& ctx) {
  std::vector<RunError> errors = jsonTypeErrors(ctx);
  if (errors.empty()) return std::nullopt;
  return std::move(errors.front().text);
}

}  // namespace defgen::table
