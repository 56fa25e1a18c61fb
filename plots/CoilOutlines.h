// The coils where a plane of the grid cuts them.
#pragma once

#include <vector>

#include "plots/FieldPlots.h"

namespace zelmar {

// A piece of a coil in a plane, in the plane's (horizontal, vertical)
// coordinates, m. A side lying in the plane is a segment; a side crossing the
// plane is a point (both ends equal) with the sense of its current: +1 toward
// the viewer (out of the picture), -1 away from the viewer, 0 for segments.
struct OutlineSegment {
  double h1 = 0, v1 = 0, h2 = 0, v2 = 0;
  int coil = 0;
  int sense = 0;
  bool IsPoint() const { return h1 == h2 && v1 == v2; }
};

// XY at a z level: the rectangle of every coil whose dz lies within half a
// z step of that level. XZ (YZ) at a y (x) level: the sides that cross the
// plane as points, a side lying in the plane as a segment. For a three-axis
// system the coils of its three sets (x, y, z in that order) by the same
// rules: a set's coils parallel to the plane as rectangles, the others cut.
std::vector<OutlineSegment> CoilOutlines(const FieldPlotData& data, PlotPlane plane,
                                         std::int32_t level);

}  // namespace zelmar
