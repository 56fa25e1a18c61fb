// The code page of the data files, windows-1251, both ways.
#include <gtest/gtest.h>

#include <string>

#include "files/CoilDataFile.h"
#include "files/Encoding.h"
#include "files/RangeFile.h"
#include "files/ResultsFile.h"

namespace zelmar {
namespace {

TEST(Encoding, HeadersHaveTheirByteLengthsInWindows1251) {
  EXPECT_EQ(ToWindows1251(kCoilDataHeader).size(), 49u);
  EXPECT_EQ(ToWindows1251(kRangeHeader).size(), 74u);
  EXPECT_EQ(ToWindows1251(ResultsHeader(false)).size(), 97u);
  EXPECT_EQ(ToWindows1251(ResultsHeader(true)).size(), 97u);
  EXPECT_EQ(ToWindows1251("м А В О Т л Г с"), "\xEC \xC0 \xC2 \xCE \xD2 \xEB \xC3 \xF1");
}

TEST(Encoding, CharactersTheCodePageLacksBecomeOneQuestionMarkEach) {
  EXPECT_EQ(ToWindows1251("é€м"), "?\x88\xEC");
  EXPECT_EQ(ToWindows1251("a😀b"), "a?b");
  EXPECT_EQ(ToWindows1251("a\xFF" "b"), "a?b");       // not UTF-8
  EXPECT_EQ(ToWindows1251("a\xD0"), "a?");             // cut sequence
  EXPECT_EQ(ToWindows1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// The conversion moves ASCII itself and hands iconv only the runs between
// ASCII bytes: a sequence that an ASCII byte cuts, or bad bytes at either
// end of a run, must come out as from one pass over the whole text.
TEST(Encoding, SequencesCutByAsciiBytesBecomeQuestionMarksWhereverTheyStand) {
  const struct {
    std::string utf8, windows1251;
  } cases[] = {
      {"\xD0" "a", "?a"},                     // a lead byte, then ASCII
      {"м\xD0;м", "\xEC?;\xEC"},             // a cut sequence between characters
      {"\xE2\x82;x", "??;x"},                 // two of three bytes: each a "?"
      {"\xBC\xBC" "a\xD0\xBC", "??a\xEC"},   // continuation bytes alone, then a whole one
      {"a\xC2\x98" "b", "a\x98" "b"},          // U+0098 comes back as its byte
      {"é1€2м3", "?1\x88" "2\xEC" "3"},
      {"\xF0\x9F\x98\x80" "a\xF0\x9F" "b", "?a??b"},  // a cut four-byte one: "?" per byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToWindows1251(c.utf8), c.windows1251) << c.utf8;
    std::string inPlace = c.utf8;
    ToWindows1251InPlace(inPlace);
    EXPECT_EQ(inPlace, c.windows1251) << c.utf8;
  }
}

// In place the bytes made must never overtake the bytes still to read, also
// where a run is longer than iconv's buffer and the text shrinks by half.
TEST(Encoding, ALongTextConvertsInPlaceAsIntoANewBuffer) {
  std::string utf8, expected;
  for (int i = 0; i < 6000; ++i) {
    utf8 += i % 1000 == 999 ? "0.5;" : "мА";
    expected += i % 1000 == 999 ? "0.5;" : "\xEC\xC0";
  }
  std::string inPlace = utf8;
  ToWindows1251InPlace(inPlace);
  EXPECT_EQ(inPlace, expected);
  EXPECT_EQ(ToWindows1251(utf8), expected);
}

TEST(Encoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = FromWindows1251(all);
  EXPECT_EQ(FromWindows1251("\xEC\xC0"), "мА");
  EXPECT_EQ(ToWindows1251(utf8), all);
}

// What a TOML file may hold: UTF-8 by RFC 3629. A byte outside it is shown
// as \xNN in a message, so that the message is UTF-8 itself.
TEST(Encoding, OnlyValidUtf8IsTakenAndTheRestIsShownAsHexBytes) {
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
    std::string shown;
  } cases[] = {
      {"ascii", "cage", true, "cage"},
      {"cyrillic", "клетка", true, "клетка"},
      {"four_bytes", "\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"last_code_point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"nul", std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"windows_1251", "\xEA\xEB", false, "\\xEA\\xEB"},
      {"cut_at_the_end", "a\xD0", false, "a\\xD0"},
      {"cut_by_ascii", "\xE2\x82" "a", false, "\\xE2\\x82" "a"},
      {"lone_continuation", "\x80", false, "\\x80"},
      {"overlong_two_bytes", "\xC0\xAF", false, "\\xC0\\xAF"},
      {"overlong_three_bytes", "\xE0\x80\xAF", false, "\\xE0\\x80\\xAF"},
      {"overlong_four_bytes", "\xF0\x80\x80\xAF", false, "\\xF0\\x80\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", false, "\\xED\\xA0\\x80"},
      {"beyond_u10ffff", "\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
      {"byte_ff", "\xFF", false, "\\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    EXPECT_EQ(ValidUtf8Text(c.bytes), c.shown) << c.name;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8Text(c.bytes))) << c.name;
  }
}

}  // namespace
}  // namespace zelmar
