// The tolerance analysis: what must hold of any Monte Carlo over coil
// errors, its worst deviation against the exact field at its points, the
// gradient's worst deviation against the closed-form references of
// tests/design/tolerance_reference.py (mpmath), and the drawn systems it
// cannot analyse.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "design/DesignTexts.h"
#include "design/Designer.h"
#include "design/Tolerance.h"
#include "model/SystemField.h"

namespace zelmar::design {
namespace {

Region Cube(long double h) {
  Region r;
  r.hx = r.hy = r.hz = h;
  return r;
}

CoilTable FourCoils() { return DesignSystem(EqualCoils(4, 1, 1, Goal::FlatCentre, Freedom::PositionsAndCurrents)).coils; }

ToleranceProblem Errors(long double position, long double size, long double turns, int samples = 400) {
  ToleranceProblem p;
  p.position = position;
  p.size = size;
  p.turns = turns;
  p.samples = samples;
  p.region = Cube(0.2L);
  return p;
}

TEST(Tolerance, WithoutErrorsEveryFigureIsTheNominalWorstOfTheExactField) {
  const CoilTable coils = FourCoils();
  const ToleranceFigures f = AnalyseTolerances(coils, Errors(0, 0, 0, 50));
  EXPECT_EQ(f.median, f.nominal);
  EXPECT_EQ(f.p95, f.nominal);
  for (long double m : f.coilMedian) EXPECT_EQ(m, f.nominal);
  // The exact field at the same boundary points.
  const long double b0 = SumBz(coils, 0, 0, 0);
  long double worst = 0;
  for (const Point3& q : RegionBoundary(Cube(0.2L), 12)) {
    const long double dx = SumBx(coils, q.x, q.y, q.z), dy = SumBy(coils, q.x, q.y, q.z);
    const long double dz = SumBz(coils, q.x, q.y, q.z) - b0;
    worst = std::max(worst, std::sqrt(dx * dx + dy * dy + dz * dz) / b0);
  }
  EXPECT_NEAR(static_cast<double>(f.nominal / worst), 1.0, 1e-9);
}

TEST(Tolerance, ALoneCoilsAmpereTurnsDoNotChangeItsRelativeDeviation) {
  CoilTable one;
  one.n = 1;
  one.a[1] = one.b[1] = 1;
  one.N[1] = one.I[1] = 1;
  const ToleranceFigures f = AnalyseTolerances(one, Errors(0, 0, 0.05L, 100));
  EXPECT_NEAR(static_cast<double>(f.p95 / f.nominal), 1.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(f.median / f.nominal), 1.0, 1e-12);
}

TEST(Tolerance, ErrorsSpreadTheWorstDeviationAsTheyGrow) {
  const CoilTable coils = FourCoils();
  const ToleranceFigures small = AnalyseTolerances(coils, Errors(0.0005L, 0.0005L, 0.0005L));
  const ToleranceFigures large = AnalyseTolerances(coils, Errors(0.002L, 0.002L, 0.002L));
  EXPECT_GT(small.median, small.nominal);
  EXPECT_GE(small.p95, small.median);
  EXPECT_GT(large.median, small.median);
  EXPECT_GT(large.p95, small.p95);
  // The same seed draws the same systems; another seed others.
  const ToleranceFigures again = AnalyseTolerances(coils, Errors(0.0005L, 0.0005L, 0.0005L));
  EXPECT_EQ(again.median, small.median);
  EXPECT_EQ(again.p95, small.p95);
  EXPECT_EQ(again.coilMedian, small.coilMedian);
  ToleranceProblem other = Errors(0.0005L, 0.0005L, 0.0005L);
  other.seed = 2;
  EXPECT_NE(AnalyseTolerances(coils, other).median, small.median);
}

TEST(Tolerance, MirroredCoilsMatterAlike) {
  // The design is symmetric about z = 0 and so is the cube: the errors of
  // coil 1 spread the worst deviation as those of coil 4 do, of coil 2 as
  // those of coil 3 (up to the sampling noise of 400 draws).
  const ToleranceFigures f = AnalyseTolerances(FourCoils(), Errors(0.002L, 0, 0));
  ASSERT_EQ(f.coilMedian.size(), 4u);
  EXPECT_NEAR(static_cast<double>(f.coilMedian[0] / f.coilMedian[3]), 1.0, 0.1);
  EXPECT_NEAR(static_cast<double>(f.coilMedian[1] / f.coilMedian[2]), 1.0, 0.1);
  // Position errors alone: their kind's median is the whole median.
  EXPECT_EQ(f.sizeMedian, f.nominal);
  EXPECT_EQ(f.turnsMedian, f.nominal);
}

TEST(Tolerance, RefusesWhatItCannotAnalyse) {
  const CoilTable coils = FourCoils();
  ToleranceProblem negative = Errors(-1, 0, 0);
  EXPECT_THROW(AnalyseTolerances(coils, negative), DesignError);
  ToleranceProblem none = Errors(0, 0, 0, 0);
  EXPECT_THROW(AnalyseTolerances(coils, none), DesignError);
  ToleranceProblem wire = Errors(0, 0, 0);
  wire.region = Cube(0.5L);
  EXPECT_THROW(AnalyseTolerances(coils, wire), DesignError);
  std::atomic<bool> cancel{true};
  EXPECT_THROW(AnalyseTolerances(coils, Errors(0.001L, 0, 0), &cancel), DesignCancelled);
}

// A pair of square coils (side 1 m) in opposition at +-0.47 m: its field at
// the centre is zero, its gradient is not.
CoilTable GradientPair() {
  CoilTable t;
  t.n = 2;
  for (int i = 1; i <= 2; ++i) {
    t.a[i] = t.b[i] = 1;
    t.N[i] = 100;
    t.dz[i] = i == 1 ? -0.47L : 0.47L;
    t.I[i] = i == 1 ? 1 : -1;
  }
  return t;
}

TEST(Tolerance, AGradientSystemsFieldDeviationIsRefusedNamingTheGradientsChoice) {
  // B0 = 0: |B - B0|/|B0| is no figure; the refusal is its own kind, so
  // that the front ends can name their gradient option beside it.
  EXPECT_THROW(AnalyseTolerances(GradientPair(), Errors(0.001L, 0, 0, 10)), ZeroCentreField);
  ToleranceProblem gradient = Errors(0.001L, 0, 0, 10);
  gradient.gradient = true;
  EXPECT_NO_THROW(AnalyseTolerances(GradientPair(), gradient));
  // A Helmholtz-like pair has no gradient at its centre.
  CoilTable same = GradientPair();
  same.I[2] = 1;
  try {
    AnalyseTolerances(same, gradient);
    ADD_FAILURE() << "no refusal";
  } catch (const DesignError& e) {
    EXPECT_STREQ(e.what(), "Градиент в центре системы равен нулю");
  }
}

// Drawn systems whose worst deviation is no number: every one refuses the
// analysis rather than pass as a figure (NaN once made a median of 0).
struct UnanalysableCase {
  const char* name;
  bool gradient;
  long double position, size, turns;
};

void PrintTo(const UnanalysableCase& c, std::ostream* out) { *out << c.name; }

class ToleranceRefusal : public testing::TestWithParam<UnanalysableCase> {};

TEST_P(ToleranceRefusal, RefusesTheAnalysisWithItsReason) {
  const UnanalysableCase& c = GetParam();
  ToleranceProblem p = Errors(c.position, c.size, c.turns, 200);
  p.gradient = c.gradient;
  const CoilTable coils = c.gradient ? GradientPair() : FourCoils();
  try {
    const ToleranceFigures f = AnalyseTolerances(coils, p);
    ADD_FAILURE() << "analysed: median " << static_cast<double>(f.median) << ", p95 " << static_cast<double>(f.p95);
  } catch (const DesignError& e) {
    EXPECT_STREQ(e.what(),
                 "Ошибки катушек слишком велики для анализа: у испытания провод попадает в область или наибольшее "
                 "отклонение не является конечным числом; уменьшите разброс");
  }
}

INSTANTIATE_TEST_SUITE_P(
    DrawnSystems, ToleranceRefusal,
    testing::Values(
        // The coils drawn 1e300 m away: no field at the centre, 0/0.
        UnanalysableCase{"FieldOfCoilsDrawnFarAway", false, 1e300L, 0, 0},
        UnanalysableCase{"GradientOfCoilsDrawnFarAway", true, 1e300L, 0, 0},
        // Positions beyond a double's range (the field is float64).
        UnanalysableCase{"PositionsBeyondADouble", false, 1e400L, 0, 0},
        // Ampere-turns beyond a double's range: an infinite field.
        UnanalysableCase{"AmpereTurnsBeyondADouble", false, 0, 0, 1e400L},
        UnanalysableCase{"GradientOfAmpereTurnsBeyondADouble", true, 0, 0, 1e400L},
        // Sides of 1 m drawn with 0.5 m errors shrink onto the region (or
        // below zero): its boundary no longer bounds the deviation.
        UnanalysableCase{"SidesShrunkOntoTheRegion", false, 0, 0.5L, 0},
        UnanalysableCase{"GradientSidesShrunkOntoTheRegion", true, 0, 0.5L, 0}),
    [](const testing::TestParamInfo<UnanalysableCase>& info) { return std::string(info.param.name); });

// The gradient's worst deviation of gradient systems, as designed and with
// errors put in by hand, against tolerance_reference.txt: the closed-form
// dBz/dz at the same boundary points in mpmath. The float64 field and the
// five-point rule (h a thousandth of the smallest side) keep it within 1e-9
// of the reference (as a fraction; 1e-7 %) for regions whose points lie
// 0.25 of a side or more from every wire: the rule's truncation is about
// (h/d)^4, d the distance to a wire, and the field's rounding is multiplied
// by about |B|/(|G| h).
std::map<std::string, std::string> ToleranceReference() {
  std::map<std::string, std::string> m;
  std::ifstream in(std::string(ZELMAR_TEST_DATA_DIR) + "/design/tolerance_reference.txt");
  std::string key, value;
  while (in >> key >> value) m[key] = value;
  return m;
}

CoilTable CoilsOfReference(const std::string& text) {
  CoilTable t;
  std::istringstream rows(text);
  std::string row;
  while (std::getline(rows, row, ';')) {
    std::istringstream fields(row);
    std::string dz, a, b, ni;
    std::getline(fields, dz, ',');
    std::getline(fields, a, ',');
    std::getline(fields, b, ',');
    std::getline(fields, ni, ',');
    const int i = ++t.n;
    t.dz[i] = std::stold(dz);
    t.a[i] = std::stold(a);
    t.b[i] = std::stold(b);
    const long double turns = std::stold(ni);
    t.N[i] = std::fabs(turns);
    t.I[i] = turns < 0 ? -1 : 1;
  }
  return t;
}

class ToleranceGradientReference : public testing::TestWithParam<const char*> {};

TEST_P(ToleranceGradientReference, WorstGradientDeviationIsTheClosedForms) {
  const std::map<std::string, std::string> ref = ToleranceReference();
  const std::string name = GetParam();
  ASSERT_TRUE(ref.contains(name + ".coils")) << "no reference " << name;
  ToleranceProblem p = Errors(0, 0, 0, 3);
  p.gradient = true;
  p.region = ParseRegion(ref.at(name + ".region"));
  const ToleranceFigures f = AnalyseTolerances(CoilsOfReference(ref.at(name + ".coils")), p);
  const long double worst = std::stold(ref.at(name + ".worst"));
  EXPECT_NEAR(static_cast<double>(f.nominal), static_cast<double>(worst), 1e-9);
  // Without errors every drawn system is the system as given.
  EXPECT_EQ(f.median, f.nominal);
  EXPECT_EQ(f.p95, f.nominal);
}

INSTANTIATE_TEST_SUITE_P(Systems, ToleranceGradientReference,
                         testing::Values("pair", "pair_errors", "rectangles_errors", "four_errors"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(Tolerance, GradientErrorsSpreadTheWorstDeviationAsTheyGrow) {
  ToleranceProblem small = Errors(0.0005L, 0.0005L, 0.0005L);
  small.gradient = true;
  ToleranceProblem large = Errors(0.003L, 0.003L, 0.003L);
  large.gradient = true;
  const ToleranceFigures a = AnalyseTolerances(GradientPair(), small);
  const ToleranceFigures b = AnalyseTolerances(GradientPair(), large);
  EXPECT_GE(a.p95, a.median);
  EXPECT_GT(b.p95, a.p95);
  EXPECT_NE(a.median, a.nominal);
  // The pair is mirrored about z = 0 and so is the cube: both coils'
  // errors matter alike (up to the noise of 200 draws).
  ASSERT_EQ(b.coilMedian.size(), 2u);
  EXPECT_NEAR(static_cast<double>(b.coilMedian[0] / b.coilMedian[1]), 1.0, 0.1);
}

}  // namespace
}  // namespace zelmar::design
