// The colour map of the plots and the range its scale spans.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "plots/ColourMap.h"

namespace zelmar {
namespace {

// CIE L* of an sRGB colour given in [0, 1].
double Lightness(const std::array<float, 3>& c) {
  auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double y = 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
  return 116 * f - 16;
}

TEST(ColourMap, ViridisRisesInLightnessInEvenSteps) {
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

std::vector<double> OneTo(int n) {
  std::vector<double> v;
  for (int i = n; i >= 1; --i) v.push_back(i);  // unsorted on purpose
  return v;
}

TEST(ColourScale, CentralRangeLeavesOnePerCentOnEachSide) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> values;
    double low, high;
  };
  std::vector<double> withNan = OneTo(200);
  withNan.push_back(nan);
  withNan.insert(withNan.begin(), nan);
  const Case cases[] = {
      {"100 values", OneTo(100), 2, 99},
      {"1000 values", OneTo(1000), 11, 990},
      {"fewer than 100: all", OneTo(10), 1, 10},
      {"NaNs left out", withNan, 3, 198},
      {"one value", {7.5}, 7.5, 7.5},
      {"none", {}, 0, 0},
  };
  for (const Case& c : cases) {
    const ValueRange r = CentralRange(c.values);
    EXPECT_EQ(r.low, c.low) << c.what;
    EXPECT_EQ(r.high, c.high) << c.what;
  }
}

TEST(ColourScale, DeviationMapShowsItsUniformZoneByDefault) {
  // 98 % of a plane within +-0.5 %, two values next to the wires at 1500 %.
  PlaneMap map;
  map.quantity = PlotQuantity::Deviation;
  for (int i = 0; i < 198; ++i) map.values.push_back(-0.5 + i / 197.0);
  map.values.push_back(1500);
  map.values.push_back(-80);
  map.minimum = -80;
  map.maximum = 1500;
  EXPECT_EQ(DefaultColourScale(PlotQuantity::Deviation), ColourScale::Central);
  EXPECT_EQ(DefaultColourScale(PlotQuantity::B), ColourScale::Full);

  const ValueRange central = ColourScaleRange(map, ColourScale::Central, {});
  EXPECT_GE(central.low, -0.5);
  EXPECT_LE(central.high, 0.5);
  const ValueRange full = ColourScaleRange(map, ColourScale::Full, {});
  EXPECT_EQ(full.low, -80);
  EXPECT_EQ(full.high, 1500);
  // A fixed range is taken as given; one that is not a range falls back.
  EXPECT_EQ(ColourScaleRange(map, ColourScale::Fixed, {-1, 1}).high, 1);
  EXPECT_EQ(ColourScaleRange(map, ColourScale::Fixed, {1, 1}).high, 1500);
  // A flat plane still spans a range.
  PlaneMap flat;
  flat.values = {2, 2, 2};
  flat.minimum = flat.maximum = 2;
  const ValueRange r = ColourScaleRange(flat, ColourScale::Central, {});
  EXPECT_LT(r.low, 2);
  EXPECT_GT(r.high, 2);
}

}  // namespace
}  // namespace zelmar
