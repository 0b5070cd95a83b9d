#pragma once
// Writes small test workbooks with libxlsxwriter (shared strings, as Excel
// writes them).
#include <map>
#include <string>
#include <vector>

namespace defgen::test {

struct SheetSpec {
  std::string name;
  // Rows from row 1; an empty text leaves the cell unwritten. A text that
  // starts with "#n:" is written as the number that follows ("#n:3.5");
  // formattedNumber and booleanCell make the texts of the other kinds.
  std::vector<std::vector<std::string>> rows;
  bool hidden = false;
};

// A cell text that writes `value` as a number shown through the number
// format `code` ("0%", "yyyy-mm-dd").
std::string formattedNumber(const std::string& code, double value);

// A cell text that writes a boolean cell, as Excel stores TRUE and FALSE.
std::string booleanCell(bool value);

// Makes the directories on the way; aborts the test program on failure.
void writeWorkbook(const std::string& path, const std::vector<SheetSpec>& sheets);

// A fresh empty directory under the system's temporary directory.
std::string makeTempDir();

// Writes a whole file; aborts on failure.
void writeText(const std::string& path, const std::string& text);

// Reads a whole file; empty when it cannot be read.
std::string readText(const std::string& path);

bool fileExists(const std::string& path);

// The lines of `text` without their line feeds; a final line feed ends the
// last line rather than starting an empty one.
std::vector<std::string> textLines(const std::string& text);

// The regular files below `root` (not links), as paths relative to it with
// "/" between their parts, sorted; none when `root` does not exist.
std::vector<std::string> filesUnder(const std::string& root);

// The same files with their contents, by path.
std::map<std::string, std::string> fileContentsUnder(const std::string& root);

}  // namespace defgen::test
