#pragma once
// Run-wide state of one generator run, passed to every step that needs it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/workers.h"
#include "emit/build_settings.h"
#include "emit/table/data_literal.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen {

// The workbook and 1-based sheet number whose table file declares a
// top-level Go name, and the 1-based column whose row 4 declares it (0 for
// a name that the generator declares).
struct NameOwner {
  std::string workbook_path;
  int sheet = 0;
  int column = 0;
};

// A converted table, kept for the checks that need every workbook of the run
// and for writing its table file again when its referers must be linked at
// package initialisation.
struct TableRecord {
  std::string workbook_path;    // the workbook
  std::string table_file_path;  // its table file
  size_t order = 0;             // place in conversion order
  WorkbookSchema schema;
  table::RowSummary values;               // keys sorted
  table::LateLinkedColumns linked_later;  // as the table file was written
  // The workbook as it was read, kept while a later workbook of the run may
  // still close a referer cycle through this table (mayBeWrittenAgain): its
  // table file is then written again from it, without reading it again.
  std::shared_ptr<const xlsx::Workbook> workbook;
};

// A referer column of a converted table's main sheet.
struct RefererRecord {
  std::string workbook_path;
  std::string table;   // <N> of the referring table
  int column = 0;      // 1-based
  std::string target;  // <F>, the table name it refers to
};

struct RunContext {
  BuildSettings settings;
  // The registry entries of def/common.go, one per table converted so far;
  // the common file is written with them after the walk.
  std::string registry_entries;
  // The const fields whose const block a table file of this run holds: a
  // const block is written once per run, by the first const column.
  ConstFields const_fields;
  // Registry keys (workbook file names) already taken, with the workbook path
  // that took each.
  std::map<std::string, std::string> registry_keys;
  // All table files and common.go form one Go package, so a top-level name
  // may be declared once in the whole run.
  std::unordered_map<std::string, NameOwner> declared_names;
  std::map<std::string, TableRecord> tables;  // by table name
  std::vector<RefererRecord> referers;        // in conversion order
  // The table files this run has written, with the workbook of each, so
  // that the end of the run tells them from those of earlier runs.
  std::map<std::string, std::string> table_files;  // table file path to workbook path
  // Threads for the work that needs no run-wide state; none: all on this one.
  Workers* workers = nullptr;
  // Whether a table file of this run holds its records in the compact form,
  // whose reader common.go then holds.
  bool compact_rows = false;

  explicit RunContext(BuildSettings s = {}) : settings(std::move(s)) {}
};

}  // namespace defgen
