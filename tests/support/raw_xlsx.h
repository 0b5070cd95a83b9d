#pragma once
// Writes workbook archives from raw parts, so that a test states the XML of
// each part exactly (with libzip).
#include <cstddef>
#include <string>
#include <vector>

#include "xlsx/workbook.h"

namespace defgen::test {

struct RawPart {
  std::string name;
  std::string data;
  bool stored = false;  // kept uncompressed
  int method = -1;      // else a libzip compression method (ZIP_CM_BZIP2, ...); -1 deflates
};

// The archive bytes holding `parts` in order, deflated unless stored.
std::string zipArchive(const std::vector<RawPart>& parts);

// An archive of `parts` and then an entry `name` that inflates to `size`
// zero bytes; the zeros are produced while compressing, never held in memory.
std::string zeroBombArchive(const std::vector<RawPart>& parts, const std::string& name, size_t size);

struct RawSheet {
  std::string name;
  std::string xml;           // the whole worksheet part
  std::string state;         // "", "hidden" or "veryHidden"
  std::string part = {};     // part name; default xl/worksheets/sheet<N>.xml
  std::string kind = {};     // relationship type after ".../relationships/"; default "worksheet"
  std::string sheet_id = {}; // default its position from 1
};

struct RawWorkbook {
  std::vector<RawSheet> sheets;
  std::string shared_strings;  // whole part; none when empty
  std::string styles;          // whole part; none when empty
  std::string workbook_pr;     // attributes of workbookPr, e.g. date1904="1"
};

// The parts of a complete package: content types, relationships, workbook,
// sheets, shared strings and styles.
std::vector<RawPart> workbookParts(const RawWorkbook& workbook);

// A worksheet part around `sheet_data` (the content of sheetData) with
// optional elements before and after it.
std::string worksheetXml(const std::string& sheet_data, const std::string& before = {},
                         const std::string& after = {});

// A row element `r` of inline-string cells from column A on, an empty text
// leaving its cell out; `attributes` go on the row (e.g. ht="24").
std::string inlineRow(int r, const std::vector<std::string>& texts, const std::string& attributes = {});

// A shared strings part with the given si contents (e.g. "<t>a</t>").
std::string sharedStringsXml(const std::vector<std::string>& items);

// A styles part whose cellXfs use the given numFmtIds; `custom` holds
// whole numFmt elements.
std::string stylesXml(const std::vector<int>& xf_formats, const std::string& custom = {});

// `text` with &, <, > and " written as references, for element texts and
// attribute values.
std::string xmlEscaped(const std::string& text);

// Opens the package of `workbook` with the reader.
Error openRawWorkbook(const RawWorkbook& workbook, xlsx::Workbook& out);

// A sheet's rows as texts: every row up to rowCount(), each with its
// size() cells ("" where nothing is stored).
std::vector<std::vector<std::string>> sheetTexts(const xlsx::Sheet& sheet);

}  // namespace defgen::test
