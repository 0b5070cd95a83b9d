#pragma once
// Workbook discovery: visits the input directory in name order, depth first,
// hands every workbook to the table conversion and mirrors subdirectories
// inside the output directory.
#include <functional>
#include <string>

#include "base/error.h"

namespace defgen::walk {

// Converts the workbook `sf` into the table file `df`.
using ConvertWorkbook = std::function<Error(const std::string& sf, const std::string& df)>;

// `src` and `dst` end with a separator. The first error ends the walk.
Error walk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
           const ConvertWorkbook& convert);

}  // namespace defgen::walk
