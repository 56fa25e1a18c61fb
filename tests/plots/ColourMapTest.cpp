// The colour map of the plots.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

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

}  // namespace
}  // namespace zelmar
