/*
 * Parses signed decimal text by building the magnitude unsigned and applying the sign last.
 */
#include "schema/decimal_integer.h"

namespace defgen {

std::optional<int64_t> decimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t d = uint64_t(c - '0');
    // Tests for overflow before multiplying: with the positive limit 9223372036854775807 and d =
    // 8, a magnitude of 922337203685477580 exceeds 922337203685477579 and is refused.
    if (magnitude > (limit - d) / 10) return std::nullopt;
    magnitude = magnitude * 10 + d;
  }
  return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

}  // namespace defgen
