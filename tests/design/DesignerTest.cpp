// The coil-system designer against independent references: the flat-centre
// designs and field values that tests/design/flat_reference.py computes with
// mpmath at 40 digits (stored in flat_reference.txt beside it), and the
// published square-coil designs.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

#include "calc/CoilCircuit.h"
#include "design/Designer.h"
#include "design/OnAxis.h"
#include "model/SystemField.h"

namespace zelmar::design {
namespace {

// Reads the key and value pairs once, on first use. Values are taken as words and converted with
// strtold to keep the full long double precision. If the file cannot be opened the map is empty,
// and Ref then reports each key it is asked for.
const std::map<std::string, long double>& Reference() {
  static const std::map<std::string, long double> values = [] {
    std::map<std::string, long double> m;
    std::ifstream in(std::string(ZELMAR_TEST_DATA_DIR) + "/design/flat_reference.txt");
    std::string key, value;
    while (in >> key >> value) m[key] = std::strtold(value.c_str(), nullptr);
    return m;
  }();
  return values;
}

// A missing key records a failure and yields 0 so that the caller can go on. ADD_FAILURE is used
// because the ASSERT macros return without a value and do not compile in a function that returns
// one.
long double Ref(const std::string& key) {
  const auto& m = Reference();
  const auto it = m.find(key);
  if (it == m.end()) ADD_FAILURE() << "no reference value " << key;
  return it == m.end() ? 0 : it->second;
}

// Coils of side 1, so positions and spacings read directly as fractions of the side a.
Problem Square(int n, Freedom freedom, Goal goal = Goal::FlatCentre) {
  return EqualCoils(n, 1, 1, goal, freedom);
}

// h is the half side: the cube runs from -h to h on each axis.
Region Cube(long double h) {
  Region r;
  r.hx = r.hy = r.hz = h;
  return r;
}

// The tolerance is relative to the expected value, so an expected 0 demands an exact 0. The
// comparison is made in long double; the values are narrowed to double just for the message.
void ExpectRelative(long double actual, long double expected, long double tolerance, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

// The loop is passed by its half sides, 0.15 and 0.1 for the 0.3 x 0.2 loop of the key, and order
// 8 gives nine coefficients, c0 to c8.
TEST(AxialSeries, TaylorCoefficientsOfARectangularLoop) {
  const std::vector<long double> c = AxialSeries(0.15L, 0.1L, 0.07L, 8);
  for (int k = 0; k <= 8; ++k) {
    std::string key = "series_0.3x0.2_at_0.07.c";
    key += std::to_string(k);
    ExpectRelative(c[k], Ref(key), 1e-16L, key);
  }
}

// Ties the series used by the designer to the field sum used by the rest of the program. The coil
// stays at z = 0 with K = 1, which leaves the constant factor 4 between the two; h is taken in the
// coil's plane, above it and below it.
TEST(AxialSeries, ZerothCoefficientIsTheFieldOfTheKernelOnTheAxis) {
  CoilTable t;
  t.n = 1;
  t.a[1] = 0.3L;
  t.b[1] = 0.2L;
  t.N[1] = 12.5663704L / 1.25663704E-6L;  // K = 1
  t.I[1] = 1;
  for (long double h : {0.0L, 0.07L, -0.4L}) {
    ExpectRelative(SumBz(t, 0, 0, h), 4 * AxialSeries(0.15L, 0.1L, h, 0)[0], 1e-17L, "h");
  }
}

// Positions (upper half, inner to outer) and ampere-turn ratios of the
// flat-centre designs, against the mpmath solutions.
struct FlatCase {
  const char* name;
  int n;
  long double a, b;
  Freedom freedom;
  // Ampere-turn ratios given from outside, one per coil from bottom to top. Empty leaves them to
  // the designer.
  std::vector<long double> fixedRatios;
  std::vector<const char*> positions;  // reference keys of the upper coils, inner first
  const char* innerOverOuter;          // reference key or nullptr
  const char* centreOverOuter;
  // The derivative orders that must vanish at the centre. Mirror symmetry removes the odd ones,
  // and each free quantity removes one even order more: five coils with two positions and two
  // ratios free reach 2, 4, 6 and 8, while five equal coils with two positions reach 2 and 4.
  std::vector<int> orders;
};

TEST(FlatCentre, SolvesTheDerivativeEquationsToFullPrecision) {
  const FlatCase cases[] = {
      {"square pair", 2, 1, 1, Freedom::Positions, {}, {"helmholtz_square.d1"}, nullptr, nullptr, {2}},
      {"1 x 0.5 pair", 2, 1, 0.5L, Freedom::Positions, {}, {"helmholtz_rect_1x0.5.d1"}, nullptr, nullptr, {2}},
      {"three", 3, 1, 1, Freedom::PositionsAndCurrents, {}, {"three.d1"}, nullptr, "three.centre_over_outer", {2, 4}},
      {"four", 4, 1, 1, Freedom::PositionsAndCurrents, {}, {"four.d1", "four.d2"}, "four.inner_over_outer", nullptr,
       {2, 4, 6}},
      {"four 26:11", 4, 1, 1, Freedom::Positions, {26, 11, 11, 26}, {"four_26_11.d1", "four_26_11.d2"}, nullptr,
       nullptr, {2, 4}},
      {"five equal", 5, 1, 1, Freedom::Positions, {}, {"five_equal.d1", "five_equal.d2"}, nullptr, nullptr, {2, 4}},
      {"five", 5, 1, 1, Freedom::PositionsAndCurrents, {}, {"five.d1", "five.d2"}, "five.inner_over_outer",
       "five.centre_over_outer", {2, 4, 6, 8}},
  };
  for (const FlatCase& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p = EqualCoils(c.n, c.a, c.b, Goal::FlatCentre, c.freedom);
    p.fixedRatios = c.fixedRatios;
    const Design d = DesignSystem(p);
    EXPECT_EQ(d.flatOrders, c.orders);
    // Coils are numbered from 1, bottom to top, and the keys cover the upper half without a centre
    // coil. For five coils and two positions this is 5 - 2 + 1 = 4, so coil 3, at the centre, is
    // skipped.
    const int upperFirst = c.n - static_cast<int>(c.positions.size()) + 1;
    for (std::size_t k = 0; k < c.positions.size(); ++k) {
      const long double expected = Ref(c.positions[k]);
      // Coil values pass through their 15-digit texts.
      ExpectRelative(d.coils.dz[upperFirst + k], expected, 5e-15L, c.positions[k]);
      // The mirror partner of the coil above. For four coils upperFirst is 3, so k = 0 pairs coil
      // 3 with coil 2, and k = 1 pairs coil 4 with coil 1.
      ExpectRelative(d.coils.dz[c.n + 1 - upperFirst - k], -expected, 5e-15L, c.positions[k]);
    }
    // The ratios count from 0 while the coils count from 1, so coil n is at n - 1. In the same way
    // n / 2 below is the centre coil of an odd system: index 2, coil 3, for five coils.
    const long double outer = d.ratios[c.n - 1];
    const long double inner = d.ratios[upperFirst - 1];
    if (c.innerOverOuter) ExpectRelative(inner / outer, Ref(c.innerOverOuter), 1e-15L, c.innerOverOuter);
    if (c.centreOverOuter) ExpectRelative(d.ratios[c.n / 2] / outer, Ref(c.centreOverOuter), 1e-15L, c.centreOverOuter);
  }
}

TEST(FlatCentre, ReproducesThePublishedSquareDesigns) {
  // Square Helmholtz pair: spacing 0.5445 a.
  const Design pair = DesignSystem(Square(2, Freedom::Positions));
  // The published figures have four decimals, so the tolerance is half a unit of the last one. The
  // figure is the full spacing, not the distance from the centre.
  EXPECT_NEAR(static_cast<double>(pair.coils.dz[2] - pair.coils.dz[1]), 0.5445, 0.00005);
  // Four square coils: +-0.1281 a and +-0.5055 a, outer/inner ampere-turns
  // near 26/11.
  const Design four = DesignSystem(Square(4, Freedom::PositionsAndCurrents));
  EXPECT_NEAR(static_cast<double>(four.coils.dz[3]), 0.1281, 0.00005);
  EXPECT_NEAR(static_cast<double>(four.coils.dz[4]), 0.5055, 0.00005);
  // The outer coil over the inner one, the inverse of the ratio the reference file stores. 26 / 11
  // is about 2.364 and is itself a whole-number approximation, hence the wider tolerance.
  EXPECT_NEAR(static_cast<double>(four.ratios[3] / four.ratios[2]), 26.0 / 11.0, 0.005);
}

// With symmetric off the mirrored positions are not imposed, so both coils are checked against the
// reference, each with its own sign.
TEST(FlatCentre, GeneralFormOfMirroredCoilsGivesTheSymmetricSolution) {
  Problem p = Square(2, Freedom::Positions);
  p.symmetric = false;
  const Design d = DesignSystem(p);
  ExpectRelative(d.coils.dz[2], Ref("helmholtz_square.d1"), 5e-15L, "upper");
  ExpectRelative(d.coils.dz[1], -Ref("helmholtz_square.d1"), 5e-15L, "lower");
}

TEST(FlatCentre, RoundedTurnsKeepTheRatioAndReportItsError) {
  Problem p = Square(4, Freedom::PositionsAndCurrents);
  // The turns of the outer coils, the largest of the system. The inner coils need about 0.423 of
  // them, and 26 * 0.423 rounds to 11.
  p.turns = 26;
  p.current = 2;
  p.roundTurns = true;
  const Design d = DesignSystem(p);
  const long double ratio = Ref("four.inner_over_outer");
  EXPECT_EQ(d.coils.N[1], 26);
  EXPECT_EQ(d.coils.N[2], 11);
  EXPECT_EQ(d.coils.N[3], 11);
  EXPECT_EQ(d.coils.N[4], 26);
  // With rounded turns the ratio is carried by the turns alone, so one current flows through the
  // four coils.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(d.coils.I[i], 2);
  // The error is that of the whole-number ratio 11 / 26 against the exact one, relative to the
  // exact one.
  ExpectRelative(d.ratioError, std::fabs(11.0L / 26 - ratio) / ratio, 1e-12L, "ratio error");

  // Without rounding the turns stay at 26 in the inner coils too, and their current is reduced
  // instead: 2 * 0.423, about 0.85.
  p.roundTurns = false;
  const Design free = DesignSystem(p);
  EXPECT_EQ(free.coils.N[2], 26);
  ExpectRelative(free.coils.I[2], 2 * ratio, 1e-14L, "current of an inner coil");
  EXPECT_EQ(free.coils.I[1], 2);
}

// Here the region and tolerance serve to judge the design and do not shape it: the coils are still
// those of the flat centre, so the mpmath field values apply. The field is then summed again at
// single points, apart from the designer's own figures.
TEST(FlatCentre, FiguresOfTheFourCoilDesignMatchTheIndependentField) {
  Problem p = Square(4, Freedom::PositionsAndCurrents);
  p.region = Cube(0.2L);
  p.tolerance = 0.001L;
  const Design d = DesignSystem(p);
  // The mpmath design has the outer coils at 1 ampere-turn, like this one.
  ExpectRelative(d.figures.B0, Ref("four.B0"), 1e-13L, "B0");
  // The worst deviation over the cube lies at its corners.
  ExpectRelative(d.figures.worst, Ref("four.deviation.corner"), 1e-9L, "worst deviation");
  EXPECT_TRUE(d.meetsTolerance);  // a flat centre is not held to the tolerance
  EXPECT_EQ(d.figures.gridPoints, 21 * 21 * 21);
  // A share below 1 means that part of the cube lies outside the tolerance, here less than half of
  // it.
  EXPECT_GT(d.figures.share, 0.5L);
  EXPECT_LT(d.figures.share, 1);
  // The range is the cube with 21 levels per axis.
  EXPECT_EQ(d.range.Xmin, -0.2L);
  EXPECT_EQ(d.range.Zmax, 0.2L);
  // The cube is 0.4 wide and 21 levels make 20 steps, so the step is 0.02.
  EXPECT_EQ(d.range.StepY, 0.02L);
  struct PointCase {
    const char* key;
    long double x, y, z;
  } points[] = {{"face_x", 0.2L, 0, 0}, {"face_z", 0, 0, 0.2L}, {"edge", 0.2L, 0, 0.2L}, {"inside", 0.1L, 0.05L, -0.15L}};
  for (const PointCase& q : points) {
    // The deviation is the length of the vector difference from the centre field, which points
    // along z: the full Bx and By count, and Bz less B0. Dividing by B0 makes it relative.
    const long double bx = SumBx(d.coils, q.x, q.y, q.z), by = SumBy(d.coils, q.x, q.y, q.z);
    const long double dz = SumBz(d.coils, q.x, q.y, q.z) - d.figures.B0;
    const long double dev = std::sqrt(bx * bx + by * by + dz * dz) / d.figures.B0;
    ExpectRelative(dev, Ref(std::string("four.deviation.") + q.key), 1e-9L, q.key);
  }
}

TEST(UniformRegion, OptimisedFourCoilSystemBeatsTheFlatCentreOnTheCube) {
  Problem p = Square(4, Freedom::PositionsAndCurrents, Goal::UniformRegion);
  p.region = Cube(0.2L);
  p.tolerance = 0.001L;
  const Design d = DesignSystem(p);
  EXPECT_TRUE(d.meetsTolerance);
  EXPECT_LT(d.figures.worst, 0.001L);
  EXPECT_EQ(d.figures.share, 1);
  // About three times better than the flat-centre design on the same cube.
  EXPECT_GT(Ref("four.deviation.corner") / d.figures.worst, 2.8L);
  // Shows that a numerical search ran, not just the flat-centre solution.
  EXPECT_GT(d.evaluations, 0);
  // Symmetric about z = 0.
  EXPECT_EQ(d.coils.dz[1], -d.coils.dz[4]);
  // Compared exactly: the lower half must mirror the upper one to the last bit.
  EXPECT_EQ(d.coils.dz[2], -d.coils.dz[3]);
}

TEST(UniformRegion, KeepsTheGapAndLengthConstraints) {
  // Each case leaves room for a solution: four coils with gaps of 0.25 need 0.75 of the 0.9
  // allowed, and three with gaps of 0.2 need 0.4 of 0.7. The last case has no mirror symmetry, so
  // its coils may move independently.
  struct Case {
    int n;
    bool symmetric;
    long double gap, length;
  } cases[] = {{4, true, 0.25L, 0.9L}, {3, true, 0.45L, 2}, {3, false, 0.2L, 0.7L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Problem p = Square(c.n, Freedom::Positions, Goal::UniformRegion);
    p.symmetric = c.symmetric;
    p.minGap = c.gap;
    p.maxLength = c.length;
    p.region = Cube(0.1L);
    const Design d = DesignSystem(p);
    // The factor 1e-12 allows for rounding in the positions when a constraint is met exactly at
    // its limit.
    for (int i = 2; i <= c.n; ++i) EXPECT_GE(d.coils.dz[i] - d.coils.dz[i - 1], c.gap * (1 - 1e-12L));
    EXPECT_LE(d.coils.dz[c.n] - d.coils.dz[1], c.length * (1 + 1e-12L));
  }
}

// A tolerance that cannot be met is not an error: the best design is returned with meetsTolerance
// false.
TEST(UniformRegion, SphereRegionAndAToleranceNotReached) {
  Problem p = Square(2, Freedom::Positions, Goal::UniformRegion);
  Region sphere;
  sphere.shape = Region::Shape::Sphere;
  sphere.r = 0.2L;
  p.region = sphere;
  p.tolerance = 0.0001L;
  const Design d = DesignSystem(p);
  EXPECT_FALSE(d.meetsTolerance);
  EXPECT_GT(d.figures.worst, 0.0001L);
  EXPECT_LT(d.figures.gridPoints, 21 * 21 * 21);  // only the points inside the sphere
}

TEST(LargestRegion, FourCoilCubeWithinATenthOfAPercent) {
  Problem p = Square(4, Freedom::PositionsAndCurrents, Goal::LargestRegion);
  // For this goal the region gives the shape and a starting size, and the result reports the
  // factor it was scaled by.
  p.region = Cube(0.2L);
  p.tolerance = 0.001L;
  const Design d = DesignSystem(p);
  // The starting cube of half side 0.2 can already be held within 0.001, as the uniform-region
  // test above shows, so the largest one cannot be smaller.
  EXPECT_GE(d.scale, 1);
  EXPECT_NEAR(static_cast<double>(d.region.hx), static_cast<double>(0.2L * d.scale), 1e-15);
  EXPECT_LE(d.figures.worst, 0.001L * (1 + 1e-12L));
  // The flat-centre design's own largest cube is smaller.
  const Design flat = DesignSystem(Square(4, Freedom::PositionsAndCurrents));
  // LargestScale leaves the coils as they are and scales only the region, so both factors refer to
  // the same starting cube and can be compared.
  EXPECT_LT(LargestScale(flat.coils, Cube(0.2L), 0.001L), d.scale);
}

TEST(Designer, RefusesBadInputWithAMessage) {
  // Each case changes a valid pair of unit coils, or replaces it. A gap of 0.5 cannot fit in a
  // length of 0.4; a cube of half side 0.5 reaches the wires of a coil of side 1; and a length of
  // 0.3 is shorter than the 0.5445 that the flat pair needs.
  struct Case {
    const char* what;
    std::function<void(Problem&)> change;
    const char* message;
  } cases[] = {
      {"no coils", [](Problem& p) { p = Square(0, Freedom::Positions); }, "от 1 до 100"},
      {"too many coils", [](Problem& p) { p = Square(101, Freedom::Positions); }, "от 1 до 100"},
      {"gap and length", [](Problem& p) { p.minGap = 0.5L; p.maxLength = 0.4L; }, "Противоречивые ограничения"},
      {"region on a wire", [](Problem& p) { p.region = Cube(0.5L); }, "достигает провода"},
      {"negative region", [](Problem& p) { p.region = Cube(-0.1L); }, "Размеры области"},
      {"size without tolerance", [](Problem& p) { p.goal = Goal::LargestRegion; }, "нужен допуск"},
      {"zero tolerance", [](Problem& p) { p.tolerance = 0; }, "Допуск"},
      {"zero side", [](Problem& p) { p.a[0] = 0; }, "больше нуля"},
      {"unsymmetric sides", [](Problem& p) { p.a[0] = 2; }, "Симметричная"},
      {"zero current", [](Problem& p) { p.current = 0; }, "Ток"},
      {"no flat centre", [](Problem& p) { p = Square(3, Freedom::Positions); }, "Не найдено решение"},
      {"flat centre too long", [](Problem& p) { p.maxLength = 0.3L; }, "длиннее"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Problem p = Square(2, Freedom::Positions);
    c.change(p);
    try {
      DesignSystem(p);
      ADD_FAILURE() << "no error";
    } catch (const DesignError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The flag is set before the start, so there is no design yet to hand back and the call must
// throw. A cancel during the search returns a design instead, as tested further down.
TEST(Designer, CancelStopsTheSearch) {
  std::atomic<bool> cancel{true};
  Control control;
  control.cancel = &cancel;
  Problem p = Square(4, Freedom::PositionsAndCurrents, Goal::UniformRegion);
  EXPECT_THROW(DesignSystem(p, control), DesignCancelled);
}

}  // namespace
}  // namespace zelmar::design

// --- Region designs against the independent search, and the designer's
// guarantees: never worse than a design it knows, more coils never worse,
// a time limit that returns the best design so far.

namespace zelmar::design {
namespace {

const std::map<std::string, long double>& RegionReference() {
  static const std::map<std::string, long double> values = [] {
    std::map<std::string, long double> m;
    std::ifstream in(std::string(ZELMAR_TEST_DATA_DIR) + "/design/region_reference.txt");
    std::string key, value;
    while (in >> key >> value) m[key] = std::strtold(value.c_str(), nullptr);
    return m;
  }();
  return values;
}

long double RegionRef(const std::string& key) {
  const auto& m = RegionReference();
  const auto it = m.find(key);
  if (it == m.end()) ADD_FAILURE() << "no reference value " << key;
  return it == m.end() ? 0 : it->second;
}

// A design whose search runs to its end however slow the build (a
// sanitizer's) or the machine: the tests below check what it finds.
Design Untimed(const Problem& p) {
  Control control;
  // About eleven days, still far inside what the clock can hold, so the limit does not decide the
  // result.
  control.maxSeconds = 1e6;
  return DesignSystem(p, control);
}

// The symmetric four-coil problem for a cube of half side r. The tolerance is a fraction: 0.05 is
// 5 %.
Problem FourCoilCube(long double r) {
  Problem p = EqualCoils(4, 1, 1, Goal::UniformRegion, Freedom::PositionsAndCurrents);
  p.symmetric = true;
  Region cube;
  cube.hx = cube.hy = cube.hz = r;
  p.region = cube;
  p.tolerance = 0.05L;
  return p;
}

TEST(RegionDesigns, FourCoilCubesMatchTheIndependentGlobalSearchAndGrowWithTheCube) {
  // scipy's differential evolution and dual annealing with a minimax
  // polish, float64 Biot-Savart of the segments, the worst over a dense
  // sampling of the cube's boundary (region_reference.py).
  const char* sides[] = {"0.10", "0.15", "0.20", "0.25"};
  // The designs are kept in the order of the sides, because the checks after the loop compare them
  // with each other.
  std::vector<Design> designs;
  for (const char* side : sides) {
    SCOPED_TRACE(side);
    const long double r = std::strtold(side, nullptr);
    designs.push_back(Untimed(FourCoilCube(r)));
    const Design& d = designs.back();
    EXPECT_EQ(d.stop, Design::Stop::Finished);
    // The side is used as text here, trailing zero included, to form a key such as
    // region4.r0.10.worst. Formatting the number back would give a different key.
    const long double reference = RegionRef(std::string("region4.r") + side + ".worst");
    // Within 2 % of the independent optimum, and not worse than it by more.
    EXPECT_LE(std::fabs(d.figures.worst - reference), 0.02L * reference)
        << static_cast<double>(d.figures.worst) << " vs " << static_cast<double>(reference);
    if (designs.size() > 1) {
      // A larger cube contains the smaller one, so its best worst deviation cannot be lower.
      EXPECT_GE(d.figures.worst, designs[designs.size() - 2].figures.worst);
    }
  }
  // No design is worse over its own cube than another one of the table, or
  // the flat-centre design, over that cube.
  Problem flat = FourCoilCube(0.2L);
  // The flat-centre coils do not depend on the region, so one design serves for the comparison
  // over the four cubes.
  flat.goal = Goal::FlatCentre;
  const Design classic = Untimed(flat);
  for (std::size_t i = 0; i < designs.size(); ++i) {
    SCOPED_TRACE(sides[i]);
    EXPECT_LE(designs[i].figures.worst, RegionFigures(classic.coils, designs[i].region, 0.05L).worst);
    // Judges the coils of each design over the cube of design i. A design that loses on its own
    // cube to one made for another cube would show that its search stopped in a poorer minimum.
    for (std::size_t j = 0; j < designs.size(); ++j)
      EXPECT_LE(designs[i].figures.worst, RegionFigures(designs[j].coils, designs[i].region, 0.05L).worst * (1 + 1e-9L))
          << "the design for " << sides[j] << " is better over this cube";
  }
}

TEST(RegionDesigns, MoreCoilsAreNeverWorseThanFewer) {
  // Infinity lets the first system, of two coils, pass; from then on each n is held against the
  // result of n - 1.
  long double previous = std::numeric_limits<long double>::infinity();
  for (int n = 2; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Problem p = FourCoilCube(0.2L);
    p = EqualCoils(n, 1, 1, Goal::UniformRegion, Freedom::PositionsAndCurrents);
    p.region = FourCoilCube(0.2L).region;
    const Design d = Untimed(p);
    EXPECT_EQ(d.stop, Design::Stop::Finished);
    EXPECT_LE(d.figures.worst, previous * (1 + 1e-12L));
    previous = d.figures.worst;
  }
}

TEST(RegionDesigns, ATimeLimitOrACancelReturnsTheBestDesignSoFar) {
  // The two ways to end a search early. The first limit is a tenth of a millisecond; in the second
  // case the limit is 600 s, so that the cancel comes first.
  struct Case {
    const char* what;
    double maxSeconds;
    bool cancelOnProgress;
    Design::Stop stop;
  } cases[] = {
      {"a tiny time limit", 1e-4, false, Design::Stop::TimeLimit},
      {"cancel once the search runs", 600, true, Design::Stop::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Problem p = EqualCoils(8, 1, 1, Goal::UniformRegion, Freedom::PositionsAndCurrents);
    p.minGap = 0.05L;
    std::atomic<bool> cancel{false};
    Control control;
    control.maxSeconds = c.maxSeconds;
    control.cancel = &cancel;
    // Setting the flag from the progress callback guarantees that the search has begun, unlike a
    // flag set before the call.
    if (c.cancelOnProgress) control.progress = [&cancel](double) { cancel = true; };
    const Design d = DesignSystem(p, control);
    EXPECT_EQ(d.stop, c.stop);
    // A valid design of its problem, with its exact figures.
    ASSERT_EQ(d.coils.n, 8);
    for (int i = 2; i <= 8; ++i) EXPECT_GE(d.coils.dz[i] - d.coils.dz[i - 1], 0.05L * (1 - 1e-12L));
    // No maxLength is given here, so the limit checked is 2, twice the side of the coils.
    EXPECT_LE(d.coils.dz[8] - d.coils.dz[1], 2 * (1 + 1e-12L));
    EXPECT_GT(d.figures.B0, 0);
    EXPECT_TRUE(std::isfinite(d.figures.worst));
    // Stopping early must not shorten the final evaluation: the figures still cover the full grid
    // of 21 levels per axis.
    EXPECT_EQ(d.figures.gridPoints, 21 * 21 * 21);
  }
}

// A search stopped early keeps only a design the program accepts: every
// coil with a current, the coil values Calculate checks, no two coils in
// one place (no sides on one line), or else nothing at all. Twenty coils
// stopped at the first progress report, once 10 of them without current
// stacked at z = 0, two 1.7E-13 m apart.
TEST(RegionDesigns, AStoppedSearchKeepsOnlyADesignTheProgramAccepts) {
  struct Case {
    const char* what;
    int n;
    Goal goal;
    double maxSeconds;
    bool cancelOnProgress;
  } cases[] = {
      {"20 coils cancelled once the search runs", 20, Goal::UniformRegion, 600, true},
      {"20 coils at a tiny time limit", 20, Goal::UniformRegion, 1e-4, false},
      {"12 coils cancelled once the search runs", 12, Goal::UniformRegion, 600, true},
      {"8 gradient coils cancelled once the search runs", 8, Goal::GradientRegion, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Problem p = EqualCoils(c.n, 1, 1, c.goal, Freedom::PositionsAndCurrents);
    std::atomic<bool> cancel{false};
    Control control;
    control.maxSeconds = c.maxSeconds;
    control.cancel = &cancel;
    // Cancel is set from inside the search, at its first progress report.
    if (c.cancelOnProgress) control.progress = [&cancel](double) { cancel = true; };
    // Two outcomes are accepted: a design that passes the checks below, or a DesignError saying
    // that there is nothing to apply. Which one occurs can depend on the speed of the machine.
    try {
      const Design d = DesignSystem(p, control);
      EXPECT_NE(d.stop, Design::Stop::Finished);
      ASSERT_EQ(d.coils.n, c.n);
      EXPECT_EQ(CheckCircuitInput(d.coils), 0);
      for (int i = 1; i <= c.n; ++i) {
        EXPECT_NE(d.coils.I[i], 0) << "coil " << i;
        // Compares each pair once, not just neighbours, so that a stacked pair is found whatever
        // the order of the coils.
        for (int j = i + 1; j <= c.n; ++j)
          EXPECT_GT(std::fabs(d.coils.dz[i] - d.coils.dz[j]), 1e-6L) << "coils " << i << " and " << j;
      }
      EXPECT_NO_THROW(ComputeCircuit(d.coils, {}));
    } catch (const DesignError& e) {
      EXPECT_NE(std::string(e.what()).find("применять нечего"), std::string::npos) << e.what();
    }
  }
}

// Two equal coils with opposite currents give a field odd in z, so the even orders vanish by
// themselves. Order 1 is the gradient wanted, and the one free position removes order 3.
TEST(GradientGoals, FlatGradientPairMatchesTheMpmathSolution) {
  const Design d = DesignSystem(EqualCoils(2, 1, 1, Goal::FlatGradient, Freedom::Positions));
  EXPECT_EQ(d.flatOrders, std::vector<int>{3});
  ExpectRelative(d.coils.dz[2], RegionRef("gradient_pair.half_spacing"), 5e-15L, "half spacing");
  EXPECT_EQ(d.coils.dz[1], -d.coils.dz[2]);
  EXPECT_EQ(d.coils.I[1], -d.coils.I[2]);
  // G in units of mu0*N*I/a^2; the program's mu0/(4 pi) is 1e-7.
  ASSERT_TRUE(d.figures.gradient);
  // The side and the ampere-turns are 1, so dividing G by mu0 gives it directly in the units of
  // the reference. The absolute value is taken because the sign depends on which coil carries the
  // positive current.
  const long double mu0 = 4e-7L * std::numbers::pi_v<long double>;
  ExpectRelative(std::fabs(d.figures.G) / mu0, RegionRef("gradient_pair.G_over_mu0NI_a2"), 1e-10L, "G");
}

TEST(GradientGoals, FlatGradientFourCoilsMatchTheMpmathSolution) {
  // Positions and the inner pair's ampere-turns free: orders 3, 5 and 7.
  const Design d = DesignSystem(EqualCoils(4, 1, 1, Goal::FlatGradient, Freedom::PositionsAndCurrents));
  EXPECT_EQ(d.flatOrders, (std::vector<int>{3, 5, 7}));
  ExpectRelative(d.coils.dz[3], RegionRef("gradient_four.d1"), 5e-15L, "inner");
  ExpectRelative(d.coils.dz[4], RegionRef("gradient_four.d2"), 5e-15L, "outer");
  // Indices 2 and 3 are coils 3 and 4, the upper inner and the upper outer one.
  ExpectRelative(d.ratios[2] / d.ratios[3], RegionRef("gradient_four.inner_over_outer"), 1e-14L, "ratio");
  EXPECT_EQ(d.coils.I[1], -d.coils.I[4]);
  EXPECT_EQ(d.coils.I[2], -d.coils.I[3]);
}

TEST(GradientGoals, UniformGradientOfMoreCoilsIsNoWorseThanTheFlatGradientPair) {
  Region cube;
  cube.hx = cube.hy = cube.hz = 0.15L;
  Problem pair = EqualCoils(2, 1, 1, Goal::FlatGradient, Freedom::Positions);
  pair.region = cube;
  // The chain starts from the flat gradient pair: the optimised pair must be no worse than it, and
  // four coils no worse than the optimised pair.
  long double previous = Untimed(pair).figures.worst;
  for (int n : {2, 4}) {
    SCOPED_TRACE(n);
    Problem p = EqualCoils(n, 1, 1, Goal::GradientRegion, Freedom::PositionsAndCurrents);
    p.region = cube;
    const Design d = Untimed(p);
    ASSERT_TRUE(d.figures.gradient);
    EXPECT_GT(d.figures.worst, 0);
    EXPECT_LE(d.figures.worst, previous * (1 + 1e-12L));
    // Never worse than the flat gradient of the same coils.
    Problem flat = p;
    flat.goal = Goal::FlatGradient;
    EXPECT_LE(d.figures.worst, Untimed(flat).figures.worst);
    // Pairs each lower coil with its mirror image, for four coils 1 with 4 and 2 with 3. Currents
    // and positions are both exactly opposite.
    for (int i = 1; i <= n / 2; ++i) {
      EXPECT_EQ(d.coils.I[i], -d.coils.I[n + 1 - i]);
      EXPECT_EQ(d.coils.dz[i], -d.coils.dz[n + 1 - i]);
    }
    previous = d.figures.worst;
  }
}

TEST(GradientGoals, CoilsInOppositionNeedAnEvenMirroredSystem) {
  for (Goal goal : {Goal::FlatGradient, Goal::GradientRegion}) {
    // An odd system has a coil at the centre that is its own mirror image and so cannot oppose
    // itself.
    Problem odd = EqualCoils(3, 1, 1, goal, Freedom::PositionsAndCurrents);
    EXPECT_THROW(DesignSystem(odd), DesignError);
    // The count is even here, so the refusal must come from the sides, 2 and 1, which do not
    // mirror each other.
    Problem unmirrored = EqualCoils(2, 1, 1, goal, Freedom::Positions);
    unmirrored.symmetric = false;
    unmirrored.a[0] = 2;
    EXPECT_THROW(DesignSystem(unmirrored), DesignError);
  }
}

}  // namespace
}  // namespace zelmar::design
