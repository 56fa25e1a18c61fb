// Coil outlines where the planes of the plots cut the coils.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plots/Captions.h"
#include "plots/CoilOutlines.h"
#include "support/Coils.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

using test::AddCoil;
using test::Range;

TEST(CoilOutlines, WherePlanesCutTheCoils) {
  // Coil 1: a = 0.2, b = 0.1 at dz = 0.05, N*I > 0; coil 2: 0.1 x 0.1 at
  // dz = -0.05 with the current reversed.
  CoilTable coils;
  AddCoil(coils, 0.2L, 0.1L, 10, 1, 0.05L);
  AddCoil(coils, 0.1L, 0.1L, 10, -1, -0.05L);
  auto samples = std::make_shared<std::vector<FieldSample>>(5 * 5 * 5, FieldSample{0, 0, 1});
  // Levels -0.1, -0.05, 0, 0.05, 0.1 on each axis.
  const FieldPlotData data(
      {coils, Range(-0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L), false, samples});
  ASSERT_TRUE(data.Valid());

  // XY at z = 0.05: the rectangle of coil 1 only; at z = 0 neither.
  auto xy = CoilOutlines(data, PlotPlane::XY, 4);
  ASSERT_EQ(xy.size(), 4u);
  for (const OutlineSegment& s : xy) {
    EXPECT_EQ(s.coil, 1);
    EXPECT_NEAR(std::fabs(s.h1), 0.1, 1e-12);
    EXPECT_NEAR(std::fabs(s.v1), 0.05, 1e-12);
    EXPECT_FALSE(s.IsPoint());
  }
  EXPECT_TRUE(CoilOutlines(data, PlotPlane::XY, 3).empty());

  // XZ at y = 0: both coils' sides along Y cross it, the right-hand one
  // carrying the current away from the viewer when N*I > 0.
  struct Crossing {
    int coil;
    double h, v;
    int sense;
  };
  const Crossing expected[] = {
      {1, 0.1, 0.05, -1}, {1, -0.1, 0.05, +1}, {2, 0.05, -0.05, +1}, {2, -0.05, -0.05, -1}};
  for (PlotPlane plane : {PlotPlane::XZ, PlotPlane::YZ}) {
    const auto cut = CoilOutlines(data, plane, 3);
    ASSERT_EQ(cut.size(), 4u) << PlaneName(plane);
    for (std::size_t k = 0; k < cut.size(); ++k) {
      const Crossing& e = expected[k];
      const double h = plane == PlotPlane::YZ && e.coil == 1 ? e.h / 2 : e.h;
      EXPECT_TRUE(cut[k].IsPoint());
      EXPECT_EQ(cut[k].coil, e.coil);
      EXPECT_NEAR(cut[k].h1, h, 1e-12) << PlaneName(plane) << " " << k;
      EXPECT_NEAR(cut[k].v1, e.v, 1e-12);
      EXPECT_EQ(cut[k].sense, e.sense) << PlaneName(plane) << " " << k;
    }
  }

  // XZ at y = 0.05: the plane holds coil 1's side along X and crosses coil 2
  // on its edge: both sides lie in it as segments. At y = 0.1 nothing.
  const auto edge = CoilOutlines(data, PlotPlane::XZ, 4);
  ASSERT_EQ(edge.size(), 2u);
  EXPECT_FALSE(edge[0].IsPoint());
  EXPECT_NEAR(edge[0].h1, -0.1, 1e-12);
  EXPECT_NEAR(edge[0].h2, 0.1, 1e-12);
  EXPECT_NEAR(edge[1].h2, 0.05, 1e-12);
  EXPECT_TRUE(CoilOutlines(data, PlotPlane::XZ, 5).empty());
}

}  // namespace
}  // namespace zelmar
