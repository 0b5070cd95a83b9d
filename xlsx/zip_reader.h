#pragma once
// Read access to the parts of a workbook archive: large parts are streamed
// (inflated piece by piece while they are parsed), small ones inflated whole.
// The sizes an archive declares cannot be trusted, so every guard counts
// the bytes actually inflated.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "xlsx/byte_source.h"
#include "xlsx/cell_ref.h"

struct zip;

namespace defgen::xlsx {

// Guards against archives that inflate without bound. Past kRatioFloor an
// entry may inflate to at most kMaxInflateRatio times its compressed size
// when its bytes are kept or held whole (shared strings, styles, the
// workbook): XML as spreadsheet editors write it compresses far less. A
// worksheet is parsed through a window and keeps 8 bytes a cell and its
// texts too long for a cell, so its guard is what it keeps (kMaxKeptRatio
// times its compressed size past kRatioFloor, counted by the sheet parser),
// and its inflated bytes only stop a bomb: long repeated texts compress up
// to about 400:1 (Excel saves have been seen at 121:1), zeros about 1030:1.
// All entries of a workbook together may inflate to at most
// kTotalInflateCap, one byte for each cell of a full sheet (1,048,576 rows
// of 16,384 columns).
inline constexpr uint64_t kRatioFloor = uint64_t(8) << 20;  // 8 MiB
inline constexpr uint64_t kMaxInflateRatio = 100;
inline constexpr uint64_t kMaxSheetInflateRatio = 1000;
inline constexpr uint64_t kMaxKeptRatio = 100;
inline constexpr uint64_t kTotalInflateCap = uint64_t(kMaxRows) * kMaxColumns;  // 16 GiB

struct InflateLimits {
  uint64_t ratio_floor = kRatioFloor;
  uint64_t max_ratio = kMaxInflateRatio;
  uint64_t max_sheet_ratio = kMaxSheetInflateRatio;
  uint64_t kept_ratio = kMaxKeptRatio;
  uint64_t total = kTotalInflateCap;
};

// An inflated part. The bytes are followed by one NUL, not counted in size.
struct PartBuffer {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  char* begin() { return data.get(); }
  char* end() { return data.get() + size; }
};

class ZipReader {
 public:
  explicit ZipReader(InflateLimits limits = {}) : limits_(limits) {}
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ~ZipReader();

  // Opens an archive held in `bytes`, which must outlive the reader and
  // every stream it opens.
  Error open(std::string_view bytes);

  // True when the archive has an entry of that name (ASCII case ignored,
  // as part names are compared in packages).
  bool contains(std::string_view name) const;

  // The entry `name` as a source that inflates while it is read. An entry
  // of at least `read_ahead_from` compressed bytes is inflated on a thread
  // of its own, through an archive handle of its own, ahead of its reader.
  // A missing entry is an error. Such an entry opened before the parts
  // that are read first may inflate `head_start` bytes before it is read.
  // A `worksheet` is held to the worksheet ratio.
  Error stream(std::string_view name, std::unique_ptr<ByteSource>& out, uint64_t read_ahead_from = UINT64_MAX,
               uint64_t head_start = 0, bool worksheet = false);

  // How many bytes the worksheet `name` may keep (see kMaxKeptRatio).
  uint64_t keepLimit(std::string_view name) const;

  // Inflates the entry `name` whole, at most `cap` bytes (a multiple of
  // 1 MiB), for the small parts that are parsed as documents.
  Error read(std::string_view name, PartBuffer& out, size_t cap);

 private:
  InflateLimits limits_;
  struct zip* archive_ = nullptr;
  std::string_view bytes_;
  // Bytes read from all parts so far; shared with the streams.
  std::shared_ptr<std::atomic<uint64_t>> inflated_total_ = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace defgen::xlsx
