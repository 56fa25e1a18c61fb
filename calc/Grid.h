// The grid of a calculation range as one value: the levels of each axis, the
// number of points, and the order in which the run walks them (x slowest,
// z fastest). Everyone who walks the grid of a range takes it from here.
#pragma once

#include <cstdint>

#include "calc/CalcRange.h"
#include "calc/GridLevels.h"
#include "calc/Point3.h"

namespace zelmar {

// One axis: level k (1-based, k = 1..count) is (k-1)*step + min. The count is
// LevelCountOf the axis's quotient, as the input checks form it: 0 or less
// means no level.
struct GridAxis {
  long double min = 0, step = 0;
  std::int32_t count = 0;

  // Level k in plain arithmetic, for walks whose levels are known not to
  // fault (the run's hot loops).
  long double Level(std::int64_t k) const { return PlainLevel(k, min, step); }
  // Level k, throwing FloatingPointError where its arithmetic faults.
  long double CheckedLevel(std::int32_t k) const { return LevelAt(k, min, step); }
};

// Indices of a point along the three axes, 0-based.
struct GridIndex {
  std::int64_t ix, iy, iz;
};

struct Grid {
  GridAxis x, y, z;
  // Points: the product of the counts, 0 when some axis has no level (held at
  // INT64_MAX beyond it: such a grid is too large to be walked anyway).
  std::int64_t total = 0;
  // A grid that 32-bit level counts and row numbers cannot hold.
  bool tooLarge = false;

  // No point at all.
  Grid() = default;
  // The grid of a range. Throws FloatingPointError where a level count
  // faults, the x axis first.
  explicit Grid(const CalcRange& range);
  // The axes of a range (minima and steps) with no level on any of them:
  // what stands for a grid whose points cannot be had.
  static Grid WithoutLevels(const CalcRange& range);

  // Throws InputError with the status text of kCheckGridTooLarge when the
  // grid is too large; a run refuses such a grid before it writes anything.
  void RefuseTooLarge() const;

  // Axis 0 (x), 1 (y) or 2 (z).
  const GridAxis& Axis(int a) const { return a == 0 ? x : a == 1 ? y : z; }

  // Point p (0-based) in the run's order: z fastest, then y, x slowest; and
  // back.
  GridIndex IndicesOf(std::int64_t p) const {
    const std::int64_t iz = p % z.count;
    const std::int64_t t = p / z.count;
    return {t / y.count, t % y.count, iz};
  }
  std::int64_t IndexOf(const GridIndex& at) const { return (at.ix * y.count + at.iy) * z.count + at.iz; }

  // The coordinates of a point, in plain arithmetic.
  Point3 PointOf(const GridIndex& at) const { return {x.Level(at.ix + 1), y.Level(at.iy + 1), z.Level(at.iz + 1)}; }
  // The coordinates of point p: in plain arithmetic, or with each level
  // checked (x, y, z in turn) for a walk that has to name a fault.
  Point3 PointAt(std::int64_t p) const { return PointOf(IndicesOf(p)); }
  Point3 CheckedPointAt(std::int64_t p) const {
    const GridIndex at = IndicesOf(p);
    return {x.CheckedLevel(static_cast<std::int32_t>(at.ix + 1)), y.CheckedLevel(static_cast<std::int32_t>(at.iy + 1)),
            z.CheckedLevel(static_cast<std::int32_t>(at.iz + 1))};
  }
};

}  // namespace zelmar
