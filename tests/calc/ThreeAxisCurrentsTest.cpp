// Three-axis systems over their grid: the checks name the set and the cage's
// axis, the coupling and the solve for the scales, the residual and the
// uniformity.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/CalcRange.h"
#include "calc/ThreeAxisCurrents.h"
#include "numeric/Errors.h"
#include "support/Coils.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

// A square pair of side a at +-half, 100 turns, with the resistive values
// the checks want.
CoilTable Pair(long double a, long double half, long double current = 1) {
  CoilTable t;
  test::AddCoil(t, a, a, 100, current, -half);
  test::AddCoil(t, a, a, 100, current, half);
  for (int i = 1; i <= 2; ++i) {
    t.D[i] = 0.001L;
    t.Roe[i] = 1.67E-8L;
  }
  return t;
}

ThreeAxisCoils NestedCage() {
  ThreeAxisCoils cage;
  cage.Of(SetAxis::X) = Pair(0.84L, 0.2287L);
  cage.Of(SetAxis::Y) = Pair(0.92L, 0.2505L);
  cage.Of(SetAxis::Z) = Pair(1, 0.27225L);
  return cage;
}

struct FrameCase {
  const char* name;
  SetAxis set;      // the only set of the cage
  CalcRange range;  // a grid through one of its frame's lines
  std::int32_t code;
  const char* text;
};

class ThreeAxisChecks : public ::testing::TestWithParam<FrameCase> {};

// A set's frame met by the grid is told by the cage's axis along which the
// grid meets it, and the set is named.
TEST_P(ThreeAxisChecks, NameTheSetAndTheCagesAxis) {
  const FrameCase& c = GetParam();
  ThreeAxisCoils cage;
  cage.Of(c.set) = Pair(0.5L, 0.25L);
  const ThreeAxisCheck check = CheckThreeAxisInput(cage, c.range);
  EXPECT_EQ(check.code, c.code);
  ASSERT_TRUE(check.set.has_value());
  EXPECT_EQ(*check.set, c.set);
  EXPECT_EQ(StatusTextOf(check), c.text);
}

// The x set's coils lie in the planes x = +-0.25, their sides along y at
// z = +-0.25 and along z at y = +-0.25; likewise round the other sets.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeAxisChecks,
    ::testing::Values(
        FrameCase{"x_set_along_y", SetAxis::X, test::Range(0.25L, 0.25L, 1, -0.25L, 0.25L, 0.25L, 0, 0, 1),
                  kCheckFrameY, "Набор катушек x: Расчетная сетка совпадает с рамкой по ординате y"},
        FrameCase{"x_set_along_z", SetAxis::X, test::Range(0.25L, 0.25L, 1, 0, 0, 1, -0.25L, 0.25L, 0.25L),
                  kCheckFrameZ, "Набор катушек x: Расчетная сетка совпадает с рамкой по аппликате z"},
        FrameCase{"y_set_along_z", SetAxis::Y, test::Range(0, 0, 1, -0.25L, 0.25L, 0.5L, 0.25L, 0.25L, 1),
                  kCheckFrameZ, "Набор катушек y: Расчетная сетка совпадает с рамкой по аппликате z"},
        FrameCase{"y_set_along_x", SetAxis::Y, test::Range(0.25L, 0.25L, 1, -0.25L, 0.25L, 0.5L, 0, 0, 1),
                  kCheckFrameX, "Набор катушек y: Расчетная сетка совпадает с рамкой по абсциссе x"},
        FrameCase{"z_set_along_x", SetAxis::Z, test::Range(0.25L, 0.25L, 1, 0, 0, 1, -0.25L, 0.25L, 0.5L),
                  kCheckFrameX, "Набор катушек z: Расчетная сетка совпадает с рамкой по абсциссе x"}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(ThreeAxisChecks, CoilValuesNameTheSetAndRangeChecksNone) {
  ThreeAxisCoils cage = NestedCage();
  cage.Of(SetAxis::Y).D[2] = 0;
  const CalcRange grid = test::Range(-0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L);
  EXPECT_EQ(StatusTextOf(CheckThreeAxisInput(cage, grid)), "Набор катушек y: Введите D > 0");
  CalcRange backwards = grid;
  backwards.Zmax = -0.2L;
  const ThreeAxisCheck check = CheckThreeAxisInput(cage, backwards);
  EXPECT_EQ(check.code, kCheckOrderZ);
  EXPECT_FALSE(check.set.has_value());
  EXPECT_EQ(StatusTextOf(check), "Введите Zmin < Zmax");
  EXPECT_EQ(CheckThreeAxisInput(NestedCage(), grid).code, kCheckPassed);
}

// Scales from a matrix whose solution is known exactly: C = [[2, 1, 0],
// [1, 3, 1], [0, 1, 4]] times 1e-4 and k = (1, -2, 0.5) give b = C k.
TEST(ThreeAxisCurrents, SolveScalesFindsTheExactSolution) {
  const Matrix3 c{{{2e-4L, 1e-4L, 0}, {1e-4L, 3e-4L, 1e-4L}, {0, 1e-4L, 4e-4L}}};
  const Vector3 k{1, -2, 0.5L};
  Vector3 b{};
  for (int r = 0; r < 3; ++r) b[r] = (c[r][0] * k[0] + c[r][1] * k[1]) + c[r][2] * k[2];
  const Vector3 solved = SolveScales(c, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(solved[i]), static_cast<double>(k[i]), 1e-17);
  // A permuted matrix needs the pivoting: the first pivot is 0.
  const Matrix3 p{{{0, 1e-4L, 4e-4L}, {2e-4L, 1e-4L, 0}, {1e-4L, 3e-4L, 1e-4L}}};
  const Vector3 pb{b[2], b[0], b[1]};
  const Vector3 ps = SolveScales(p, pb);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(ps[i]), static_cast<double>(k[i]), 1e-17);
}

TEST(ThreeAxisCurrents, SingularCouplingIsRefused) {
  const Matrix3 zeroColumn{{{1e-4L, 0, 0}, {0, 0, 0}, {0, 0, 1e-4L}}};
  const Matrix3 rankTwo{{{1e-4L, 2e-4L, 3e-4L}, {2e-4L, 4e-4L, 6e-4L}, {0, 1e-4L, 1e-4L}}};
  const Matrix3 none{};
  for (const Matrix3& c : {zeroColumn, rankTwo, none}) {
    EXPECT_THROW(SolveScales(c, Vector3{1e-5L, 0, 0}), InputError);
  }
  // A coil set with no coils gives a zero column.
  ThreeAxisCoils cage = NestedCage();
  cage.Of(SetAxis::Y) = CoilTable{};
  EXPECT_THROW(SolveScales(CouplingMatrix(cage), Vector3{0, 1e-5L, 0}), InputError);
}

// The nested cage is symmetric: each set's centre field lies along its axis
// exactly, and a target is met at the centre to rounding.
TEST(ThreeAxisCurrents, NestedCageCouplingIsDiagonalAndMeetsItsTarget) {
  const ThreeAxisCoils cage = NestedCage();
  const Matrix3 c = CouplingMatrix(cage);
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      if (r != s) {
        EXPECT_EQ(c[r][s], 0) << r << ", " << s;
      }
    }
    EXPECT_GT(c[r][r], 0);
  }
  const Vector3 target{2.1e-5L, -4e-6L, -4.3e-5L};
  const Vector3 k = SolveScales(c, target);
  const Triple<long double> b = ThreeAxisField(WithScales(cage, k), 0, 0, 0);
  EXPECT_NEAR(static_cast<double>(b.x / target[0]), 1, 1e-17);
  EXPECT_NEAR(static_cast<double>(b.y / target[1]), 1, 1e-17);
  EXPECT_NEAR(static_cast<double>(b.z / target[2]), 1, 1e-17);
}

// Cancelling an ambient field leaves nothing at the centre and grows away
// from it; the uniformity of the total lies between those of its sets.
TEST(ThreeAxisCurrents, ResidualAndUniformityOverTheGrid) {
  const ThreeAxisCoils cage = NestedCage();
  const Vector3 earth{1.8e-5L, 2e-6L, -4.4e-5L};
  const Vector3 k = SolveScales(CouplingMatrix(cage), Vector3{-earth[0], -earth[1], -earth[2]});
  const ThreeAxisCoils cancelling = WithScales(cage, k);
  const CalcRange grid = test::Range(-0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L);
  const Residual r = ResidualOverGrid(cancelling, grid, earth);
  EXPECT_EQ(r.points, 125);
  EXPECT_LT(Length(r.centre), 1e-22L);
  EXPECT_GT(r.largest, r.mean);
  EXPECT_LT(r.largest, 0.02L * Length(earth));
  // The largest residual lies at a corner of the grid.
  EXPECT_EQ(std::fabs(r.at.x), 0.1L);
  EXPECT_EQ(std::fabs(r.at.z), 0.1L);

  long double lowest = 1e30L, highest = 0;
  for (const SetAxis axis : kSetAxes) {
    const Uniformity3 u = UniformityOverGrid(SetAlone(cage, axis), grid);
    lowest = std::min(lowest, u.worst);
    highest = std::max(highest, u.worst);
  }
  const Uniformity3 total = UniformityOverGrid(cage, grid);
  EXPECT_GT(total.worst, lowest);
  EXPECT_LT(total.worst, highest);
  // A set without current has no field to be uniform.
  EXPECT_TRUE(std::isnan(UniformityOverGrid(WithScales(cage, Vector3{0, 0, 0}), grid).worst));
}

}  // namespace
}  // namespace zelmar
