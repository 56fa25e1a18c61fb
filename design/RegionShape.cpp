// The target region's boundary samples, its inside, its room within the
// coils and the default region.
#include "design/RegionShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zelmar::design {

// Turns a box or a sphere into boundary points with x and y not negative, and relates a region's
// size to a problem's coils. BoundarySamples does the sampling, walking faces or circles of
// latitude, and RegionBoundary is the same call with the whole z range. The functions share no
// state and can be called in any order. For a sphere m must be positive, since the polar angle is
// divided by it.
std::vector<Point3> BoundarySamples(const Region& region, bool symmetricZ, int m) {
  std::vector<Point3> out;
  auto level = [](long double lo, long double hi, int k, int count) {
    return count == 0 ? lo : lo + (hi - lo) * static_cast<long double>(k) / count;
  };
  if (region.shape == Region::Shape::Box) {
    const long double hx = region.hx, hy = region.hy, hz = region.hz;
    const long double zlo = symmetricZ ? 0 : -hz;
    // Doubling the count keeps the z step at hz / m: with hz = 1 and m = 2 the levels are -1,
    // -0.5, 0, 0.5, 1.
    const int mz = symmetricZ ? m : 2 * m;
    for (int i = 0; i <= m; ++i)
      for (int k = 0; k <= mz; ++k) {
        out.push_back({hx, level(0, hy, i, m), level(zlo, hz, k, mz)});
        out.push_back({level(0, hx, i, m), hy, level(zlo, hz, k, mz)});
      }
    // The caps repeat the points on edges shared with the side faces, so the list holds
    // duplicates.
    for (int i = 0; i <= m; ++i)
      for (int j = 0; j <= m; ++j) {
        out.push_back({level(0, hx, i, m), level(0, hy, j, m), hz});
        if (!symmetricZ) out.push_back({level(0, hx, i, m), level(0, hy, j, m), -hz});
      }
  } else {
    const long double pi = std::numbers::pi_v<long double>;
    const int mt = symmetricZ ? m : 2 * m;
    const long double thetaMax = symmetricZ ? pi / 2 : pi;
    for (int i = 0; i <= mt; ++i) {
      const long double theta = thetaMax * i / mt;
      // At a pole sin(theta) is 0 and every phi gives the same point, so one is enough. With
      // symmetricZ the last circle is the equator and needs its full arc.
      const int mp = (i == 0 || (i == mt && !symmetricZ)) ? 0 : m;
      for (int j = 0; j <= mp; ++j) {
        const long double phi = mp == 0 ? 0 : (pi / 2) * j / mp;
        out.push_back({region.r * std::sin(theta) * std::cos(phi),
                       region.r * std::sin(theta) * std::sin(phi), region.r * std::cos(theta)});
      }
    }
  }
  return out;
}

std::vector<Point3> RegionBoundary(const Region& region, int m) {
  return BoundarySamples(region, false, m);
}

bool Inside(const Region& region, const Point3& p) {
  if (region.shape == Region::Shape::Box) return true;
  return p.x * p.x + p.y * p.y + p.z * p.z <= region.r * region.r * (1 + 1e-12L);
}

long double ScaleLimit(const Problem& p, const Region& shape) {
  long double limit = std::numeric_limits<long double>::max();
  for (int i = 0; i < p.n; ++i) {
    const long double hx = shape.shape == Region::Shape::Box ? shape.hx : shape.r;
    const long double hy = shape.shape == Region::Shape::Box ? shape.hy : shape.r;
    // A zero half width sets no limit. A side of 0.4 with hx = 0.05 gives 0.4 / 2 / 0.05 = 4.
    if (hx > 0) limit = std::min(limit, p.a[i] / 2 / hx);
    if (hy > 0) limit = std::min(limit, p.b[i] / 2 / hy);
  }
  return limit;
}

Region DefaultRegion(const Problem& p) {
  Region r;
  r.shape = Region::Shape::Box;
  // The two minima may come from different coils. Both lists must hold at least one entry.
  const long double a = *std::min_element(p.a.begin(), p.a.end());
  const long double b = *std::min_element(p.b.begin(), p.b.end());
  r.hx = 0.2L * a;
  r.hy = 0.2L * b;
  r.hz = 0.2L * a;
  return r;
}

}  // namespace zelmar::design
