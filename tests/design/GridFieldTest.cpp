// The field the design dialog plots over the grid of a design's range: the
// samples the field-map run keeps over the same grid, point for point, in
// the same order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "calc/Grid.h"
#include "design/Designer.h"
#include "design/GridField.h"
#include "session/Calculate.h"
#include "session/Workspace.h"
#include "support/Ranges.h"

namespace zelmar::design {
namespace {

using test::Range;

// Two 0.2 m square coils at z = +-0.05 m; no grid below lies on their sides.
CoilTable TwoCoils() {
  CoilTable t;
  t.n = 2;
  for (int i = 1; i <= 2; ++i) {
    t.a[i] = t.b[i] = 0.2L;
    t.N[i] = 100;
    t.I[i] = 1 + 0.5L * (i - 1);
    t.D[i] = 0.001L;
    t.Roe[i] = 1.7E-8L;
  }
  t.dz[1] = -0.05L;
  t.dz[2] = 0.05L;
  return t;
}

bool SameSample(const FieldSample& a, const FieldSample& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GridField, GivesTheSamplesOfTheFieldMapRunPointForPoint) {
  const CalcRange ranges[] = {
      Range(-0.25L, 0.25L, 0.125L, -0.15L, 0.15L, 0.075L, -0.2L, 0.2L, 0.05L),
      // Descending axes, and a single y level.
      Range(0.25L, -0.25L, -0.125L, 0.03L, 0.03L, 1, 0.2L, -0.2L, -0.1L),
  };
  for (const CalcRange& range : ranges) {
    Workspace ws;
    InitialiseWorkspace(ws);
    ws.coils = TwoCoils();
    ws.calcRange = range;
    std::vector<FieldSample> run;
    RunControl control;
    control.samples = &run;
    CalculateField(ws, control);

    const std::vector<FieldSample> field = GridField(ws.coils, range);
    ASSERT_EQ(field.size(), run.size());
    ASSERT_GT(field.size(), 1u);
    for (std::size_t k = 0; k < field.size(); ++k) EXPECT_TRUE(SameSample(field[k], run[k])) << "point " << k;
  }
}

TEST(GridField, GradientIsTheDesignersAtEveryGridPointInOrder) {
  CoilTable coils = TwoCoils();
  coils.I[1] = -1;  // in opposition
  const CalcRange range = Range(-0.04L, 0.04L, 0.04L, 0, 0.02L, 0.02L, -0.03L, 0.03L, 0.01L);
  const std::vector<long double> gradient = GridGradient(coils, range);
  const Grid grid(range);
  ASSERT_EQ(gradient.size(), static_cast<std::size_t>(grid.total));
  std::vector<Point3> points;
  for (std::int64_t p = 0; p < grid.total; ++p) points.push_back(grid.CheckedPointAt(p));
  EXPECT_EQ(gradient, GradientAt(coils, points));
  // The centre's is the G of the gradient figures.
  Region region;
  region.hx = region.hy = region.hz = 0.02L;
  EXPECT_EQ(GradientAt(coils, {{0, 0, 0}})[0], GradientFigures(coils, region, std::nullopt).G);
}

TEST(GridField, GridWithoutPointsGivesNoSamples) {
  EXPECT_TRUE(GridField(TwoCoils(), Range(1, 0, 0.5L, 0, 1, 0.5L, 0, 1, 0.5L)).empty());
}

TEST(GridField, CancelFlagStopsTheEvaluation) {
  const std::atomic<bool> cancel{true};
  EXPECT_THROW(GridField(TwoCoils(), Range(-0.25L, 0.25L, 0.125L, 0, 0, 1, 0, 0, 1), &cancel), RunCancelled);
}

}  // namespace
}  // namespace zelmar::design
