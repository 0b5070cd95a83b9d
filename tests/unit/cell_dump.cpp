/*
 * Turns workbooks into plain text twice, once in C++ and once in a Go test program kept here as a
 * string, so that the results can be compared byte for byte. The two writers must therefore change
 * together. The Go side works through files in a temporary directory: a list of paths goes in, and
 * one numbered dump per path comes out.
 */
#include "tests/unit/cell_dump.h"

#include <filesystem>

#include "emit/common/common_file.h"
#include "tests/support/workbook_writer.h"
#include "tests/unit/table_test_support.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

// The length counts bytes, as Go's len does: "道" gives " 3:道" and an empty text " 0:". With it,
// blanks or line breaks inside a cell can't be mistaken for the dump's own separators.
void appendText(std::string& out, std::string_view text) {
  out += " " + std::to_string(text.size()) + ":";
  out.append(text);
}

// The same form in Go; the list of files is read from LIST_PATH, dump i is
// written to LIST_PATH.i.
constexpr std::string_view kGoDump =
    "package def\n"
    "\n"
    "import (\n"
    "\t\"fmt\"\n"
    "\t\"os\"\n"
    "\t\"strings\"\n"
    "\t\"testing\"\n"
    "\n"
    "\t\"github.com/tealeg/xlsx\"\n"
    ")\n"
    "\n"
    "func dumpText(b *strings.Builder, s string) { fmt.Fprintf(b, \" %d:%s\", len(s), s) }\n"
    "\n"
    "func dumpWorkbook(path string) (out string) {\n"
    "\tdefer func() {\n"
    "\t\tif r := recover(); r != nil {\n"
    "\t\t\tout = fmt.Sprintf(\"panic: %v\\n\", r)\n"
    "\t\t}\n"
    "\t}()\n"
    "\tf, err := openForReload(path)\n"
    "\tif err != nil {\n"
    "\t\treturn \"error: \" + err.Error() + \"\\n\"\n"
    "\t}\n"
    "\tvar b strings.Builder\n"
    "\tfor _, s := range f.Sheets {\n"
    "\t\tb.WriteString(\"sheet\")\n"
    "\t\tdumpText(&b, s.Name)\n"
    "\t\tfmt.Fprintf(&b, \" rows %d\\n\", len(s.Rows))\n"
    "\t\tfor r, row := range s.Rows {\n"
    "\t\t\tvar cells []*xlsx.Cell\n"
    "\t\t\tif row != nil {\n"
    "\t\t\t\tcells = row.Cells\n"
    "\t\t\t}\n"
    "\t\t\tfmt.Fprintf(&b, \"%d %d\", r, len(cells))\n"
    "\t\t\tfor _, c := range cells {\n"
    "\t\t\t\ttext := \"\"\n"
    "\t\t\t\tif c != nil {\n"
    "\t\t\t\t\ttext = cellText(c)\n"
    "\t\t\t\t}\n"
    "\t\t\t\tdumpText(&b, text)\n"
    "\t\t\t}\n"
    "\t\t\tb.WriteString(\"\\n\")\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn b.String()\n"
    "}\n"
    "\n"
    "func TestDumpWorkbooks(t *testing.T) {\n"
    "\tlist, err := os.ReadFile(LIST_PATH)\n"
    "\tif err != nil {\n"
    "\t\tt.Fatal(err)\n"
    "\t}\n"
    "\tfor i, path := range strings.Split(strings.TrimSuffix(string(list), \"\\n\"), \"\\n\") {\n"
    "\t\tif err := os.WriteFile(fmt.Sprintf(\"%s.%d\", LIST_PATH, i), []byte(dumpWorkbook(path)), 0o644); err != nil {\n"
    "\t\t\tt.Fatal(err)\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

}  // namespace

// A sheet "item" with the single row 1, x becomes "sheet 4:item rows 1" and then "0 2 1:1 1:x".
std::string dumpWorkbook(const xlsx::Workbook& workbook) {
  std::string out;
  for (const xlsx::Sheet& sheet : workbook.sheets()) {
    out += "sheet";
    appendText(out, sheet.name());
    out += " rows " + std::to_string(sheet.rowCount()) + "\n";
    // A row without cells still gets its line, such as "3 0"; the Go program writes the same for a
    // nil row.
    for (uint32_t r = 0; r < sheet.rowCount(); ++r) {
      xlsx::Row row = sheet.row(r);
      out += std::to_string(r) + " " + std::to_string(row.size());
      for (uint32_t c = 0; c < row.size(); ++c) appendText(out, row.text(c));
      out += "\n";
    }
  }
  return out;
}

// Paths should be absolute, since go test runs in the package's directory, and must not contain a
// line break, which separates them in the list.
std::optional<std::vector<std::string>> goDumps(const std::vector<std::string>& paths, std::string& output) {
  const std::string dir = makeTempDir();
  std::string list;
  for (const std::string& path : paths) list += path + "\n";
  writeText(dir + "/list", list);
  const std::string common = common::commonFileText(defgenSettings(), "");
  std::string dump(kGoDump);
  // Both uses of the placeholder, 9 characters long, become a quoted Go string. The loop searches
  // from the start each time, so the directory's own name must not contain the placeholder.
  for (size_t at; (at = dump.find("LIST_PATH")) != std::string::npos;) dump.replace(at, 9, "\"" + dir + "/list\"");
  // Without -count=1 go may answer from its test cache and write no dumps.
  GoRun run = runGo({{"common.go", common}, {"dump_test.go", dump}}, "test -count=1 -run TestDumpWorkbooks .");
  if (!run.ran) return std::nullopt;
  std::vector<std::string> dumps;
  // A workbook that Go can't read doesn't get here: its error or panic becomes its dump, and the
  // run goes on.
  if (run.status != 0) output = run.output;
  // Dump i belongs to paths[i], because the Go program numbers its files in list order. They must
  // be read before the directory is removed.
  for (size_t i = 0; i < paths.size(); ++i) dumps.push_back(readText(dir + "/list." + std::to_string(i)));
  fs::remove_all(dir);
  return dumps;
}

}  // namespace defgen::test
