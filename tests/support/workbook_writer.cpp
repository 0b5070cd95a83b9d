/*
 * Writes test workbooks through libxlsxwriter and offers small file helpers for checking what a
 * program produced. Each cell is a plain text whose prefix selects its kind: formattedNumber and
 * booleanCell encode a value into such a text, and writeWorkbook decodes it again. The two sides
 * share the marks below, so they must change together. The listing helpers build on one another,
 * from filesUnder through readText to fileContentsUnder.
 */
#include "tests/support/workbook_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace defgen::test {

namespace {

// The marks of formatted numbers and booleans; a unit separator ends the
// format code, which never holds one.
constexpr std::string_view kFormattedMark = "#f:";
constexpr std::string_view kBooleanMark = "#b:";
constexpr char kCodeEnd = '\x1f';

}  // namespace

// Seventeen significant digits bring a double back unchanged through strtod. Code "0%" and value
// 0.5 give "#f:0%", the separator, then "0.5".
std::string formattedNumber(const std::string& code, double value) {
  std::ostringstream text;
  text.precision(17);
  text << kFormattedMark << code << kCodeEnd << value;
  return text.str();
}

std::string booleanCell(bool value) { return std::string(kBooleanMark) + (value ? "1" : "0"); }

void writeWorkbook(const std::string& path, const std::vector<SheetSpec>& sheets) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no directory.
  if (!parent.empty()) std::filesystem::create_directories(parent);
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) {
    std::fprintf(stderr, "cannot create workbook %s\n", path.c_str());
    std::abort();
  }
  for (const SheetSpec& layout : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, layout.name.c_str());
    if (ws == nullptr) {
      std::fprintf(stderr, "cannot add sheet %s to %s\n", layout.name.c_str(), path.c_str());
      std::abort();
    }
    if (layout.hidden) worksheet_hide(ws);
    // Starts afresh for each sheet, so a code is shared within a sheet only. The workbook owns the
    // formats and frees them on closing.
    std::map<std::string, lxw_format*> formats;  // by number format code
    for (size_t r = 0; r < layout.rows.size(); ++r) {
      for (size_t c = 0; c < layout.rows[r].size(); ++c) {
        const std::string& text = layout.rows[r][c];
        if (text.empty()) continue;
        // Only a mark makes a cell numeric: "#n:42" is a number, while "42" falls through to the
        // last branch and stays a string.
        if (text.rfind("#n:", 0) == 0) {
          worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), std::strtod(text.c_str() + 3, nullptr), nullptr);
        } else if (text.rfind(kFormattedMark, 0) == 0) {
          // The code lies between mark and separator, the value after it. The separator has to be
          // present, as formattedNumber ensures.
          const size_t end = text.find(kCodeEnd);
          const std::string code = text.substr(kFormattedMark.size(), end - kFormattedMark.size());
          // A reference into the map: a code seen for the first time yields a null slot, and
          // assigning through it stores the new format for later cells.
          lxw_format*& format = formats[code];
          if (format == nullptr) {
            format = workbook_add_format(wb);
            format_set_num_format(format, code.c_str());
          }
          worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), std::strtod(text.c_str() + end + 1, nullptr),
                                 format);
        } else if (text.rfind(kBooleanMark, 0) == 0) {
          worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), text == "#b:1", nullptr);
        } else {
          worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.c_str(), nullptr);
        }
      }
    }
  }
  // The file is assembled and written here, so a path that cannot be written is reported at this
  // point.
  if (workbook_close(wb) != LXW_NO_ERROR) {
    std::fprintf(stderr, "cannot write workbook %s\n", path.c_str());
    std::abort();
  }
}

// mkdtemp replaces the six X characters in place, so the template itself becomes the result.
// Nothing here removes the directory afterwards.
std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "defgen-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return tmpl;
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A failed open leaves the stream failed too, so this check covers it as well.
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  // "a\n\nb\n" gives "a", "" and "b". Carriage returns stay in the lines.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> filesUnder(const std::string& root) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // is_regular_file follows links, so links to files need the second test.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting makes lists comparable.
  std::sort(files.begin(), files.end());
  return files;
}

std::map<std::string, std::string> fileContentsUnder(const std::string& root) {
  std::map<std::string, std::string> contents;
  for (const std::string& file : filesUnder(root)) contents[file] = readText(root + "/" + file);
  return contents;
}

}  // namespace defgen::test
