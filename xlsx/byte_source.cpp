/*
 * Copies from the front of a shrinking view, so once the rest is empty `got` becomes 0.
 */
#include "xlsx/byte_source.h"

#include <algorithm>
#include <cstring>

namespace defgen::xlsx {

Error MemorySource::read(char* out, size_t size, size_t& got) {
  got = std::min({size, piece_, rest_.size()});
  std::memcpy(out, rest_.data(), got);
  rest_.remove_prefix(got);
  return std::nullopt;
}

}  // namespace defgen::xlsx
