#pragma once
// The header pass: validates the four header rows of every sheet and builds
// the workbook schema. It writes nothing; the table file is written from the
// schema afterwards.
#include <set>
#include <string>

#include "base/error.h"
#include "schema/schema.h"
#include "xlsx/workbook.h"

namespace defgen {

// `workbook_path` names the workbook in messages. `const_fields` holds the const
// fields whose const block an earlier workbook of the run claimed; the const
// blocks this workbook claims are added to it, and stay claimed when a
// later check fails.
Error headerPass(const std::string& workbook_path, const xlsx::Workbook& workbook, ConstFields& const_fields,
                 WorkbookSchema& schema);

}  // namespace defgen
