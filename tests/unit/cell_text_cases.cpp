/*
 * Reads the tab-separated case table and builds from it a workbook archive in raw XML, so that
 * each cell has exactly the stored value, cell type and number format its case names. Rows are
 * split into fields first and unescaped afterwards, and each case keeps its table line for later
 * messages. The workbook builder numbers styles and shared strings in the order it meets them, and
 * the cells refer to them by that position. A mistake in the table ends the process, so callers
 * get no partial list.
 */
#include "tests/unit/cell_text_cases.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tests/support/raw_xlsx.h"
#include "tests/support/workbook_writer.h"

namespace defgen::test {
namespace {

[[noreturn]] void malformed(int line, const char* why) {
  std::fprintf(stderr, "cell_text_cases.tsv:%d: %s\n", line, why);
  std::abort();
}

// \t, \n, \\ and \xHH; any other backslash is a mistake in the table.
std::string unescape(const std::string& field, int line) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i >= field.size()) malformed(line, "backslash at the end of a field");
    char c = field[i];
    // For \x the index stands on the x, and both digits must lie inside the field: in \x41 that is
    // 1 + 2 < 4. The escape yields a single byte, so a character of several UTF-8 bytes needs
    // several escapes. The index then skips the digits.
    if (c == 't') out += '\t';
    else if (c == 'n') out += '\n';
    else if (c == '\\') out += '\\';
    else if (c == 'x' && i + 2 < field.size()) out += char(std::stoi(field.substr(i + 1, 2), nullptr, 16)), i += 2;
    else malformed(line, "unknown escape");
  }
  return out;
}

}  // namespace

std::vector<TextCase> loadTextCases() {
  std::string text = readText(std::string(DEFGEN_SOURCE_DIR) + "/tests/data/cell_text_cases.tsv");
  if (text.empty()) malformed(0, "cannot read the table");
  std::vector<TextCase> cases;
  int line = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // A last line without a newline is still read; the next start then lies past the end and stops
    // the loop.
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(at, end - at);
    at = end + 1;
    // Counted before blank lines and # lines are skipped, so the number matches the line in the
    // file.
    ++line;
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      size_t tab = row.find('\t', from);
      // On the last field tab is npos, and the huge length is cut to the end of the row. A tab at
      // the end of a row thus gives an empty last field.
      fields.push_back(unescape(row.substr(from, tab - from), line));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields.size() != 5) malformed(line, "not five fields");
    if (fields[3] != "1900" && fields[3] != "1904") malformed(line, "date system is neither 1900 nor 1904");
    cases.push_back({line, fields[0], fields[1], fields[2], fields[3] == "1904", fields[4]});
  }
  return cases;
}

std::string textCaseWorkbook(const std::vector<TextCase>& cases, bool date1904) {
  // Style 0 is General; each distinct format gets a style of its own.
  std::map<std::string, int> styles;
  std::string num_fmts, xfs = "<xf numFmtId=\"0\"/>";
  std::vector<std::string> shared;
  std::string rows;
  int row = 0;
  for (const TextCase& c : cases) {
    // Skipped before the row number grows, so the kept cases fill the rows without gaps.
    if (c.date1904 != date1904) continue;
    // The map's size is taken before the insertion, so the first format gets style 1. A repeated
    // format gets its earlier style back and adds no xf below.
    auto [style, fresh] = styles.emplace(c.format, int(styles.size()) + 1);
    if (fresh) {
      int id = 0;
      if (c.format.starts_with("id:")) {
        id = std::stoi(c.format.substr(3));
      } else {
        // Ids from 164 up are for custom formats. The size already counts this format: "0.00" as
        // the first format is style 1 with id 165, and "id:14" after it is style 2 with the
        // built-in id 14 and no numFmt element.
        id = 164 + int(styles.size());
        num_fmts += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + xmlEscaped(c.format) + "\"/>";
      }
      xfs += "<xf numFmtId=\"" + std::to_string(id) + "\" applyNumberFormat=\"1\"/>";
    }
    const std::string ref = "A" + std::to_string(++row);
    const std::string head = "<c r=\"" + ref + "\" s=\"" + std::to_string(style->second) + "\"";
    const std::string value = xmlEscaped(c.stored);
    std::string cell;
    if (c.type == "n") cell = head + "><v>" + value + "</v></c>";
    else if (c.type == "b" || c.type == "e" || c.type == "d") cell = head + " t=\"" + c.type + "\"><v>" + value + "</v></c>";
    else if (c.type == "str") cell = head + " t=\"str\"><f>B1</f><v>" + value + "</v></c>";
    else if (c.type == "inline") cell = head + " t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    else if (c.type == "s") {
      // The index is the list's size before the push. Equal texts are not merged, so each such
      // case has its own entry.
      cell = head + " t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
      shared.push_back("<t xml:space=\"preserve\">" + value + "</t>");
    } else {
      malformed(c.line, "unknown cell type");
    }
    rows += "<row r=\"" + std::to_string(row) + "\">" + cell + "</row>";
  }
  RawWorkbook wb;
  wb.sheets.push_back({"cases", worksheetXml(rows)});
  if (!shared.empty()) wb.shared_strings = sharedStringsXml(shared);
  wb.styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
              (num_fmts.empty() ? std::string() : "<numFmts>" + num_fmts + "</numFmts>") + "<cellXfs count=\"" +
              std::to_string(styles.size() + 1) + "\">" + xfs + "</cellXfs></styleSheet>";
  if (date1904) wb.workbook_pr = "date1904=\"1\"";
  return zipArchive(workbookParts(wb));
}

}  // namespace defgen::test
