// How uniform the field of the last run is over the whole grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plots/FieldPlots.h"

namespace zelmar {

// Uniformity of the whole grid. Field values in tesla; shares are fractions
// (0..1) of the points whose |(B - Bref)/Bref| is at most 0.1 %, 1 % and 5 %,
// Bref the data's reference: Bc, or B0 at the grid point nearest the centre.
struct UniformityFigures {
  std::int64_t points = 0;
  long double Bc = 0, Bmin = 0, Bmax = 0;
  std::array<double, 3> share{};
  DeviationReference reference = DeviationReference::Mean;
  long double B0 = 0;                 // at the centre point
  std::array<long double, 3> centre{};  // its x, y, z, m
};
inline constexpr std::array<double, 3> kUniformityLimits = {0.1, 1.0, 5.0};  // %
UniformityFigures ComputeUniformity(const FieldPlotData& data);

// The uniformity figures as lines of text "<caption>: <value>", in the
// window's and the batch tool's common wording. Against B0 they name B0 and
// its point, and the spread and the shares are taken against it.
std::vector<std::string> UniformityLines(const UniformityFigures& figures, bool tesla,
                                         const std::string& decimalSeparator);

}  // namespace zelmar
