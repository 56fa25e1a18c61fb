// Error messages: the whole message kept past a NUL byte, and the visible
// form a terminal line shows.
#include <gtest/gtest.h>

#include <string>

#include "numeric/Errors.h"

namespace zelmar {
namespace {

using namespace std::string_literals;

TEST(VisibleText, ControlBytesAreWrittenAsHexEscapes) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"", ""},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value"},
      {"'0.05\0' is not a valid floating point value"s,
       "'0.05\\x00' is not a valid floating point value"},
      {"\0\0"s, "\\x00\\x00"},
      {"a\tb\r\nc\x1f\x7f", "a\\x09b\\x0D\\x0Ac\\x1F\\x7F"},
      {"\x1b[31m", "\\x1B[31m"},
      {" ~", " ~"},                                   // 0x20 and 0x7E stay
      {"Введите D > 0", "Введите D > 0"},             // UTF-8 letters stay
      {"\xff\x80", "\xff\x80"},                       // so do bytes above 0x7F
      {"C:\\x00", "C:\\x00"},                         // a backslash is not a control byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleText(c.message), c.shown) << c.shown;
  }
}

TEST(ErrorMessage, KeepsTheTextPastANulByte) {
  const ConversionError e = ConversionError::NotFloat("0.05\0"s);
  EXPECT_EQ(e.message(), "'0.05\0' is not a valid floating point value"s);
  EXPECT_STREQ(e.what(), "'0.05");
  EXPECT_EQ(VisibleText(e.message()), "'0.05\\x00' is not a valid floating point value");
  EXPECT_EQ(FloatingPointError(FloatingPointError::Kind::Overflow).message(),
            "Floating point overflow");
}

}  // namespace
}  // namespace zelmar
