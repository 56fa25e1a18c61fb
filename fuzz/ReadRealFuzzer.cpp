// Reading a real number in both forms, and writing whatever was read.
//
// Input: byte 0 chooses the decimal separator, the rest is the text.
// Asserts:
//  * the testing and the raising form accept the same texts and give the
//    same value, bit for bit; a rejection leaves the value untouched and
//    raises ConversionError quoting the whole text;
//  * nothing outside the number grammar is accepted, and nothing inside it
//    is rejected unless its magnitude could leave the extended range;
//  * a text with at most 18 significant digits and an exponent within
//    10^27 gets the single correctly rounded product or quotient;
//  * both general writing forms give a well-formed text near the value, and
//    writing, reading back and writing again gives the same text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "calc/NumberText.h"
#include "fuzz/FuzzChecks.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

constexpr std::string_view kSeparators[] = {".", ",", "\xD9\xAB"};  // the last: U+066B

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The number grammar alone, without computing the value.
struct Grammar {
  bool accepted = false;
  bool negative = false;
  int significantDigits = 0;  // digits after the leading zeros of M
  std::uint64_t mantissa = 0;  // M while it has at most 18 significant digits
  long long k = 0;             // exponent less the fraction digits
};

Grammar Parse(std::string_view t, std::string_view sep) {
  Grammar g;
  std::size_t i = 0;
  auto digit = [&](std::size_t j) { return j < t.size() && t[j] >= '0' && t[j] <= '9'; };
  auto takeDigit = [&](char c) {
    if (g.significantDigits == 0 && c == '0') return;
    ++g.significantDigits;
    if (g.significantDigits <= 18) g.mantissa = g.mantissa * 10 + static_cast<unsigned>(c - '0');
  };
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) g.negative = t[i++] == '-';
  bool consumed = false;
  while (digit(i)) takeDigit(t[i++]), consumed = true;
  long long fractionDigits = 0;
  if (t.substr(i, sep.size()) == sep) {
    i += sep.size();
    consumed = true;
    while (digit(i)) takeDigit(t[i++]), ++fractionDigits;
  }
  if (!consumed) return g;
  long long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    while (exponent < 500 && digit(i)) exponent = exponent * 10 + (t[i++] - '0');
    if (minus) exponent = -exponent;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  if (i != t.size()) return g;
  g.accepted = true;
  g.k = exponent - fractionDigits;
  return g;
}

// The parts of a written number.
struct Written {
  bool negative = false;
  std::string integerDigits, fractionDigits, exponent;
  bool scientific = false;
};

Written Split(const std::string& t, std::string_view sep, const std::string& context) {
  Written w;
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') w.negative = true, ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') w.integerDigits += t[i++];
  if (t.compare(i, sep.size(), sep) == 0) {
    i += sep.size();
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') w.fractionDigits += t[i++];
    Require(!w.fractionDigits.empty(), "separator without digits after it: " + context);
  }
  if (i < t.size() && t[i] == 'E') {
    w.scientific = true;
    ++i;
    if (i < t.size() && t[i] == '-') w.exponent += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') w.exponent += t[i++];
  }
  Require(i == t.size() && !w.integerDigits.empty(), "malformed written number: " + context);
  return w;
}

void CheckWritten(long double v, int digits, int exponentDigits, std::string_view sep) {
  const std::string t = WriteReal(v, digits, exponentDigits, sep);
  const std::string context = Escaped(t) + " (P=" + std::to_string(digits) + ")";
  const long double magnitude = std::fabs(v);
  if (magnitude < std::numeric_limits<long double>::min()) {
    Require(t == "0", "zero or denormal not written as 0: " + context);
    return;
  }
  const Written w = Split(t, sep, context);
  Require(w.negative == std::signbit(v), "sign lost: " + context);
  const std::string& f = w.fractionDigits;
  Require(f.empty() || f.back() != '0', "trailing zero: " + context);
  if (w.scientific) {
    Require(w.integerDigits.size() == 1 && w.integerDigits[0] != '0',
            "scientific form without one leading digit: " + context);
    Require(1 + f.size() <= static_cast<std::size_t>(digits), "too many digits: " + context);
    const std::string e = w.exponent[0] == '-' ? w.exponent.substr(1) : w.exponent;
    Require(!e.empty() && e.size() >= static_cast<std::size_t>(std::max(exponentDigits, 1)),
            "exponent not padded: " + context);
    Require(e.size() == static_cast<std::size_t>(std::max(exponentDigits, 1)) || e[0] != '0',
            "exponent padded beyond its width: " + context);
    const int decimalExponent = std::stoi(w.exponent) + 1;  // E of the text
    Require(decimalExponent < -3 || decimalExponent > digits,
            "scientific form where the fixed one applies: " + context);
  } else {
    const bool belowOne = w.integerDigits == "0";
    std::string significant = belowOne ? f : w.integerDigits + f;
    if (belowOne) {
      const std::size_t zeros = significant.find_first_not_of('0');
      Require(zeros != std::string::npos && zeros <= 3, "fixed form below 0.0001: " + context);
      significant.erase(0, zeros);
    } else {
      Require(w.integerDigits[0] != '0', "leading zero: " + context);
      Require(w.integerDigits.size() <= static_cast<std::size_t>(digits),
              "fixed form at or above 10^P: " + context);
    }
    std::size_t end = significant.find_last_not_of('0');
    significant.erase(end + 1);
    Require(significant.size() <= static_cast<std::size_t>(digits), "too many digits: " + context);
  }

  long double back = 0;
  if (!TryReadReal(t, sep, back)) {
    // Only a value cut upwards past the largest extended value cannot be
    // read back.
    Require(magnitude > 1e4931L, "written text not readable: " + context);
    return;
  }
  const long double relative = std::fabs(back - v) / magnitude;
  Require(relative <= (digits == 15 ? 1e-14L : 1e-3L), "written text far from the value: " + context);
  // A value cut below the smallest normal magnitude is written as 0 next time.
  if (std::fabs(back) < std::numeric_limits<long double>::min()) return;
  const std::string again = WriteReal(back, digits, exponentDigits, sep);
  Require(again == t, "write, read, write unstable: " + context + " then " + Escaped(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view sep = kSeparators[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string context = "'" + Escaped(text) + "' with separator " + Escaped(sep);

  const long double sentinel = 271.828L;
  long double tested = sentinel;
  const bool accepted = TryReadReal(text, sep, tested);
  Require(accepted || SameBits(tested, sentinel), "rejection changed the value: " + context);

  long double raised = 0;
  const Outcome outcome =
      RunAllowing(kConversion, "ReadReal", [&] { raised = ReadReal(text, sep); });
  if (outcome.kind == kConversion) {
    Require(!accepted, "raising form rejects what the testing form accepts: " + context);
    Require(outcome.message == AsShown("'" + text + "' is not a valid floating point value"),
            "conversion message does not quote the text: " + context);
  } else {
    Require(accepted, "raising form accepts what the testing form rejects: " + context);
    Require(SameBits(raised, tested), "the two forms give different values: " + context);
  }

  const Grammar g = Parse(text, sep);
  Require(g.accepted || !accepted, "accepted outside the number grammar: " + context);
  if (g.accepted && g.significantDigits <= 100 && g.k >= -4000 && g.k <= 4000) {
    Require(accepted, "rejected a number of moderate magnitude: " + context);
  }
  if (!accepted) return 0;
  Require(std::isfinite(tested), "read an infinite or NaN value: " + context);

  if (g.significantDigits <= 18 && g.k >= -27 && g.k <= 27) {
    long double power = 1;
    for (long long j = 0; j < (g.k < 0 ? -g.k : g.k); ++j) power *= 10;  // exact up to 10^27
    const long double m = static_cast<long double>(g.mantissa);
    long double expected = g.k < 0 ? m / power : m * power;
    if (g.negative) expected = -expected;
    Require(SameBits(tested, expected), "not the correctly rounded value: " + context);
  }

  CheckWritten(tested, 15, 0, sep);
  CheckWritten(tested, 4, 4, sep);
  return 0;
}
