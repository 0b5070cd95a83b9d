#pragma once
// The end of a successful run: table files that an earlier run wrote for
// workbooks that are gone (deleted, renamed, no longer considered) would
// stay in the package and clash with the tables of this run.
#include <string>
#include <vector>

#include "base/error.h"

namespace defgen::walk {

// Removes, from the output directory `dst` and the directories below it
// that the walk may have made (names without a dot, other than "def"),
// every file whose name ends in ".go", whose text starts with one of
// `heads` (the exact starts of a table file) and which is none of the
// files in `written` (what this run wrote); and every temporary file that
// an interrupted run left there for a ".go" file (named exactly as the
// platform layer names them: ".item.go.<16 hex digits>.tmp"). No other
// file is touched and no link is followed. The first removal that fails is
// the result.
Error removeStaleTableFiles(const std::string& dst, const std::vector<std::string>& heads,
                            const std::vector<std::string>& written);

}  // namespace defgen::walk
