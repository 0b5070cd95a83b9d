#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "base/out_of_memory.h"
#include "base/platform.h"
#include "xlsx/file_kind.h"
#include "xlsx/package.h"
#include "xlsx/read_options.h"
#include "xlsx/reload_check.h"
#include "xlsx/segmented_sheet.h"
#include "xlsx/shared_strings.h"
#include "xlsx/sheet_parser.h"
#include "xlsx/styles.h"
#include "xlsx/text_arena.h"
#include "xlsx/workbook.h"
#include "xlsx/zip_reader.h"

namespace defgen::xlsx {
namespace {

// The file is held in memory while it is read; a larger one is refused
// from its size, before any of it is read.
constexpr uint64_t kFileCap = uint64_t(1) << 30;  // 1 GiB

// What the first sheet may inflate while the parts before it are read.
// ISA-L inflates 32 MiB in less time than those parts take, and what
// waits is memory: 8 MiB keeps the peak where zlib's slower inflate left
// it with 32 (bench/README.md), at the same speed.
constexpr uint64_t kFirstSheetHeadStart = uint64_t(8) << 20;

// A larger file is first looked at from its two ends.
constexpr uint64_t kReadWholeUpTo = uint64_t(1) << 20;

constexpr const char* kOutOfMemory = "out of memory while reading the workbook:";

// `size` bytes of `file` from `offset` on, fewer at its end.
std::string readAt(std::FILE* file, uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  // The file is at most kFileCap long, an offset that a long holds.
  if (std::fseek(file, long(offset), SEEK_SET) == 0) got = std::fread(bytes.data(), 1, size, file);
  bytes.resize(got);
  return bytes;
}

Error readFile(const std::string& path, std::string& out) {
  std::FILE* file = platform::openFile(path, "rb");
  if (file == nullptr) return "cannot open workbook: " + platform::reasonText(errno);
  std::optional<uint64_t> size = platform::fileSize(file);
  if (size && *size > kFileCap) {
    std::fclose(file);
    return "workbook file larger than 1 GiB";
  }
  // A large file without a zip directory at its end (a video, a disk image
  // named .xlsx) is refused from its ends alone: they are all that the
  // reader reads of it before it refuses it, with the same message.
  if (size && *size > kReadWholeUpTo) {
    std::string start = readAt(file, 0, kKindStartBytes);
    std::string end = readAt(file, *size - kZipEndBytes, kZipEndBytes);
    if (surelyNoZipArchive(start, end)) {
      std::fclose(file);
      out = start + end;
      return std::nullopt;
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      return "cannot read workbook: " + platform::reasonText(errno);
    }
  }
  if (size) out.reserve(size_t(*size));
  char chunk[1 << 16];
  Error failure;
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, file);
    out.append(chunk, got);
    // A file that grows while it is read is still held to the cap.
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
  return openWorkbookFromMemory(bytes, out, ReadOptions{});
}

namespace {

Error readWorkbook(std::string_view bytes, Workbook& out, const ReadOptions& options) {
  if (Error e = refuseOtherFileKinds(bytes)) return e;
  ZipReader zip(options.limits);
  if (Error e = zip.open(bytes)) return e;
  ReloadCheck check(bytes);
  PackageLayout layout;
  if (Error e = readPackage(zip, layout, check)) return e;

  // The first sheet, usually the largest part, inflates while the shared
  // strings and styles are read; its errors count at its turn.
  std::unique_ptr<ByteSource> first_part;
  Error first_part_error;
  if (!layout.sheets.empty()) {
    first_part_error =
        zip.stream(layout.sheets[0].part, first_part, options.read_ahead_from, kFirstSheetHeadStart, true);
  }

  Workbook workbook;
  TextTable& texts = workbook.texts();
  if (Error e = readSharedStrings(zip, layout.shared_strings_part, texts, options, &check)) return e;
  CellStyles styles;
  if (Error e = readStyles(zip, layout.styles_part, styles, &check)) return e;

  const uint32_t shared_strings = uint32_t(texts.size());
  for (SheetEntry& entry : layout.sheets) {
    // Each part is inflated once, while it is parsed.
    std::unique_ptr<ByteSource> part;
    if (&entry == &layout.sheets[0]) {
      if (first_part_error) return first_part_error;
      part = std::move(first_part);
    } else if (Error e = zip.stream(entry.part, part, options.read_ahead_from, 0, true)) {
      return e;
    }
    SheetContext context{texts, shared_strings, styles, layout.date1904, &check};
    context.keep_limit = zip.keepLimit(entry.part);
    context.keep_ratio = options.limits.kept_ratio;
    part = check.checkedForLater(entry.part, std::move(part), {kMainNamespace, "worksheet"}, context.part_check);
    Sheet& sheet = workbook.addSheet(std::move(entry.name));
    const bool segmented = options.workers != nullptr && part->sizeHint() > options.segment_bytes;
    if (Error e = segmented ? parseSheetInSegments(entry.part, *part, context, sheet, *options.workers,
                                                   options.segment_bytes, options.window)
                            : parseSheet(entry.part, *part, context, sheet, options.window)) {
      return e;
    }
  }
  workbook.reload_problem_ = check.problem();
  out = std::move(workbook);
  return std::nullopt;
}

}  // namespace

Error openWorkbookFromMemory(std::string_view bytes, Workbook& out, const ReadOptions& options) {
  // Running out of memory is a red line naming the workbook like any other
  // failure, never an abort.
  return unlessOutOfMemory([&] { return readWorkbook(bytes, out, options); }, [] { return Error(kOutOfMemory); });
}

Error openWorkbook(const std::string& path, Workbook& out) { return openWorkbook(path, out, nullptr); }

Error openWorkbook(const std::string& path, Workbook& out, Workers* workers) {
  auto read = [&]() -> Error {
    std::string bytes;
    if (Error e = readFile(path, bytes)) return e;
    ReadOptions options;
    options.workers = workers;
    return openWorkbookFromMemory(bytes, out, options);
  };
  return unlessOutOfMemory(read, [] { return Error(kOutOfMemory); });
}

}  // namespace defgen::xlsx
