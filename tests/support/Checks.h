// Small checks shared by the tests: the bits of a long double, relative
// agreement, and the message of the error a piece of code ends with.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "numeric/Errors.h"

namespace zelmar::test {

// Whether a UTF-8 text holds a Cyrillic letter (U+0400..U+04FF start with
// the bytes 0xD0..0xD3).
inline bool HasCyrillic(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

// The 80 bits of the x87 extended format (the rest of a long double is padding).
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline void ExpectRelative(long double actual, long double expected, long double tolerance = 5e-6L) {
  EXPECT_NEAR(static_cast<double>(actual / expected), 1.0, static_cast<double>(tolerance))
      << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// The message of the error of kind E that `run` ends with, or "" when it
// ends without one; other errors pass through.
template <class E = Error, class Run>
std::string MessageOf(Run&& run) {
  try {
    run();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace zelmar::test
