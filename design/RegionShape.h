// The target region's geometry: the points its boundary is sampled at,
// whether a point lies inside it, how far it may grow inside the coils, and
// the region a problem gets when it names none.
#pragma once

#include <vector>

#include "calc/Point3.h"
#include "design/Problem.h"

namespace zelmar::design {

// Points on the boundary of the region in the quarter x >= 0, y >= 0 (|B - B0|
// is even in x and in y for coils centred on the axis), and with z >= 0 only
// when the design is symmetric about z = 0; m intervals a half edge (a
// quarter circle of latitude).
std::vector<Point3> BoundarySamples(const Region& region, bool symmetricZ, int m);

// Points on the boundary of the region with x, y >= 0 (the field of coils
// centred on the axis makes |B - B0| even in x and y), m intervals a half
// edge (a quarter circle of latitude).
std::vector<Point3> RegionBoundary(const Region& region, int m);

// Whether a point lies in the region (every point of a box's grid does; a
// sphere's with a relative margin of 1e-12).
bool Inside(const Region& region, const Point3& p);

// The largest factor that keeps the region strictly inside every coil's
// outline (so no point of it can lie on a wire).
long double ScaleLimit(const Problem& p, const Region& shape);

// A box of half sides 0.2*a, 0.2*b, 0.2*a of the smallest sides.
Region DefaultRegion(const Problem& p);

}  // namespace zelmar::design
