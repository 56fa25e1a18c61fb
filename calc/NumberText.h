// Number texts: how texts become numbers and numbers become texts, in the
// exact forms the tables, fields and files use. The decimal separator is one
// character given as its UTF-8 text ("." or "," in practice).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmar {

// Reading a real number, testing form: true and the value when the text is
// accepted, false otherwise (value untouched).
bool TryReadReal(std::string_view text, std::string_view decimalSeparator, long double& value);

// Reading a number given as an argument (a command-line word, a design's
// field) the same in every locale: "." is the decimal separator, and so is
// "," where `commaToo` says the caller has no list that a "," separates.
// A text holding both is refused. Testing form, as TryReadReal.
bool TryReadArgument(std::string_view text, bool commaToo, long double& value);

// Reading a real number, raising form: the value, or ConversionError
// "'<text>' is not a valid floating point value".
long double ReadReal(std::string_view text, std::string_view decimalSeparator);

// Reading a signed 32-bit integer (decimal, or hexadecimal after $, x, X, 0x
// or 0X): the value, or ConversionError "'<text>' is not a valid integer value".
std::int32_t ReadInteger(std::string_view text);

// Reading a whole number given as an argument (a command-line count, a
// design's count of coils) as every number argument is read (TryReadArgument:
// "1e3" and "1000.0" are 1000), and taken when it is whole and within 64
// bits; hexadecimal ("0x10", which the coil file's count takes) is no
// number here. Testing form.
bool TryReadWholeArgument(std::string_view text, std::int64_t& value);

// Writing a real number in the general form with `digits` significant digits
// and at least `exponentDigits` exponent digits.
std::string WriteReal(long double value, int digits, int exponentDigits,
                      std::string_view decimalSeparator);

// True when WriteReal writes `value` as a text that reads back to it within
// its digits: zero and every finite value from the smallest normal number
// on. A value below that (a subnormal one) is written "0".
bool IsWrittenAsItself(long double value);

// The two general forms in use: 15 digits (coil values written back) and
// 4 digits with a 4-digit exponent (R, U, every result cell, Bc, P).
inline std::string WriteGeneral15(long double value, std::string_view decimalSeparator) {
  return WriteReal(value, 15, 0, decimalSeparator);
}
inline std::string WriteGeneral4(long double value, std::string_view decimalSeparator) {
  return WriteReal(value, 4, 4, decimalSeparator);
}

// Writing an integer: its decimal digits, a minus sign when negative.
std::string WriteInteger(std::int64_t value);

// The decimal separator of the user's locale (LC_NUMERIC from the
// environment): its first character, "." when the locale gives none or cannot
// be loaded. The desktop program takes it from Qt instead.
std::string LocaleDecimalSeparator();

// Scales t by 10^k with the rounded multiplications (k > 0) or divisions
// (k < 0) by 10^(m mod 32), 10^(32*((m div 32) mod 16)) and 10^(512*(m div 512)),
// m = |k|, each factor the extended value nearest to that power of ten.
// Plain arithmetic: the result may be infinite or zero.
long double ScaleByPowerOfTen(long double t, int k);

}  // namespace zelmar
