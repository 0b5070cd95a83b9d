#include "emit/table/value_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "schema/decimal_integer.h"
#include "xlsx/number_format.h"

namespace defgen::table {

namespace {

constexpr std::string_view kRemovedSequence = " \t\r\n";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isOperator(char c) { return c == '|' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '&'; }

// getInt's evaluation: left to right, no precedence, 64-bit arithmetic that
// wraps. The caller has checked that the text is not a decimal integer.
std::optional<int64_t> evaluateExpression(std::string_view text) {
  if (text.empty() || !isDigit(text[0])) return std::nullopt;
  uint64_t v = uint64_t(text[0] - '0');
  size_t pos = 1;
  while (pos < text.size()) {
    const char op = text[pos++];
    if (!isOperator(op)) return std::nullopt;
    size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    // The operand is the run of digits after the operator.
    const std::string_view digits = text.substr(pos, end - pos);
    const auto operand = decimalInteger(digits);
    if (!operand) return std::nullopt;
    const uint64_t t = uint64_t(*operand);
    switch (op) {
      case '|': v |= t; break;
      case '+': v += t; break;
      case '-': v -= t; break;
      case '*': v *= t; break;
      case '/':
        if (t == 0) return std::nullopt;
        v = uint64_t(int64_t(v) / int64_t(t));
        break;
      case '^': v ^= t; break;
      case '&': v &= t; break;
    }
    pos = end;
  }
  return int64_t(v);
}

// Values from here on round to infinity as float32: half an ulp above the
// largest float32 (ties go to the even neighbour, which is 2^128).
constexpr double kFloat32Overflow = 0x1.ffffffp+127;

// The first " \t\r\n" at or after `from`. Found through its carriage return,
// which few cells hold, so that ordinary texts are scanned once.
size_t findRemovedSequence(std::string_view s, size_t from) {
  for (size_t cr = s.find('\r', from + 2); cr != std::string_view::npos; cr = s.find('\r', cr + 1)) {
    if (cr + 1 < s.size() && s.compare(cr - 2, kRemovedSequence.size(), kRemovedSequence) == 0) return cr - 2;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view cleanedText(std::string_view display, std::string& scratch) {
  size_t hit = findRemovedSequence(display, 0);
  if (hit == std::string_view::npos) return display;
  scratch.clear();
  size_t from = 0;
  while (hit != std::string_view::npos) {
    scratch.append(display.substr(from, hit - from));
    from = hit + kRemovedSequence.size();
    hit = findRemovedSequence(display, from);
  }
  scratch.append(display.substr(from));
  return scratch;
}

std::string_view bareDefault(BaseType base) {
  switch (base) {
    case BaseType::Int: return "0";
    case BaseType::Bool: return "f";
    case BaseType::Float: return "0.0";
    case BaseType::String:
    case BaseType::Const:
    case BaseType::Unique:
    case BaseType::Json:
    case BaseType::Sheet:
    case BaseType::Referer: break;
  }
  return "";
}

std::string_view valueText(std::string_view v, const Column& column) {
  if (!v.empty() || !column.bare_type) return v;
  return bareDefault(column.base);
}

std::optional<int32_t> intValue(std::string_view text) {
  std::optional<int64_t> value = decimalInteger(text);
  if (!value) value = evaluateExpression(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return int32_t(*value);
}

std::optional<bool> booleanText(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" || text == "True") return true;
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" || text == "False") return false;
  return std::nullopt;
}

std::string shortestPositional(double value) {
  char sci[64];
  const auto written = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  std::string_view text(sci, size_t(written.ptr - sci));  // "-d.ddde+XX"
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exp_text = text.substr(e + 1);
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  // The point stands after `point` digits of `digits`.
  const long point = long(exponent) + 1;
  if (point <= 0) {
    out += "0.";
    out.append(size_t(-point), '0');
    out += digits;
  } else if (size_t(point) >= digits.size()) {
    out += digits;
    out.append(size_t(point) - digits.size(), '0');
  } else {
    out.append(digits, 0, size_t(point));
    out += '.';
    out.append(digits, size_t(point));
  }
  return out;
}

std::optional<std::string> float32Constant(std::string_view text) {
  // The reader's decimal grammar, which has no infinities or not-a-number:
  // no Go constant holds them.
  double value = 0;
  if (xlsx::parseDecimal(text, value) != xlsx::DecimalParse::Ok) return std::nullopt;
  if (std::fabs(value) >= kFloat32Overflow) return std::nullopt;
  return shortestPositional(value);
}

}  // namespace defgen::table
