#include "support/Ranges.h"

namespace zelmar::test {

CalcRange Range(long double xmin, long double xmax, long double sx, long double ymin, long double ymax,
                long double sy, long double zmin, long double zmax, long double sz) {
  CalcRange r;
  r.Xmin = xmin, r.Xmax = xmax, r.StepX = sx;
  r.Ymin = ymin, r.Ymax = ymax, r.StepY = sy;
  r.Zmin = zmin, r.Zmax = zmax, r.StepZ = sz;
  return r;
}

}  // namespace zelmar::test
