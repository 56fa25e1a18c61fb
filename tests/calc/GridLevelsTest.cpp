// The grid's levels: which grids are too large to walk, the search for a
// level equal to a value, and the first level that overflows.
#include <gtest/gtest.h>

#include <cstdint>

#include "calc/GridLevels.h"
#include "numeric/FloatingPoint.h"

namespace zelmar {
namespace {

TEST(GridLevels, TooLargeGridsAreTheOnesThirtyTwoBitsCannotWalk) {
  constexpr std::int64_t k31 = std::int64_t{1} << 31;
  EXPECT_FALSE(GridTooLarge(k31 - 2, 0, 0));
  EXPECT_TRUE(GridTooLarge(k31 - 1, 0, 0));
  EXPECT_FALSE(GridTooLarge(-k31, 0, 0));
  EXPECT_TRUE(GridTooLarge(-k31 - 1, 0, 0));
  EXPECT_FALSE(GridTooLarge(1289, 1289, 1289));  // 1290^3 < 2^31 - 1
  EXPECT_TRUE(GridTooLarge(1289, 1290, 1289));   // 1290 * 1291 * 1290 > 2^31 - 1
  EXPECT_FALSE(GridTooLarge(k31 - 2, k31 - 2, -1));  // no point, counts fit
}

TEST(GridLevels, EqualLevelsAreFoundOnBothDirectionsAndPlateaus) {
  EXPECT_TRUE(HasLevelEqualTo(0, 0.1L, 11, 0.3L));
  EXPECT_FALSE(HasLevelEqualTo(0, 0.1L, 11, 0.9L));
  EXPECT_TRUE(HasLevelEqualTo(1, -0.25L, 9, -0.75L));
  EXPECT_FALSE(HasLevelEqualTo(1, -0.25L, 9, -1.125L));
  EXPECT_FALSE(HasLevelEqualTo(0, 0.1L, 0, 0));
  // A step far below the minimum's precision: every level rounds to it.
  EXPECT_TRUE(HasLevelEqualTo(1, 1E-30L, 1000, 1));
  EXPECT_TRUE(HasLevelEqualTo(0, 1, 2147483647, 2147483646.0L));
}

TEST(GridLevels, OverflowingLevelsAreFoundAsASuffix) {
  struct Case {
    long double min, step;
    std::int32_t count, first;  // first faulting level, 0 for none
  };
  const Case cases[] = {
      {0, 1E4931L, 100, 13},          // 12 * 1E4931 overflows
      {1E4932L, 1E4931L, 5, 3},       // the sum overflows from level 3
      {-1E4932L, -1E4931L, 2147483647, 3},
      {1E4932L, -1E4931L, 12, 0},     // product and minimum of opposite signs
      {0, 1E4931L, 11, 0},
      {0, 1E4931L, 0, 0},
  };
  for (const Case& c : cases) {
    const auto fault = FirstFaultingLevel(c.min, c.step, c.count);
    EXPECT_EQ(fault ? fault->level : 0, c.first) << static_cast<double>(c.min) << " " << c.count;
    if (fault) {
      EXPECT_EQ(fault->kind, FloatingPointError::Kind::Overflow);
    }
  }
}

}  // namespace
}  // namespace zelmar
