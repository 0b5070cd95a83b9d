// Fuzz target for the workbook reader. The input is read as one of:
//   - a whole workbook archive (it starts with "PK") or a compound file
//     (the Office binary container, which the reader tells apart);
//   - a number format and a value ("#fmt:" code, NUL, value);
//   - a shared strings part (it holds "<sst" near its start);
//   - a worksheet part (anything else), read with a few shared strings and
//     styles of every format kind, so that the XML scanner and the sheet
//     model are reached without passing the archive's checksums.
// Parts are read twice: whole, and through a tiny scanner window from a
// source that hands out pieces of a few bytes (whole workbooks: with every
// part inflated on a thread of its own); both readings must give the same
// result, wherever the pieces cut the part. Sheets are read a third time,
// cut into segments of a few bytes that are parsed side by side on two
// threads (whole workbooks: segments of 32 bytes), with what the reload
// check notes of the cells. The check of what the Go XML decoder refuses is
// fed both ways too and must find the same.
// Every text of the result is read in full, so that a view into freed or
// foreign memory shows up under the address sanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers.h"
#include "xlsx/go_xml_check.h"
#include "xlsx/number_format.h"
#include "xlsx/read_options.h"
#include "xlsx/reload_check.h"
#include "xlsx/segmented_sheet.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"
#include "xlsx/text_arena.h"
#include "xlsx/workbook.h"

namespace {

using namespace defgen::xlsx;
using defgen::Error;

volatile size_t g_sink;

// The threads that parse segments, for every input.
defgen::Workers& segmentWorkers() {
  static defgen::Workers workers(2);
  return workers;
}

void touch(std::string_view text) {
  size_t sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  g_sink = g_sink + sum;
}

void touchSheet(const Sheet& sheet) {
  touch(sheet.name());
  for (const Sheet::StoredRow& stored : sheet.rows_) {
    Row row = sheet.row(stored.index);
    for (uint32_t c = 0; c < row.size(); ++c) touch(row.text(c));
    touch(row.text(row.size()));
  }
  touch(sheet.row(sheet.rowCount()).text(0));
}

// A sheet's texts row by row, or the error: what two readings must agree on.
std::string describe(const Error& error, const Sheet& sheet) {
  if (error) return "error: " + *error;
  std::string out = std::to_string(sheet.rowCount()) + " rows\n";
  for (const Sheet::StoredRow& stored : sheet.rows_) {
    Row row = sheet.row(stored.index);
    out += std::to_string(stored.index) + ":" + std::to_string(row.size());
    for (uint32_t c = 0; c < row.size(); ++c) out.append("|").append(row.text(c));
    out += "\n";
  }
  return out;
}

// The piece size of the cut reading, from the input itself.
size_t pieceSize(std::string_view input) {
  size_t sum = 0;
  for (char c : input.substr(0, 64)) sum += static_cast<unsigned char>(c);
  return 1 + sum % 7;
}

void agree(const std::string& whole, const std::string& cut) {
  if (whole == cut) return;
  std::fprintf(stderr, "whole and cut readings differ:\n--- whole\n%s\n--- cut\n%s\n", whole.c_str(), cut.c_str());
  std::abort();
}

void fuzzFormat(std::string_view input) {
  size_t nul = input.find('\0');
  std::string_view code = input.substr(0, nul);
  std::string_view value = nul == std::string_view::npos ? std::string_view("45366.5") : input.substr(nul + 1);
  NumberFormat format = compileFormat(code);
  std::string scratch;
  touch(renderValue(format, value, false, scratch));
  touch(renderValue(format, value, true, scratch));
  if (format.date) {
    std::string out;
    format.date->render(45366.123, false, out);
    touch(out);
  }
}

// What the Go decoder's check finds in `input`, fed in pieces of `piece`.
std::string goXmlCheck(std::string_view input, size_t piece, XmlRoot root) {
  GoXmlCheck check(root);
  for (size_t at = 0; at < input.size(); at += piece) check.feed(input.substr(at, piece));
  check.finish();
  return check.problem();
}

void agreeGoXmlCheck(std::string_view input, XmlRoot root) {
  agree(goXmlCheck(input, size_t(-1), root), goXmlCheck(input, pieceSize(input), root));
}

// The distinct texts that the sheet's rows refer to, in table order:
// segments join theirs in part order. (Readings store a text again or find
// it stored in its column as their pieces fall, and a text of a row that
// is dropped later, as lying past the cells' furthest row, is no text of
// the sheet.)
std::string referencedTexts(const Sheet& sheet, const TextTable& texts) {
  std::vector<uint32_t> indexes;
  for (const Sheet::StoredRow& row : sheet.rows_) {
    for (uint32_t i = 0; i < row.cell_count; ++i) {
      const CellText cell = sheet.cells_[row.first_cell + i];
      if (!cell.inPlace()) indexes.push_back(cell.index());
    }
  }
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::set<std::string_view> seen;
  std::string out;
  for (uint32_t index : indexes) {
    const std::string_view text = texts.text(CellText::reference(index));
    if (seen.insert(text).second) out.append(text).append("|");
  }
  return out;
}

// Parses a copy of `input`, which is dropped before the texts are read:
// they must not point into the part. With `segment` set, in segments of
// about that size. `texts` gets the texts the rows refer to.
std::string parseSheetCopy(std::string_view input, size_t piece, size_t window, const SheetContext& context,
                           std::string& texts, size_t segment = 0) {
  std::string copy(input);
  MemorySource source(copy, piece);
  Sheet sheet;
  Error error = segment == 0
                    ? parseSheet("sheet.xml", source, context, sheet, window)
                    : parseSheetInSegments("sheet.xml", source, context, sheet, segmentWorkers(), segment, window);
  copy.assign(copy.size(), 'x');
  if (!error) {
    touchSheet(sheet);
    texts = referencedTexts(sheet, context.texts);
  }
  return describe(error, sheet);
}

void fuzzSheet(std::string_view input) {
  CellStyles styles;
  for (uint32_t id : {0u, 1u, 2u, 9u, 10u, 11u, 14u, 22u, 37u, 39u, 46u, 47u, 49u}) {
    styles.formats_.push_back(compileFormat(builtInFormatCode(id)));
  }
  // Styles that the Go workbook reader reads, up to the count.
  styles.declared_count_ = int64_t(styles.formats_.size());
  styles.xf_problems_.assign(styles.formats_.size(), std::string());
  auto reading = [&](size_t piece, size_t window, size_t segment) {
    TextTable texts;
    for (const char* shared : {"text", " padded ", "12.5", "a shared string longer than a cell"}) {
      texts.add(shared);
    }
    // The reload check of an empty archive, which notes what the sheet
    // shows: the cells the Go workbook reader reads otherwise.
    static const std::string empty_archive = "PK\x05\x06" + std::string(18, '\0');
    ReloadCheck check(empty_archive);
    SheetContext context{texts, uint32_t(texts.size()), styles, false, &check};
    std::string referenced;
    std::string out = parseSheetCopy(input, piece, window, context, referenced, segment);
    // (After an error the table is dropped with the workbook.)
    if (out.starts_with("error: ")) return out;
    return out + referenced + "\n" + check.problem();
  };
  const std::string whole = reading(size_t(-1), XmlScanner::kDefaultWindow, 0);
  agree(whole, reading(pieceSize(input), 16, 0));
  agree(whole, reading(pieceSize(input), 16, pieceSize(input.substr(input.empty() ? 0 : 1)) * 3));
  agreeGoXmlCheck(input, {kMainNamespace, "worksheet"});
}

std::string parseSharedStringsCopy(std::string_view input, size_t piece, size_t window) {
  std::string copy(input);
  MemorySource source(copy, piece);
  TextTable texts;
  Error error = parseSharedStrings("sst.xml", source, texts, window);
  copy.assign(copy.size(), 'x');
  std::string out = error ? "error: " + *error : "";
  for (uint32_t i = 0; i < texts.size(); ++i) {
    std::string_view s = texts.text(CellText::reference(i));
    touch(s);
    out.append(s).append("|");
  }
  return out;
}

void fuzzSharedStrings(std::string_view input) {
  agree(parseSharedStringsCopy(input, size_t(-1), XmlScanner::kDefaultWindow),
        parseSharedStringsCopy(input, pieceSize(input), 16));
  agreeGoXmlCheck(input, {kMainNamespace, "sst"});
}

// A whole workbook, read with every part inflated inline and again with
// every part inflated on a thread of its own through a tiny window.
void fuzzWorkbook(std::string_view input) {
  auto reading = [&](uint64_t read_ahead_from, size_t window) {
    ReadOptions options;
    options.read_ahead_from = read_ahead_from;
    options.window = window;
    if (read_ahead_from == 0) {
      options.workers = &segmentWorkers();
      options.segment_bytes = 32;
    }
    Workbook workbook;
    Error error = openWorkbookFromMemory(input, workbook, options);
    if (error) return "error: " + *error;
    std::string out = workbook.reloadProblem() + "\n";
    for (const Sheet& sheet : workbook.sheets()) out += sheet.name() + "\n" + describe(std::nullopt, sheet);
    return out;
  };
  agree(reading(UINT64_MAX, XmlScanner::kDefaultWindow), reading(0, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK") || input.starts_with("\xD0\xCF\x11\xE0")) {
    fuzzWorkbook(input);
  } else if (input.starts_with("#fmt:")) {
    fuzzFormat(input.substr(5));
  } else if (input.substr(0, 200).find("<sst") != std::string_view::npos) {
    fuzzSharedStrings(input);
  } else {
    fuzzSheet(input);
  }
  return 0;
}
