// Plot data: which grid point each value of a plane or a line comes from, the
// quantities in the unit, and the field's shape seen through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plots/Captions.h"
#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "support/Coils.h"
#include "support/PlotData.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

using test::AddCoil;
using test::Computed;
using test::Range;
using test::TwoSquareCoils;

// A 3 x 4 x 5 grid whose sample at (kx, ky, kz) is (kx, ky, kz): every value
// read back names the grid point it came from.
FieldPlotData Indexed() {
  const CalcRange range = Range(0, 2, 1, 0, 3, 1, 0, 4, 1);
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (int kx = 1; kx <= 3; ++kx)
    for (int ky = 1; ky <= 4; ++ky)
      for (int kz = 1; kz <= 5; ++kz) samples->push_back({float(kx), float(ky), float(kz)});
  return FieldPlotData({CoilTable{}, range, true, samples});
}

// A grid of nx x ny x nz points with every sample (0, 0, 1).
FieldPlotData Grid(int nx, int ny, int nz) {
  const CalcRange range = Range(0, nx - 1, 1, 0, ny - 1, 1, 0, nz - 1, 1);
  auto samples = std::make_shared<std::vector<FieldSample>>(
      static_cast<std::size_t>(nx) * ny * nz, FieldSample{0, 0, 1});
  return FieldPlotData({CoilTable{}, range, false, samples});
}

TEST(PlaneWithMostPoints, OpensWhereTheGridHasMostPoints) {
  const struct {
    int nx, ny, nz;
    PlotPlane plane;
  } cases[] = {
      {3, 4, 5, PlotPlane::YZ},  // 20 points against 12 and 15
      {9, 1, 11, PlotPlane::XZ},  // a single y level: XY and YZ are strips
      {1, 7, 3, PlotPlane::YZ},
      {5, 5, 1, PlotPlane::XY},
      {4, 4, 4, PlotPlane::XY},  // a tie keeps the first
      {2, 1, 2, PlotPlane::XZ},
      {1, 1, 1, PlotPlane::XY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaneWithMostPoints(Grid(c.nx, c.ny, c.nz)), c.plane)
        << c.nx << " x " << c.ny << " x " << c.nz;
  }
}

// --- Where the numbers come from --------------------------------------------

struct PlaneCase {
  PlotPlane plane;
  std::int32_t level;
};

class PlaneExtraction : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PlaneExtraction, EachCellShowsItsOwnGridPoint) {
  const FieldPlotData data = Indexed();
  const PlaneCase c = GetParam();
  const PlotAxis h = HorizontalAxis(c.plane), v = VerticalAxis(c.plane), n = NormalAxis(c.plane);
  const PlotQuantity component[] = {PlotQuantity::Bx, PlotQuantity::By, PlotQuantity::Bz};

  const PlaneMap hMap = ExtractPlane(data, c.plane, c.level, component[int(h)]);
  const PlaneMap vMap = ExtractPlane(data, c.plane, c.level, component[int(v)]);
  const PlaneMap nMap = ExtractPlane(data, c.plane, c.level, component[int(n)]);
  ASSERT_EQ(hMap.Width(), data.Count(h));
  ASSERT_EQ(hMap.Height(), data.Count(v));
  EXPECT_EQ(hMap.levelValue, c.level - 1);  // level k lies at k - 1 here
  for (int j = 0; j < hMap.Height(); ++j) {
    for (int i = 0; i < hMap.Width(); ++i) {
      EXPECT_EQ(hMap.ValueAt(i, j), i + 1);
      EXPECT_EQ(vMap.ValueAt(i, j), j + 1);
      EXPECT_EQ(nMap.ValueAt(i, j), c.level);
      EXPECT_EQ(hMap.h[i], i);
      EXPECT_EQ(hMap.v[j], j);
    }
  }
  EXPECT_EQ(hMap.minimum, 1);
  EXPECT_EQ(hMap.maximum, data.Count(h));
}

INSTANTIATE_TEST_SUITE_P(FieldPlots, PlaneExtraction,
                         ::testing::Values(PlaneCase{PlotPlane::XY, 4}, PlaneCase{PlotPlane::XZ, 2},
                                           PlaneCase{PlotPlane::YZ, 3},
                                           PlaneCase{PlotPlane::XY, 1}),
                         [](const auto& info) {
                           return std::string(PlaneName(info.param.plane)) + "AtLevel" + std::to_string(info.param.level);
                         });

TEST(FieldPlots, ProfilesFollowOneGridLine) {
  const FieldPlotData data = Indexed();
  struct Case {
    PlotAxis along;
    std::int32_t first, second;
    float fixed[3];  // the fixed x, y, z levels (0 where the line runs)
  };
  const Case cases[] = {{PlotAxis::X, 2, 5, {0, 2, 5}},
                        {PlotAxis::Y, 3, 1, {3, 0, 1}},
                        {PlotAxis::Z, 1, 4, {1, 4, 0}}};
  for (const Case& c : cases) {
    const FieldProfile p = ExtractProfile(data, c.along, c.first, c.second);
    ASSERT_EQ(p.position.size(), std::size_t(data.Count(c.along)));
    for (std::size_t m = 0; m < p.position.size(); ++m) {
      const double along = double(m + 1);
      const double* component[] = {&p.Bx[m], &p.By[m], &p.Bz[m]};
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(*component[a], a == int(c.along) ? along : c.fixed[a])
            << "along " << AxisName(c.along) << ", component " << a;
      }
      EXPECT_EQ(p.position[m], double(m));
    }
  }
}

TEST(FieldPlots, SamplesThatDoNotFitTheGridShowNothing) {
  const CalcRange range = Range(0, 1, 1, 0, 1, 1, 0, 1, 1);  // 8 points
  auto samples = std::make_shared<std::vector<FieldSample>>(7, FieldSample{1, 1, 1});
  const FieldPlotData data({CoilTable{}, range, false, samples});
  EXPECT_FALSE(data.Valid());
  EXPECT_TRUE(ExtractPlane(data, PlotPlane::XY, 1, PlotQuantity::B).values.empty());
  EXPECT_EQ(ComputeUniformity(data).points, 0);
  EXPECT_FALSE(FieldPlotData({CoilTable{}, Range(0, 1, 0, 0, 1, 1, 0, 1, 1), false, samples})
                   .Valid());  // a zero step faults in the level count
  // 2^31 - 1 levels on each axis: a point count no product of 64 bits holds.
  const long double most = 2147483646;
  EXPECT_FALSE(
      FieldPlotData({CoilTable{}, Range(0, most, 1, 0, most, 1, 0, most, 1), false, samples})
          .Valid());
}

TEST(FieldPlots, QuantitiesFollowTheUnit) {
  CoilTable coils;
  AddCoil(coils, 0.2L, 0.1L, 100, 1, 0);
  const CalcRange range = Range(0.05L, 0.05L, 1, 0.02L, 0.02L, 1, 0.03L, 0.03L, 1);
  for (bool tesla : {false, true}) {
    const FieldPlotData data = Computed(coils, range, tesla);
    const long double factor = tesla ? 1 : 10000;
    const FieldSample& s = data.At(1, 1, 1);
    EXPECT_NEAR(double(data.Value(PlotQuantity::B, s) / factor), 7.20154E-4, 5e-9);
    EXPECT_NEAR(double(data.Value(PlotQuantity::Bz, s) / factor), 6.80590E-4, 5e-9);
    EXPECT_NEAR(double(data.Value(PlotQuantity::Fi, s)), 19.0804, 5e-4);
    EXPECT_EQ(data.Value(PlotQuantity::Deviation, s), 0);  // one point is its own mean
  }
}

TEST(FieldPlots, TheGradientsDeviationIsTakenAgainstTheCentresGradient) {
  // A 3 x 1 x 5 grid whose centre is (2, 1, 3) and whose gradient at
  // (kx, ky, kz) is 10 + kx + kz T/m; the field itself is 0 there, as a
  // gradient system's is.
  const CalcRange range = Range(-1, 1, 1, 0, 0, 1, -2, 2, 1);
  auto samples = std::make_shared<std::vector<FieldSample>>(15, FieldSample{0, 0, 0});
  auto gradient = std::make_shared<std::vector<long double>>();
  for (int kx = 1; kx <= 3; ++kx)
    for (int kz = 1; kz <= 5; ++kz) gradient->push_back(10 + kx + kz);
  FieldPlotSource source{CoilTable{}, range, true, samples};
  source.gradient = gradient;
  FieldPlotData data(source);
  ASSERT_TRUE(data.HasGradient());
  EXPECT_EQ(data.CentreGradient(), 15);
  data.SetReference(DeviationReference::Gradient);
  EXPECT_EQ(data.ReferenceField(), 15);
  const PlaneMap map = ExtractPlane(data, PlotPlane::XZ, 1, PlotQuantity::Deviation);
  for (int i = 0; i < map.Width(); ++i)
    for (int j = 0; j < map.Height(); ++j)
      EXPECT_DOUBLE_EQ(map.ValueAt(i, j), double((10 + (i + 1) + (j + 1) - 15) * 100.0L / 15)) << i << ", " << j;
  EXPECT_EQ(DeviationName(DeviationReference::Gradient), "(G-G0)/G0");
  EXPECT_EQ(ReferenceName(DeviationReference::Gradient), "G0");
  // Against B0 = 0 the field's deviation is no figure at all: 0 everywhere.
  data.SetReference(DeviationReference::Centre);
  EXPECT_EQ(ExtractPlane(data, PlotPlane::XZ, 1, PlotQuantity::Deviation).maximum, 0);
  // Without the gradient's data there is none to show.
  const FieldPlotData bare({CoilTable{}, range, true, samples});
  EXPECT_FALSE(bare.HasGradient());
}

// --- Physics seen through the plots ------------------------------------------

TEST(FieldPlots, MapOfBThroughTheCentreIsSymmetricInXAndY) {
  const FieldPlotData data =
      Computed(TwoSquareCoils(0.12L),
               Range(-0.08L, 0.08L, 0.02L, -0.08L, 0.08L, 0.02L, -0.05L, 0.05L, 0.025L));
  ASSERT_TRUE(data.Valid());
  const PlaneMap map = ExtractPlane(data, PlotPlane::XY, 3, PlotQuantity::B);
  ASSERT_NEAR(double(map.levelValue), 0, 1e-15);
  ASSERT_EQ(map.Width(), 9);
  ASSERT_EQ(map.Height(), 9);
  EXPECT_GT(map.maximum - map.minimum, 1e-3 * map.maximum);  // not a flat picture
  const int w = map.Width(), h = map.Height();
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const double b = map.ValueAt(i, j);
      EXPECT_NEAR(map.ValueAt(w - 1 - i, j), b, 1e-6 * b) << i << ", " << j;
      EXPECT_NEAR(map.ValueAt(i, h - 1 - j), b, 1e-6 * b) << i << ", " << j;
      EXPECT_NEAR(map.ValueAt(j, i), b, 1e-6 * b) << i << ", " << j;  // square coils
    }
  }
  // Bx and By vanish on the axis and change sign across it.
  const PlaneMap bx = ExtractPlane(data, PlotPlane::XY, 4, PlotQuantity::Bx);
  EXPECT_NEAR(bx.ValueAt(4, 4), 0, 1e-9);
  EXPECT_NEAR(bx.ValueAt(0, 2), -bx.ValueAt(8, 2), 1e-6 * std::fabs(bx.ValueAt(0, 2)));
}

// B along the axis near the centre. Two equal coils closer than the Helmholtz
// spacing give a peak at the centre, farther apart a dip; at that spacing
// (0.5445 of the side for square coils) the second-order term vanishes, so
// B departs from its centre value as z^4 instead of z^2: twice as far out,
// 16 times the change instead of 4 times.
struct SpacingCase {
  const char* name;
  long double spacing;  // of the 0.2 m side
  int shape;            // -1 peak at the centre, +1 dip
  double growth;        // change at 2h over change at h
};

class ProfileAlongZ : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(ProfileAlongZ, CentreShapeFollowsTheSpacing) {
  const SpacingCase c = GetParam();
  const FieldPlotData data =
      Computed(TwoSquareCoils(0.2L * c.spacing), Range(0, 0, 1, 0, 0, 1, -0.02L, 0.02L, 0.005L));
  const FieldProfile p = ExtractProfile(data, PlotAxis::Z, 1, 1);
  ASSERT_EQ(p.B.size(), 9u);
  const double centre = p.B[4];
  for (std::size_t m = 0; m < p.B.size(); ++m) {
    EXPECT_NEAR(p.Bx[m], 0, 1e-12);
    EXPECT_NEAR(p.B[m], p.Bz[m], 1e-9 * centre);  // on the axis the field is along Z
    EXPECT_EQ(p.B[m] == centre ? 0 : (p.B[m] > centre ? 1 : -1), m == 4 ? 0 : c.shape) << m;
  }
  // Symmetric about the centre, and growing as the expected power of z.
  for (std::size_t m = 0; m < 4; ++m) EXPECT_NEAR(p.B[m], p.B[8 - m], 1e-6 * centre);
  const double atH = p.B[6] - centre, at2H = p.B[8] - centre;  // h = 0.01 m
  EXPECT_NEAR(at2H / atH, c.growth, 0.2 * c.growth) << atH << " " << at2H;
}

INSTANTIATE_TEST_SUITE_P(FieldPlots, ProfileAlongZ,
                         ::testing::Values(SpacingCase{"Close", 0.40L, -1, 4},
                                           SpacingCase{"Helmholtz", 0.5445L, -1, 16},
                                           SpacingCase{"Wide", 0.70L, +1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar
