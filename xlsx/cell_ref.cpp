/*
 * Parses reference and number text strictly and reports failure through an empty optional or
 * false. parseCellRange splits at the first colon and gives each half to parseCellRef; the two
 * number parsers work on their own.
 */
#include "xlsx/cell_ref.h"

#include <charconv>

#include "xlsx/xml_text.h"

namespace defgen::xlsx {

std::optional<CellRef> parseCellRef(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  uint32_t column = 0;
  size_t letters = 0;
  for (; i < text.size(); ++i, ++letters) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // A fourth letter is refused before it is added, so the column stays at or below 18278 (ZZZ)
    // and cannot overflow. "AB" gives 1 * 26 + 2 = 28.
    if (letters == 3) return std::nullopt;
    column = column * 26 + uint32_t(c - 'A' + 1);
  }
  if (letters == 0 || column > kMaxColumns) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  uint32_t row = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + uint32_t(c - '0');
    // Testing after each digit keeps the next multiplication by ten within uint32.
    if (row > kMaxRows) return std::nullopt;
  }
  if (digits == 0 || row == 0) return std::nullopt;
  return CellRef{column, row};
}

std::optional<uint32_t> parseBoundedNumber(std::string_view text, uint32_t limit) {
  text = trimBlanks(text);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
    if (value > limit) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return uint32_t(value);
}

bool parseUnsigned(std::string_view text, uint32_t& value) {
  // from_chars takes no sign or leading blank here. For "12x" it stores 12 in `value` although the
  // result is false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<CellRange> parseCellRange(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    std::optional<CellRef> cell = parseCellRef(text);
    if (!cell) return std::nullopt;
    return CellRange{*cell, *cell, true};
  }
  std::optional<CellRef> first = parseCellRef(text.substr(0, colon));
  std::optional<CellRef> last = parseCellRef(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  // The corners stay as written, so "C9:A1" keeps C9 as `first`.
  return CellRange{*first, *last, false};
}

}  // namespace defgen::xlsx
