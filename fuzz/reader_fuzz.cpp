// Fuzz target for the workbook reader. The input is read as one of:
//   - a whole workbook archive (it starts with "PK") or a compound file
//     (the Office binary container, which the reader tells apart);
//   - a number format and a value ("#fmt:" code, NUL, value);
//   - a shared strings part (it holds "<sst" near its start);
//   - a worksheet part (anything else), read with a few shared strings and
//     styles of every format kind, so that the XML scanner and the sheet
//     model are reached without passing the archive's checksums.
// Every text of the result is read in full, so that a view into freed or
// foreign memory shows up under the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/number_format.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"
#include "xlsx/text_arena.h"
#include "xlsx/workbook.h"

namespace {

using namespace defgen::xlsx;

volatile size_t g_sink;

void touch(std::string_view text) {
  size_t sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  g_sink = g_sink + sum;
}

void touchSheet(const Sheet& sheet) {
  touch(sheet.name());
  for (const Sheet::StoredRow& stored : sheet.rows_) {
    Row row = sheet.row(stored.index);
    for (const Cell& cell : row.stored()) touch(cell.text);
    touch(row.text(row.size() == 0 ? 0 : row.size() - 1));
  }
  touch(sheet.row(sheet.rowCount()).text(0));
}

PartBuffer copyPart(std::string_view bytes) {
  PartBuffer part;
  part.data = std::make_unique<char[]>(bytes.size() + 1);
  std::memcpy(part.data.get(), bytes.data(), bytes.size());
  part.size = bytes.size();
  return part;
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

void fuzzSheet(std::string_view input) {
  TextArena arena;
  std::vector<std::string_view> shared = {"text", " padded ", "12.5"};
  CellStyles styles;
  for (uint32_t id : {0u, 1u, 2u, 9u, 10u, 11u, 14u, 22u, 37u, 39u, 46u, 47u, 49u}) {
    styles.formats_.push_back(compileFormat(builtInFormatCode(id)));
  }
  SheetContext context{shared, styles, false, arena};
  PartBuffer part = copyPart(input);
  Sheet sheet;
  if (!parseSheet("sheet.xml", part, context, sheet)) {
    part = PartBuffer{};  // the texts must not point into the part
    touchSheet(sheet);
  }
}

void fuzzSharedStrings(std::string_view input) {
  TextArena arena;
  std::vector<std::string_view> strings;
  PartBuffer part = copyPart(input);
  parseSharedStrings("sst.xml", part, arena, strings);
  part = PartBuffer{};
  for (std::string_view s : strings) touch(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK") || input.starts_with("\xD0\xCF\x11\xE0")) {
    Workbook workbook;
    if (!openWorkbookFromMemory(input, workbook)) {
      for (const Sheet& sheet : workbook.sheets()) touchSheet(sheet);
    }
  } else if (input.starts_with("#fmt:")) {
    fuzzFormat(input.substr(5));
  } else if (input.substr(0, 200).find("<sst") != std::string_view::npos) {
    fuzzSharedStrings(input);
  } else {
    fuzzSheet(input);
  }
  return 0;
}
