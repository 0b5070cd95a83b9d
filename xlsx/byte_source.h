#pragma once
// The bytes of a part, pulled piece by piece: an entry inflated while it is
// read, or a part already in memory. The scanner never needs the whole part
// at once.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace defgen::xlsx {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `size` (> 0) bytes into `out` and sets `got`, which is 0
  // only at the end of the part. An error ends the part; its text says what
  // failed, without the part's name.
  virtual Error read(char* out, size_t size, size_t& got) = 0;
  // How many bytes the part says it holds, to size a first buffer; 0 when
  // unknown. Never trusted beyond that.
  virtual uint64_t sizeHint() const { return 0; }
};

// A part held in memory, handed out in pieces of at most `piece` bytes
// (tests use small pieces to cut the part at every place).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, size_t piece = size_t(-1)) : rest_(bytes), piece_(piece) {}
  Error read(char* out, size_t size, size_t& got) override;
  uint64_t sizeHint() const override { return rest_.size(); }

 private:
  std::string_view rest_;
  size_t piece_;
};

}  // namespace defgen::xlsx
