// Cell texts and their conversion into Go constants.
#include <gtest/gtest.h>

#include <cmath>

#include "emit/table/value_text.h"
#include "schema/decimal_integer.h"
#include "tests/unit/table_test_support.h"

namespace defgen::table {
namespace {

// Blank, tab, carriage return and line feed are removed only as a run in exactly this order. In "
// \t\r\n\n" the second blank starts the run, so the first blank and the last line feed remain. The
// same characters in another order, or fewer of them, are kept.
TEST(CleanedText, RemovesOnlyTheFourByteSequence) {
  struct Case {
    std::string display;
    std::string cleaned;
  } cases[] = {
      {"abc", "abc"},
      {" \t\r\n", ""},
      {" \t\r\n \t\r\n", ""},
      {"a \t\r\nb \t\r\n", "ab"},
      {" ", " "},
      {"\t", "\t"},
      {" a\n", " a\n"},
      {"\r\n", "\r\n"},
      {" \t\n\r", " \t\n\r"},
      {"  \t\r\n\n", " \n"},
  };
  for (const Case& c : cases) {
    // A fresh buffer for each case, so no text can carry over from the one before; it outlives the
    // comparison of the result.
    std::string scratch;
    EXPECT_EQ(cleanedText(c.display, scratch), c.cleaned) << c.display;
  }
}

// The defaults come from the header pass's reading of the type text.
TEST(ValueText, EmptyCellDefaultsOfBareIntBoolFloat) {
  // A default needs both an empty cell and a type text without a second part: "int" gives "0", but
  // "int,abc" stays empty although its base type is int too. A single blank is not empty and comes
  // back unchanged.
  struct Case {
    std::string v, type, result;
  } cases[] = {
      {"", "int", "0"},       {"", "bool", "f"},     {"", "float", "0.0"},   {"", "string", ""},
      {"", "const", ""},      {"", "unique", ""},    {"", "int,abc", ""},    {"", "json,Ab_Json", ""},
      {"", "sheet", ""},      {"", "referer", ""},   {"7", "int", "7"},      {" ", "float", " "},
      {"", "bool,x", ""},     {"", "float,filter", ""},
  };
  for (const Case& c : cases) {
    const std::string param = c.type == "sheet" ? "2" : "";
    // The rows of a sheet are a blank one, the field names, the type texts and the parameters.
    // Only the sheet type gets a parameter. The second sheet bears the name of the tested column
    // x, for the case in which that column is of type sheet.
    const std::vector<test::MemorySheet> sheets = {{"item", {{}, {"x"}, {c.type}, {param}}},
                                                   {"x", {{}, {"id"}, {"int"}, {}}}};
    const WorkbookSchema schema = test::schemaOf(sheets);
    EXPECT_EQ(valueText(c.v, schema.main().columns[0]), c.result) << c.type;
  }
}

TEST(DecimalInteger, SignDigitsAnd64BitRange) {
  using defgen::decimalInteger;
  // The value decides about the range, not the number of digits, so a long run of leading zeros
  // before a 1 still reads as 1. The lower bound reaches one further than the upper:
  // 9223372036854775808 is accepted only with a minus sign. The text must be used up entirely, so
  // blanks, points and exponents give no value.
  struct Case {
    std::string text;
    std::optional<int64_t> value;
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"+5", 5},
      {"-12", -12},
      {"-0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"00000000000000000000000000001", 1},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"+-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalInteger(c.text), c.value) << c.text;
}

// A text is either one decimal with an optional sign, or an expression that starts with an
// unsigned single digit, which is why "-5+3" has no value. Operators have no precedence: "1+2*3"
// is (1+2)*3 = 9 and "2+3*4" is (2+3)*4 = 20. The caret is exclusive or: 6^3 is 110 xor 011 = 101,
// or 5.
TEST(IntValue, DecimalsAndLeftToRightExpressionsInInt32) {
  struct Case {
    std::string text;
    std::optional<int32_t> value;
  } cases[] = {
      {"007", 7},
      {"+5", 5},
      {"-7", -7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"1|32", 33},
      {"2*15+1", 31},
      {"1+2*3", 9},
      {"2+3*4", 20},
      {"10", 10},
      {"1-5", -4},
      {"7/2", 3},
      {"1-8/2", -3},  // (1-8)/2 truncated toward zero
      {"6^3", 5},
      {"9&10", 8},
      {"1+007", 8},
      {"2*1073741824", std::nullopt},   // 2^31: beyond int32
      {"1-2147483649", INT32_MIN},      // the result counts, not the operands
      {"1*99999999999999999999", std::nullopt},  // operand beyond 64 bits
      {"1/0", std::nullopt},
      {"16|32", std::nullopt},  // the first operand is a single digit
      {"1 + 2", std::nullopt},
      {"1+", std::nullopt},
      {"1++2", std::nullopt},
      {"-5+3", std::nullopt},
      {"+1+2", std::nullopt},
      {"1<<3", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(intValue(c.text), c.value) << c.text;
}

// The spellings are matched exactly, without trimming or folding case, so "tRUE" and "01" are
// neither true nor false. Comparing with false demands a value that is false; an empty optional
// would not pass for it.
TEST(BooleanText, TheTwelveSpellings) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) EXPECT_EQ(booleanText(t), true) << t;
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) EXPECT_EQ(booleanText(f), false) << f;
  for (const char* bad : {"", "yes", "2", "tRUE", " true", "01"}) EXPECT_EQ(booleanText(bad), std::nullopt) << bad;
}

// The range is judged after rounding to float32, but the digits are those of the float64:
// "3.4028235e38" rounds to the largest float32 and is still written as 34028235 followed by zeros.
// Likewise "123456.789e3" keeps all nine digits, more than a float32 holds. Too large a number
// gives no literal, while one too small becomes "0".
TEST(Float32Constant, ShortestPositionalFormWithinFloat32) {
  struct Case {
    std::string text;
    std::optional<std::string> literal;
  } cases[] = {
      {"1.50", "1.5"},
      {"3", "3"},
      {"1e3", "1000"},
      {"0.0", "0"},
      {"2.5e-3", "0.0025"},
      {"-2.5", "-2.5"},
      {"+0.1", "0.1"},
      {".5", "0.5"},
      {"5.", "5"},
      {"1E2", "100"},
      {"1e23", "100000000000000000000000"},
      {"123456.789e3", "123456789"},
      {"0.000001234", "0.000001234"},
      {"3.4028234663852886e38", "340282346638528860000000000000000000000"},  // largest float32
      {"3.4028235e38", "340282350000000000000000000000000000000"},           // rounds down to it
      {"3.4028236e38", std::nullopt},  // rounds to infinity
      {"1e39", std::nullopt},
      {"-1e39", std::nullopt},
      {"1e400", std::nullopt},  // beyond float64
      {"1e-50", "0.00000000000000000000000000000000000000000000000001"},
      {"1e-400", "0"},  // underflow reads as zero
      {"inf", std::nullopt},
      {"-Infinity", std::nullopt},
      {"NaN", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(float32Constant(c.text), c.literal) << c.text;
}

TEST(ShortestPositional, NegativeZeroAndSubnormals) {
  EXPECT_EQ(shortestPositional(-0.0), "-0");
  // The shortest digits that read back as the same double, hence seventeen of them here and not
  // "0.3".
  EXPECT_EQ(shortestPositional(0.1 + 0.2), "0.30000000000000004");
  // The smallest subnormal has its only digit at decimal place 324, so 323 zeros precede it and no
  // exponent is used.
  EXPECT_EQ(shortestPositional(5e-324), "0." + std::string(323, '0') + "5");
  // 1.5e300 is written out in full: a number of the size of 10^300 has 301 digits.
  EXPECT_EQ(shortestPositional(1.5e300).size(), 301u);
}

}  // namespace
}  // namespace defgen::table
