#include "emit/table/table_file.h"

#include "emit/table/accessors.h"
#include "emit/table/compact_rows.h"
#include "emit/table/declarations.h"
#include "emit/table/loader.h"

namespace defgen::table {

Error writeTableFile(const TableFileInput& in, std::string& out, RowSummary& values) {
  const WorkbookSchema& schema = in.schema;
  const SheetSchema& main = schema.main();
  const std::string& table_name = schema.tableName();
  const std::string rebuild_calls = filterRebuildCalls(main);
  const bool main_sheet_json = schema.mainSheetJson();

  writeHeader(out, in.settings.xlsx_import, main_sheet_json);
  for (const SheetSchema& sheet : schema.sheets) {
    if (sheet.notes) continue;
    writeSheetDeclarations(out, sheet);
    // Only the main sheet has a record collection and a lock for filter
    // functions to read; filter marks of referenced sheets stay unused.
    if (&sheet == &main) writeFilterIndexes(out, main);
  }
  // A table with json columns but no filter gets the init function too, so
  // that its json fields are decoded at start-up.
  if (!rebuild_calls.empty() || main_sheet_json) writeInitFunction(out, table_name, rebuild_calls);
  if (schema.hasUnique()) writePrimaryKeyLookup(out, table_name);
  writeConstBlocks(out, schema.const_blocks);
  writeVersionFunctions(out, table_name);
  writeTableGetter(out, table_name, schema.hasUnique());
  writeFieldGetters(out, schema);
  writeLoader(out, schema, in.file_name, rebuild_calls, in.settings.loader);
  const RecordsForm form{writesCompactRows(in.workbook, in.settings.compact_rows_above), in.table_file};
  return writeDataLiteral(out, in.workbook_path, in.workbook, schema, in.linked_later, in.workers,
                          form.compact ? kCompactTableFileBound : kTableFileBound, in.sink, values, in.every_error,
                          form);
}

}  // namespace defgen::table
