// Contour lines of a plane map, and the uniformity limits as contour levels.
#pragma once

#include <vector>

#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"

namespace zelmar {

// Where a plane map crosses `level`: segments in plane coordinates (m), by
// linear interpolation along the edges of each cell of four grid points
// (marching squares; a saddle cell is split by the value at its centre).
struct ContourSegment {
  double h1 = 0, v1 = 0, h2 = 0, v2 = 0;
};
std::vector<ContourSegment> ContourOf(const PlaneMap& map, double level);

// The uniformity limits as contour levels of a quantity: |(B - Bref)/Bref|
// equal to 0.1 %, 1 % and 5 % against the data's reference, in the
// quantity's own terms (B times UnitFactor, or
// the deviation in %), each with the index of its limit in
// kUniformityLimits. Empty for the other quantities or when Bref is 0.
struct ContourLevel {
  double value = 0;
  int limit = 0;
};
std::vector<ContourLevel> UniformityContourLevels(const FieldPlotData& data, PlotQuantity quantity);

}  // namespace zelmar
