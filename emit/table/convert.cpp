/*
 * Turns one workbook at a time into a table file, passing what later steps need through the shared
 * RunContext: claimed registry keys, the common file's text and a record of each table.
 * convertWorkbook stops at the first error, and its checks come before its writes.
 * rewriteCycleTables works from those records, so it must run after the last conversion.
 */
#include "emit/table/convert.h"

#include "base/platform.h"
#include "emit/table/accessors.h"
#include "emit/table/run_checks.h"
#include "emit/table/table_file.h"
#include "schema/header_pass.h"
#include "xlsx/workbook.h"

namespace defgen::table {

namespace {

// The workbook's file name: the last element of its path.
std::string fileName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  // Both separators count: "cfg\sub/item.xlsx" gives "item.xlsx"; a path without one is returned
  // whole.
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Keys are bare file names, so "a/item.xlsx" and "b/item.xlsx" collide. emplace keeps the first
// owner, which the error names beside `sf`.
Error claimRegistryKey(RunContext& run, const std::string& sf, const std::string& key) {
  auto [it, fresh] = run.registry_keys.emplace(key, sf);
  if (fresh) return std::nullopt;
  return "配置文件重名，注册表中的文件名必须唯一，在文件" + it->second + "与文件" + sf + "，文件名为：\"" + key + "\"";
}

}  // namespace

Error convertWorkbook(RunContext& run, const std::string& sf, const std::string& df) {
  xlsx::Workbook workbook;
  if (Error e = xlsx::openWorkbook(sf, workbook)) return *e + " " + sf;
  if (!workbook.reloadProblem().empty()) return workbook.reloadProblem() + " " + sf;

  WorkbookSchema schema;
  if (Error e = headerPass(sf, workbook, run.const_fields, schema)) return e;
  const std::string B = fileName(sf);
  if (Error e = claimRegistryKey(run, sf, B)) return e;
  if (Error e = claimTopLevelNames(run, sf, schema)) return e;

  // Referers within the table are linked at package initialisation; those
  // that only a later workbook shows to close a cycle are written that way
  // once every workbook is converted (rewriteCycleTables).
  const LinkedLater linked_later = refersToItself(schema);
  std::string text;
  TableValues values;
  if (Error e = writeTableFile({sf, B, workbook, schema, run.settings, linked_later}, text, values)) return e;
  // The text is complete in memory by now, so a failure in writeTableFile leaves `df` untouched.
  if (Error e = platform::replaceFile(df, text)) return *e + " " + sf;
  writeRegistryEntry(run.common_file, B, schema.tableName());
  recordTable(run, sf, df, schema, std::move(values), linked_later);
  return std::nullopt;
}

Error rewriteCycleTables(RunContext& run) {
  for (const TableRecord* table : inConversionOrder(run)) {
    const LinkedLater linked_later = linkedAtInitialisation(run, *table);
    // The recorded set is the one the existing file was written with; if it is unchanged, the file
    // stands.
    if (linked_later == table->linked_later) continue;
    // Only the cells are read again: the recorded schema is reused, and claiming the key a second
    // time would report the workbook as its own duplicate.
    xlsx::Workbook workbook;
    if (Error e = xlsx::openWorkbook(table->sf, workbook)) return *e + " " + table->sf;
    std::string text;
    TableValues values;
    const TableFileInput in{table->sf, fileName(table->sf), workbook, table->schema, run.settings, linked_later};
    if (Error e = writeTableFile(in, text, values)) return e;
    if (Error e = platform::replaceFile(table->df, text)) return *e + " " + table->sf;
  }
  return std::nullopt;
}

}  // namespace defgen::table
