// Coil outlines where the planes of the plots cut the coils.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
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


// A segment as an undirected piece: its ends in a fixed order, rounded to
// the nanometre, with the sense of a point.
using Piece = std::tuple<long long, long long, long long, long long, int>;
std::vector<Piece> Pieces(const std::vector<OutlineSegment>& outlines) {
  std::vector<Piece> pieces;
  auto nm = [](double x) { return std::llround(x * 1e9); };
  for (const OutlineSegment& s : outlines) {
    auto a = std::pair{nm(s.h1), nm(s.v1)}, b = std::pair{nm(s.h2), nm(s.v2)};
    if (b < a) std::swap(a, b);
    pieces.emplace_back(a.first, a.second, b.first, b.second, s.sense);
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

FieldPlotData CageData(const ThreeAxisCoils& cage) {
  auto samples = std::make_shared<std::vector<FieldSample>>(5 * 5 * 5, FieldSample{0, 0, 1});
  FieldPlotSource source{cage.Of(SetAxis::Z), Range(-0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L),
                         false, samples};
  source.threeAxis = std::make_shared<const ThreeAxisCoils>(cage);
  return FieldPlotData(std::move(source));
}

TEST(CoilOutlines, AThreeAxisSystemOfItsZSetAloneShowsTheCoilTablesOutlines) {
  ThreeAxisCoils cage;
  AddCoil(cage.Of(SetAxis::Z), 0.2L, 0.1L, 10, 1, 0.05L);
  AddCoil(cage.Of(SetAxis::Z), 0.1L, 0.1L, 10, -1, -0.05L);
  const FieldPlotData single({cage.Of(SetAxis::Z),
                              Range(-0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L, -0.1L, 0.1L, 0.05L), false,
                              std::make_shared<std::vector<FieldSample>>(5 * 5 * 5, FieldSample{0, 0, 1})});
  const FieldPlotData three = CageData(cage);
  ASSERT_TRUE(three.Valid());
  for (PlotPlane plane : kPlotPlanes) {
    for (std::int32_t level = 1; level <= 5; ++level) {
      EXPECT_EQ(Pieces(CoilOutlines(three, plane, level)), Pieces(CoilOutlines(single, plane, level)))
          << PlaneName(plane) << " level " << level;
    }
  }
}

TEST(CoilOutlines, EachSetOfAThreeAxisSystemInItsOwnAxes) {
  // The same coil in every set: a = 0.2, b = 0.1 at dz = 0.05, N*I > 0. The
  // x set's coil lies in the plane x = 0.05 with a along y and b along z,
  // the y set's in y = 0.05 with a along z and b along x. By the right-hand
  // rule a positive current gives the field along the set's own axis: seen
  // from +x it runs counterclockwise in (y, z), +z at y = +a/2; seen from +y
  // counterclockwise in (z, x), +z at x = -b/2.
  ThreeAxisCoils cage;
  for (const SetAxis axis : kSetAxes) AddCoil(cage.Of(axis), 0.2L, 0.1L, 10, 1, 0.05L);
  const FieldPlotData data = CageData(cage);
  ASSERT_TRUE(data.Valid());
  auto point = [](double h, double v, int sense) { return OutlineSegment{h, v, h, v, 1, sense}; };
  auto rectangle = [](double halfH, double halfV) {
    return std::vector<OutlineSegment>{{-halfH, -halfV, halfH, -halfV, 1, 0},
                                       {halfH, -halfV, halfH, halfV, 1, 0},
                                       {halfH, halfV, -halfH, halfV, 1, 0},
                                       {-halfH, halfV, -halfH, -halfV, 1, 0}};
  };
  auto join = [](std::vector<OutlineSegment> a, const std::vector<OutlineSegment>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Out of the picture: +z in XY, -y in XZ (h = x, v = z), +x in YZ (h = y, v = z).
  const struct {
    PlotPlane plane;
    std::int32_t level;
    std::vector<OutlineSegment> expected;
  } cases[] = {
      // XY at z = 0: the x set's sides along z at (0.05, +-0.1), the y set's
      // at (+-0.05, 0.05); the z set's coil lies a step away.
      {PlotPlane::XY, 3,
       {point(0.05, 0.1, +1), point(0.05, -0.1, -1), point(0.05, 0.05, -1), point(-0.05, 0.05, +1)}},
      // XY at z = 0.05: the same crossings, and the z set's rectangle; the
      // x set's side along y at z = +b/2 lies in the plane.
      {PlotPlane::XY, 4,
       join(rectangle(0.1, 0.05), {{0.05, -0.1, 0.05, 0.1, 1, 0}, point(0.05, 0.05, -1), point(-0.05, 0.05, +1)})},
      // YZ at x = 0.05: the x set's rectangle (a along y, b along z); the y
      // set's side along z at x = +b/2 in the plane; the z set's sides along x
      // at y = +-0.05 cross it.
      {PlotPlane::YZ, 4,
       join(rectangle(0.1, 0.05), {{0.05, -0.1, 0.05, 0.1, 1, 0}, point(0.05, 0.05, -1), point(-0.05, 0.05, +1)})},
      // XZ at y = 0: the x set's sides along y at z = +-0.05 (current -y at
      // z = +b/2: out of the picture), the z set's sides along y at x = +-0.1;
      // the y set's coil lies a step away.
      {PlotPlane::XZ, 3,
       {point(0.05, 0.05, +1), point(0.05, -0.05, -1), point(0.1, 0.05, -1), point(-0.1, 0.05, +1)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pieces(CoilOutlines(data, c.plane, c.level)), Pieces(c.expected))
        << PlaneName(c.plane) << " level " << c.level;
  }
}

TEST(CoilOutlines, TheCentreOfAThreeAxisSystemIsTheOrigin) {
  // Coils of the z set at dz = 0.05 and 0.1 alone would put the centre at
  // z = 0.075; the sets of a cage are centred at the origin.
  ThreeAxisCoils cage;
  AddCoil(cage.Of(SetAxis::Z), 0.2L, 0.2L, 10, 1, 0.05L);
  AddCoil(cage.Of(SetAxis::Z), 0.2L, 0.2L, 10, 1, 0.1L);
  EXPECT_EQ(CageData(cage).CentreLevels(), (std::array<std::int32_t, 3>{3, 3, 3}));
}

}  // namespace
}  // namespace zelmar
