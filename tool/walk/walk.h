#pragma once
// Workbook discovery: visits the input directory in name order, depth first,
// hands every workbook to the table conversion and mirrors subdirectories
// inside the output directory.
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace defgen::walk {

// Converts the workbook `workbook_path` into the table file `table_file_path`.
using ConvertWorkbook = std::function<Error(const std::string& workbook_path, const std::string& table_file_path)>;

// `src` and `dst` end with a separator. The first error ends the walk.
Error walk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
           const ConvertWorkbook& convert);

// One step of the walk: create a mirror directory, convert a workbook, or
// fail (a malformed entry pattern; the walk ends there).
struct WalkStep {
  enum class Kind { MirrorDirectory, Workbook, Failure };
  Kind kind;
  std::string workbook_path;  // Workbook: the workbook
  std::string path;           // Workbook: its table file; MirrorDirectory: the directory; Failure: the error text
};

// The steps of the walk in walk order, found without creating or converting
// anything, so that a run can work on several workbooks at once. Running
// them in order, up to the first that fails, is the walk. With
// `past_failures` the steps go on after an entry that fails (a directory
// named like a workbook, a mirror directory that is a link), for a check
// that lists every error; a malformed pattern still ends them.
std::vector<WalkStep> planWalk(const std::string& src, const std::string& dst, const std::string& entry_pattern,
                               bool past_failures = false);

// The error text of a mirror directory that cannot be created.
std::string mirrorDirectoryError(const std::string& failure, const std::string& mirror);

}  // namespace defgen::walk
