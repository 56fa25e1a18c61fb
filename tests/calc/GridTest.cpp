// The grid of a range as one value: its counts and points against the level
// rule (the count is trunc((max - min) / step) + 1, level k is
// (k - 1) * step + min), the run's order (z fastest), and the refusal of a
// grid too large.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "calc/Grid.h"
#include "support/Checks.h"
#include "support/GridWalk.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

using test::MessageOf;
using test::Range;
using test::SameBits;

struct GridCase {
  const char* name;
  CalcRange range;
  std::int32_t nx, ny, nz;
  std::int64_t total;
  Point3 last;  // the last point in the run's order, when there is one
};

const GridCase kGridCases[] = {
    {"a box of binary steps", Range(0, 0.75L, 0.25L, -1, 1, 0.5L, 0, 2, 1), 4, 5, 3, 60, {0.75L, 1, 2}},
    {"descending axes with negative steps", Range(1, 0, -0.25L, 0.5L, -0.5L, -0.5L, 0, 0, 1), 5, 3, 1, 15,
     {0, -0.5L, 0}},
    {"negative coordinates", Range(-2, -1, 0.5L, -3, -3, 1, -1.5L, -0.5L, 0.25L), 3, 1, 5, 15, {-1, -3, -0.5L}},
    {"a single point", Range(0.125L, 0.125L, 1, -2, -2, 0.5L, 3, 3, -1), 1, 1, 1, 1, {0.125L, -2, 3}},
    // The quotient 1 / 0.375 is truncated: the last level falls short of the maximum.
    {"a step that does not divide the axis", Range(0, 1, 0.375L, 0, 0, 1, 0, 0, 1), 3, 1, 1, 3, {0.75L, 0, 0}},
    // Levels are recomputed from the index: the tenth is 9 * 0.1, not the
    // value read from 0.9.
    {"decimal steps", Range(0, 0.9L, 0.1L, 0, 0.3L, 0.1L, 0, 0, 0.1L), 10, 4, 1, 40,
     {LevelAt(10, 0, 0.1L), LevelAt(4, 0, 0.1L), 0}},
    {"a maximum below the minimum", Range(1, 0, 0.5L, 0, 1, 0.5L, 0, 1, 0.5L), -1, 3, 3, 0, {}},
    {"a negative step on a rising axis", Range(0, 1, 0.5L, 0, 1, -0.25L, 0, 1, 0.5L), 3, -3, 3, 0, {}},
    {"the longest axis that can be walked", Range(0, 2147483646, 1, 0, 0, 1, 5, 5, 1), 2147483647, 1, 1,
     2147483647, {2147483646, 0, 5}},
};

class GridOfRange : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridOfRange, CountsTotalAndPointsFollowTheLevelRule) {
  const GridCase& c = GetParam();
  const Grid grid(c.range);
  EXPECT_EQ(grid.x.count, c.nx);
  EXPECT_EQ(grid.y.count, c.ny);
  EXPECT_EQ(grid.z.count, c.nz);
  EXPECT_EQ(grid.total, c.total);
  EXPECT_FALSE(grid.tooLarge);
  EXPECT_NO_THROW(grid.RefuseTooLarge());
  if (c.total == 0) return;

  const Point3 last = grid.PointAt(c.total - 1);
  EXPECT_TRUE(SameBits(last.x, c.last.x) && SameBits(last.y, c.last.y) && SameBits(last.z, c.last.z))
      << static_cast<double>(last.x) << ", " << static_cast<double>(last.y) << ", " << static_cast<double>(last.z);
  if (c.total > 1000) return;

  // Every point in the order of three nested loops, z fastest, each level
  // from the checked rule.
  std::int64_t p = 0;
  test::ForEachGridPoint(c.range, c.nx, c.ny, c.nz,
                         [&](std::int32_t kx, std::int32_t ky, std::int32_t kz, long double x, long double y,
                             long double z) {
                           const GridIndex at = grid.IndicesOf(p);
                           EXPECT_EQ(at.ix, kx - 1);
                           EXPECT_EQ(at.iy, ky - 1);
                           EXPECT_EQ(at.iz, kz - 1);
                           EXPECT_EQ(grid.IndexOf(at), p);
                           for (const Point3& q : {grid.PointAt(p), grid.CheckedPointAt(p)}) {
                             EXPECT_TRUE(SameBits(q.x, x) && SameBits(q.y, y) && SameBits(q.z, z)) << "point " << p;
                           }
                           ++p;
                         });
  EXPECT_EQ(p, c.total);
}

INSTANTIATE_TEST_SUITE_P(Ranges, GridOfRange, ::testing::ValuesIn(kGridCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

struct TooLargeCase {
  const char* name;
  CalcRange range;
};

TEST(Grid, GridsThirtyTwoBitsCannotWalkAreRefused) {
  const TooLargeCase cases[] = {
      {"more than 2^31 - 1 points", Range(0, 2000, 1, 0, 2000, 1, 0, 2000, 1)},
      {"an axis of 2^31 levels", Range(0, 2147483647, 1, 0, 0, 1, 0, 0, 1)},
      {"an axis of 10^10 levels", Range(0, 1, 1E-10L, 0, 0, 1, 0, 0, 1)},
      {"a quotient below -2^31", Range(0, 3E9L, -1, 0, 0, 1, 0, 0, 1)},
  };
  for (const TooLargeCase& c : cases) {
    const Grid grid(c.range);
    EXPECT_TRUE(grid.tooLarge) << c.name;
    EXPECT_EQ(MessageOf<InputError>([&] { grid.RefuseTooLarge(); }), StatusTextOf(kCheckGridTooLarge)) << c.name;
  }
}

TEST(Grid, TotalOfAGridBeyondSixtyFourBitsIsHeldAtTheLargest) {
  const Grid grid(Range(0, 2147483646, 1, 0, 2147483646, 1, 0, 2147483646, 1));
  EXPECT_EQ(grid.x.count, 2147483647);
  EXPECT_TRUE(grid.tooLarge);
  EXPECT_EQ(grid.total, std::numeric_limits<std::int64_t>::max());
}

TEST(Grid, ACountThatFaultsEndsTheGridWithTheFirstAxisError) {
  // x divides by zero before y is 0 / 0; y is 0 / 0 before z divides by zero.
  EXPECT_EQ(MessageOf<FloatingPointError>([] { Grid(Range(0, 1, 0, 1, 1, 0, 0, 0, 1)); }),
            "Floating point division by zero");
  EXPECT_EQ(MessageOf<FloatingPointError>([] { Grid(Range(0, 0, 1, 1, 1, 0, 0, 1, 0)); }),
            "Invalid floating point operation");
}

TEST(Grid, CheckedPointNamesTheFaultOfItsLevel) {
  // Level 2 of x is 1 * 1E4932 + 1E4932: it overflows, where plain
  // arithmetic gives infinity.
  Grid wide;
  wide.x = {1E4932L, 1E4932L, 2};
  wide.y = wide.z = {0, 1, 1};
  wide.total = 2;
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { (void)wide.CheckedPointAt(1); }), "Floating point overflow");
  EXPECT_EQ(wide.PointAt(1).x, std::numeric_limits<long double>::infinity());
}

TEST(Grid, WithoutLevelsKeepsTheAxesAndHasNoPoint) {
  const Grid grid = Grid::WithoutLevels(Range(-1, 1, 0.5L, 2, 3, 0.25L, 0, 0, -1));
  EXPECT_EQ(grid.total, 0);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(grid.Axis(a).count, 0) << a;
  EXPECT_EQ(grid.x.min, -1);
  EXPECT_EQ(grid.y.step, 0.25L);
  EXPECT_EQ(grid.z.step, -1);
  EXPECT_EQ(grid.Axis(1).CheckedLevel(3), 2.5L);
}

}  // namespace
}  // namespace zelmar
