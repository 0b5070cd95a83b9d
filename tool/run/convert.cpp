#include "tool/run/convert.h"

#include "base/path_text.h"
#include "base/platform.h"
#include "emit/table/accessors.h"
#include "emit/table/compact_rows.h"
#include "emit/table/table_file.h"
#include "schema/header_pass.h"
#include "tool/run/run_checks.h"
#include "xlsx/workbook.h"

namespace defgen::table {

namespace {

// The workbook's file name: the last element of its path.
std::string fileName(const std::string& path) { return std::string(lastPathElement(path)); }

Error claimRegistryKey(RunContext& run, const std::string& workbook_path, const std::string& key) {
  auto [it, fresh] = run.registry_keys.emplace(key, workbook_path);
  if (fresh) return std::nullopt;
  return "配置文件重名，注册表中的文件名必须唯一，在文件" + it->second + "与文件" + workbook_path + "，文件名为：\"" +
         key + "\"";
}

}  // namespace

Error convertWorkbook(RunContext& run, const std::string& workbook_path, const std::string& table_file_path) {
  Conversion c;
  c.workbook_path = workbook_path;
  c.table_file_path = table_file_path;
  if (Error e = readConversion(c, run.workers)) return e;
  if (Error e = claimConversion(run, c)) return e;
  if (Error e = writeConversionText(run.settings, run.workers, c)) return e;
  return commitConversion(run, c);
}

Error readConversion(Conversion& c, Workers* workers) {
  if (Error e = xlsx::openWorkbook(c.workbook_path, c.workbook, workers)) return *e + " " + c.workbook_path;
  if (!c.workbook.reloadProblem().empty()) return c.workbook.reloadProblem() + " " + c.workbook_path;
  return std::nullopt;
}

Error claimConversion(RunContext& run, Conversion& c) {
  if (Error e = passConversionHeader(run, c)) return e;
  return claimConversionNames(run, c);
}

Error passConversionHeader(RunContext& run, Conversion& c) {
  return headerPass(c.workbook_path, c.workbook, run.const_fields, c.schema);
}

Error claimConversionNames(RunContext& run, Conversion& c, std::vector<std::string>* every_error) {
  Error key = claimRegistryKey(run, c.workbook_path, fileName(c.workbook_path));
  if (key && every_error == nullptr) return key;
  Error names = claimTopLevelNames(run, c.workbook_path, c.schema);
  if (every_error != nullptr) {
    if (key) every_error->push_back(*key);
    if (names) every_error->push_back(*names);
  }
  if (key || names) return key ? key : names;
  // Referers within the table are linked at package initialisation; those
  // that only a later workbook shows to close a cycle are written that way
  // once every workbook is converted (rewriteCycleTables).
  c.linked_later = refersToItself(c.schema);
  return std::nullopt;
}

Error writeConversionText(const BuildSettings& settings, Workers* workers, Conversion& c) {
  const std::string file_name = fileName(c.workbook_path);
  // The table file is written ahead, as its text is formatted. When it
  // cannot be opened yet (its mirror directory is made only once the steps
  // before it are done), the text is kept and the next step writes it.
  platform::PendingFile file;
  c.written = !platform::openPendingFile(c.table_file_path, file);
  const TextSink sink = [&](std::string_view piece) {
    if (!c.write_error) c.write_error = platform::appendPendingFile(file, piece);
  };
  const std::string table_file = fileName(c.table_file_path);
  TableFileInput in{c.workbook_path, file_name,      c.workbook, c.schema,
                    settings,        c.linked_later, workers,    c.written ? &sink : nullptr};
  in.table_file = table_file;
  if (Error e = writeTableFile(in, c.text, c.values)) return e;
  if (c.written) {
    sink(c.text);
    std::string().swap(c.text);
    c.file = std::move(file);
  }
  return std::nullopt;
}

Error checkConversionText(const BuildSettings& settings, Workers* workers, Conversion& c,
                          std::vector<std::string>& errors) {
  // With a sink, the rows of a large table are dropped as they are formatted.
  const TextSink drop = [](std::string_view) {};
  TableFileInput in{
      c.workbook_path, fileName(c.workbook_path), c.workbook, c.schema, settings, c.linked_later, workers, &drop};
  in.every_error = &errors;
  const Error first = writeTableFile(in, c.text, c.values);
  std::string().swap(c.text);
  return first;
}

Error commitConversion(RunContext& run, Conversion& c) {
  if (c.written) {
    if (c.write_error) return *c.write_error + " " + c.workbook_path;
    if (Error e = platform::commitPendingFile(c.file)) return *e + " " + c.workbook_path;
  } else if (Error e = platform::replaceFile(c.table_file_path, c.text)) {
    return *e + " " + c.workbook_path;
  }
  writeRegistryEntry(run.registry_entries, fileName(c.workbook_path), c.schema.tableName());
  if (writesCompactRows(c.workbook, run.settings.compact_rows_above)) run.compact_rows = true;
  recordTable(run, c.workbook_path, c.table_file_path, c.schema, std::move(c.values), c.linked_later);
  // Only the model of a table that may have to be written again is kept.
  TableRecord& table = run.tables[c.schema.tableName()];
  if (mayBeWrittenAgain(run, table)) table.workbook = std::make_shared<xlsx::Workbook>(std::move(c.workbook));
  return std::nullopt;
}

Error rewriteCycleTables(RunContext& run) {
  for (const TableRecord* table : inConversionOrder(run)) {
    // A table that closes no cycle but through itself is written as it is.
    if (table->workbook == nullptr) continue;
    const LateLinkedColumns linked_later = linkedAtInitialisation(run, *table);
    if (linked_later == table->linked_later) continue;
    std::string text;
    RowSummary values;
    const std::string table_file = fileName(table->table_file_path);
    TableFileInput in{table->workbook_path, fileName(table->workbook_path),
                      *table->workbook,     table->schema,
                      run.settings,         linked_later,
                      run.workers};
    in.table_file = table_file;
    if (Error e = writeTableFile(in, text, values)) return e;
    if (Error e = platform::replaceFile(table->table_file_path, text)) return *e + " " + table->workbook_path;
  }
  return std::nullopt;
}

}  // namespace defgen::table
