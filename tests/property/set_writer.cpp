/*
 * Turns each workbook of a generated set into a file on disk by one of two routes, which writeSet
 * picks through the book's raw flag. One route hands the cells one by one to libxlsxwriter; the
 * other assembles the sheet XML here and has the raw workbook helpers wrap and zip it. The fields
 * inline_text, height_rows and cells_without_r take effect on the raw route alone. A workbook that
 * the library cannot create or write aborts the process.
 */
#include "tests/property/set_writer.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/raw_xlsx.h"
#include "tests/support/workbook_writer.h"

namespace defgen::property {
namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "property_set: %s\n", what.c_str());
  std::abort();
}

void writeWithLibrary(const Workbook& book, const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) fail("cannot create " + path);
  // A format belongs to the lxw_workbook that made it, so the map is per file; its sheets share
  // it, and two cells with the same code get one format.
  std::map<std::string, lxw_format*> formats;
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
    if (ws == nullptr) fail("cannot add sheet " + sheet.name + " to " + path);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
        const Cell& cell = sheet.rows[r][c];
        const auto row = lxw_row_t(r);
        const auto col = lxw_col_t(c);
        switch (cell.kind) {
          case Cell::Kind::None: break;
          case Cell::Kind::Text: worksheet_write_string(ws, row, col, cell.value.c_str(), nullptr); break;
          case Cell::Kind::Number:
            worksheet_write_number(ws, row, col, std::strtod(cell.value.c_str(), nullptr), nullptr);
            break;
          case Cell::Kind::Boolean: worksheet_write_boolean(ws, row, col, cell.value == "1", nullptr); break;
          case Cell::Kind::Formatted: {
            // The reference is to the map's own slot, null on the first use of a code, so the
            // assignment below also serves later cells.
            lxw_format*& format = formats[cell.format];
            if (format == nullptr) {
              format = workbook_add_format(wb);
              format_set_num_format(format, cell.format.c_str());
            }
            worksheet_write_number(ws, row, col, std::strtod(cell.value.c_str(), nullptr), format);
            break;
          }
        }
      }
    }
  }
  // Closing writes the file and frees the workbook with its sheets and formats; none of these
  // pointers may be used afterwards.
  if (workbook_close(wb) != LXW_NO_ERROR) fail("cannot write " + path);
}

// Bijective base 26, with no digit for zero, hence the n - 1 in both places. Index 0 gives "A" and
// 25 gives "Z"; index 26 starts with n = 27, gives 'A', goes on with n = 1 and gives "AA".
std::string columnLetters(size_t index) {
  std::string name;
  for (size_t n = index + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
  return name;
}

// Element text with carriage returns as references, which XML would
// otherwise read as line feeds.
std::string elementText(const std::string& value) {
  std::string out;
  // Escaping comes first: done after the replacement, it would turn the & of the reference into
  // &amp;.
  for (char c : test::xmlEscaped(value)) {
    if (c == '\r') out += "&#13;";
    else out += c;
  }
  return out;
}

void writeParts(const Workbook& book, const std::string& path) {
  test::RawWorkbook raw;
  std::vector<std::string> shared;
  std::map<std::string, int> style_of;  // format code -> cellXfs index
  // Entry 0 is the plain format that cells without an s attribute take, so custom formats start at
  // index 1.
  std::vector<int> xf_formats = {0};
  std::string custom;
  // Returns the cellXfs index for a code, adding the code on first use. The first new code gets
  // index 1 and id 164, the second index 2 and id 165; the id counts after emplace has grown the
  // map, hence the - 1.
  auto style = [&](const std::string& code) {
    auto [it, fresh] = style_of.emplace(code, int(xf_formats.size()));
    if (fresh) {
      const int id = 164 + int(style_of.size()) - 1;
      custom += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + test::xmlEscaped(code) + "\"/>";
      xf_formats.push_back(id);
    }
    return it->second;
  };
  for (const Sheet& sheet : book.sheets) {
    std::string data;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      const Row& row = sheet.rows[r];
      bool any = false;
      for (const Cell& cell : row) any |= !cell.empty();
      // A row without any filled cell gets no element; the r on the other rows keeps them in
      // place.
      if (!any) continue;
      data += "<row r=\"" + std::to_string(r + 1) + "\">";
      for (size_t c = 0; c < row.size(); ++c) {
        const Cell& cell = row[c];
        if (cell.empty()) {
          // Without r a cell's place is its position: empty ones hold it.
          if (book.cells_without_r) data += "<c/>";
          continue;
        }
        std::string head = "<c";
        if (!book.cells_without_r) head += " r=\"" + columnLetters(c) + std::to_string(r + 1) + "\"";
        switch (cell.kind) {
          case Cell::Kind::None: break;
          case Cell::Kind::Text:
            if (cell.inline_text) {
              data += head + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + elementText(cell.value) + "</t></is></c>";
            } else {
              // Each text cell gets its own entry, repeated texts included, so the index is simply
              // the last position.
              shared.push_back("<t xml:space=\"preserve\">" + elementText(cell.value) + "</t>");
              data += head + " t=\"s\"><v>" + std::to_string(shared.size() - 1) + "</v></c>";
            }
            break;
          case Cell::Kind::Number: data += head + "><v>" + cell.value + "</v></c>"; break;
          case Cell::Kind::Boolean: data += head + " t=\"b\"><v>" + cell.value + "</v></c>"; break;
          case Cell::Kind::Formatted:
            data += head + " s=\"" + std::to_string(style(cell.format)) + "\"><v>" + cell.value + "</v></c>";
            break;
        }
      }
      data += "</row>";
    }
    for (int h = 0; h < sheet.height_rows; ++h) {
      // Numbering goes on after the stored rows: with 3 rows and a height_rows of 2, these are
      // rows 4 and 5.
      data += "<row r=\"" + std::to_string(sheet.rows.size() + 1 + h) + "\" ht=\"24\" customHeight=\"1\"/>";
    }
    raw.sheets.push_back({sheet.name, test::worksheetXml(data), ""});
  }
  if (!shared.empty()) raw.shared_strings = test::sharedStringsXml(shared);
  // Has to follow the loop over the sheets, since writing formatted cells is what fills xf_formats
  // and custom.
  raw.styles = test::stylesXml(xf_formats, custom);
  test::writeText(path, test::zipArchive(test::workbookParts(raw)));
}

}  // namespace

void writeSet(const WorkbookSet& set, const std::string& dir) {
  for (const std::string& sub : set.directories) std::filesystem::create_directories(dir + "/" + sub);
  for (const Workbook& book : set.workbooks) {
    const std::string path = dir + "/" + book.path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (book.raw) writeParts(book, path);
    else writeWithLibrary(book, path);
  }
}

}  // namespace defgen::property
