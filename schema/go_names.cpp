/*
 * Judges names by Go's lexical rules, using RE2 patterns that are each compiled once, on first
 * use, and a list of keywords compared byte by byte.
 */
#include "schema/go_names.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>

namespace defgen {

bool isGoIdentifier(std::string_view name) {
  // RE2 matches UTF-8 by default, so an invalid byte sequence matches no
  // class and the whole name fails.
  static const RE2 kIdentifier(R"([\p{L}_][\p{L}\p{Nd}_]*)");
  return RE2::FullMatch(name, kIdentifier);
}

std::string_view leadingGoIdentifier(std::string_view text) {
  // The star also matches nothing, so "*T" gives an empty view, while "Foo.Bar" gives "Foo".
  static const RE2 kLeading(R"([\p{L}\p{Nd}_]*)");
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece match;
  if (!kLeading.Match(input, 0, input.size(), RE2::ANCHOR_START, &match, 1)) return {};
  // Points into `text`, which must outlive the result.
  return std::string_view(match.data(), match.size());
}

bool isGoKeyword(std::string_view name) {
  static constexpr std::array<std::string_view, 25> kKeywords = {
      "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else", "fallthrough",
      "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",  "package",
      "range", "return", "select", "struct", "switch",   "type",    "var"};
  return std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end();
}

}  // namespace defgen
