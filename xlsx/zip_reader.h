#pragma once
// Read access to the parts of a workbook archive. Every entry is inflated
// whole into memory with a cap on the bytes actually produced, because the
// sizes an archive declares cannot be trusted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

struct zip;

namespace defgen::xlsx {

// No single part may inflate beyond this, nor all parts read together
// beyond the total cap.
inline constexpr size_t kEntryInflateCap = size_t(256) << 20;  // 256 MiB
inline constexpr size_t kTotalInflateCap = size_t(1) << 30;    // 1 GiB

// An inflated part. The bytes are followed by one NUL, not counted in size.
struct PartBuffer {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  char* begin() { return data.get(); }
  char* end() { return data.get() + size; }
};

class ZipReader {
 public:
  ZipReader() = default;
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ~ZipReader();

  // Opens an archive held in `bytes`, which must outlive the reader.
  Error open(std::string_view bytes);

  // True when the archive has an entry of that name (ASCII case ignored,
  // as part names are compared in packages).
  bool contains(std::string_view name) const;

  // Inflates the entry `name`, at most `cap` bytes (a multiple of 1 MiB).
  // A missing entry is an error.
  Error read(std::string_view name, PartBuffer& out, size_t cap = kEntryInflateCap);

 private:
  int64_t locate(std::string_view name) const;

  struct zip* archive_ = nullptr;
  size_t inflated_total_ = 0;
};

}  // namespace defgen::xlsx
