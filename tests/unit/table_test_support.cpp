/*
 * Builds a schema from in-memory sheets through the header pass, and runs the go command on Go
 * text in a temporary GOPATH. A header pass error is reported as a test failure here, while a go
 * failure reaches the caller as status and output.
 */
#include "tests/unit/table_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "schema/header_pass.h"
#include "tests/support/workbook_writer.h"

namespace defgen::test {

WorkbookSchema schemaOf(const std::vector<MemorySheet>& sheets) {
  const xlsx::Workbook workbook = memoryWorkbook(sheets);
  ConstFields const_fields;
  WorkbookSchema schema;
  Error e = headerPass("cfg/test.xlsx", workbook, const_fields, schema);
  EXPECT_FALSE(e) << *e;
  return schema;
}

GoRun runGo(const GoFiles& files, const std::string& arguments) {
  GoRun run;
  if (std::system("command -v go >/dev/null 2>&1") != 0) return run;
  run.ran = true;
  const std::string root = makeTempDir();
  const std::string pkg = root + "/gopath/src/def";
  std::filesystem::create_directories(pkg);
  for (const auto& [name, text] : files) writeText(pkg + "/" + name, text);
  // go-env is sourced in the same shell that runs go, so what it sets up holds for that command.
  const std::string command = "bash -c '. \"" DEFGEN_SOURCE_DIR "/scripts/go-env\" && use_gopath \"" + root +
                              "/gopath\" && cd \"" + pkg + "\" && go " + arguments + "' 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code; -1 lies outside the real range of 0 to 255.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::remove_all(root);
  return run;
}

GoRun runGoProgram(const std::string& source) { return runGo({{"main.go", source}}, "run main.go"); }

}  // namespace defgen::test
