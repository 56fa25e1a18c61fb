#include "plots/CoilOutlines.h"

#include <algorithm>
#include <cmath>

namespace zelmar {

namespace {

// Two coordinates closer than this share of a step are the same place: the
// levels are computed, so a side that lies on a level may miss it by a
// rounding.
constexpr long double kSameCoordinate = 1e-9L;

}  // namespace

std::vector<OutlineSegment> CoilOutlines(const FieldPlotData& data, PlotPlane plane,
                                         std::int32_t level) {
  std::vector<OutlineSegment> out;
  const PlotAxis na = NormalAxis(plane);
  if (data.Count(na) < 1) return out;
  const long double at = data.Level(na, ClampLevel(level, data.Count(na)));
  const CalcRange& r = data.Range();
  const CoilTable& t = data.Coils();

  for (int i = 1; i <= t.n; ++i) {
    const double A = static_cast<double>(t.a[i] / 2), B = static_cast<double>(t.b[i] / 2);
    const double dz = static_cast<double>(t.dz[i]);
    const long double NI = t.N[i] * t.I[i];
    const int sense = NI > 0 ? 1 : (NI < 0 ? -1 : 0);
    if (plane == PlotPlane::XY) {
      if (std::fabs(t.dz[i] - at) > std::fabs(r.StepZ) / 2) continue;
      out.push_back({-A, -B, A, -B, i, 0});
      out.push_back({A, -B, A, B, i, 0});
      out.push_back({A, B, -A, B, i, 0});
      out.push_back({-A, B, -A, -B, i, 0});
      continue;
    }
    // XZ at y = at: the sides along Y (at x = -A, +A) cross it while |y| < B;
    // the sides along X lie in it when |y| = B. YZ at x = at likewise with the
    // roles of the sides exchanged.
    const long double half = plane == PlotPlane::XZ ? t.b[i] / 2 : t.a[i] / 2;
    const double across = plane == PlotPlane::XZ ? A : B;
    const long double step = std::fabs(plane == PlotPlane::XZ ? r.StepY : r.StepX);
    const long double tolerance = kSameCoordinate * std::max(step, std::fabs(half));
    const long double gap = std::fabs(std::fabs(at) - half);
    if (gap <= tolerance) {
      out.push_back({-across, dz, across, dz, i, 0});
    } else if (std::fabs(at) < half) {
      // With h to the right and v up the viewer looks along +y in XZ and
      // along -x in YZ. A positive N*I circulates counterclockwise seen from
      // +Z (+y at x = +A, -x at y = +B): in both views away from the viewer
      // at the right-hand crossing and toward the viewer at the left-hand one.
      const int right = -sense;
      out.push_back({across, dz, across, dz, i, right});
      out.push_back({-across, dz, -across, dz, i, -right});
    }
  }
  return out;
}

}  // namespace zelmar
