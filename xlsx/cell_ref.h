#pragma once
// Cell references ("B7"), row numbers, row spans and indexes as worksheets
// write them, checked against the sheet limits of the format.
#include <cstdint>
#include <optional>
#include <string_view>

namespace defgen::xlsx {

inline constexpr uint32_t kMaxRows = 1048576;
inline constexpr uint32_t kMaxColumns = 16384;

struct CellRef {
  uint32_t column;  // 1-based
  uint32_t row;     // 1-based
};

// "B7" or "$B$7"; column letters in either case. nullopt when malformed or
// beyond the limits.
std::optional<CellRef> parseCellRef(std::string_view text);

// A decimal number from 1 to `limit`, blanks around it allowed.
std::optional<uint32_t> parseBoundedNumber(std::string_view text, uint32_t limit);

// A decimal number, the whole text and nothing else, in the uint32 range: a
// style or shared string index.
bool parseUnsigned(std::string_view text, uint32_t& value);

// A range "A1:C9" or a single cell; `last` is the second corner (or the cell).
struct CellRange {
  CellRef first;
  CellRef last;
  bool single;
};
std::optional<CellRange> parseCellRange(std::string_view text);

}  // namespace defgen::xlsx
