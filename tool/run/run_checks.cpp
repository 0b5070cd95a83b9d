#include "tool/run/run_checks.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "emit/table/data_messages.h"
#include "emit/table/declared_names.h"
#include "schema/header_messages.h"

namespace defgen::table {

namespace {

bool declaredByCommonFile(std::string_view name) {
  const auto names = commonFileNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool importedName(std::string_view name) {
  const auto names = importedPackageNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps the first of the clashes of a claim.
void keepFirst(Error& first, std::string text) {
  if (!first) first = std::move(text);
}

// The names that row 4 of the workbook's json columns declare, after the
// generator's names of every sheet, so that a clash between the two names
// the json column. Every free name is claimed; the first clash goes to
// `first` unless it holds one.
void claimJsonTextNames(RunContext& ctx, const std::string& workbook_path, const WorkbookSchema& schema, Error& first) {
  for (size_t s = 0; s < schema.sheets.size(); ++s) {
    const int sheet = int(s + 1);
    const auto& columns = schema.sheets[s].columns;
    for (size_t c = 0; c < columns.size(); ++c) {
      const int column = int(c + 1);
      for (const GoDeclaration& declared : columns[c].declarations) {
        if (!declared.packageLevel()) continue;
        if (declaredByCommonFile(declared.name) || importedName(declared.name)) {
          keepFirst(first, jsonTextCommonNameError(declared.name, workbook_path, sheet, column));
          continue;
        }
        auto [owner, fresh] = ctx.declared_names.emplace(declared.name, NameOwner{workbook_path, sheet, column});
        if (fresh) continue;
        const NameOwner& earlier = owner->second;
        if (earlier.column > 0) {
          keepFirst(first, jsonTextNameClashError(declared.name, workbook_path, sheet, column, earlier.workbook_path,
                                                  earlier.sheet, earlier.column));
        } else {
          keepFirst(first, jsonTextGeneratedNameError(declared.name, workbook_path, sheet, column,
                                                      earlier.workbook_path, earlier.sheet));
        }
      }
    }
  }
}

// Whether `to` can be reached from `from` along `edges`.
bool reaches(const std::map<std::string, std::set<std::string>>& edges, const std::string& from,
             const std::string& to) {
  std::set<std::string> seen{from};
  std::deque<std::string> queue{from};
  while (!queue.empty()) {
    const std::string node = queue.front();
    queue.pop_front();
    if (node == to) return true;
    auto out = edges.find(node);
    if (out == edges.end()) continue;
    for (const std::string& next : out->second) {
      if (seen.insert(next).second) queue.push_back(next);
    }
  }
  return false;
}

}  // namespace

Error claimTopLevelNames(RunContext& ctx, const std::string& workbook_path, const WorkbookSchema& schema) {
  // Every free name is claimed, so that a check of the run finds a later
  // workbook's clash with any of them.
  Error first;
  for (TopLevelName& declared : topLevelNames(schema)) {
    if (declaredByCommonFile(declared.name)) {
      keepFirst(first, commonNameClashError(declared.name, workbook_path, declared.sheet));
      continue;
    }
    auto [owner, fresh] = ctx.declared_names.emplace(declared.name, NameOwner{workbook_path, declared.sheet});
    if (fresh) continue;
    const NameOwner& earlier = owner->second;
    if (earlier.column > 0) {
      keepFirst(first, generatedJsonTextNameError(declared.name, workbook_path, declared.sheet, earlier.workbook_path,
                                                  earlier.sheet, earlier.column));
    } else {
      keepFirst(first,
                nameClashError(declared.name, earlier.workbook_path, earlier.sheet, workbook_path, declared.sheet));
    }
  }
  claimJsonTextNames(ctx, workbook_path, schema, first);
  return first;
}

void recordTable(RunContext& ctx, const std::string& workbook_path, const std::string& table_file_path,
                 const WorkbookSchema& schema, RowSummary values, const LateLinkedColumns& linked_later) {
  const std::string& table_name = schema.tableName();
  std::sort(values.keys.begin(), values.keys.end());
  ctx.tables[table_name] =
      TableRecord{workbook_path, table_file_path, ctx.tables.size(), schema, std::move(values), linked_later, nullptr};
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].named() && columns[c].base == BaseType::Referer) {
      ctx.referers.push_back({workbook_path, table_name, int(c + 1), columns[c].field});
    }
  }
}

Error checkRunReferences(const RunContext& ctx) {
  std::vector<RunError> errors = runReferenceErrors(ctx);
  if (errors.empty()) return std::nullopt;
  return std::move(errors.front().text);
}

std::vector<RunError> runReferenceErrors(const RunContext& ctx, const UnrecordedTables& unrecorded) {
  std::vector<RunError> errors;
  // The loader reads cnf<F>[key] with the comma-ok form, which only a map
  // (a table with a unique column) allows.
  for (const RefererRecord& referer : ctx.referers) {
    auto target = ctx.tables.find(referer.target);
    if (target == ctx.tables.end()) {
      if (unrecorded.unknown || unrecorded.names.contains(referer.target)) continue;
      errors.push_back(
          {referer.workbook_path, refererTableMissingError(referer.workbook_path, referer.column, referer.target)});
    } else if (!target->second.schema.hasUnique()) {
      errors.push_back(
          {referer.workbook_path, refererTableNoUniqueError(referer.workbook_path, referer.column, referer.target,
                                                            target->second.workbook_path)});
    }
  }
  // Every referer value names a record of its target, so that no field is
  // left nil at start-up; in conversion order, then row, then column.
  for (const TableRecord* table : inConversionOrder(ctx)) {
    const auto& columns = table->schema.main().columns;
    for (const RefererCell& cell : table->values.referer_cells) {
      auto target = ctx.tables.find(columns[cell.column - 1].field);
      if (target == ctx.tables.end() || !target->second.schema.hasUnique()) continue;  // the column's error
      if (!target->second.values.keys_complete) continue;
      const std::vector<int32_t>& keys = target->second.values.keys;
      if (!std::binary_search(keys.begin(), keys.end(), cell.key)) {
        errors.push_back({table->workbook_path, mainSheetMessage(kMissingKeyMessage, table->workbook_path, cell.row,
                                                                 cell.column, cell.text)});
      }
    }
  }
  return errors;
}

std::vector<const TableRecord*> inConversionOrder(const RunContext& ctx) {
  std::vector<const TableRecord*> tables;
  for (const auto& [name, table] : ctx.tables) tables.push_back(&table);
  std::sort(tables.begin(), tables.end(),
            [](const TableRecord* a, const TableRecord* b) { return a->order < b->order; });
  return tables;
}

LateLinkedColumns linkedAtInitialisation(const RunContext& ctx, const TableRecord& table) {
  // A table's static records read cnf<F>, so package initialisation needs
  // <F>'s records first; only tables with records make such a dependency.
  // A referer whose target leads back to the table (or is the table) would
  // make a cycle that Go refuses.
  std::map<std::string, std::set<std::string>> edges;
  for (const RefererRecord& referer : ctx.referers) {
    if (ctx.tables.at(referer.table).values.records > 0) edges[referer.table].insert(referer.target);
  }
  LateLinkedColumns linked = refersToItself(table.schema);
  if (!mayCloseCycle(table.schema, table.values)) return linked;
  const std::string& table_name = table.schema.tableName();
  const auto& columns = table.schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (!column.named() || column.base != BaseType::Referer || column.field == table_name) continue;
    if (reaches(edges, column.field, table_name)) linked.insert(c);
  }
  return linked;
}

bool mayCloseCycle(const WorkbookSchema& schema, const RowSummary& values) {
  if (values.records == 0) return false;
  for (const Column& column : schema.main().columns) {
    if (column.named() && column.base == BaseType::Referer && column.field != schema.tableName()) return true;
  }
  return false;
}

bool mayBeWrittenAgain(const RunContext& ctx, const TableRecord& table) {
  if (!mayCloseCycle(table.schema, table.values)) return false;
  // The tables that its referers reach, along the referers of recorded
  // tables with records (as linkedAtInitialisation follows them).
  std::set<std::string> seen;
  std::deque<std::string> queue{table.schema.tableName()};
  while (!queue.empty()) {
    const std::string name = queue.front();
    queue.pop_front();
    auto recorded = ctx.tables.find(name);
    if (recorded == ctx.tables.end()) return true;  // its referers are not known yet
    if (recorded->second.values.records == 0) continue;
    for (const Column& column : recorded->second.schema.main().columns) {
      if (!column.named() || column.base != BaseType::Referer) continue;
      if (seen.insert(column.field).second) queue.push_back(column.field);
    }
  }
  return linkedAtInitialisation(ctx, table) != table.linked_later;
}

}  // namespace defgen::table
