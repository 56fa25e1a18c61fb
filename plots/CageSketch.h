// The isometric sketch of a three-axis system: where a point of the cage's
// coordinates lands in a picture (x to the lower left, y to the lower right,
// z up; the picture's y grows downward), how long the axes drawn are, and
// what the axes and the coils' corners cover, so that a front end can fit
// the sketch to its picture.
#pragma once

#include "model/ThreeAxis.h"

namespace zelmar {

struct SketchPoint {
  double x = 0, y = 0;
};

// The point (x, y, z) projected isometrically, in metres of the sketch.
SketchPoint Isometric(long double x, long double y, long double z);

// The half length of the axes drawn: a little beyond the largest coil
// coordinate, 0.5 m without coils.
long double SketchAxisLength(const ThreeAxisCoils& coils);

// The box in the sketch that the axes (each running to +-SketchAxisLength)
// and every finite coil corner cover.
struct SketchBox {
  double left = 0, right = 0, top = 0, bottom = 0;
};
SketchBox SketchBounds(const ThreeAxisCoils& coils);

}  // namespace zelmar
