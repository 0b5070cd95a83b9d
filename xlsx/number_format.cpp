/*
 * Turns a stored number's text into display text in two stages. compileFormat sorts a format code
 * into a kind and, for dates, builds the renderer that goes with it; renderValue then parses a
 * stored text to a double and writes it as that kind demands. Codes for built-in ids are spelled
 * so that the same classification understands them. Nothing is kept between calls: results go into
 * a scratch string that the caller owns, and a failed parse comes back as display text, not as a
 * separate error.
 */
#include "xlsx/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/ascii_text.h"
#include "base/utf8_text.h"

namespace defgen::xlsx {
namespace {

bool containsNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (equalsIgnoringAsciiCase(text.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

// A marker counts anywhere in the code, and single letters do not count: "d-mmm" is a date through
// its "mm", while a lone "d" is not.
bool isDateCode(std::string_view code) {
  for (std::string_view marker : {"yy", "hh", "am", "pm", "ss", "mm", ":"}) {
    if (containsNoCase(code, marker)) return true;
  }
  return false;
}

// Gatekeeper for std::from_chars, which by itself would accept "inf" and "nan" and would stop
// quietly after the 1 of "1e". Digits on both sides of the point share one count, so ".5" and "5."
// pass and "." fails.
bool looksDecimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

// Go's strconv.Quote, for the texts this reader meets: printable bytes and
// valid UTF-8 as they are, the rest escaped.
void appendQuoted(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(char(c));
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(char(c));
      ++i;
    } else if (c < 0x80) {
      switch (c) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        // DEL also ends up here, as 0x7F is outside the printable range above: it becomes \x7f,
        // high four bits first.
        default:
          out += "\\x";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
      }
      ++i;
    } else {
      const size_t len = utf8SequenceLength(s.substr(i));
      if (len > 0) {
        out.append(s.substr(i, len));
        i += len;
      } else {
        // A byte that starts no valid sequence is escaped alone and the scan resumes at the next
        // byte, so the loop always advances and valid text after it survives.
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        ++i;
      }
    }
  }
  out.push_back('"');
}

// Callers pass finite values and at most two decimals, so the longest output is a sign, 309
// digits, a point and 2 digits, 313 characters. That is why the result's error code is not
// consulted.
void appendFixed(std::string& out, double value, int decimals) {
  char buf[400];  // the largest double has 309 integer digits
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  out.append(buf, result.ptr);
}

void appendInteger(std::string& out, double value) {
  double whole = std::trunc(value);
  // The bound lies just under 2^63, about 9.223e18, beyond which the cast to long long would be
  // undefined. Going through an integer also drops the sign of a negative zero: -0.4 truncates to
  // -0.0 and prints as "0".
  if (std::fabs(whole) < 9.2e18) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));
    out.append(buf, result.ptr);
  } else {
    appendFixed(out, whole, 0);
  }
}

}  // namespace

DecimalParse parseDecimal(std::string_view s, double& value) {
  if (!looksDecimal(s)) return DecimalParse::Syntax;
  // from_chars takes no leading plus sign, so it is cut off. Reading s[0] is fine because
  // looksDecimal has already required at least one digit.
  std::string_view digits = s[0] == '+' ? s.substr(1) : s;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc() && end == digits.data() + digits.size()) return DecimalParse::Ok;
  if (ec == std::errc::result_out_of_range) {
    // Overflow is an error; underflow reads as zero, as in Go.
    std::string copy(digits);
    // from_chars reports overflow and underflow alike and leaves the value untouched; strtod tells
    // them apart and needs the terminated copy. "1e999" gives infinity and so Range, "1e-999"
    // gives 0 and Ok.
    value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value)) return DecimalParse::Range;
    return DecimalParse::Ok;
  }
  return DecimalParse::Syntax;
}

FormatKind classifyFormat(std::string_view code) {
  if (isDateCode(code)) return FormatKind::Date;
  struct Entry {
    std::string_view code;
    FormatKind kind;
  };
  // The whole code must match, including the blank before the semicolon in "#,##0 ;(#,##0)".
  // Ignoring case lets the lower-case built-in spellings, such as "0.00e+00" and "[red]", find
  // their entries.
  static constexpr Entry kCodes[] = {
      {"general", FormatKind::Stored},
      {"@", FormatKind::Stored},
      {"0", FormatKind::Integer},
      {"#,##0", FormatKind::Integer},
      {"0.00", FormatKind::Fixed2},
      {"#,##0.00", FormatKind::Fixed2},
      {"0%", FormatKind::Percent},
      {"0.00%", FormatKind::Percent2},
      {"0.00E+00", FormatKind::Scientific},
      {"##0.0E+0", FormatKind::Scientific},
      {"#,##0 ;(#,##0)", FormatKind::ParenInteger},
      {"#,##0 ;[Red](#,##0)", FormatKind::ParenInteger},
      {"#,##0.00;(#,##0.00)", FormatKind::ParenFixed2},
      {"#,##0.00;[Red](#,##0.00)", FormatKind::ParenFixed2},
  };
  for (const Entry& e : kCodes) {
    if (equalsIgnoringAsciiCase(code, e.code)) return e.kind;
  }
  return FormatKind::Stored;
}

std::string_view builtInFormatCode(uint32_t id) {
  // The Go workbook reader's table, code for code: the loaders see these
  // codes, so the generator must see the same ones.
  switch (id) {
    case 0: return "general";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00e+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/?\?";
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm am/pm";
    case 19: return "h:mm:ss am/pm";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[red](#,##0.00)";
    case 41: return "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)";
    case 42: return "_(\"$\"* #,##0_);_(\"$* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)";
    case 43: return "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)";
    case 44: return "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0e+0";
    case 49: return "@";
    default: return {};
  }
}

NumberFormat compileFormat(std::string_view code) {
  NumberFormat format;
  format.kind = classifyFormat(code);
  // renderValue dereferences this pointer without a test, so a Date kind must never be paired with
  // a null one.
  if (format.kind == FormatKind::Date) format.date = std::make_shared<DateFormat>(code);
  return format;
}

std::string numberConversionError(std::string_view stored, bool out_of_range) {
  std::string text = "strconv.ParseFloat: parsing ";
  appendQuoted(text, stored);
  text += out_of_range ? ": value out of range" : ": invalid syntax";
  return text;
}

// The result views either the stored text or scratch, so it lasts only while both live and scratch
// is unchanged. The stored text must not itself lie in scratch, which is cleared before the error
// text quotes it.
std::string_view renderValue(const NumberFormat& format, std::string_view stored, bool date1904, std::string& scratch) {
  if (format.kind == FormatKind::Stored || stored.empty()) return stored;
  double value = 0;
  DecimalParse parsed = parseDecimal(stored, value);
  scratch.clear();
  if (parsed != DecimalParse::Ok) {
    scratch = numberConversionError(stored, parsed == DecimalParse::Range);
    return scratch;
  }
  switch (format.kind) {
    case FormatKind::Stored: return stored;
    case FormatKind::Date:
      if (!format.date->render(value, date1904, scratch)) return stored;
      break;
    case FormatKind::Integer: appendInteger(scratch, value); break;
    case FormatKind::Fixed2: appendFixed(scratch, value, 2); break;
    case FormatKind::Percent:
    case FormatKind::Percent2:
      // A percentage beyond the largest double shows the stored value.
      if (std::isinf(value * 100)) return stored;
      // "0.256" shows as "26%" with no decimals and as "25.60%" with two.
      appendFixed(scratch, value * 100, format.kind == FormatKind::Percent ? 0 : 2);
      scratch.push_back('%');
      break;
    case FormatKind::Scientific: {
      // The longest output, such as -1.234500e+308, has 14 characters.
      char buf[64];
      auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
      scratch.append(buf, result.ptr);
      break;
    }
    case FormatKind::ParenInteger:
    case FormatKind::ParenFixed2: {
      // The sign is taken before truncation and the magnitude is printed without it: -1234.5 gives
      // "(1234)" or "(1234.50)", and -0.4 as an integer gives "(0)".
      bool negative = value < 0;
      if (negative) scratch.push_back('(');
      double magnitude = negative ? -value : value;
      if (format.kind == FormatKind::ParenInteger)
        appendInteger(scratch, magnitude);
      else
        appendFixed(scratch, magnitude, 2);
      if (negative) scratch.push_back(')');
      break;
    }
  }
  return scratch;
}

}  // namespace defgen::xlsx
