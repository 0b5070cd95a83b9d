#pragma once
// Cell texts as the static data literal reads them, and the conversions of
// int, bool and float values into Go constants.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schema/schema.h"

namespace defgen::table {

// The display text with every occurrence of " \t\r\n" (blank, tab, carriage
// return, line feed, in this order) removed; nothing else is trimmed. The
// result views `display` when nothing is removed, else `scratch`.
std::string_view cleanedText(std::string_view display, std::string& scratch);

// Whether the static data literal keeps a data row: its first cell (column
// A) has a non-empty cleaned text. A skipped row still counts for the row
// numbers of the rows after it.
inline bool keepsRow(std::string_view first_cell, std::string& scratch) {
  return !cleanedText(first_cell, scratch).empty();
}

// What an empty cell reads as in a column whose type text is the bare name
// of base type `base`: "0" for int, "f" for bool, "0.0" for float, "" for
// every other base type. The loaders read empty cells with the same texts.
std::string_view bareDefault(BaseType base);

// The value text of a cell of `column`: its cleaned text `v`, or for an
// empty `v` in a column whose type text is the bare base type name, its
// bareDefault; every other column keeps "".
std::string_view valueText(std::string_view v, const Column& column);

// The value of an int cell: a decimal integer, or an integer expression (one
// digit, then groups of an operator out of | + - * / ^ & and digits)
// evaluated strictly from left to right as the generated getInt does. None
// for any other text, a divisor of 0, an operand beyond 64 bits, or a value
// outside the int32 range.
std::optional<int32_t> intValue(std::string_view text);

// "1", "t", "T", "TRUE", "true", "True" and their false counterparts.
std::optional<bool> booleanText(std::string_view text);

// The shortest digits that read back as the same double, in positional
// notation without an exponent: 1.5, 1000, 0.0025, 0.
std::string shortestPositional(double value);

// A decimal floating-point number (optional sign, digits with at most one
// point, optional exponent) whose value a Go float32 constant can hold,
// written in its shortest positional form. None for anything else: other
// texts, inf and nan, and finite values that round beyond float32.
std::optional<std::string> float32Constant(std::string_view text);

}  // namespace defgen::table
