#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "base/platform.h"
#include "xlsx/file_kind.h"
#include "xlsx/package.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"
#include "xlsx/text_arena.h"
#include "xlsx/workbook.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {
namespace {

// A workbook file larger than everything it may inflate to is refused
// before it is read.
constexpr size_t kFileCap = kTotalInflateCap;

Error readFile(const std::string& path, std::string& out) {
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return "cannot open workbook: " + platform::reasonText(errno);
  char chunk[1 << 16];
  Error failure;
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, file);
    out.append(chunk, got);
    if (out.size() > kFileCap) {
      failure = "workbook file larger than 1 GiB";
      break;
    }
    if (got < sizeof chunk) {
      if (std::ferror(file)) failure = "cannot read workbook: " + platform::reasonText(errno);
      break;
    }
  }
  std::fclose(file);
  return failure;
}

}  // namespace

Error openWorkbookFromMemory(std::string_view bytes, Workbook& out) {
  if (Error e = refuseOtherFileKinds(bytes)) return e;
  ZipReader zip;
  if (Error e = zip.open(bytes)) return e;
  PackageLayout layout;
  if (Error e = readPackage(zip, layout)) return e;

  Workbook workbook;
  auto arena = std::make_shared<TextArena>();
  workbook.storage_.push_back(arena);
  std::vector<std::string_view> shared_strings;
  if (Error e = readSharedStrings(zip, layout.shared_strings_part, *arena, shared_strings)) return e;
  CellStyles styles;
  if (Error e = readStyles(zip, layout.styles_part, styles)) return e;

  SheetContext context{shared_strings, styles, layout.date1904, *arena};
  for (SheetEntry& entry : layout.sheets) {
    // Each part is inflated once and dropped as soon as its sheet is read:
    // the texts kept are in the arena.
    PartBuffer part;
    if (Error e = zip.read(entry.part, part)) return e;
    Sheet sheet;
    sheet.name_ = std::move(entry.name);
    if (Error e = parseSheet(entry.part, part, context, sheet)) return e;
    workbook.sheets_.push_back(std::move(sheet));
  }
  out = std::move(workbook);
  return std::nullopt;
}

Error openWorkbook(const std::string& path, Workbook& out) {
  std::string bytes;
  if (Error e = readFile(path, bytes)) return e;
  return openWorkbookFromMemory(bytes, out);
}

}  // namespace defgen::xlsx
