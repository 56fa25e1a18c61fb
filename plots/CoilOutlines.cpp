#include "plots/CoilOutlines.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelmar {

namespace {

// Two coordinates closer than this share of a step are the same place: the
// levels are computed, so a side that lies on a level may miss it by a
// rounding.
constexpr long double kSameCoordinate = 1e-9L;

// The grid step along an axis as the range gives it.
long double RangeStep(const CalcRange& r, int axis) {
  return axis == 0 ? r.StepX : (axis == 1 ? r.StepY : r.StepZ);
}

// The outlines of one set of a three-axis system, by the rules of the single
// coil table: a coil whose plane is parallel to the picture's shows its
// rectangle within half a step of the level, a coil across it its sides
// that cross the plane (as points) or lie in it (as segments). The set's
// coils are taken in the cage's coordinates: each side runs between two
// corners mapped from the set's frame.
void AddSetOutlines(const CoilTable& t, SetAxis axis, const CalcRange& r, PlotPlane plane, long double at,
                    std::vector<OutlineSegment>& out) {
  const int h = FieldPlotData::Index(HorizontalAxis(plane));
  const int v = FieldPlotData::Index(VerticalAxis(plane));
  const int n = FieldPlotData::Index(NormalAxis(plane));
  // The direction out of the picture (h to the right, v up): h x v is +z in
  // XY, -y in XZ and +x in YZ.
  const int outward = plane == PlotPlane::XZ ? -1 : 1;
  const long double step = std::fabs(RangeStep(r, n));
  for (int i = 1; i <= t.n; ++i) {
    // The corners in the order a positive N*I runs through them.
    const std::array<std::array<long double, 3>, 4> corner = CoilCorners(t, axis, i);
    const long double NI = t.N[i] * t.I[i];
    const int sense = NI > 0 ? 1 : (NI < 0 ? -1 : 0);
    auto segment = [&](const std::array<long double, 3>& p, const std::array<long double, 3>& q, int pointSense) {
      out.push_back({static_cast<double>(p[h]), static_cast<double>(p[v]), static_cast<double>(q[h]),
                     static_cast<double>(q[v]), i, pointSense});
    };
    if (static_cast<int>(IndexOf(axis)) == n) {
      if (std::fabs(t.dz[i] - at) > step / 2) continue;
      for (int c = 0; c < 4; ++c) segment(corner[c], corner[(c + 1) % 4], 0);
      continue;
    }
    for (int c = 0; c < 4; ++c) {
      const auto& p = corner[c];
      const auto& q = corner[(c + 1) % 4];
      const long double half = std::fabs(p[n]);
      const long double tolerance = kSameCoordinate * std::max(step, half);
      if (p[n] == q[n]) {
        // A side across the normal: in the plane when it lies at its level.
        if (std::fabs(p[n] - at) <= tolerance) segment(p, q, 0);
      } else if (std::fabs(at) < half && std::fabs(std::fabs(at) - half) > tolerance) {
        // A side along the normal crosses the plane; its current runs along
        // the normal in the sense from p to q.
        const int along = q[n] > p[n] ? 1 : -1;
        segment(p, p, along * sense * outward);
      }
    }
  }
}

}  // namespace

std::vector<OutlineSegment> CoilOutlines(const FieldPlotData& data, PlotPlane plane,
                                         std::int32_t level) {
  std::vector<OutlineSegment> out;
  const PlotAxis na = NormalAxis(plane);
  if (data.Count(na) < 1) return out;
  const long double at = data.Level(na, ClampLevel(level, data.Count(na)));
  const CalcRange& r = data.Range();
  if (const ThreeAxisCoils* sets = data.ThreeAxis()) {
    for (const SetAxis axis : kSetAxes) AddSetOutlines(sets->Of(axis), axis, r, plane, at, out);
    return out;
  }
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
