// The walk over a grid's points that the tests and the literal reference run
// make.
#pragma once

#include <cstdint>

#include "calc/CalcRange.h"

namespace zelmar::test {

// Visits the points of an nx x ny x nz grid of `r` in the program's order, x
// slowest and z fastest, each level recomputed from its index as the loops
// reach it: visit(kx, ky, kz, x, y, z).
template <class Visit>
void ForEachGridPoint(const CalcRange& r, std::int32_t nx, std::int32_t ny, std::int32_t nz, Visit&& visit) {
  for (std::int32_t kx = 1; kx <= nx; ++kx) {
    const long double x = LevelAt(kx, r.Xmin, r.StepX);
    for (std::int32_t ky = 1; ky <= ny; ++ky) {
      const long double y = LevelAt(ky, r.Ymin, r.StepY);
      for (std::int32_t kz = 1; kz <= nz; ++kz) {
        const long double z = LevelAt(kz, r.Zmin, r.StepZ);
        visit(kx, ky, kz, x, y, z);
      }
    }
  }
}

}  // namespace zelmar::test
