#include "tests/unit/table_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>

#include "schema/styling.h"
#include "schema/type_text.h"
#include "tests/support/workbook_writer.h"

namespace defgen::test {

namespace {

std::string cellOf(const MemorySheet& sheet, size_t row, size_t column) {
  if (row >= sheet.rows.size() || column >= sheet.rows[row].size()) return {};
  return sheet.rows[row][column];
}

}  // namespace

WorkbookSchema schemaOf(const std::vector<MemorySheet>& sheets) {
  WorkbookSchema schema;
  schema.names.resize(sheets.size());
  schema.keys.resize(sheets.size());
  schema.types.resize(sheets.size());
  schema.uniqs.assign(sheets.size(), 0);
  schema.filters.resize(sheets.size());
  if (sheets.size() > 1 && sheets[0].rows.size() > 1) schema.shref.assign(sheets[0].rows[1].size(), 0);
  for (size_t s = 0; s < sheets.size(); ++s) {
    const MemorySheet& sheet = sheets[s];
    if (sheet.name == kNotesSheetName) continue;
    schema.names[s] = camelStyleName(sheet.name);
    const size_t columns = sheet.rows.size() > 1 ? sheet.rows[1].size() : 0;
    for (size_t c = 0; c < columns; ++c) {
      const std::string name(trimSet(cellOf(sheet, 1, c), " _\t\r\n"));
      const std::string type(trimSet(cellOf(sheet, 2, c), " \t\r\n"));
      schema.keys[s].push_back(name.empty() ? std::string() : camelStyleName(name));
      schema.types[s].push_back(type);
      if (name.empty()) continue;
      const std::string_view base = baseType(type);
      if (base == "unique" && schema.uniqs[s] == 0) schema.uniqs[s] = int32_t(c + 1);
      if (base == "sheet" && s == 0 && c < schema.shref.size()) {
        schema.shref[c] = std::strtoll(cellOf(sheet, 3, c).c_str(), nullptr, 10);
      }
    }
  }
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
  const std::string command = "cd '" + pkg + "' && GO111MODULE=off GOFLAGS= GOPATH='" + root +
                              "/gopath:/usr/share/gocode' "
                              "GOCACHE=\"${GOCACHE:-${HOME:-/tmp}/.cache/defgen-go-build}\" go " + arguments +
                              " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::remove_all(root);
  return run;
}

GoRun runGoProgram(const std::string& source) { return runGo({{"main.go", source}}, "run main.go"); }

}  // namespace defgen::test
