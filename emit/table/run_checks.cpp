/*
 * Gathers the package-level names that a workbook's generated Go code declares and checks them,
 * along with the references between tables, across a whole run. claimTopLevelNames and recordTable
 * fill the shared RunContext one workbook at a time. checkRunReferences then only reads it, and
 * has to wait until the run's tables are recorded, because a referer column may name a table that
 * is recorded later. Each check stops at its first error.
 */
#include "emit/table/run_checks.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

#include "emit/table/value_text.h"
#include "emit/template.h"
#include "schema/header_messages.h"

namespace defgen::table {

namespace {

// Declared by the head and the tail of common.go.
constexpr std::array<std::string_view, 28> kCommonNames = {
    "re_num",  "errInvalidInt", "func_map",  "Update",         "HttpConfig", "getInt",
    "LoadAll", "LoadFile",      "LoadDiff",  "getCurrentPath", "PathExists", "DelFile",
    "LoadHttpConfig", "GetFiles", "SetMd5",  "GetMd5",
    "maxWorkbookBytes", "maxReloadPartBytes", "maxReloadUnits", "openForReload", "reloadTooLarge", "partBytes",
    "listedSheets", "decodePart", "partUnits", "xmlAttr", "maxOf", "minOf",
};

// Whether the main sheet has a data row that the static data literal keeps.
bool hasRecords(const xlsx::Sheet& main) {
  std::string scratch;
  // Data starts at 0-based row 4, as in the row writer, so both agree on which tables have
  // records.
  for (uint32_t r = 4; r < main.rowCount(); ++r) {
    if (keepsRow(main.row(r).text(0), scratch)) return true;
  }
  return false;
}

// The table names on a shortest path from `from` to `to` along `edges`,
// joined by " -> "; empty when `to` cannot be reached.
std::string circlePath(const std::map<std::string, std::vector<std::string>>& edges, const std::string& from,
                       const std::string& to) {
  // Doubles as the visited set. The empty parent of `from` ends the walk back, so table names must
  // not be empty.
  std::map<std::string, std::string> parent{{from, ""}};
  std::deque<std::string> queue{from};
  while (!queue.empty()) {
    const std::string node = queue.front();
    queue.pop_front();
    // Tested on leaving the queue, so `from` equal to `to` yields that one name: a table that
    // refers to itself is found too.
    if (node == to) {
      std::vector<std::string> path;
      for (std::string at = to; !at.empty(); at = parent[at]) path.push_back(at);
      std::string text;
      for (auto it = path.rbegin(); it != path.rend(); ++it) text += (text.empty() ? "" : " -> ") + *it;
      return text;
    }
    auto out = edges.find(node);
    if (out == edges.end()) continue;
    for (const std::string& next : out->second) {
      // Only the first arrival sets the parent, which keeps the path shortest and lets the search
      // end on cyclic edges.
      if (parent.emplace(next, node).second) queue.push_back(next);
    }
  }
  return {};
}

}  // namespace

std::vector<TopLevelName> topLevelNames(const WorkbookSchema& schema) {
  std::vector<TopLevelName> names;
  const auto add = [&names](std::string name, int sheet) { names.push_back({std::move(name), sheet}); };
  for (size_t s = 0; s < schema.sheets.size(); ++s) {
    const SheetSchema& sheet = schema.sheets[s];
    if (sheet.notes) continue;
    const int number = int(s + 1);
    add(sheet.name, number);
    add(sheet.name + "Version", number);
    add(sheet.name + "Class", number);
    add(sheet.name + "instance", number);
    add(sheet.name + "Instance", number);
  }
  // What follows needs a main sheet.
  if (schema.sheets.empty()) return names;

  const std::string& N = schema.tableName();
  // Filter declarations exist for the main sheet only, once per field.
  for (const FilterEntry& entry : distinctFilters(schema.main().filters)) {
    // Field Id of table Item gives fIdItem, preIdItem and FilterItemById.
    add("f" + entry.field + N, 1);
    add("pre" + entry.field + N, 1);
    add("Filter" + N + "By" + entry.field, 1);
  }
  if (schema.hasUnique()) {
    add("Get" + N + "ByPk", 1);
    add(N + "_rows", 1);
  }
  for (std::string_view pattern :
       {"Set$N$Version", "Get$N$Version", "Get$N$", "Load$N$", "mtx$N$", "cnf$N$", "$N$_hot"}) {
    std::string name;
    emit(name, pattern, {{"N", N}});
    add(std::move(name), 1);
  }
  for (const DeclaredConstant& constant : schema.constants) add(constant.name, constant.sheet);
  return names;
}

std::span<const std::string_view> commonFileNames() { return kCommonNames; }

// Names of one workbook are claimed in the same map as those of others, so two of its own sheets
// can clash as well. Names claimed before an error stay claimed.
Error claimTopLevelNames(RunContext& ctx, const std::string& sf, const WorkbookSchema& schema) {
  for (TopLevelName& declared : topLevelNames(schema)) {
    if (std::find(kCommonNames.begin(), kCommonNames.end(), declared.name) != kCommonNames.end()) {
      return commonNameClashError(declared.name, sf, declared.sheet);
    }
    // An existing entry is left untouched, so on a clash `owner` is the earlier declaration.
    auto [owner, fresh] = ctx.declared_names.emplace(declared.name, NameOwner{sf, declared.sheet});
    if (!fresh) return nameClashError(declared.name, owner->second.sf, owner->second.sheet, sf, declared.sheet);
  }
  return std::nullopt;
}

// The workbook must have at least one sheet. Referers keep 1-based column numbers, and a referer
// column's field is the name of the table it points to.
void recordTable(RunContext& ctx, const std::string& sf, const xlsx::Workbook& workbook,
                 const WorkbookSchema& schema) {
  const std::string& N = schema.tableName();
  ctx.tables[N] = TableRecord{sf, schema.hasUnique(), hasRecords(workbook.sheets()[0])};
  const auto& columns = schema.main().columns;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].named() && columns[c].base == BaseType::Referer) {
      ctx.referers.push_back({sf, N, int(c + 1), columns[c].field});
    }
  }
}

Error checkRunReferences(const RunContext& ctx) {
  // The loader reads cnf<F>[key] with the comma-ok form, which only a map
  // (a table with a unique column) allows.
  for (const RefererRecord& referer : ctx.referers) {
    auto target = ctx.tables.find(referer.target);
    if (target == ctx.tables.end()) return refererTableMissingError(referer.sf, referer.column, referer.target);
    if (!target->second.has_unique) {
      return refererTableNoUniqueError(referer.sf, referer.column, referer.target, target->second.sf);
    }
  }

  // A table's static records read cnf<F>, so package initialisation needs
  // <F>'s records first; only tables with records make such a dependency.
  std::map<std::string, std::vector<std::string>> edges;
  // A table without records gets no outgoing edge: if Item has rows and refers to Skill, and Skill
  // refers back but is empty, there is no cycle.
  for (const RefererRecord& referer : ctx.referers) {
    if (ctx.tables.at(referer.table).has_records) edges[referer.table].push_back(referer.target);
  }
  for (const RefererRecord& referer : ctx.referers) {
    if (!ctx.tables.at(referer.table).has_records) continue;
    // Searches from the target back to the referring table; the referer itself closes the circle.
    // With Item and Skill referring to each other, the referer in Item finds "Skill -> Item" and
    // reports "Item -> Skill -> Item".
    std::string back = circlePath(edges, referer.target, referer.table);
    if (!back.empty()) {
      return refererCycleError(referer.sf, referer.column, referer.target, referer.table + " -> " + back);
    }
  }
  return std::nullopt;
}

}  // namespace defgen::table
