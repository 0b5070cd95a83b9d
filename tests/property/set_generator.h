#pragma once
// The seeded generator of valid workbook sets: every column type with and
// without a comma part, referenced and notes sheets, referers between
// tables, to the table itself and in cycles, const blocks shared between
// workbooks, filters, json columns whose declarations one workbook makes
// for the others, names that style alike, empty, skipped and short rows,
// unnamed columns, integer expressions, number formats, dates, booleans,
// shared and inline strings, subdirectories.
#include <cstdint>

#include "tests/property/random.h"
#include "tests/property/set_model.h"

namespace defgen::property {

// `side` gives the draws of the choices added after the first seeds ran, so
// that those seeds keep the sets they found faults in.
WorkbookSet generateSet(Random& random, Random& side);

// The json declaration text of type `json_type` (ending in "s_Json") and its
// element type.
std::string jsonDeclaration(const std::string& json_type);

}  // namespace defgen::property
