/*
 * Packs texts into blocks that never move once allocated, so growing blocks_ or adopting another
 * arena's blocks leaves earlier views valid.
 */
#include "xlsx/text_arena.h"

#include <cstring>

namespace defgen::xlsx {

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    // Large texts get a block of their own so the current block's tail is
    // not wasted.
    if (text.size() > kBlockSize / 4) {
      // free_ and left_ stay untouched, so later small texts go on filling the earlier block.
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    free_ = blocks_.back().get();
    left_ = kBlockSize;
  }
  std::memcpy(free_, text.data(), text.size());
  std::string_view stored(free_, text.size());
  free_ += text.size();
  left_ -= text.size();
  return stored;
}

void TextArena::adopt(TextArena& other) {
  for (std::unique_ptr<char[]>& block : other.blocks_) blocks_.push_back(std::move(block));
  other.blocks_.clear();
  // Without this reset a later store on `other` would write into a block this arena now owns.
  other.free_ = nullptr;
  other.left_ = 0;
}

}  // namespace defgen::xlsx
