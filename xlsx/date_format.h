#pragma once
// Date and time rendering of a number format. A serial number (days since
// the workbook's epoch, the fraction being the time of day) is converted to
// a calendar date and time and written with the format's own tokens, as
// Excel shows it:
//   y, yy -> 24; yyy, yyyy -> 2024; m -> 3; mm -> 03; mmm -> Mar;
//   mmmm -> March; mmmmm -> M; d -> 5; dd -> 05; ddd -> Tue;
//   dddd -> Tuesday; h, hh -> hours (12-hour clock when AM/PM or A/P is
//   present); m, mm right after an hour or right before a second token are
//   minutes; s, ss -> seconds; .0 to .000 after seconds -> fractions of a
//   second; [h], [m], [s] (and doubled) -> elapsed hours, minutes, seconds;
//   AM/PM -> AM or PM; A/P -> A or P; "text" and \c -> literal text;
//   other [..] sections (colours, locales), _c and *c -> nothing; every
//   other character is copied. Only the first section of the format is used;
//   tokens are read case-insensitively.
// Serial 60 in the 1900 date system is 29 February 1900, as Excel counts.
// A serial below 0 or at or after 1 January 10000 cannot be shown as a date:
// render() then fails and the caller shows the stored value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace defgen::xlsx {

class DateFormat {
 public:
  explicit DateFormat(std::string_view code);

  // Appends the rendering of `serial` to `out`; false when out of range.
  bool render(double serial, bool date1904, std::string& out) const;

 private:
  enum class Kind : uint8_t {
    Literal,
    Year2,
    Year4,
    Month,
    Month2,
    MonthAbbr,
    MonthName,
    MonthLetter,
    Day,
    Day2,
    WeekdayAbbr,
    WeekdayName,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    Fraction,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
    AmPm,
    AP
  };
  struct Token {
    Kind kind;
    uint8_t width = 0;   // digits for fractions and elapsed units
    bool lower = false;  // a/p written in lower case
    std::string literal;
  };

  void add(Kind kind, uint8_t width = 0);
  void addLiteral(std::string_view text);
  void resolveMinutes();

  std::vector<Token> tokens_;
  bool twelve_hour_ = false;
  int fraction_digits_ = 0;
};

}  // namespace defgen::xlsx
