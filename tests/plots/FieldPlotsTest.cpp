#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "session/Calculate.h"
#include "plots/Captions.h"
#include "plots/CoilOutlines.h"
#include "plots/ColourMap.h"
#include "plots/Contours.h"
#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "calc/NumberText.h"
#include "session/Workspace.h"
#include "model/SystemField.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using test::AddCoil;

CalcRange Range(long double xmin, long double xmax, long double sx, long double ymin,
                long double ymax, long double sy, long double zmin, long double zmax,
                long double sz) {
  CalcRange r;
  r.Xmin = xmin, r.Xmax = xmax, r.StepX = sx;
  r.Ymin = ymin, r.Ymax = ymax, r.StepY = sy;
  r.Zmin = zmin, r.Zmax = zmax, r.StepZ = sz;
  return r;
}

// The samples the run keeps, made here point by point from the system field.
FieldPlotData Computed(const CoilTable& coils, const CalcRange& range, bool tesla = false) {
  const std::int32_t nx = LevelCount(range.Xmin, range.Xmax, range.StepX);
  const std::int32_t ny = LevelCount(range.Ymin, range.Ymax, range.StepY);
  const std::int32_t nz = LevelCount(range.Zmin, range.Zmax, range.StepZ);
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (std::int32_t kx = 1; kx <= nx; ++kx) {
    const long double x = LevelAt(kx, range.Xmin, range.StepX);
    for (std::int32_t ky = 1; ky <= ny; ++ky) {
      const long double y = LevelAt(ky, range.Ymin, range.StepY);
      for (std::int32_t kz = 1; kz <= nz; ++kz) {
        const long double z = LevelAt(kz, range.Zmin, range.StepZ);
        samples->push_back({static_cast<float>(SumBx(coils, x, y, z)),
                            static_cast<float>(SumBy(coils, x, y, z)),
                            static_cast<float>(SumBz(coils, x, y, z))});
      }
    }
  }
  return FieldPlotData({coils, range, tesla, samples});
}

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

// --- Physics seen through the plots ------------------------------------------

// Two equal 0.2 m square coils of 100 turns, 1 A, on the Z axis at +-d/2.
CoilTable TwoSquareCoils(long double d) {
  CoilTable t;
  AddCoil(t, 0.2L, 0.2L, 100, 1, -d / 2);
  AddCoil(t, 0.2L, 0.2L, 100, 1, d / 2);
  return t;
}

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

TEST(FieldPlots, UniformityFiguresOfAKnownSetOfModuli) {
  // Moduli 100, 100.05, 100.5, 103, 110 on one line of 5 points along Z
  // (Bz only): Bc = 102.71, and the deviations are -2.64 %, -2.59 %,
  // -2.15 %, 0.28 %, 7.10 %.
  const float moduli[] = {100.0f, 100.05f, 100.5f, 103.0f, 110.0f};
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (float b : moduli) samples->push_back({0, 0, -b});
  const FieldPlotData data({CoilTable{}, Range(0, 0, 1, 0, 0, 1, 0, 4, 1), true, samples});
  const UniformityFigures u = ComputeUniformity(data);
  EXPECT_EQ(u.points, 5);
  EXPECT_NEAR(double(u.Bc), 102.71, 1e-5);
  EXPECT_NEAR(double(u.Bmin), 100, 1e-5);
  EXPECT_NEAR(double(u.Bmax), 110, 1e-5);
  EXPECT_EQ(u.share[0], 0.0);
  EXPECT_EQ(u.share[1], 0.2);
  EXPECT_EQ(u.share[2], 0.8);
}

// The figures of a run against what its result table says: column 8 (B in
// the unit) and eBav in 4 significant digits, column 7 the deviation rounded
// to a whole per cent.
TEST(FieldPlots, UniformityFiguresAgreeWithTheResultTable) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.coils = TwoSquareCoils(0.1089L);
  ws.calcRange = Range(-0.06L, 0.06L, 0.01L, -0.06L, 0.06L, 0.01L, -0.06L, 0.06L, 0.01L);
  auto samples = std::make_shared<std::vector<FieldSample>>();
  RunControl control;
  control.samples = samples.get();
  CalculateField(ws, control);
  const FieldPlotData data({ws.coils, ws.calcRange, ws.tesla, samples});
  ASSERT_TRUE(data.Valid());
  const UniformityFigures u = ComputeUniformity(data);
  ASSERT_EQ(u.points, 13 * 13 * 13);  // every row fits the table

  const long double unit = 10000;  // gauss, the start
  const long double bcText = ReadReal(ws.eBav, ".");
  EXPECT_NEAR(double(u.Bc * unit / bcText), 1, 5e-4);
  long double minText = 0, maxText = 0;
  std::array<std::int64_t, 3> lowerBound{}, upperBound{};
  for (int row = 1; row <= u.points; ++row) {
    const long double b = ReadReal(ws.sgOutput.Cell(8, row), ".");
    if (row == 1 || b < minText) minText = b;
    if (row == 1 || b > maxText) maxText = b;
    // |deviation| <= 1 holds for a rounded 0 and fails beyond a rounded 1;
    // |deviation| <= 5 holds up to a rounded 4 and fails beyond a rounded 5.
    const long double rounded = std::fabs(ReadReal(ws.sgOutput.Cell(7, row), "."));
    lowerBound[1] += rounded <= 0;
    upperBound[1] += rounded <= 1;
    lowerBound[2] += rounded <= 4;
    upperBound[2] += rounded <= 5;
    // From the 4-digit texts, the deviation is known to about 0.1 %.
    const long double fromText = std::fabs((b - bcText) * 100 / bcText);
    lowerBound[0] += fromText <= 0.1L - 0.1L;
    upperBound[0] += fromText <= 0.1L + 0.1L;
  }
  EXPECT_NEAR(double(u.Bmin * unit / minText), 1, 5e-4);
  EXPECT_NEAR(double(u.Bmax * unit / maxText), 1, 5e-4);
  for (std::size_t i = 0; i < 3; ++i) {
    const double count = u.share[i] * double(u.points);
    EXPECT_GE(count, double(lowerBound[i]) - 0.5) << kUniformityLimits[i];
    EXPECT_LE(count, double(upperBound[i]) + 0.5) << kUniformityLimits[i];
  }
  // A grid that shows something: neither no point nor every point within 1 %.
  EXPECT_GT(u.share[1], 0.0);
  EXPECT_LT(u.share[1], 1.0);
}

// --- Contours -------------------------------------------------------------------

// A map of h^2 + v^2 on a 41 x 41 grid over [-1, 1]^2.
PlaneMap Paraboloid() {
  PlaneMap map;
  for (int k = 0; k <= 40; ++k) map.h.push_back(-1 + k * 0.05), map.v.push_back(-1 + k * 0.05);
  for (double v : map.v)
    for (double h : map.h) map.values.push_back(h * h + v * v);
  return map;
}

TEST(FieldPlots, ContoursFollowTheLevelAndCloseAroundTheCentre) {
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

TEST(FieldPlots, UniformityContoursOfBAndOfTheDeviationCoincide) {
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

// --- Outlines -----------------------------------------------------------------

TEST(FieldPlots, CoilOutlinesWherePlanesCutTheCoils) {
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

// --- Colour scale and texts -------------------------------------------------

// CIE L* of an sRGB colour given in [0, 1].
double Lightness(const std::array<float, 3>& c) {
  auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
  return 116 * f - 16;
}

TEST(FieldPlots, ViridisRisesInLightnessInEvenSteps) {
  const auto& table = ViridisTable();
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    const double step = Lightness(table[i + 1]) - Lightness(table[i]);
    EXPECT_GT(step, 0.25) << i;  // a mistyped entry breaks the even rise
    EXPECT_LT(step, 0.40) << i;
  }
  struct Stop {
    double t;
    Rgb8 colour;
  };
  const Stop stops[] = {{0, {0x44, 0x01, 0x54}}, {0.5, {0x21, 0x91, 0x8c}},
                        {1, {0xfd, 0xe7, 0x25}}, {-3, {0x44, 0x01, 0x54}},
                        {7, {0xfd, 0xe7, 0x25}}, {NAN, {0x44, 0x01, 0x54}}};
  for (const Stop& s : stops) {
    const Rgb8 c = ViridisColour(s.t);
    EXPECT_NEAR(c.r, s.colour.r, 1) << s.t;
    EXPECT_NEAR(c.g, s.colour.g, 1) << s.t;
    EXPECT_NEAR(c.b, s.colour.b, 1) << s.t;
  }
}

TEST(FieldPlots, UniformityLinesInTheUnitAndSeparatorOfTheUser) {
  UniformityFigures u;
  u.points = 8;
  u.Bc = 1.25e-3L;
  u.Bmin = 1.2e-3L;
  u.Bmax = 1.3e-3L;
  u.share = {0.125, 0.5, 1};
  const std::vector<std::string> gauss = UniformityLines(u, false, ",");
  const std::vector<std::string> expected = {"Число точек: 8",
                                             "Средняя индукция Bc, Гс: 12,5",
                                             "Минимальная индукция B, Гс: 12",
                                             "Максимальная индукция B, Гс: 13",
                                             "Размах (Bmax-Bmin)/Bc, %: 8",
                                             "Доля точек с |(B-Bc)/Bc| не более 0,1 %: 12,5 %",
                                             "Доля точек с |(B-Bc)/Bc| не более 1 %: 50,0 %",
                                             "Доля точек с |(B-Bc)/Bc| не более 5 %: 100,0 %"};
  EXPECT_EQ(gauss, expected);
  EXPECT_EQ(UniformityLines(u, true, ".")[1], "Средняя индукция Bc, Тл: 0.00125");
}

}  // namespace
}  // namespace zelmar
