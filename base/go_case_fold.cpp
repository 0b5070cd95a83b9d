/*
 * Walks a name from left to right and rebuilds it in folded form. ASCII bytes go straight to the
 * fold lookup, longer sequences are decoded to a rune first, and each result is written back as
 * UTF-8. Folds outside A-Z come from a constant table.
 */
#include "base/go_case_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "base/utf8_text.h"

namespace defgen {

namespace {

struct Fold {
  uint32_t rune;
  uint32_t folded;
};

// Every rune that folds to another one, but A-Z (scripts/generate-go-case-fold).
constexpr Fold kFolds[] = {
#include "base/go_case_fold_table.inc"
};

// Expects a complete sequence of 2 to 4 bytes; any len but 2 or 3 is read as 4. The bytes C3 84
// give 3 << 6 | 4, rune C4 hex.
uint32_t decode(std::string_view s, size_t len) {
  const auto byte = [&s](size_t k) { return uint32_t(static_cast<unsigned char>(s[k])); };
  if (len == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  if (len == 3) return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

uint32_t folded(uint32_t r) {
  if (r >= 'A' && r <= 'Z') return r + ('a' - 'A');
  // The binary search needs kFolds sorted by rune.
  const Fold* at = std::lower_bound(std::begin(kFolds), std::end(kFolds), r,
                                    [](const Fold& f, uint32_t rune) { return f.rune < rune; });
  return at != std::end(kFolds) && at->rune == r ? at->folded : r;
}

}  // namespace

std::string goFoldedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      appendUtf8(out, folded(c));
      ++i;
      continue;
    }
    const size_t len = utf8SequenceLength(name.substr(i));
    if (len == 0) {
      appendUtf8(out, 0xFFFD);
      ++i;
    } else {
      appendUtf8(out, folded(decode(name.substr(i), len)));
      i += len;
    }
  }
  return out;
}

}  // namespace defgen
