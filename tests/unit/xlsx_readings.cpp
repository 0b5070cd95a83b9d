/*
 * Flattens text tables, sheets and whole workbooks into strings, the workbook form building on the
 * sheet form, so that tests can compare two readings with one equality; a source that fails after
 * its last byte serves the error tests.
 */
#include "tests/unit/xlsx_readings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/raw_xlsx.h"

namespace defgen::test {

std::string tableTexts(const xlsx::TextTable& texts) {
  std::string out;
  for (uint32_t i = 0; i < texts.size(); ++i) out.append(texts.text(xlsx::CellText::reference(i))).append("|");
  return out;
}

std::string rowTexts(const xlsx::Sheet& sheet) {
  std::string out;
  for (const std::vector<std::string>& row : sheetTexts(sheet)) {
    for (const std::string& text : row) out += text + "|";
    out += "\n";
  }
  return out;
}

std::string workbookReading(const std::string& archive, const xlsx::ReadOptions& options) {
  xlsx::Workbook book;
  if (Error e = xlsx::openWorkbookFromMemory(archive, book, options)) return "error: " + *e;
  std::string out = "reload problem: " + book.reloadProblem() + "\n";
  for (const xlsx::Sheet& sheet : book.sheets()) out += sheet.name() + "\n" + rowTexts(sheet);
  return out;
}

Error FailingSource::read(char* out, size_t size, size_t& got) {
  got = std::min(size, bytes_.size() - offset_);
  std::memcpy(out, bytes_.data() + offset_, got);
  offset_ += got;
  // Nothing is left once offset_ reaches the end, so the failure comes on a call of its own, after
  // all bytes were delivered; with empty bytes the first read fails.
  if (got == 0) return "broken";
  return std::nullopt;
}

}  // namespace defgen::test
