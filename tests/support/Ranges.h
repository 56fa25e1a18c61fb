// Grids for the tests.
#pragma once

#include "calc/CalcRange.h"

namespace zelmar::test {

// The grid from xmin to xmax by sx, and so on.
CalcRange Range(long double xmin, long double xmax, long double sx, long double ymin, long double ymax,
                long double sy, long double zmin, long double zmax, long double sz);

}  // namespace zelmar::test
