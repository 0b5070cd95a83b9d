/*
 * Finds repeated keys in two passes over the row ranges: the first takes the count and bounds that
 * decide how the set is stored, the second inserts each key and reports those already present. The
 * ranges must come in row order.
 */
#include "emit/table/key_set.h"

#include <algorithm>
#include <unordered_set>

namespace defgen::table {

namespace {

class KeySet {
 public:
  // Keys are at least 0; a dense range is kept as bits, others in a hash set.
  KeySet(int32_t low, int32_t high, size_t count) {
    const uint64_t span = uint64_t(high) - uint64_t(low) + 1;
    // 1,000 keys allow a span of 64,000 + 1,048,576: a span of 1,000,000 uses bits, one of
    // 2,000,000 is hashed.
    if (span <= 64 * uint64_t(count) + (uint64_t(1) << 20)) {
      low_ = low;
      bits_.assign(size_t(span), false);
    } else {
      hashed_.reserve(count);
    }
  }
  // False when `key` was inserted before.
  bool insert(int32_t key) {
    // A dense span is at least 1, so empty bits mean the hash set is in use.
    if (bits_.empty()) return hashed_.insert(key).second;
    auto bit = bits_[size_t(key - low_)];
    if (bit) return false;
    bit = true;
    return true;
  }

 private:
  int32_t low_ = 0;
  std::vector<bool> bits_;
  std::unordered_set<int32_t> hashed_;
};

}  // namespace

void visitDuplicates(const std::vector<RowRange>& ranges, const std::function<bool(const Duplicate&)>& visit) {
  size_t count = 0;
  int32_t low = INT32_MAX, high = 0;
  for (const RowRange& range : ranges) {
    count += range.keys.size();
    for (int32_t key : range.keys) {
      low = std::min(low, key);
      high = std::max(high, key);
    }
  }
  // This also keeps the starting bounds of an empty input, low above high, out of KeySet.
  if (count < 2) return;
  KeySet seen(low, high, count);
  for (const RowRange& range : ranges) {
    for (size_t i = 0; i < range.keys.size(); ++i) {
      if (!seen.insert(range.keys[i]) && !visit(Duplicate{range.key_rows[i], range.keys[i]})) return;
    }
  }
}

std::optional<Duplicate> firstDuplicate(const std::vector<RowRange>& ranges, uint32_t limit_row, uint32_t limit_column,
                                        uint32_t unique_column) {
  std::optional<Duplicate> found;
  visitDuplicates(ranges, [&](const Duplicate& d) {
    // A duplicate in the limit cell itself counts. The first one decides, as later ones lie
    // further down.
    if (d.row < limit_row || (d.row == limit_row && unique_column <= limit_column)) found = d;
    return false;
  });
  return found;
}

}  // namespace defgen::table
