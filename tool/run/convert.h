#pragma once
// The conversion of one workbook: read it, run the header pass, write its
// table file and register the table in the common file.
#include <string>
#include <vector>

#include "base/error.h"
#include "base/platform.h"
#include "base/workers.h"
#include "emit/table/data_literal.h"
#include "schema/schema.h"
#include "tool/run/run_context.h"
#include "xlsx/workbook.h"

namespace defgen::table {

// `workbook_path` is the workbook path, `table_file_path` the table file to write.
Error convertWorkbook(RunContext& run, const std::string& workbook_path, const std::string& table_file_path);

// The same conversion in four steps, so that a run can work on several
// workbooks at once: the first and third need nothing of the run and may
// run on any thread, at any time; the second and fourth read and change the
// run's state and must run in walk order. Running them one after the other
// is convertWorkbook.
struct Conversion {
  std::string workbook_path;
  std::string table_file_path;
  xlsx::Workbook workbook;
  WorkbookSchema schema;
  LateLinkedColumns linked_later;
  std::string text;  // the table file, until it is written
  RowSummary values;
  platform::PendingFile file;  // the table file written, not yet in place
  bool written = false;        // into `file`
  Error write_error;           // of writing `file`
};

// 1. Reads the workbook; `workers`, when given, parse a large sheet side by
//    side.
Error readConversion(Conversion& c, Workers* workers = nullptr);
// 2. The header pass and the claims of run-wide names (const fields,
//    registry key, top-level names): the two steps below.
Error claimConversion(RunContext& run, Conversion& c);
Error passConversionHeader(RunContext& run, Conversion& c);
// With `every_error`, a clash of the registry key does not keep the names
// from being claimed: the message of each of the two that fails is appended
// (of the names, the first clash: the others mostly follow from one name).
Error claimConversionNames(RunContext& run, Conversion& c, std::vector<std::string>* every_error = nullptr);
// 3. The table file's text; `workers`, when given, format the rows of a
//    large table side by side. The text is written to a temporary file
//    beside the table file where it can be.
Error writeConversionText(const BuildSettings& settings, Workers* workers, Conversion& c);
// 3 for a check: the text is formatted and dropped, no file is opened, and
//    the message of every value that does not convert is appended to
//    `errors` (see writeDataLiteral); the result is the first.
Error checkConversionText(const BuildSettings& settings, Workers* workers, Conversion& c,
                          std::vector<std::string>& errors);
// 4. Puts the table file in place and records the table in the run.
Error commitConversion(RunContext& run, Conversion& c);

// After the walk and its checks: writes again the table files whose referers
// turn out to close a cycle through other tables, so that those records are
// linked at package initialisation (Go refuses the cycle in the literals).
// Their workbooks are not read again: the run keeps the model of each that
// may close a cycle (TableRecord::workbook).
Error rewriteCycleTables(RunContext& run);

}  // namespace defgen::table
