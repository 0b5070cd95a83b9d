#pragma once
// The decimal integer of the workbook layout: the sheet number of a sheet
// column and the int, unique, sheet and referer values of data cells.
#include <cstdint>
#include <optional>
#include <string_view>

namespace defgen {

// An optional "+" or "-" and one or more ASCII digits (leading zeros
// allowed, nothing else), in the signed 64-bit range.
std::optional<int64_t> decimalInteger(std::string_view text);

}  // namespace defgen
