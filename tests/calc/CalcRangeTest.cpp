// The range and its checks: the level counts and levels of the guarded
// arithmetic, the checks of the input data and their texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "support/Checks.h"

namespace zelmar {
namespace {

using test::MessageOf;

struct CountCase {
  long double min, max, step;
  std::int32_t count;
};

// The quotient is cut toward zero, not rounded down: 0..0.05 by -0.1 gives -0.5, so 0 + 1 = 1. A
// range running against its step gives a count below one: 1..0 by 0.25 is -4 + 1 = -3. At
// 2147483647 the added one wraps to the lowest 32-bit value, and 4294967296 is 2^32, whose low 32
// bits are 0, so the count is 1.
TEST(LevelCount, TruncatesTheQuotientAndAddsOne) {
  const CountCase cases[] = {
      {0, 1, 0.1L, 11},    {0, 0.9L, 0.1L, 10},  {0, 0.05L, 0.1L, 1},   {0, 1, -0.1L, -9},
      {0, 0.05L, -0.1L, 1}, {2, 2, 0.1L, 1},     {-1, 1, 0.5L, 5},      {1, 0, 0.25L, -3},
      // The low 32 bits of the quotient, plus one, wrapping.
      {0, 2147483646, 1, 2147483647}, {0, 2147483647, 1, -2147483647 - 1}, {0, 4294967296.0L, 1, 1},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(LevelCount(c.min, c.max, c.step), c.count)
        << static_cast<double>(c.min) << ".." << static_cast<double>(c.max) << " by " << static_cast<double>(c.step);
  }
}

TEST(LevelCount, FaultsRaiseTheirMessages) {
  EXPECT_EQ(MessageOf<FloatingPointError>([] { LevelCount(0, 1, 0); }), "Floating point division by zero");
  // Here the quotient is 0 / 0, which has its own message, unlike 1 / 0 above.
  EXPECT_EQ(MessageOf<FloatingPointError>([] { LevelCount(1, 1, 0); }), "Invalid floating point operation");
  EXPECT_EQ(MessageOf<FloatingPointError>([] { LevelCount(0, 1, 1E-30L); }), "Invalid floating point operation");  // beyond 64 bits
  // The difference, 2E4932, already exceeds the 80-bit long double range; in the next line it is
  // the quotient, 1E5000, that does.
  EXPECT_EQ(MessageOf<FloatingPointError>([] { LevelCount(-1E4932L, 1E4932L, 1); }), "Floating point overflow");
  EXPECT_EQ(MessageOf<FloatingPointError>([] { LevelCount(0, 1E4000L, 1E-1000L); }), "Floating point overflow");
}

// Exact equality matters because the frame check in CheckInputData compares levels with coil
// positions exactly.
TEST(LevelAt, LevelsAreRecomputedFromTheIndex) {
  // (k - 1) * 0.1 + 0: level 4 is the value read from 0.3, level 10 is not
  // the value read from 0.9.
  EXPECT_EQ(LevelAt(4, 0, 0.1L), 0.3L);
  EXPECT_NE(LevelAt(10, 0, 0.1L), 0.9L);
  EXPECT_EQ(LevelAt(1, -0.5L, 0.1L), -0.5L);
  EXPECT_EQ(LevelAt(2147483647, 0, 1), 2147483646.0L);
}

// The defaults pass the checks on kUnitCube, so a case names only the values it is about. dz =
// 0.35 lies between the levels 0.3 and 0.4, which keeps the coil off the grid planes.
struct Coil {
  long double dz = 0.35L, a = 0.2L, b = 0.1L, N = 100, I = 1, D = 0.001L, Roe = 1.67E-8L;
};

struct Range {
  long double xmin, xmax, xstep, ymin, ymax, ystep, zmin, zmax, zstep;
};

struct CheckCase {
  const char* name;
  std::vector<Coil> coils;
  Range range;
  std::int32_t code;
};

constexpr Range kUnitCube{0, 1, 0.1L, 0, 1, 0.1L, 0, 1, 0.1L};

class CheckInputDataTest : public ::testing::TestWithParam<CheckCase> {};

// Several checks may fail at once, but one code comes back. The cases fix which one wins: a higher
// coil over a lower one, steps over coil values, order over steps, and a too large grid over a
// frame coincidence.
TEST_P(CheckInputDataTest, LastFailingCheckDecides) {
  const CheckCase& c = GetParam();
  CoilTable t;
  t.n = static_cast<std::int32_t>(c.coils.size());
  // The table counts coils from 1, the vector from 0.
  for (int i = 1; i <= t.n; ++i) {
    const Coil& k = c.coils[i - 1];
    t.dz[i] = k.dz;
    t.a[i] = k.a;
    t.b[i] = k.b;
    t.N[i] = k.N;
    t.I[i] = k.I;
    t.D[i] = k.D;
    t.Roe[i] = k.Roe;
  }
  const Range& r = c.range;
  // CalcRange takes the three minima, then the maxima, then the steps, while Range lists minimum,
  // maximum and step per axis.
  const CalcRange range{r.xmin, r.ymin, r.zmin, r.xmax, r.ymax, r.zmax, r.xstep, r.ystep, r.zstep};
  EXPECT_EQ(CheckInputData(t, range), c.code);
}

Coil WithDz(long double dz) {
  Coil c;
  c.dz = dz;
  return c;
}
Coil Sides(long double dz, long double a, long double b) {
  Coil c;
  c.dz = dz;
  c.a = a;
  c.b = b;
  return c;
}

// A frame code needs dz on a z level together with a/2 on an x level or b/2 on a y level. For
// Sides(0.3, 0.2, 0.3) in the unit cube, dz is z level 4 and a/2 = 0.1 is x level 2, while b/2 =
// 0.15 falls between y levels, so x is reported. TooManyPoints has 2001 levels per axis, and
// 2001^3 = 8012006001 is above 2147483647. In LongAxisWithoutPointsPasses the y count is -1 + 1 =
// 0, so the grid has no points.
const CheckCase kCheckCases[] = {
    {"Passes", {WithDz(0.35L)}, kUnitCube, kCheckPassed},
    {"DNotPositive", {Coil{.D = 0}}, kUnitCube, kCheckD},
    {"RoeOverridesNWithinACoil", {Coil{.N = 0, .Roe = -1}}, kUnitCube, kCheckRoe},
    {"HighestCoilDecides", {Coil{.a = -1}, Coil{.D = 0}}, kUnitCube, kCheckD},
    {"StepOverridesCoils", {Coil{.D = 0}}, {0, 1, 0, 0, 1, 0.1L, 0, 1, 0.1L}, kCheckStepX},
    {"LaterStepWins", {Coil{}}, {0, 1, 0, 0, 1, 0, 0, 1, 0.1L}, kCheckStepY},
    {"OrderOverridesSteps", {Coil{}}, {1, 0, 0.1L, 0, 1, 0.1L, 0, 1, 0}, kCheckOrderX},
    {"LaterOrderWins", {Coil{}}, {1, 0, 0.1L, 0, 1, 0.1L, 1, 0, 0.1L}, kCheckOrderZ},
    {"EqualMinAndMaxPass", {WithDz(0.35L)}, {0.5L, 0.5L, 0.1L, 0, 0, 0.1L, 0, 0, 0.1L}, kCheckPassed},
    // 3 * 0.1 is the value read from 0.3; 9 * 0.1 is not the value read from 0.9.
    {"CoilInGridPlaneOnXLevel", {Sides(0.3L, 0.2L, 0.3L)}, kUnitCube, kCheckFrameX},
    {"CoilBetweenGridPlanes", {Sides(0.9L, 0.2L, 0.3L)}, kUnitCube, kCheckPassed},
    {"NoXLevelAtTenthOffZero", {Sides(0, 0.2L, 0.2L)}, {-0.5L, 0.5L, 0.1L, 0, 0, 0.1L, 0, 0, 0.1L}, kCheckPassed},
    {"YCoincidenceOnly", {Sides(0.3L, 0.3L, 0.2L)}, kUnitCube, kCheckFrameY},
    {"XWinsOverYInOnePlane", {Sides(0, 1, 1)}, {-0.5L, 0.5L, 0.5L, -0.5L, 0.5L, 0.5L, 0, 0, 0.1L}, kCheckFrameX},
    {"LaterCoilWithYOnlyGives14", {Sides(0.3L, 0.2L, 0.3L), Sides(0.3L, 0.3L, 0.2L)}, kUnitCube, kCheckFrameY},
    {"FrameOverridesCoilChecks", {Coil{.dz = 0, .a = 0}}, kUnitCube, kCheckFrameX},
    {"NegativeStepLeavesNoLevel", {Sides(0.3L, 0.2L, 0.2L)}, {0, 1, 0.1L, 0, 1, 0.1L, 0, 1, -0.1L}, kCheckPassed},
    {"NoCoincidenceCheckWithZeroStep", {Sides(0.3L, 0.2L, 0.2L)}, {0, 1, 0.1L, 0, 1, 0, 0, 1, 0.1L}, kCheckStepY},
    {"TooManyLevelsOnOneAxis", {WithDz(0.35L)}, {0, 1, 1E-10L, 0, 0, 1, 0, 0, 1}, kCheckGridTooLarge},
    {"TooManyPoints", {WithDz(0.35L)}, {0, 2000, 1, 0, 2000, 1, 0, 2000, 1}, kCheckGridTooLarge},
    {"TooLargeOverridesFrame", {Sides(0, 0.2L, 0.3L)}, {0, 1, 0.1L, 0, 1, 1E-10L, 0, 0, 1}, kCheckGridTooLarge},
    {"LongAxisWithoutPointsPasses", {WithDz(0)}, {0, 2147483646, 1, 0, 1, -1, 0, 0, 1}, kCheckPassed},
    // 2^31 - 1 levels along x are searched, not walked: level 2 is a/2.
    {"LongAxisFrameFoundQuickly", {Sides(0, 2, 0.3L)}, {0, 2147483646, 1, 0, 0, 1, 0, 0, 1}, kCheckFrameX},
};

// GoogleTest builds the test names from these, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CheckInputDataTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exceptions from LevelCount pass through CheckInputData instead of becoming a code. A step of
// 1E-30 gives a quotient of 1E30, beyond 64 bits, and throws; the 1E-10 of TooManyLevelsOnOneAxis
// gives 1E10, which fits, and ends as kCheckGridTooLarge.
TEST(CheckInputData, LevelCountFaultEndsTheChecks) {
  CoilTable t;
  t.n = 1;
  t.a[1] = t.b[1] = t.N[1] = t.D[1] = t.Roe[1] = 1;
  const CalcRange overflow{-1E4932L, 0, 0, 1E4932L, 1, 1, 1, 1, 1};
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { CheckInputData(t, overflow); }), "Floating point overflow");
  const CalcRange beyond64{0, 0, 0, 1, 1, 1, 1E-30L, 1, 1};
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { CheckInputData(t, beyond64); }), "Invalid floating point operation");
}

TEST(StatusTextOf, EveryCodeHasItsText) {
  EXPECT_STREQ(StatusTextOf(kCheckD), "Введите D > 0");
  EXPECT_STREQ(StatusTextOf(kCheckStepZ), "Введите StepZ <> 0");
  EXPECT_STREQ(StatusTextOf(kCheckOrderY), "Введите Ymin < Ymax");
  EXPECT_STREQ(StatusTextOf(kCheckFrameX), "Расчетная сетка совпадает с рамкой по абсциссе x");
  EXPECT_STREQ(StatusTextOf(kCheckFrameY), "Расчетная сетка совпадает с рамкой по ординате y");
  EXPECT_STREQ(StatusTextOf(kCheckGridTooLarge), "Расчетная сетка слишком велика (более 2147483647 уровней или точек)");
  // The loop relies on the codes being consecutive. A new code inside the bounds without a text
  // fails here; one added after kCheckGridTooLarge is covered only once the upper bound moves.
  for (std::int32_t code = kCheckD; code <= kCheckGridTooLarge; ++code) EXPECT_STRNE(StatusTextOf(code), "") << code;
}

}  // namespace
}  // namespace zelmar
