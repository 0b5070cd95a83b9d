#pragma once
// Helpers for the tests of the table sections: the schema of an in-memory
// workbook as the header pass builds it, and the go command run on Go text.
#include <string>
#include <utility>
#include <vector>

#include "schema/schema.h"
#include "tests/support/memory_workbook.h"

namespace defgen::test {

// The schema that the header pass builds for `sheets`, which must pass it.
WorkbookSchema schemaOf(const std::vector<MemorySheet>& sheets);

struct GoRun {
  bool ran = false;     // false when no Go toolchain is installed
  int status = -1;      // exit status of the go command
  std::string output;   // standard output and standard error
};

// Go source files by name.
using GoFiles = std::vector<std::pair<std::string, std::string>>;

// Writes `files` into the directory of package def in a fresh GOPATH (which
// reaches the Go packages under /usr/share/gocode as well), runs
// `go <arguments>` there in GOPATH mode and removes the GOPATH again.
GoRun runGo(const GoFiles& files, const std::string& arguments);

// Runs `source` as main.go with `go run`.
GoRun runGoProgram(const std::string& source);

}  // namespace defgen::test
