#pragma once
// Character data of XML parts, decoded in place: line ends normalised to
// line feeds and the predefined entities and numeric character references
// resolved. No other entity is ever expanded: an unknown reference stays as
// it is written, so a document type declaration cannot grow a text.
#include <string_view>

namespace defgen::xlsx {

// Decodes [begin, end) in place and returns the new end (never past `end`).
char* decodeXmlText(char* begin, char* end);

// Removes blanks, tabs, carriage returns and line feeds from both ends.
inline std::string_view trimBlanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Removes from both ends what Go's decoder trims from a number or boolean
// attribute before it parses it: also vertical tabs and form feeds.
inline std::string_view trimGoSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace defgen::xlsx
