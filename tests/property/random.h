#pragma once
// The property test's random source: one 64-bit Mersenne Twister per seed,
// drawn through plain modulo so that a seed gives the same set with every
// standard library.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace defgen::property {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t below(uint64_t n) { return n == 0 ? 0 : engine_() % n; }
  int between(int low, int high) { return low + int(below(uint64_t(high - low + 1))); }
  bool percent(int p) { return int(below(100)) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }
  template <typename T>
  void shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(i)]);
  }

 private:
  std::mt19937_64 engine_;
};

// Sheet and field names as the generated code names them: each part
// between underscores with a capital first letter, the underscores gone.
inline std::string styled(const std::string& name) {
  std::string out;
  bool start = true;
  for (char c : name) {
    if (c == '_') {
      start = true;
      continue;
    }
    out += (start && c >= 'a' && c <= 'z') ? char(c - 32) : c;
    start = false;
  }
  return out;
}

}  // namespace defgen::property
