#pragma once
// Owned storage for cell texts that are not views into a kept buffer:
// rendered numbers, joined rich-text runs, copied values. Texts are appended
// into large blocks, so a stored view stays valid for the arena's lifetime
// and storing a text costs no heap allocation of its own.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace defgen::xlsx {

class TextArena {
 public:
  // Copies `text` into the arena and returns the stored view.
  std::string_view store(std::string_view text);
  // Keeps the texts of `other` alive as long as this arena; `other` is left
  // empty.
  void adopt(TextArena& other);

 private:
  static constexpr size_t kBlockSize = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

}  // namespace defgen::xlsx
