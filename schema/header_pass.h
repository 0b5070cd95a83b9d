#pragma once
// The header pass: validates the four header rows of every sheet, builds the
// workbook schema and writes the header, the sheet declarations, the json
// type texts and the filter declarations into the table buffer, and the
// const blocks into the const buffer.
#include <string>

#include "base/error.h"
#include "emit/run_context.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen {

// `hot` receives the filter pre-calls of the workbook.
Error headerPass(RunContext& ctx, const std::string& sf, const xlsx::Workbook& workbook, WorkbookSchema& schema,
                 std::string& hot);

// True when the main sheet has a named column whose json values get decoded
// (type text "json,<T>" with exactly two comma parts).
bool decodesJson(const WorkbookSchema& schema);

}  // namespace defgen
