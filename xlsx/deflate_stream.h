#pragma once
// A deflated zip entry inflated with ISA-L's streaming inflater (about three
// times zlib's speed), from the raw bytes that libzip hands out for it
// (ZIP_FL_COMPRESSED). libzip then checks nothing, so this does what its
// own inflating reader does: the CRC-32 and the size of the inflated bytes
// must be those the archive records.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/error.h"

struct zip_file;
struct inflate_state;

namespace defgen::xlsx {

// Whether deflated entries are inflated with ISA-L (the programs) or by
// libzip through zlib (a benchmark build that compares the two).
bool inflatesWithIsal();

class DeflateStream {
 public:
  // `raw` is the entry opened with ZIP_FL_COMPRESSED; `crc` and `size` are
  // what the archive records (`size_known` false: not recorded).
  DeflateStream(zip_file* raw, uint32_t crc, uint64_t size, bool size_known);
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Inflates up to `size` bytes into `out`; `got` is 0 only at the end. The
  // error texts are libzip's for the same faults.
  Error read(char* out, size_t size, size_t& got);

 private:
  Error refill();
  Error finish();

  static constexpr size_t kInput = 64 << 10;
  zip_file* raw_;
  const uint32_t crc_;
  const uint64_t size_;
  const bool size_known_;
  std::unique_ptr<inflate_state> state_;
  std::unique_ptr<char[]> input_;
  uint64_t inflated_ = 0;
  bool input_ended_ = false;
  bool ended_ = false;
};

}  // namespace defgen::xlsx
