/*
 * Matches from left to right, remembering only the latest star. On a mismatch globMatch returns to
 * that star and lets it take one more byte of the name, so it needs no recursion. Brackets go to
 * matchBracket, which reports the hit and where the pattern continues.
 */
#include "tool/walk/glob.h"

namespace defgen::walk {

namespace {

// Matches one bracket expression starting at pattern[p] == '[' against `c`.
// Returns the position after the closing bracket, or npos when unclosed.
size_t matchBracket(std::string_view pattern, size_t p, unsigned char c, bool& hit) {
  size_t i = p + 1;
  bool negate = i < pattern.size() && (pattern[i] == '^' || pattern[i] == '!');
  if (negate) ++i;
  bool found = false;
  bool first = true;
  // A ']' right after the opening or the negation sign is a member, not the end: "[]a]" accepts
  // ']' or 'a'.
  while (i < pattern.size() && (first || pattern[i] != ']')) {
    first = false;
    unsigned char lo = pattern[i];
    // A '-' just before the closing bracket is a plain character: "[a-]" accepts 'a' or '-'.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      unsigned char hi = pattern[i + 2];
      if (c >= lo && c <= hi) found = true;
      i += 3;
    } else {
      if (c == lo) found = true;
      ++i;
    }
  }
  if (i >= pattern.size()) return std::string_view::npos;
  hit = found != negate;
  return i + 1;
}

}  // namespace

bool globMatch(std::string_view pattern, std::string_view name, bool* malformed) {
  size_t p = 0, n = 0;
  size_t star_p = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_n = n;
      continue;
    }
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '?') {
        ++p;
        ++n;
        continue;
      }
      if (pc == '[') {
        bool hit = false;
        size_t next = matchBracket(pattern, p, static_cast<unsigned char>(name[n]), hit);
        if (next == std::string_view::npos) {
          if (malformed) *malformed = true;
          return false;
        }
        if (hit) {
          p = next;
          ++n;
          continue;
        }
      } else if (pc == name[n]) {
        ++p;
        ++n;
        continue;
      }
    }
    if (star_p == std::string_view::npos) return false;
    // With "*ab" on "aab", 'b' fails at n = 1, so the star takes the first 'a' and matching
    // resumes with p = 1, n = 1.
    p = star_p + 1;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace defgen::walk
