// Contours of a plane: where they lie, and the uniformity contours of B and of
// the deviation.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "plots/Contours.h"
#include "support/Coils.h"
#include "support/PlotData.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

using test::Computed;
using test::Range;
using test::TwoSquareCoils;

// A map of h^2 + v^2 on a 41 x 41 grid over [-1, 1]^2.
PlaneMap Paraboloid() {
  PlaneMap map;
  for (int k = 0; k <= 40; ++k) map.h.push_back(-1 + k * 0.05), map.v.push_back(-1 + k * 0.05);
  for (double v : map.v)
    for (double h : map.h) map.values.push_back(h * h + v * v);
  return map;
}

TEST(Contours, FollowTheLevelAndCloseAroundTheCentre) {
  const PlaneMap map = Paraboloid();
  for (double radius : {0.3, 0.62, 0.95}) {
    const auto segments = ContourOf(map, radius * radius);
    ASSERT_FALSE(segments.empty());
    double length = 0;
    for (const ContourSegment& s : segments) {
      for (auto [h, v] : {std::pair{s.h1, s.v1}, std::pair{s.h2, s.v2}}) {
        EXPECT_NEAR(std::hypot(h, v), radius, 0.01) << radius;
      }
      length += std::hypot(s.h2 - s.h1, s.v2 - s.v1);
    }
    EXPECT_NEAR(length, 2 * M_PI * radius, 0.03 * radius);  // one closed circle
  }
  EXPECT_TRUE(ContourOf(map, 2.5).empty());  // above every value
  EXPECT_TRUE(ContourOf(map, -1).empty());
}

TEST(Contours, UniformityContoursOfBAndOfTheDeviationCoincide) {
  const FieldPlotData data =
      Computed(TwoSquareCoils(0.12L), Range(-0.06L, 0.06L, 0.01L, 0, 0, 1, -0.06L, 0.06L, 0.01L));
  const PlaneMap b = ExtractPlane(data, PlotPlane::XZ, 1, PlotQuantity::B);
  const PlaneMap d = ExtractPlane(data, PlotPlane::XZ, 1, PlotQuantity::Deviation);
  const auto bLevels = UniformityContourLevels(data, PlotQuantity::B);
  const auto dLevels = UniformityContourLevels(data, PlotQuantity::Deviation);
  ASSERT_EQ(bLevels.size(), 6u);
  ASSERT_EQ(dLevels.size(), 6u);
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < bLevels.size(); ++i) {
    EXPECT_EQ(bLevels[i].limit, dLevels[i].limit);
    EXPECT_NEAR(std::fabs(dLevels[i].value), kUniformityLimits[std::size_t(dLevels[i].limit)],
                1e-12);
    const auto fromB = ContourOf(b, bLevels[i].value);
    const auto fromD = ContourOf(d, dLevels[i].value);
    ASSERT_EQ(fromB.size(), fromD.size()) << i;
    for (std::size_t k = 0; k < fromB.size(); ++k) {
      EXPECT_NEAR(fromB[k].h1, fromD[k].h1, 1e-6);
      EXPECT_NEAR(fromB[k].v2, fromD[k].v2, 1e-6);
    }
    drawn += fromB.size();
  }
  EXPECT_GT(drawn, 0u);
  EXPECT_TRUE(UniformityContourLevels(data, PlotQuantity::Bz).empty());
}

}  // namespace
}  // namespace zelmar
