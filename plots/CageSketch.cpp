/*
 * Projects a three-axis coil system into a flat isometric picture and measures what that picture
 * must hold. SketchBounds takes the axis length from SketchAxisLength, then runs the axis ends and
 * the finite coil corners through Isometric and grows one box around them. Nothing is kept between
 * calls.
 */
#include "plots/CageSketch.h"

#include <algorithm>
#include <cmath>

namespace zelmar {

SketchPoint Isometric(long double x, long double y, long double z) {
  const double c = std::sqrt(3.0) / 2, s = 0.5;
  return {static_cast<double>(y - x) * c, static_cast<double>(x + y) * s - static_cast<double>(z)};
}

long double SketchAxisLength(const ThreeAxisCoils& coils) {
  long double largest = 0;
  for (const SetAxis axis : kSetAxes) {
    const CoilTable& t = coils.Of(axis);
    for (int i = 1; i <= t.n; ++i) {
      for (const auto& p : CoilCorners(t, axis, i)) {
        for (const long double v : p) {
          if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
        }
      }
    }
  }
  return largest > 0 ? largest * 1.25L : 0.5L;
}

SketchBox SketchBounds(const ThreeAxisCoils& coils) {
  const long double L = SketchAxisLength(coils);
  SketchBox box;
  auto take = [&](const SketchPoint& p) {
    box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
    box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
  };
  for (int a = 0; a < 3; ++a) {
    for (const long double sign : {-1.0L, 1.0L}) {
      take(Isometric(a == 0 ? sign * L : 0, a == 1 ? sign * L : 0, a == 2 ? sign * L : 0));
    }
  }
  // Corners need their own pass because they can land outside the axes: with a largest coordinate
  // of 1 the axes reach 1.25 down the picture, while the corner (1, 1, -1) lands at 2.
  for (const SetAxis axis : kSetAxes) {
    const CoilTable& t = coils.Of(axis);
    for (int i = 1; i <= t.n; ++i) {
      for (const auto& c : CoilCorners(t, axis, i)) {
        if (std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2])) take(Isometric(c[0], c[1], c[2]));
      }
    }
  }
  return box;
}

}  // namespace zelmar
