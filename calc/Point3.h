// A point of space, for the calculations over arrays of points and the grid.
#pragma once

namespace zelmar {

struct Point3 {
  long double x, y, z;  // m
};

}  // namespace zelmar
