/*
 * Traces where a plane map crosses a value, and supplies the values that mark the uniformity
 * limits. UniformityContourLevels states its levels in the units FieldPlotData::Value uses for the
 * quantity, so they fit a map of that quantity passed to ContourOf. ContourOf treats each grid
 * cell alone and returns loose segments, not joined into lines.
 */
#include "plots/Contours.h"

#include <cmath>

namespace zelmar {

std::vector<ContourSegment> ContourOf(const PlaneMap& map, double level) {
  std::vector<ContourSegment> out;
  const int w = map.Width(), hgt = map.Height();
  struct Corner {
    double h, v, value;
  };
  auto crossing = [level](const Corner& p, const Corner& q) {
    // Called only for ends on different sides of the level, so the divisor is not 0. From 1 to 3
    // with level 1.5, t is 0.25.
    const double t = (level - p.value) / (q.value - p.value);
    return std::pair<double, double>{p.h + (q.h - p.h) * t, p.v + (q.v - p.v) * t};
  };
  for (int j = 0; j + 1 < hgt; ++j) {
    for (int i = 0; i + 1 < w; ++i) {
      // Counterclockwise from the corner at (i, j).
      const Corner c[4] = {{map.h[i], map.v[j], map.ValueAt(i, j)},
                           {map.h[i + 1], map.v[j], map.ValueAt(i + 1, j)},
                           {map.h[i + 1], map.v[j + 1], map.ValueAt(i + 1, j + 1)},
                           {map.h[i], map.v[j + 1], map.ValueAt(i, j + 1)}};
      bool above[4];
      // A corner exactly at the level counts as above. With the other three below, both crossings
      // fall on that corner and the segment has no length.
      for (int k = 0; k < 4; ++k) above[k] = c[k].value >= level;
      // Edge k runs from corner k to corner k + 1.
      std::pair<double, double> point[4];
      bool crossed[4];
      int count = 0;
      for (int k = 0; k < 4; ++k) {
        crossed[k] = above[k] != above[(k + 1) % 4];
        if (crossed[k]) point[k] = crossing(c[k], c[(k + 1) % 4]), ++count;
      }
      auto add = [&](int e1, int e2) {
        out.push_back({point[e1].first, point[e1].second, point[e2].first, point[e2].second});
      };
      if (count == 2) {
        int e[2] = {0, 0}, n = 0;
        for (int k = 0; k < 4; ++k) {
          if (crossed[k]) e[n++] = k;
        }
        add(e[0], e[1]);
      } else if (count == 4) {
        const double centre = (c[0].value + c[1].value + c[2].value + c[3].value) / 4;
        // With corner values 4, 0, 4, 0 the centre is 2: level 1 keeps corners 0 and 2 joined,
        // level 3 cuts them off.
        if ((centre >= level) == above[0]) {
          add(0, 1);  // corners 1 and 3 cut off
          add(2, 3);
        } else {
          add(3, 0);  // corners 0 and 2 cut off
          add(1, 2);
        }
      }
    }
  }
  return out;
}

std::vector<ContourLevel> UniformityContourLevels(const FieldPlotData& data,
                                                  PlotQuantity quantity) {
  std::vector<ContourLevel> levels;
  const long double reference = data.ReferenceField();
  if (!data.Valid() || reference == 0) return levels;
  for (std::size_t i = 0; i < kUniformityLimits.size(); ++i) {
    for (int sign : {-1, 1}) {
      const long double deviation = sign * static_cast<long double>(kUniformityLimits[i]);
      if (quantity == PlotQuantity::Deviation) {
        levels.push_back({static_cast<double>(deviation), static_cast<int>(i)});
      } else if (quantity == PlotQuantity::B && data.Reference() != DeviationReference::Gradient) {
        // Around a reference of 2 the 5 % limit gives 1.9 and 2.1 before the unit factor. A
        // gradient reference is not a field value, so B gets no levels from it.
        const long double b = reference * (1 + deviation / 100) * data.UnitFactor();
        levels.push_back({static_cast<double>(b), static_cast<int>(i)});
      }
    }
  }
  return levels;
}

}  // namespace zelmar
