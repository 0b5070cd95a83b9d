#pragma once
// Helpers for the tests of the table sections: a workbook schema read from
// the header rows of an in-memory workbook, and a small Go program run.
#include <string>
#include <vector>

#include "schema/schema.h"
#include "tests/support/memory_workbook.h"

namespace defgen::test {

// The schema of `sheets` as the header pass builds it for a valid workbook:
// styled names, trimmed type texts, the unique column and the sheet numbers
// of sheet columns. Filters and checks are left out.
WorkbookSchema schemaOf(const std::vector<MemorySheet>& sheets);

struct GoRun {
  bool ran = false;     // false when no Go toolchain is installed
  int status = -1;      // exit status of `go run`
  std::string output;   // standard output and standard error
};

// Writes `source` as main.go into a fresh directory and runs it with
// `go run` in GOPATH mode.
GoRun runGoProgram(const std::string& source);

}  // namespace defgen::test
