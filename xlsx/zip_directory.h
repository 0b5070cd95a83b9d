#pragma once
// The entry list of a workbook archive as stored: raw names, compression
// methods, and which entry a part name finds, for comparing what this
// reader reads with what another reader of the same archive would.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

struct zip;

namespace defgen::xlsx {

struct ZipEntry {
  std::string name;     // the bytes the archive stores
  uint16_t method = 0;  // compression method: 0 stored, 8 deflated, ...
};

class ZipDirectory {
 public:
  ZipDirectory() = default;
  ZipDirectory(const ZipDirectory&) = delete;
  ZipDirectory& operator=(const ZipDirectory&) = delete;
  ~ZipDirectory();

  // Lists the entries of the archive held in `bytes` (which must outlive
  // this object).
  Error open(std::string_view bytes);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The entry that this reader reads for part `name`: one of that name, or
  // failing that one whose name differs only in ASCII case (ZipReader's
  // rule); nullptr when there is none.
  const ZipEntry* find(std::string_view name) const;
  // The entry named exactly `name`, the last one when several are.
  const ZipEntry* findExact(std::string_view name) const;

 private:
  struct zip* archive_ = nullptr;
  std::vector<ZipEntry> entries_;
};

}  // namespace defgen::xlsx
