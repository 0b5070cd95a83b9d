/*
 * Works out which tables of a set count as compact under a seed's row threshold, and names what
 * each table brings to that form. compactRowsAbove picks the threshold from the set's row counts;
 * writesCompact and tableShapes must then be given that same value, or they disagree about a
 * table. Table rows are read from sheets[0] of a workbook, where data starts at index 4.
 */
#include "tests/property/compact_form.h"

#include <algorithm>
#include <set>

#include "tests/property/random.h"

namespace defgen::property {
namespace {

bool storesCell(const Row& row) {
  return std::any_of(row.begin(), row.end(), [](const Cell& c) { return !c.empty(); });
}

// The workbooks that `from` reaches through referer columns, itself only
// through a path back.
std::set<size_t> reached(const WorkbookSet& set, size_t from) {
  // The start is not put in `seen`, so it turns up only when a referer leads back to it; the
  // insert test ends the walk on cycles.
  std::set<size_t> seen;
  std::vector<size_t> open = {from};
  while (!open.empty()) {
    const size_t w = open.back();
    open.pop_back();
    for (const ColumnInfo& info : set.workbooks[w].sheets[0].columns) {
      if (info.base == "referer" && info.target >= 0 && seen.insert(size_t(info.target)).second) {
        open.push_back(size_t(info.target));
      }
    }
  }
  return seen;
}

}  // namespace

// Blank rows at the end are dropped, blank rows between others count: seven rows with the last one
// blank give 6 - 4 = 2. The test against 4 keeps the subtraction from wrapping.
uint32_t dataRows(const Sheet& main) {
  size_t last = main.rows.size();
  while (last > 0 && !storesCell(main.rows[last - 1])) --last;
  return last > 4 ? uint32_t(last - 4) : 0;
}

std::optional<uint32_t> compactRowsAbove(uint64_t seed, const WorkbookSet& set) {
  if (seed % 3 != 0) return std::nullopt;
  // Its own draws, so that the set and its mutation stay as they were.
  Random random(~seed);
  std::set<uint32_t> counts;
  bool all_skipped = false;
  for (const Workbook& book : set.workbooks) {
    const Sheet& main = book.sheets[0];
    counts.insert(dataRows(main));
    all_skipped |= dataRows(main) > 0 && std::none_of(main.rows.begin() + 4, main.rows.end(), keptRow);
  }
  // 0 writes every table with a row compact, also one whose rows are all
  // skipped (it has one data row, the fewest there are): always 0 then,
  // as such tables are rare.
  if (all_skipped || random.percent(15)) return 0;
  // Ascending and distinct, so with counts 2, 5 and 9 the draw is 2 or 5, and the table of 9 rows
  // is above it.
  const std::vector<uint32_t> sorted(counts.begin(), counts.end());
  // One table at the threshold exactly and at least one above it.
  if (sorted.size() > 1) return sorted[random.below(sorted.size() - 1)];
  // With one count of 5 this gives 5 (no table compact) or 4 (all compact); a count of 0 stays 0.
  return sorted[0] - uint32_t(random.below(std::min<uint32_t>(sorted[0], 1) + 1));
}

bool writesCompact(const Workbook& book, std::optional<uint32_t> above) {
  return above && dataRows(book.sheets[0]) > *above;
}

std::vector<std::string> tableShapes(const WorkbookSet& set, size_t workbook, std::optional<uint32_t> above) {
  const Workbook& book = set.workbooks[workbook];
  const Sheet& main = book.sheets[0];
  const bool compact = writesCompact(book, above);
  std::set<std::string> shapes;
  for (const ColumnInfo& info : main.columns) {
    shapes.insert(info.base.empty() ? "unnamed column" : info.base + " column");
    if (info.suffixed) shapes.insert("suffixed column");
    if (info.base != "referer" || info.target < 0) continue;
    const size_t target = size_t(info.target);
    if (target == workbook) {
      shapes.insert("referer to its own table");
      continue;
    }
    shapes.insert("referer to another table");
    // Referers to the own table have been dealt with, so a cycle here passes through at least two
    // tables.
    if (reached(set, target).count(workbook)) shapes.insert("referer on a cycle");
    if (writesCompact(set.workbooks[target], above) != compact) shapes.insert("referer to the other form");
  }
  for (size_t w = 0; w < set.workbooks.size(); ++w) {
    if (w == workbook) continue;
    for (const ColumnInfo& info : set.workbooks[w].sheets[0].columns) {
      if (info.base == "referer" && info.target == int(workbook) && writesCompact(set.workbooks[w], above) != compact) {
        shapes.insert("referred to by the other form");
      }
    }
  }
  if (main.columns.empty() || main.columns[0].base != "unique") shapes.insert("no unique column");
  bool any_kept = false;
  for (size_t r = 4; r < main.rows.size(); ++r) {
    const Row& row = main.rows[r];
    if (!keptRow(row)) {
      if (storesCell(row)) shapes.insert(row[0].empty() ? "skipped row" : "skipped row of blanks");
      continue;
    }
    any_kept = true;
    for (size_t c = 0; c < row.size() && c < main.columns.size(); ++c) {
      const std::string& base = main.columns[c].base;
      if ((base == "string" || base == "json") && row[c].kind == Cell::Kind::Text &&
          row[c].value.find_first_of("\\\t\n\r`") != std::string::npos) {
        shapes.insert("escaped text");
      }
    }
  }
  // Without the count test a table with no data rows would be named here too.
  if (!any_kept && dataRows(main) > 0) shapes.insert("all rows skipped");
  return {shapes.begin(), shapes.end()};
}

}  // namespace defgen::property
