// One reading of a cell: the generator's reader and the generated loaders'
// cellText (the Go workbook reader underneath) give every cell the same
// display text. The shared table of cases goes through both; then every
// workbook at hand (the cases', the refused and accepted reload cases, the
// examples and every fixture set, the fuzz corpus, and workbooks written by
// libxlsxwriter, openpyxl and LibreOffice where installed) is dumped through
// both and compared: a workbook that the generator accepts must read alike,
// one that it refuses must indeed read otherwise in Go (or not at all).
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/workbook_writer.h"
#include "tests/unit/cell_dump.h"
#include "tests/unit/cell_text_cases.h"
#include "tests/unit/xlsx_reload_cases.h"
#include "xlsx/workbook.h"

namespace defgen::test {
namespace {

namespace fs = std::filesystem;

// The Debian interpreter, which python3-openpyxl serves.
constexpr const char* kPython = "/usr/bin/python3";

TEST(CellText, SharedCasesThroughTheReader) {
  const std::vector<TextCase> cases = loadTextCases();
  ASSERT_GT(cases.size(), 100u);
  for (bool date1904 : {false, true}) {
    xlsx::Workbook book;
    Error e = xlsx::openWorkbookFromMemory(textCaseWorkbook(cases, date1904), book);
    ASSERT_FALSE(e) << *e;
    EXPECT_EQ(book.reloadProblem(), "");
    uint32_t row = 0;
    for (const TextCase& c : cases) {
      if (c.date1904 != date1904) continue;
      EXPECT_EQ(book.sheets()[0].row(row++).text(0), c.text)
          << "cell_text_cases.tsv:" << c.line << ": " << c.type << " \"" << c.stored << "\" under " << c.format;
    }
  }
}

// Numbers, dates, booleans, formulas with results and texts under formats,
// as libxlsxwriter writes them.
void writeWithLibxlsxwriter(const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "formats");
  const char* codes[] = {"General", "0", "#,##0", "0.00", "#,##0.00", "0%", "0.00%", "0.00E+00", "##0.0E+0",
                         "#,##0 ;(#,##0)", "#,##0.00;[Red](#,##0.00)", "0.0%", "@", "yyyy-mm-dd hh:mm:ss",
                         "h:mm AM/PM", "[h]:mm:ss", "mmss.0", "d-mmm-yy"};
  const double numbers[] = {0, 1, -1, 0.5, -2.5, 1234.5678, -0.001, 45366.75, 1e15, 10.220000000000001};
  lxw_col_t col = 0;
  for (const char* code : codes) {
    lxw_format* format = workbook_add_format(wb);
    format_set_num_format(format, code);
    lxw_row_t row = 0;
    worksheet_write_string(ws, row++, col, code, nullptr);
    for (double n : numbers) worksheet_write_number(ws, row++, col, n, format);
    worksheet_write_boolean(ws, row++, col, 1, format);
    worksheet_write_boolean(ws, row++, col, 0, format);
    worksheet_write_string(ws, row++, col, "text", format);
    worksheet_write_string(ws, row++, col, "12.5", format);
    worksheet_write_formula_num(ws, row++, col, "=1/3", format, 1.0 / 3);
    lxw_datetime when = {2024, 3, 15, 18, 30, 5.25};
    worksheet_write_datetime(ws, row++, col, &when, format);
    ++col;
  }
  for (uint8_t id : {1, 2, 3, 4, 9, 10, 11, 14, 15, 22, 37, 40, 45, 46, 47, 48, 49}) {
    lxw_format* format = workbook_add_format(wb);
    format_set_num_format_index(format, id);
    worksheet_write_number(ws, 0, col, -1234.5678, format);
    worksheet_write_number(ws, 1, col++, 45366.5, format);
  }
  lxw_worksheet* other = workbook_add_worksheet(wb, "中文");
  worksheet_write_string(other, 0, 0, "值", nullptr);
  worksheet_merge_range(other, 1, 0, 2, 1, "merged", nullptr);
  if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
}

int run(const std::string& command) { return std::system(command.c_str()); }

// The paths of the workbooks under `dir`, in name order.
std::vector<std::string> workbooksUnder(const std::string& dir) {
  std::vector<std::string> found;
  if (!fs::exists(dir)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xlsx") found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The first line where two dumps differ, for the failure message.
std::string firstDifference(const std::string& ours, const std::string& go) {
  size_t at = 0;
  while (at < ours.size() && at < go.size() && ours[at] == go[at]) ++at;
  auto line = [&](const std::string& s) {
    size_t begin = s.rfind('\n', at == 0 ? 0 : at - 1);
    begin = begin == std::string::npos || at == 0 ? 0 : begin + 1;
    return s.substr(begin, s.find('\n', begin) - begin);
  };
  return "generator: " + line(ours) + "\n       Go: " + line(go);
}

TEST(CellText, GoReadsEveryCellAsTheGenerator) {
  const std::string dir = makeTempDir();
  std::vector<std::string> paths;
  const std::vector<TextCase> cases = loadTextCases();
  for (bool date1904 : {false, true}) {
    paths.push_back(dir + (date1904 ? "/cases_1904.xlsx" : "/cases_1900.xlsx"));
    writeText(paths.back(), textCaseWorkbook(cases, date1904));
  }
  for (const ReloadCase& c : reloadCases()) {
    paths.push_back(dir + "/reload_" + c.name + ".xlsx");
    writeText(paths.back(), c.archive());
  }
  for (const std::string& path : workbooksUnder(DEFGEN_EXAMPLES_DIR)) paths.push_back(path);
  const std::string sets = dir + "/fixture-sets";
  ASSERT_EQ(run(std::string("'") + DEFGEN_MAKE_FIXTURES + "' --list > '" + sets + "'"), 0);
  for (size_t at = 0, end; (end = readText(sets).find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string set = readText(sets).substr(at, end - at);
    fs::create_directories(dir + "/fixtures/" + set);
    ASSERT_EQ(run(std::string("'") + DEFGEN_MAKE_FIXTURES + "' " + set + " '" + dir + "/fixtures/" + set + "'"), 0);
  }
  for (const std::string& path : workbooksUnder(dir + "/fixtures")) paths.push_back(path);
  for (const auto& entry : fs::directory_iterator(std::string(DEFGEN_SOURCE_DIR) + "/fuzz/corpus")) {
    if (readText(entry.path().string()).starts_with("PK")) paths.push_back(entry.path().string());
  }
  paths.push_back(dir + "/libxlsxwriter.xlsx");
  writeWithLibxlsxwriter(paths.back());
  // Another writer: openpyxl (python3-openpyxl, installed by scripts/setup).
  const std::string other = dir + "/openpyxl";
  fs::create_directories(other);
  ASSERT_EQ(run(std::string(kPython) + " '" + DEFGEN_SOURCE_DIR + "/tests/data/openpyxl_workbooks.py' '" + other +
                "'"),
            0)
      << "openpyxl missing: run scripts/setup";
  std::vector<std::string> written = workbooksUnder(other);
  ASSERT_FALSE(written.empty());
  paths.insert(paths.end(), written.begin(), written.end());
  // LibreOffice, where installed, saves the openpyxl workbooks anew.
  if (run("command -v soffice >/dev/null 2>&1") == 0) {
    std::string convert = "cd '" + dir + "' && HOME='" + dir + "' soffice --headless --convert-to xlsx --outdir '" +
                          dir + "/libreoffice'";
    for (const std::string& path : written) convert += " '" + path + "'";
    ASSERT_EQ(run(convert + " >/dev/null 2>&1"), 0);
    std::vector<std::string> saved = workbooksUnder(dir + "/libreoffice");
    EXPECT_EQ(saved.size(), written.size());
    paths.insert(paths.end(), saved.begin(), saved.end());
  } else {
    std::printf("LibreOffice (soffice) not installed: its workbooks are left out\n");
  }

  std::string output;
  std::optional<std::vector<std::string>> go = goDumps(paths, output);
  if (!go) GTEST_SKIP() << "no Go toolchain";
  ASSERT_EQ(output, "");
  size_t alike = 0, refused = 0, unread = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    xlsx::Workbook book;
    if (Error e = xlsx::openWorkbook(paths[i], book)) {
      ++unread;  // the generator refuses it whatever Go does
      continue;
    }
    const std::string ours = dumpWorkbook(book);
    if (book.reloadProblem().empty()) {
      ++alike;
      EXPECT_EQ(ours, (*go)[i]) << paths[i] << "\n" << firstDifference(ours, (*go)[i]);
    } else {
      ++refused;
      EXPECT_NE(ours, (*go)[i]) << paths[i] << " is refused (" << book.reloadProblem()
                                << "), but the Go reader reads it alike";
    }
  }
  std::printf("%zu workbooks read alike, %zu refused and read otherwise by Go, %zu not read by the generator\n",
              alike, refused, unread);
  EXPECT_GT(alike, 20u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace defgen::test
