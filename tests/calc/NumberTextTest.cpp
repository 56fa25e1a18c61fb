/*
 * Checks turning long double and integer values into text and back, including which texts are
 * refused and with what message. Tables hold the chosen edge cases, and random values over the
 * normal long double range cover the space between them. Expected values come from the C library's
 * parser or from the same rounded steps written out by hand, because several tests ask for
 * identical bits and not just a close number. The tables use "." and WithSeparator swaps it, so
 * the suites that run once per separator share one set of cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"
#include "calc/NumberText.h"
#include "support/Checks.h"

namespace zelmar {
namespace {

using test::SameBits;

// The text with every "." replaced by the given separator.
std::string WithSeparator(std::string text, const std::string& separator) {
  std::string out;
  for (char c : text) {
    if (c == '.') {
      out += separator;
    } else {
      out += c;
    }
  }
  return out;
}

// strtold gives expected values that owe nothing to the code under test. It looks for the decimal
// point of the current C locale, so the process has to stay in a locale that uses ".".
long double Nearest(const char* decimal) { return std::strtold(decimal, nullptr); }

// --- Writing values read from texts -----------------------------------------

struct GeneralCase {
  const char* text;
  const char* general15;
  const char* general4;
};

const GeneralCase kGeneralCases[] = {
    {"0", "0", "0"},
    {"0.1", "0.1", "0.1"},
    {"1", "1", "1"},
    {"-0.5", "-0.5", "-0.5"},
    {"0.125", "0.125", "0.125"},
    {"123.456", "123.456", "123.5"},
    {"123.45", "123.45", "123.5"},
    {"-123.45", "-123.45", "-123.5"},
    {"999.95", "999.95", "1000"},
    {"0.99995", "0.99995", "1"},
    {"100000", "100000", "1E0005"},
    {"0.0001", "0.0001", "0.0001"},
    {"0.00012345", "0.00012345", "0.0001235"},
    {"0.00009", "9E-5", "9E-0005"},
    {"1.25663704E-6", "1.25663704E-6", "1.257E-0006"},
    {"1E20", "1E20", "1E0020"},
    {"3.14159265358979", "3.14159265358979", "3.142"},
    {"1.0005", "1.0005", "1.001"},
    {"-0", "0", "0"},
    {"0.001", "0.001", "0.001"},
    {"1234", "1234", "1234"},
    {"123456789012345", "123456789012345", "1.235E0014"},
    {"1234567890123456", "1.23456789012346E15", "1.235E0015"},
    {"0.000123456789012345678", "0.000123456789012346", "0.0001235"},
    {"1.67E-8", "1.67E-8", "1.67E-0008"},
    {"1E4932", "1E4932", "1E4932"},
    {"1E-4931", "1E-4931", "1E-4931"},
};

// Parameterised suites run once with each decimal separator, named by it.
std::string SeparatorName(const ::testing::TestParamInfo<std::string>& info) {
  // googletest accepts only letters, digits and underscores in a parameter's name, so the
  // separator itself cannot serve.
  return info.param == "." ? "Point" : "Comma";
}

class GeneralForms : public ::testing::TestWithParam<std::string> {};

TEST_P(GeneralForms, ValuesReadFromTextsAreWrittenInBothForms) {
  const std::string& sep = GetParam();
  for (const GeneralCase& c : kGeneralCases) {
    SCOPED_TRACE(c.text);
    const long double v = ReadReal(WithSeparator(c.text, sep), sep);
    EXPECT_EQ(WriteGeneral15(v, sep), WithSeparator(c.general15, sep));
    EXPECT_EQ(WriteGeneral4(v, sep), WithSeparator(c.general4, sep));
  }
}

TEST_P(GeneralForms, IntegersInTheFourDigitForm) {
  const std::string& sep = GetParam();
  // 9999 is the last whole number written plainly with four digits; 10000 already takes an
  // exponent. 12345 is a tie at the fourth digit, 1.2345, and goes up to 1.235.
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{3, "3"}, {-12, "-12"}, {9999, "9999"}, {10000, "1E0004"},
               {12345, "1.235E0004"}, {0, "0"}, {-10000, "-1E0004"}};
  for (const auto& c : cases) {
    EXPECT_EQ(WriteGeneral4(static_cast<long double>(c.value), sep), WithSeparator(c.text, sep))
        << c.value;
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, GeneralForms, ::testing::Values(".", ","), SeparatorName);

TEST(WriteReal, ExtremesOfTheRange) {
  constexpr long double kMin = std::numeric_limits<long double>::min();
  constexpr long double kMax = std::numeric_limits<long double>::max();
  EXPECT_EQ(WriteGeneral15(kMin, "."), "3.36210314311209E-4932");
  EXPECT_EQ(WriteGeneral4(kMin, "."), "3.362E-4932");
  EXPECT_EQ(WriteGeneral15(-kMax, "."), "-1.18973149535723E4932");
  // Four digits of 1.18973E4932 are 1.190, and the trailing zero is dropped.
  EXPECT_EQ(WriteGeneral4(kMax, "."), "1.19E4932");
  // Denormals and zeros of both signs are written as 0.
  EXPECT_EQ(WriteGeneral15(kMin / 4, "."), "0");
  EXPECT_EQ(WriteGeneral4(-std::numeric_limits<long double>::denorm_min(), "."), "0");
  EXPECT_EQ(WriteGeneral4(-0.0L, "."), "0");
}

TEST(WriteReal, ValuesNextToPowersOfTen) {
  const long double belowOne = std::nextafter(1.0L, 0.0L);
  EXPECT_EQ(WriteGeneral15(belowOne, "."), "1");
  EXPECT_EQ(WriteGeneral15(std::nextafter(1.0L, 2.0L), "."), "1");
  EXPECT_EQ(WriteGeneral15(std::nextafter(1e-4L, 0.0L), "."), "0.0001");
  // The form is chosen after rounding: the value is still below 10000, yet its rounded digits are
  // 1E4 and need the exponent.
  EXPECT_EQ(WriteGeneral4(std::nextafter(1e4L, 0.0L), "."), "1E0004");
  EXPECT_EQ(WriteGeneral4(std::nextafter(1e30L, 0.0L), "."), "1E0030");
  EXPECT_EQ(WriteGeneral15(std::nextafter(1e-30L, 1.0L), "."), "1E-30");
  // 0.99995 cut to 4 digits carries into a new leading digit.
  EXPECT_EQ(WriteReal(9.9995L, 4, 0, "."), "10");
  // 9.9995E-5 would call for an exponent, but the carry makes it 1E-4, the smallest power written
  // plainly.
  EXPECT_EQ(WriteReal(0.000099995L, 4, 2, "."), "0.0001");
}

TEST(WriteReal, MultiByteSeparator) {
  // The separator is a string and not a single char: "·" takes two bytes in UTF-8, so both
  // directions have to handle it as a whole.
  EXPECT_EQ(WriteGeneral4(1.25663704E-6L, "·"), "1·257E-0006");
  EXPECT_EQ(ReadReal("2·5", "·"), 2.5L);
  long double v;
  EXPECT_FALSE(TryReadReal("2.5", "·", v));
}

TEST(WriteInteger, DecimalDigits) {
  EXPECT_EQ(WriteInteger(0), "0");
  EXPECT_EQ(WriteInteger(100), "100");
  EXPECT_EQ(WriteInteger(-42), "-42");
  // The magnitude 9223372036854775808 does not fit in a signed 64-bit integer, so the digits
  // cannot be had by simply negating the value first.
  EXPECT_EQ(WriteInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// --- Reading real numbers ---------------------------------------------------

struct ReadCase {
  const char* text;
  bool accepted;
  long double value;
};

class ReadingReals : public ::testing::TestWithParam<std::string> {};

TEST_P(ReadingReals, AcceptsAndRejectsBothForms) {
  const std::string& sep = GetParam();
  // Blanks may surround the number but tabs may not, an exponent letter without digits counts as
  // exponent 0, and a lone separator reads as 0. Large powers are expected as products of rounded
  // factors: 500 splits into 20 + 480 and 4932 into 4 + 320 + 4608. Replacing such a product by
  // the directly rounded power could change the last bit.
  const ReadCase cases[] = {
      {"  7 ", true, 7},
      {"\t7", false, 0},
      {"7\t", false, 0},
      {"-.5", true, -0.5L},
      {".", true, 0},
      {"5.", true, 5},
      {"+5.25", true, 5.25L},
      {"1e", true, 1},
      {"1E+", true, 1},
      {"1E-", true, 1},
      {"2e3", true, 2000},
      {"1E0000000003", true, 1000},
      {"0.1", true, Nearest("0.1")},
      {"1.5E-3", true, Nearest("1.5e-3")},
      {"1E500", true, Nearest("1e20") * Nearest("1e480")},
      {"1E4932", true, Nearest("1e4") * Nearest("1e320") * Nearest("1e4608")},
      {"1E5000", false, 0},
      {"1E4933", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"E5", false, 0},
      {"+-1", false, 0},
      {"1 000", false, 0},
      {"1.5.", false, 0},
      {"abc", false, 0},
      {"1E5 x", false, 0},
  };
  for (const ReadCase& c : cases) {
    const std::string text = WithSeparator(c.text, sep);
    SCOPED_TRACE("'" + text + "'");
    // A value that no row expects, so that a write by a rejected call shows up below.
    long double v = 123;
    ASSERT_EQ(TryReadReal(text, sep, v), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(SameBits(v, c.value)) << static_cast<double>(v);
      EXPECT_TRUE(SameBits(ReadReal(text, sep), c.value));
    } else {
      EXPECT_EQ(v, 123) << "a rejected text leaves the value alone";
      try {
        ReadReal(text, sep);
        ADD_FAILURE() << "not rejected";
      } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
      }
    }
  }
}

TEST_P(ReadingReals, OtherSeparatorIsNotANumber) {
  const std::string& sep = GetParam();
  const std::string other = sep == "." ? "1,5" : "1.5";
  long double v;
  EXPECT_FALSE(TryReadReal(other, sep, v));
  EXPECT_THROW(ReadReal(other, sep), ConversionError);
}

TEST_P(ReadingReals, NegativeZeroAndSeparatorAlone) {
  const std::string& sep = GetParam();
  const long double minusZero = ReadReal("-0", sep);
  // == holds for both zeros, so the sign needs signbit. A minus before a lone separator keeps its
  // sign too, though no digit follows.
  EXPECT_EQ(minusZero, 0);
  EXPECT_TRUE(std::signbit(minusZero));
  EXPECT_TRUE(std::signbit(ReadReal("-" + sep, sep)));
  EXPECT_EQ(WriteGeneral15(minusZero, sep), "0");
  EXPECT_EQ(WriteGeneral4(minusZero, sep), "0");
}

INSTANTIATE_TEST_SUITE_P(Separators, ReadingReals, ::testing::Values(".", ","), SeparatorName);

TEST(ReadReal, TinyMagnitudesBecomeDenormalOrZero) {
  // 1E-4940 lies between the smallest denormal, about 3.6E-4951, and the smallest normal value,
  // about 3.4E-4932. 1E-4999 is below both and becomes a zero that keeps its sign.
  const long double denormal = ReadReal("1E-4940", ".");
  EXPECT_GT(denormal, 0);
  EXPECT_LT(denormal, std::numeric_limits<long double>::min());
  EXPECT_TRUE(SameBits(ReadReal("1E-4999", "."), 0.0L));
  EXPECT_TRUE(SameBits(ReadReal("-1E-4999", "."), -0.0L));
  // Thousands of fraction digits push the scale far below the range.
  EXPECT_EQ(ReadReal("0." + std::string(6000, '0') + "1", "."), 0);
}

TEST(ReadReal, OverflowIsARejectionNotAnArithmeticFault) {
  const std::string manyDigits(5000, '9');
  long double v;
  EXPECT_FALSE(TryReadReal(manyDigits, ".", v));
  EXPECT_THROW(ReadReal(manyDigits, "."), ConversionError);
  // The exponent alone is in range; the digits push it out, since 1.2E4932 is above the largest
  // value, about 1.19E4932.
  EXPECT_FALSE(TryReadReal("12E4931", ".", v));
  EXPECT_THROW(ReadReal("-1E4933", "."), ConversionError);
  // A flag left up by a rejected text does not turn the next calculation into a fault.
  EXPECT_EQ(Evaluate([]<class T>() { return T(2) * T(3); }), 6);
}

TEST(ReadReal, DigitsAreAccumulatedWithRoundingAtEachStep) {
  // 20 nines: M*10+9 rounds once the value passes 2^64.
  long double m = 0;
  // Nineteen nines still fit in 64 bits, so only the last pass rounds: m * 10 is
  // 99999999999999999990 and goes to the nearest multiple of 8, which ends in 992, and adding 9
  // then rounds to 1E20.
  for (int i = 0; i < 20; ++i) {
    m = m * 10;
    m = m + 9;
  }
  EXPECT_TRUE(SameBits(ReadReal("99999999999999999999", "."), m));
  // The fraction digits join the same integer, and a single division by 10^10 accounts for the ten
  // digits after the point.
  EXPECT_TRUE(SameBits(ReadReal("9999999999.9999999999", "."), m / Nearest("1e10")));
}

TEST(ScaleByPowerOfTen, FactorsAndLimits) {
  EXPECT_EQ(ScaleByPowerOfTen(1, 27), 1e27L);
  EXPECT_EQ(ScaleByPowerOfTen(3, 0), 3);
  EXPECT_TRUE(SameBits(ScaleByPowerOfTen(1, -1), Nearest("0.1")));
  EXPECT_TRUE(std::isfinite(ScaleByPowerOfTen(1, 4932)));
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1, 4933)));
  EXPECT_EQ(ScaleByPowerOfTen(1, -6000), 0);
  // Zero has to stay zero: multiplied by an infinite factor it would become NaN.
  EXPECT_EQ(ScaleByPowerOfTen(0, 6000), 0);
  // Three rounded steps: 10^(1+32+512).
  EXPECT_TRUE(SameBits(ScaleByPowerOfTen(1, 545),
                       (1e1L * Nearest("1e32")) * Nearest("1e512")));
}

// --- Reading integers -------------------------------------------------------

TEST(ReadInteger, AcceptedTexts) {
  // Hexadecimal digits give the 32-bit pattern, so $FFFFFFFF is -1, and a minus sign then negates
  // it: -$FFFFFFFF is 1. Leading zeros do not count towards the eight digits allowed.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {" 42", 42},       {"+7", 7},          {"$1F", 31},
      {"0x1F", 31},      {"0X1f", 31},       {"x1F", 31},
      {"X10", 16},       {"$FFFFFFFF", -1},  {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"-$1", -1},       {"-$FFFFFFFF", 1},  {"$00000000001", 1},
      {"0", 0},          {"-0", 0},          {"0042", 42},
      {"2147483647", 2147483647},            {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"000000000000000000012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << c.text;
}

TEST(ReadInteger, RejectedTexts) {
  // Unlike real numbers, integers refuse a trailing blank. A sign has to come before the
  // hexadecimal prefix and directly before what follows it, so "0x-1" and "- 1" fail.
  const char* cases[] = {"42 ", "", "1.5", "2147483648", "-2147483649", "-", "+",
                         "$", "0x", "$123456789", "$G", "1e3", " ", "\t1", "99999999999999999999",
                         "- 1", "0x-1"};
  for (const char* text : cases) {
    try {
      ReadInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

// --- Truncation and rounding ------------------------------------------------

TEST(IntegerConversions, TruncationAndRoundingToEven) {
  EXPECT_EQ(Trunc(9.99L), 9);
  EXPECT_EQ(Trunc(2.9L), 2);
  EXPECT_EQ(Trunc(-2.9L), -2);
  // -2^63 is exactly representable and is the lowest whole number that still converts, while +2^63
  // is already refused in the next test.
  EXPECT_EQ(Trunc(-9223372036854775808.0L), std::numeric_limits<std::int64_t>::min());
  const struct {
    long double value;
    std::int64_t rounded;
  } cases[] = {{-0.5L, 0}, {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {2.6L, 3}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << static_cast<double>(c.value);
}

TEST(IntegerConversions, OutsideSigned64BitsIsInvalidOperation) {
  const long double tooLarge[] = {9223372036854775808.0L, -9223372036854775810.0L, 1e30L, -1e4000L};
  for (long double v : tooLarge) {
    // The unary plus turns both lambdas into plain function pointers; without it they have
    // different types and cannot share one list.
    for (auto convert : {+[](long double x) { return Trunc(x); },
                         +[](long double x) { return Round(x); }}) {
      try {
        convert(v);
        ADD_FAILURE() << static_cast<double>(v);
      } catch (const FloatingPointError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
      }
    }
  }
}

// --- Properties over the whole range ----------------------------------------

long double RandomLongDouble(std::mt19937_64& rng) {
  // Explicit leading bit set: a normal value with any exponent.
  const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
  // The range 1 to 32766 leaves out 0, used by zeros and denormals, and 32767, used by infinities
  // and NaN. Denormals are written as "0", which would make the relative error 1 in the tests
  // below.
  const std::uint16_t exponent = static_cast<std::uint16_t>(1 + rng() % 32766);
  const std::uint16_t sign = static_cast<std::uint16_t>((rng() & 1) << 15);
  long double v = 0;
  unsigned char bytes[16] = {};
  // x87 layout on a little-endian machine: the significand in bytes 0 to 7, the exponent and sign
  // in bytes 8 and 9. The rest is padding and stays zero.
  std::memcpy(bytes, &significand, 8);
  const std::uint16_t top = exponent | sign;
  std::memcpy(bytes + 8, &top, 2);
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// Counts from the first nonzero digit up to the exponent, including zeros in between and at the
// end: "-0,00120E5" would give 3.
int SignificantDigits(const std::string& text) {
  int count = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

TEST(NumberTextProperties, FifteenDigitTextsAreStableAndClose) {
  std::mt19937_64 rng(20240615);
  for (int trial = 0; trial < 20000; ++trial) {
    const long double v = RandomLongDouble(rng);
    const std::string text = WriteGeneral15(v, ",");
    long double back;
    ASSERT_TRUE(TryReadReal(text, ",", back)) << text;
    // Reading the text need not give v back, but writing what was read must give the same text
    // again.
    ASSERT_EQ(WriteGeneral15(back, ","), text);
    ASSERT_LE(SignificantDigits(text), 15) << text;
    // Cut to 15 digits: within half a unit of the 15th digit (an independent parser).
    std::string dotted = text;
    for (char& c : dotted) {
      if (c == ',') c = '.';
    }
    const long double parsed = std::strtold(dotted.c_str(), nullptr);
    // The relative error is largest when the leading digits are near 1: half a unit of the 15th
    // digit is then 5E-15 of the value. The small excess over 5 leaves room for rounding in the
    // parse and the subtraction.
    ASSERT_LE(std::fabs((parsed - v) / v), 5.0001e-15L) << text;
  }
}

TEST(NumberTextProperties, FourDigitTextsHaveAtMostFourDigits) {
  std::mt19937_64 rng(7);
  for (int trial = 0; trial < 20000; ++trial) {
    const long double v = RandomLongDouble(rng);
    const std::string text = WriteGeneral4(v, ".");
    ASSERT_LE(SignificantDigits(text), 4) << text;
    ASSERT_EQ(WriteGeneral4(ReadReal(text, "."), "."), text);
    const long double parsed = std::strtold(text.c_str(), nullptr);
    ASSERT_LE(std::fabs((parsed - v) / v), 5.0001e-4L) << text;
  }
}

}  // namespace
// Arguments read the same in every locale: "." always, "," where the caller
// splits no list at it; a text holding both, or neither reading, is refused.
TEST(ReadArgument, PointAlwaysCommaWhereNoListIsSplit) {
  // A comma is taken as the decimal separator only where commaToo allows it, so "0,05" appears
  // with both settings and opposite outcomes.
  const struct {
    const char* text;
    bool commaToo;
    const char* asRead;  // the same number written with "."; nullptr: refused
  } cases[] = {
      {"0.05", true, "0.05"}, {"0,05", true, "0.05"},    {"0,05", false, nullptr}, {"-1e3", true, "-1e3"},
      {"7", false, "7"},      {"1,000.5", true, nullptr}, {"0.0.5", true, nullptr}, {"abc", true, nullptr},
      {"", true, nullptr},
  };
  for (const auto& c : cases) {
    long double v = -99;
    EXPECT_EQ(TryReadArgument(c.text, c.commaToo, v), c.asRead != nullptr) << c.text;
    if (c.asRead != nullptr) {
      EXPECT_EQ(v, ReadReal(c.asRead, ".")) << c.text;
    }
  }
}

}  // namespace zelmar
