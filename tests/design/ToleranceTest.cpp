// The tolerance analysis: what must hold of any Monte Carlo over coil
// errors, and its worst deviation against the exact field at its points.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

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

}  // namespace
}  // namespace zelmar::design
