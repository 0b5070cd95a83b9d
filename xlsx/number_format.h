#pragma once
// Number formats and the display text of a stored value under one.
//
// A format code is classified once, when the styles are read:
//   - a code holding "yy", "hh", "am", "pm", "ss", "mm" or ":" is a date and
//     time format (see date_format.h for the rendering);
//   - "General" and "@" show the stored value;
//   - "0" and "#,##0" the integer part (truncated toward zero);
//   - "0.00" and "#,##0.00" two decimals;
//   - "0%" a whole percentage, "0.00%" one with two decimals;
//   - "0.00E+00" and "##0.0E+0" six decimals and an exponent (1.234500e+03);
//   - "#,##0 ;(#,##0)" and "#,##0 ;[Red](#,##0)" the integer part, a
//     negative value in parentheses; "#,##0.00;(#,##0.00)" and
//     "#,##0.00;[Red](#,##0.00)" likewise with two decimals;
//   - every other code shows the stored value.
// Codes are compared ignoring ASCII case, as Excel reads them. No thousands
// separator is ever written. Decimals are rounded to nearest, ties to even
// on the exact binary value (as printf does).
//
// Formats apply to stored numbers and booleans only: a cell that stores a
// text or an error code shows it as it is under every format (the sheet
// parser decides). Under a numeric or date format a stored number that is
// not a decimal number shows the number conversion's error text, worded as
// Go's strconv.ParseFloat words it:
//   strconv.ParseFloat: parsing "abc": invalid syntax
//   strconv.ParseFloat: parsing "1e999": value out of range
// An empty stored value stays empty under every format.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xlsx/date_format.h"

namespace defgen::xlsx {

enum class FormatKind : uint8_t {
  Stored,
  Date,
  Integer,
  Fixed2,
  Percent,
  Percent2,
  Scientific,
  ParenInteger,
  ParenFixed2
};

FormatKind classifyFormat(std::string_view code);

// The code of a built-in format id as the Go workbook reader knows it;
// empty for the others (among them the East Asian locales' date ids 27 to
// 36 and 50 to 58, which the Go reader shows as stored numbers).
std::string_view builtInFormatCode(uint32_t id);

struct NumberFormat {
  FormatKind kind = FormatKind::Stored;
  std::shared_ptr<const DateFormat> date;  // set for FormatKind::Date
};

NumberFormat compileFormat(std::string_view code);

// The display text of a non-empty `stored` value: `stored` itself, or a
// rendering written into `scratch` (and then viewed).
std::string_view renderValue(const NumberFormat& format, std::string_view stored, bool date1904, std::string& scratch);

// A decimal number as Go's strconv.ParseFloat reads one: optional sign,
// digits with an optional point, optional exponent (no infinities, no
// not-a-number). Range when it overflows a double; underflow reads as zero
// or a subnormal.
enum class DecimalParse : uint8_t { Ok, Syntax, Range };
DecimalParse parseDecimal(std::string_view text, double& value);

// The error text of the number conversion for `stored`.
std::string numberConversionError(std::string_view stored, bool out_of_range);

}  // namespace defgen::xlsx
