#pragma once
// Writes a generated workbook set into a directory: each workbook with
// libxlsxwriter (shared strings, as Excel writes them) or part by part
// (inline strings, height-only rows, cells without r).
#include <string>

#include "tests/property/set_model.h"

namespace defgen::property {

void writeSet(const WorkbookSet& set, const std::string& dir);

}  // namespace defgen::property
