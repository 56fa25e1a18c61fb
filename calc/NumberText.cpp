#include "calc/NumberText.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "numeric/Errors.h"

namespace zelmar {

namespace {

// Powers of ten as the extended values nearest to them: 10^0..10^31,
// 10^(32*j) for j = 0..15 and 10^(512*j) for j = 0..9. strtold rounds
// correctly, so the table is built from decimal texts once.
struct PowersOfTen {
  long double units[32];
  long double thirtyTwos[16];
  long double fiveTwelves[10];

  PowersOfTen() {
    for (int i = 0; i < 32; ++i) units[i] = Parse(i);
    for (int j = 0; j < 16; ++j) thirtyTwos[j] = Parse(32 * j);
    for (int j = 0; j < 10; ++j) fiveTwelves[j] = Parse(512 * j);
  }

  static long double Parse(int exponent) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", exponent);
    return std::strtold(text, nullptr);
  }
};

const PowersOfTen& Powers() {
  static const PowersOfTen powers;
  return powers;
}

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// Round to nearest, ties to even, as the control word sets it.
inline long double RoundToIntegral(long double v) {
  asm("frndint" : "+t"(v));
  return v;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SeparatorOrDot(std::string_view separator) {
  return separator.empty() ? std::string_view(".") : separator;
}

}  // namespace

long double ScaleByPowerOfTen(long double t, int k) {
  if (k == 0 || t == 0) return t;
  const PowersOfTen& p = Powers();
  // m as unsigned: |INT_MIN| fits.
  const unsigned m = k < 0 ? 0u - static_cast<unsigned>(k) : static_cast<unsigned>(k);
  const long double first = p.units[m % 32];
  const unsigned second = (m / 32) % 16;
  const unsigned third = m / 512;
  // 10^5120 and above lie beyond the extended range: the nearest value is
  // infinity, so a product overflows and a quotient vanishes.
  const long double last = third < 10 ? p.fiveTwelves[third] : kInfinity;
  if (k > 0) {
    t = t * first;
    if (second != 0) t = t * p.thirtyTwos[second];
    if (third != 0) t = t * last;
  } else {
    t = t / first;
    if (second != 0) t = t / p.thirtyTwos[second];
    if (third != 0) t = t / last;
  }
  return t;
}

// An exponent is read up to the first digit that brings it to this value or
// more; any digit after that rejects the text.
constexpr long long kExponentReadLimit = 500;
// Scalings below 10^-100000 are all alike (every quotient is zero) and keep
// the scale within an int.
constexpr long long kLowestScale = -100000;

// The first position at or after pos that is not a blank.
std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

// An optional sign at pos, passed over; true for a minus.
bool ReadSign(std::string_view text, std::size_t& pos) {
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) return text[pos++] == '-';
  return false;
}

bool TryReadArgument(std::string_view text, bool commaToo, long double& value) {
  const bool comma = text.find(',') != std::string_view::npos;
  if (comma && (!commaToo || text.find('.') != std::string_view::npos)) return false;
  return TryReadReal(text, comma ? "," : ".", value);
}

bool TryReadReal(std::string_view text, std::string_view decimalSeparator, long double& value) {
  const std::string_view separator = SeparatorOrDot(decimalSeparator);
  const std::size_t size = text.size();
  std::size_t pos = SkipSpaces(text, 0);
  const bool negative = ReadSign(text, pos);

  long double mantissa = 0;
  bool consumed = false;
  while (pos < size && IsDigit(text[pos])) {
    mantissa = mantissa * 10;
    mantissa = mantissa + static_cast<long double>(text[pos] - '0');
    consumed = true;
    ++pos;
  }
  long long fractionDigits = 0;
  if (text.substr(pos, separator.size()) == separator) {
    pos += separator.size();
    consumed = true;
    while (pos < size && IsDigit(text[pos])) {
      mantissa = mantissa * 10;
      mantissa = mantissa + static_cast<long double>(text[pos] - '0');
      ++fractionDigits;
      ++pos;
    }
  }
  if (!consumed) return false;

  long long exponent = 0;
  if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    while (pos < size && IsDigit(text[pos]) && exponent < kExponentReadLimit) {
      exponent = exponent * 10 + (text[pos] - '0');
      ++pos;
    }
    if (negativeExponent) exponent = -exponent;
  }

  pos = SkipSpaces(text, pos);
  if (pos != size) return false;

  long long k = exponent - fractionDigits;
  // Far beyond the range every quotient is zero and every product infinite.
  if (k < kLowestScale) k = kLowestScale;
  long double result = ScaleByPowerOfTen(mantissa, static_cast<int>(k));
  // An overflow, in the digits or in the scaling, rejects the text.
  if (!std::isfinite(result)) return false;
  if (negative) result = -result;
  value = result;
  return true;
}

long double ReadReal(std::string_view text, std::string_view decimalSeparator) {
  long double value;
  if (!TryReadReal(text, decimalSeparator, value)) {
    throw ConversionError::NotFloat(std::string(text));
  }
  return value;
}

std::int32_t ReadInteger(std::string_view text) {
  const auto reject = [&]() { return ConversionError::NotInteger(std::string(text)); };
  const std::size_t size = text.size();
  if (size == 0) throw reject();
  std::size_t pos = SkipSpaces(text, 0);
  const bool negative = ReadSign(text, pos);

  const auto isX = [&](std::size_t at) { return at < size && (text[at] == 'x' || text[at] == 'X'); };
  std::uint32_t bits = 0;
  if (pos < size && (text[pos] == '$' || isX(pos) || (text[pos] == '0' && isX(pos + 1)))) {
    pos += text[pos] == '0' ? 2 : 1;
    int significant = 0;
    bool any = false;
    for (; pos < size; ++pos) {
      const char c = text[pos];
      unsigned digit;
      if (IsDigit(c)) {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else {
        throw reject();
      }
      any = true;
      if (significant > 0 || digit != 0) ++significant;
      if (significant > 8) throw reject();
      bits = bits * 16 + digit;
    }
    if (!any) throw reject();
  } else {
    // Accumulated as a magnitude; 2^31 is allowed only with a minus sign.
    std::uint64_t magnitude = 0;
    bool any = false;
    for (; pos < size; ++pos) {
      const char c = text[pos];
      if (!IsDigit(c)) throw reject();
      any = true;
      magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
      if (magnitude > 2147483648u) throw reject();
    }
    if (!any) throw reject();
    if (!negative && magnitude > 2147483647u) throw reject();
    bits = static_cast<std::uint32_t>(magnitude);
  }
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

bool TryReadWholeArgument(std::string_view text, std::int64_t& value) {
  long double v = 0;
  // 2^63 itself is left out: it is only a minus sign away from the range.
  if (!TryReadArgument(text, true, v) || v != std::trunc(v) || !(std::fabs(v) < 0x1p63L)) return false;
  value = static_cast<std::int64_t>(v);
  return true;
}

namespace {

// log10(2): the decimal exponent of a binary one.
constexpr double kLog10Of2 = 0.30102999566398119521;
// WriteReal works with this many leading digits and then rounds once more.
constexpr int kLeadingDigits = 18;

// A magnitude as kLeadingDigits decimal digits d1 d2 ... and its decimal
// exponent E: |v| = 0.d1d2... * 10^E, rounded to the digits kept.
struct LeadingDigits {
  char digits[kLeadingDigits + 1];
  int E;
  int count;  // digits in use after rounding (trailing zeros dropped)
};

// E with 10^(E-1) <= |v| < 10^E, and the 18 leading digits |v|*10^(18-E).
// E is first estimated from the binary exponent (off by at most one) and
// corrected by the size of the scaled value: its rounding errors are far
// below one unit of the 18th digit, so a scaled value strictly between
// 10^17 and 10^18 settles E.
LeadingDigits LeadingDigitsOf(long double magnitude) {
  int binaryExponent;
  std::frexp(magnitude, &binaryExponent);
  int E = static_cast<int>(std::floor((binaryExponent - 1) * kLog10Of2)) + 1;
  constexpr long double kLow = 1e17L, kHigh = 1e18L;
  long double scaled = RoundToIntegral(ScaleByPowerOfTen(magnitude, kLeadingDigits - E));
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (scaled < kLow) {
      --E;
    } else if (scaled > kHigh) {
      ++E;
    } else {
      break;
    }
    scaled = RoundToIntegral(ScaleByPowerOfTen(magnitude, kLeadingDigits - E));
  }
  if (scaled == kHigh) {
    scaled = kLow;
    ++E;
  } else if (scaled == kLow) {
    // |v| may lie just below 10^(E-1): then E-1 is its exponent, unless the
    // 18 digits at E-1 round up to 10^18 again.
    const long double below = RoundToIntegral(ScaleByPowerOfTen(magnitude, kLeadingDigits + 1 - E));
    if (below < kHigh) {
      scaled = below;
      --E;
    }
  }

  LeadingDigits d{};
  d.E = E;
  d.count = kLeadingDigits;
  std::uint64_t leading = static_cast<std::uint64_t>(scaled);
  for (int i = kLeadingDigits - 1; i >= 0; --i) {
    d.digits[i] = static_cast<char>('0' + leading % 10);
    leading /= 10;
  }
  return d;
}

// Rounds the digits half up to `precision` and drops trailing zeros.
void RoundToPrecision(LeadingDigits& d, int precision) {
  d.count = precision;
  if (precision < kLeadingDigits && d.digits[precision] >= '5') {
    int i = precision - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = '1';
      d.count = 1;
      ++d.E;
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// "0.000ddd", "ddd00" or "dd.ddd".
void AppendFixed(std::string& out, const LeadingDigits& d, std::string_view separator) {
  const auto count = static_cast<std::size_t>(d.count);
  if (d.E <= 0) {
    out.push_back('0');
    out.append(separator);
    out.append(static_cast<std::size_t>(-d.E), '0');
    out.append(d.digits, count);
  } else if (d.count <= d.E) {
    out.append(d.digits, count);
    out.append(static_cast<std::size_t>(d.E - d.count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(d.E);
    out.append(d.digits, whole);
    out.append(separator);
    out.append(d.digits + whole, count - whole);
  }
}

// "d.dddE-0005": the exponent with at least exponentDigits digits.
void AppendScientific(std::string& out, const LeadingDigits& d, int exponentDigits, std::string_view separator) {
  out.push_back(d.digits[0]);
  if (d.count > 1) {
    out.append(separator);
    out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  out.push_back('E');
  int shown = d.E - 1;
  if (shown < 0) {
    out.push_back('-');
    shown = -shown;
  }
  char exponentText[12];
  int length = 0;
  do {
    exponentText[length++] = static_cast<char>('0' + shown % 10);
    shown /= 10;
  } while (shown != 0);
  for (int i = length; i < exponentDigits; ++i) out.push_back('0');
  while (length > 0) out.push_back(exponentText[--length]);
}

}  // namespace

bool IsWrittenAsItself(long double value) {
  const long double magnitude = std::fabs(value);
  return value == 0 || (magnitude >= std::numeric_limits<long double>::min() && std::isfinite(magnitude));
}

std::string WriteReal(long double value, int digits, int exponentDigits,
                      std::string_view decimalSeparator) {
  const std::string_view separator = SeparatorOrDot(decimalSeparator);
  const long double magnitude = std::fabs(value);
  // Zero, subnormal values and (never reached: the arithmetic faults first)
  // infinities and NaN.
  if (value == 0 || !IsWrittenAsItself(value)) return "0";
  const int precision = std::clamp(digits, 1, kLeadingDigits);

  LeadingDigits d = LeadingDigitsOf(magnitude);
  RoundToPrecision(d, precision);

  // No reservation: a text of up to 15 bytes (every 4-digit one) stays in
  // the string itself, and a result table of them allocates nothing.
  std::string out;
  if (value < 0) out.push_back('-');
  // Fixed notation from 0.0001 up to `precision` whole digits.
  if (d.E >= -3 && d.E <= precision) {
    AppendFixed(out, d, separator);
  } else {
    AppendScientific(out, d, exponentDigits, separator);
  }
  return out;
}

std::string WriteInteger(std::int64_t value) {
  char text[24];
  int length = 0;
  std::uint64_t magnitude =
      value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    text[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(length) + 1);
  if (value < 0) out.push_back('-');
  while (length > 0) out.push_back(text[--length]);
  return out;
}

std::string LocaleDecimalSeparator() {
  std::string separator = ".";
  if (locale_t locale = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
    if (radix != nullptr && radix[0] != '\0') {
      std::size_t length = 1;
      while (radix[length] != '\0' && (static_cast<unsigned char>(radix[length]) & 0xC0) == 0x80) {
        ++length;
      }
      separator.assign(radix, length);
    }
    ::freelocale(locale);
  }
  return separator;
}

}  // namespace zelmar
