#pragma once
// Go's rules for the file names of a package, applied to the table file of
// a workbook before it is written. The table files and common.go form one
// package (the table files of mirror directories join it), so a table file
// that Go leaves out, or builds only for some platforms, leaves the
// registry in common.go naming functions that do not exist.
#include <map>
#include <string>
#include <string_view>

#include "base/error.h"

namespace defgen::walk {

// Refuses the workbook `workbook_path` when Go would ignore its table file or build it
// only for some platforms, or when the table file would be common.go.
// `below` is the table file's path below the output directory ("item.go",
// "maps/zone.go"); its directories are mirror directories, which Go ignores
// too when their names start with "_" or they are named "testdata".
Error checkTableFileName(const std::string& workbook_path, std::string_view below);

// Refuses the workbook `workbook_path` when its table file `table_file_path` differs only in case
// from a table file written earlier in the run (`written`: table file path
// to workbook path); Go refuses a package with such a pair.
Error checkTableFileCase(const std::string& workbook_path, const std::string& table_file_path,
                         const std::map<std::string, std::string>& written);

}  // namespace defgen::walk
