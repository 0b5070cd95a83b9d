#pragma once
// Checks that span the workbooks of a run. Every table file and common.go
// end up in one Go package, so a name may be declared once in the whole run,
// and a referer column needs the table it names among the run's tables.
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "emit/table/declared_names.h"
#include "schema/schema.h"
#include "tool/run/run_context.h"
#include "xlsx/workbook.h"

namespace defgen::table {

// Claims the workbook's top-level names in ctx.declared_names: those the
// generator declares for its sheets, then those that the row 4 of its json
// columns declare, every name that is still free. Fails with the first name
// that common.go or an earlier claim of the run declares, or that is an
// imported package name.
Error claimTopLevelNames(RunContext& ctx, const std::string& workbook_path, const WorkbookSchema& schema);

// Records a converted table, what its data rows held and which referer
// columns its table file links at package initialisation.
void recordTable(RunContext& ctx, const std::string& workbook_path, const std::string& table_file_path,
                 const WorkbookSchema& schema, RowSummary values, const LateLinkedColumns& linked_later);

// Once every workbook is converted: each referer column names a table of the
// run that has a unique column, and each referer value is the key of one of
// that table's records. The first error of runReferenceErrors.
Error checkRunReferences(const RunContext& ctx);

// An error of a check across the run, and the workbook it is counted for.
struct RunError {
  std::string workbook_path;
  std::string text;
};

// The tables of workbooks that a check of the run could not record (their
// header rows or their file failed): a referer column that names one is not
// reported as naming no table, nor is any when the table name of such a
// workbook is unknown. Those errors would follow from the workbook's own.
struct UnrecordedTables {
  std::set<std::string> names;
  bool unknown = false;
};

// Every error of checkRunReferences, in its order: the referer columns whose
// table is missing or has no unique column, in conversion order, then each
// referer value that is no key of its table, in conversion, row and column
// order. A table whose keys are incomplete (RowSummary::keys_complete) is
// not searched for keys.
std::vector<RunError> runReferenceErrors(const RunContext& ctx, const UnrecordedTables& unrecorded = {});

// The converted tables in conversion order.
std::vector<const TableRecord*> inConversionOrder(const RunContext& ctx);

// The referer columns of `table` whose records must be linked at package
// initialisation: those naming the table itself (refersToItself), and those
// whose target refers back to it through the static records of the run.
LateLinkedColumns linkedAtInitialisation(const RunContext& ctx, const TableRecord& table);

// Whether a table's referers may turn out to close a cycle through other
// tables once the run's later workbooks are known: it has records and a
// referer column naming another table.
bool mayCloseCycle(const WorkbookSchema& schema, const RowSummary& values);

// Whether `table` may still have to be written again once later workbooks
// are known: it may close a cycle (mayCloseCycle), and either its referers
// reach a table the run has not recorded yet, whose referers are unknown, or
// they close a cycle already.
bool mayBeWrittenAgain(const RunContext& ctx, const TableRecord& table);

}  // namespace defgen::table
