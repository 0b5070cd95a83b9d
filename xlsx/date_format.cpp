/*
 * Turns a spreadsheet date format code into a list of tokens and prints serial day numbers through
 * it. The constructor scans the code once from left to right, and resolveMinutes then decides
 * which m tokens are minutes, which needs the neighbours on both sides. render checks and rounds
 * the serial, splits it into calendar date, weekday and time of day, and appends one piece of text
 * per token. The scan also records the finest fraction of a second and whether a twelve-hour
 * marker occurs, because both change how the whole value is rendered, not just their own token.
 */
#include "xlsx/date_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/ascii_text.h"

namespace defgen::xlsx {
namespace {

// Indexed by month - 1. The abbreviated form takes the first three bytes of an entry and the
// letter form the first one, so entries must stay ASCII and at least three letters long.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Sunday must stay at index 0: render computes its weekday number on that basis.
constexpr const char* kWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The last day Excel can show, 31 December 9999, in the 1900 date system.
constexpr int64_t kLastSerialDay = 2958465;

// `prefix` must be in lower case, since only `text` is folded. `at` must not lie beyond the end of
// `text`, or the unsigned subtraction wraps.
bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

size_t runLength(std::string_view text, size_t at, char letter) {
  size_t n = 0;
  while (at + n < text.size() && asciiLower(text[at + n]) == letter) ++n;
  return n;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

// Days since 1970-01-01 to the proleptic Gregorian calendar.
CivilDate civilFromDays(int64_t z) {
  z += 719468;
  // Division truncates toward zero, so negative values are moved down first to get the floor.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = int(doy - (153 * mp + 2) / 5 + 1);
  int month = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, hence the added 1.
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Excel's day numbers: the 1900 system counts the nonexistent 29 February
// 1900 (serial 60) and shows serial 0 as 0 January 1900.
CivilDate serialDay(int64_t whole, bool date1904) {
  // Serial 0 is 1 January 1904 here, 24107 days before 1970.
  if (date1904) return civilFromDays(whole - 24107);
  if (whole == 0) return {1900, 1, 0};
  if (whole == 60) return {1900, 2, 29};
  // Below the nonexistent leap day the offset is one smaller: serial 1 gives 1 January 1900, and
  // serial 61, on the next line, gives 1 March 1900.
  if (whole < 60) return civilFromDays(whole - 25568);
  return civilFromDays(whole - 25569);
}

void appendNumber(std::string& out, int64_t value, int width) {
  char buf[32];
  // `width` is a minimum: shorter numbers get leading zeros, longer ones are printed whole.
  int n = std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
  out.append(buf, size_t(n));
}

}  // namespace

void DateFormat::add(Kind kind, uint8_t width) { tokens_.push_back(Token{kind, width, false, {}}); }

void DateFormat::addLiteral(std::string_view text) {
  if (text.empty()) return;
  // Neighbouring literals are merged, so a multibyte character that the scan passes on byte by
  // byte ends up whole in one token.
  if (!tokens_.empty() && tokens_.back().kind == Kind::Literal) {
    tokens_.back().literal.append(text);
  } else {
    tokens_.push_back(Token{Kind::Literal, 0, false, std::string(text)});
  }
}

DateFormat::DateFormat(std::string_view code) {
  size_t i = 0;
  while (i < code.size()) {
    char c = code[i];
    char l = asciiLower(c);
    if (c == ';') break;  // only the first section
    if (c == '"') {
      size_t close = code.find('"', i + 1);
      // An unclosed quote runs to the end of the code; `i` then passes the end and the loop stops.
      if (close == std::string_view::npos) close = code.size();
      addLiteral(code.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\') {
      if (i + 1 < code.size()) addLiteral(code.substr(i + 1, 1));
      i += 2;
    } else if (c == '_' || c == '*') {
      // The sign and the character after it are both dropped, so that character is not taken for a
      // date letter.
      i += 2;
    } else if (c == '[') {
      size_t close = code.find(']', i);
      if (close == std::string_view::npos) close = code.size();
      std::string_view inside = code.substr(i + 1, close - i - 1);
      char unit = inside.empty() ? 0 : asciiLower(inside[0]);
      // Only a bracket filled with one repeated unit letter, such as [h] or [mm], makes a token.
      // Other contents, such as a colour name, are skipped.
      if (!inside.empty() && runLength(inside, 0, unit) == inside.size() &&
          (unit == 'h' || unit == 'm' || unit == 's')) {
        add(unit == 'h'   ? Kind::ElapsedHours
            : unit == 'm' ? Kind::ElapsedMinutes
                          : Kind::ElapsedSeconds,
            uint8_t(std::min<size_t>(inside.size(), 2)));
      }
      i = close + 1;
    } else if (startsWithNoCase(code, i, "am/pm")) {
      add(Kind::AmPm);
      twelve_hour_ = true;
      i += 5;
    } else if (startsWithNoCase(code, i, "a/p")) {
      add(Kind::AP);
      tokens_.back().lower = c == 'a';
      twelve_hour_ = true;
      i += 3;
    } else if (l == 'y') {
      size_t n = runLength(code, i, 'y');
      add(n <= 2 ? Kind::Year2 : Kind::Year4);
      i += n;
    } else if (l == 'm') {
      size_t n = runLength(code, i, 'm');
      add(n == 1   ? Kind::Month
          : n == 2 ? Kind::Month2
          : n == 3 ? Kind::MonthAbbr
          : n == 4 ? Kind::MonthName
                   : Kind::MonthLetter);
      i += n;
    } else if (l == 'd') {
      size_t n = runLength(code, i, 'd');
      add(n == 1 ? Kind::Day : n == 2 ? Kind::Day2 : n == 3 ? Kind::WeekdayAbbr : Kind::WeekdayName);
      i += n;
    } else if (l == 'h') {
      size_t n = runLength(code, i, 'h');
      add(n == 1 ? Kind::Hour : Kind::Hour2);
      i += n;
    } else if (l == 's') {
      size_t n = runLength(code, i, 's');
      add(n == 1 ? Kind::Second : Kind::Second2);
      i += n;
      // Fractions of a second: ".0" to ".000" right after the seconds.
      if (i + 1 < code.size() && code[i] == '.' && code[i + 1] == '0') {
        size_t digits = runLength(code, i + 1, '0');
        add(Kind::Fraction, uint8_t(std::min<size_t>(digits, 3)));
        // The largest digit count in the code sets the rounding unit for the whole value.
        fraction_digits_ = std::max(fraction_digits_, int(std::min<size_t>(digits, 3)));
        i += 1 + digits;
      }
    } else {
      addLiteral(code.substr(i, 1));
      ++i;
    }
  }
  // Has to wait until the scan is done, because an m may depend on a token after it.
  resolveMinutes();
}

void DateFormat::resolveMinutes() {
  // m and mm mean minutes right after an hour or right before a second
  // token, literals between them not counting.
  auto isHour = [](Kind k) { return k == Kind::Hour || k == Kind::Hour2 || k == Kind::ElapsedHours; };
  auto isSecond = [](Kind k) { return k == Kind::Second || k == Kind::Second2 || k == Kind::ElapsedSeconds; };
  for (size_t i = 0; i < tokens_.size(); ++i) {
    Kind k = tokens_[i].kind;
    if (k != Kind::Month && k != Kind::Month2) continue;
    bool minute = false;
    // Only the nearest token that is not a literal counts: in "h:mm" that is the hour, so mm
    // becomes minutes; in "yyyy-mm" it is the year, so mm stays a month.
    for (size_t j = i; j-- > 0;) {
      if (tokens_[j].kind == Kind::Literal) continue;
      minute = isHour(tokens_[j].kind);
      break;
    }
    for (size_t j = i + 1; !minute && j < tokens_.size(); ++j) {
      if (tokens_[j].kind == Kind::Literal || tokens_[j].kind == Kind::Fraction) continue;
      minute = isSecond(tokens_[j].kind);
      break;
    }
    if (minute) tokens_[i].kind = k == Kind::Month ? Kind::Minute : Kind::Minute2;
  }
}

bool DateFormat::render(double serial, bool date1904, std::string& out) const {
  // Written as a negation so that NaN is refused along with negative serials. `out` is untouched
  // when the result is false.
  if (!(serial >= 0)) return false;
  double whole_part = std::floor(serial);
  // The 1904 system starts 1462 days later, so its last serial is smaller by that much.
  if (whole_part > double(date1904 ? kLastSerialDay - 1462 : kLastSerialDay)) return false;
  int64_t whole = int64_t(whole_part);
  // The time of day, rounded to the unit that the format shows.
  int64_t scale = fraction_digits_ == 0 ? 1 : fraction_digits_ == 1 ? 10 : fraction_digits_ == 2 ? 100 : 1000;
  int64_t units = std::llround((serial - whole_part) * 86400.0 * double(scale));
  // Rounding can reach midnight: 0.999999 of a day is 86399.91 seconds, which rounds to 86400 when
  // no fraction is shown. The carry must come before the date and weekday are computed.
  if (units >= 86400 * scale) {
    ++whole;
    units -= 86400 * scale;
  }
  CivilDate date = serialDay(whole, date1904);
  // In the 1900 system serial 1 comes out as Sunday, in keeping with the counted 29 February; from
  // serial 61 on the weekdays are the real ones.
  int weekday = int((whole + (date1904 ? 5 : 6)) % 7);
  int64_t seconds_of_day = units / scale;
  int64_t fraction = units % scale;
  int hour = int(seconds_of_day / 3600);
  int minute = int(seconds_of_day / 60 % 60);
  int second = int(seconds_of_day % 60);
  // Elapsed units count the whole days too: serial 1.5 shows 36 for [h].
  int64_t elapsed_seconds = whole * 86400 + seconds_of_day;
  int shown_hour = hour;
  // Hours 0 and 12 both show as 12, and 13 shows as 1. The AM/PM tokens test the unchanged `hour`.
  if (twelve_hour_) shown_hour = hour % 12 == 0 ? 12 : hour % 12;

  for (const Token& t : tokens_) {
    switch (t.kind) {
      case Kind::Literal: out.append(t.literal); break;
      case Kind::Year2: appendNumber(out, date.year % 100, 2); break;
      case Kind::Year4: appendNumber(out, date.year, 4); break;
      case Kind::Month: appendNumber(out, date.month, 1); break;
      case Kind::Month2: appendNumber(out, date.month, 2); break;
      case Kind::MonthAbbr: out.append(kMonthNames[date.month - 1], 3); break;
      case Kind::MonthName: out.append(kMonthNames[date.month - 1]); break;
      case Kind::MonthLetter: out.push_back(kMonthNames[date.month - 1][0]); break;
      case Kind::Day: appendNumber(out, date.day, 1); break;
      case Kind::Day2: appendNumber(out, date.day, 2); break;
      case Kind::WeekdayAbbr: out.append(kWeekdayNames[weekday], 3); break;
      case Kind::WeekdayName: out.append(kWeekdayNames[weekday]); break;
      case Kind::Hour: appendNumber(out, shown_hour, 1); break;
      case Kind::Hour2: appendNumber(out, shown_hour, 2); break;
      case Kind::Minute: appendNumber(out, minute, 1); break;
      case Kind::Minute2: appendNumber(out, minute, 2); break;
      case Kind::Second: appendNumber(out, second, 1); break;
      case Kind::Second2: appendNumber(out, second, 2); break;
      case Kind::Fraction: {
        out.push_back('.');
        // The fraction is held at the finest unit shown; print its leading digits.
        int64_t value = fraction;
        // With three digits held and a width of 1, 125 thousandths are cut to 1, not rounded.
        for (int d = fraction_digits_; d > t.width; --d) value /= 10;
        appendNumber(out, value, t.width);
        break;
      }
      case Kind::ElapsedHours: appendNumber(out, elapsed_seconds / 3600, t.width); break;
      case Kind::ElapsedMinutes: appendNumber(out, elapsed_seconds / 60, t.width); break;
      case Kind::ElapsedSeconds: appendNumber(out, elapsed_seconds, t.width); break;
      case Kind::AmPm: out.append(hour < 12 ? "AM" : "PM"); break;
      case Kind::AP:
        if (t.lower)
          out.push_back(hour < 12 ? 'a' : 'p');
        else
          out.push_back(hour < 12 ? 'A' : 'P');
        break;
    }
  }
  return true;
}

}  // namespace defgen::xlsx
