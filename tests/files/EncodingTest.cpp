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

TEST(Encoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = FromWindows1251(all);
  EXPECT_EQ(FromWindows1251("\xEC\xC0"), "мА");
  EXPECT_EQ(ToWindows1251(utf8), all);
}

}  // namespace
}  // namespace zelmar
