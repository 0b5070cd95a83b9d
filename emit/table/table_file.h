#pragma once
// The whole text of one table file, written section by section in file
// order from the workbook's schema and its data rows.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/workers.h"
#include "emit/build_settings.h"
#include "emit/table/data_literal.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen::table {

struct TableFileInput {
  const std::string& workbook_path;  // the workbook path, for messages
  std::string_view file_name;        // the workbook's file name <B>
  const xlsx::Workbook& workbook;
  const WorkbookSchema& schema;
  const BuildSettings& settings;
  const LateLinkedColumns& linked_later;            // referer columns linked at package initialisation
  Workers* workers = nullptr;                       // format the rows of a large table side by side
  const TextSink* sink = nullptr;                   // takes the text as it is formatted (see writeDataLiteral)
  std::vector<std::string>* every_error = nullptr;  // gathers every value error (see writeDataLiteral)
  std::string_view table_file = {};                 // the table file's name, for the compact form's messages
};

// Appends the table file's text to `out` and says what the data rows held.
// Fails with the message of the first data value that does not convert.
Error writeTableFile(const TableFileInput& in, std::string& out, RowSummary& values);

}  // namespace defgen::table
