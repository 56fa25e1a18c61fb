// How uniform the field of the last run is over the whole grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plots/FieldPlots.h"

namespace zelmar {

// Uniformity of the whole grid. Field values in tesla; shares are fractions
// (0..1) of the points whose |(B - Bc)/Bc| is at most 0.1 %, 1 % and 5 %.
struct UniformityFigures {
  std::int64_t points = 0;
  long double Bc = 0, Bmin = 0, Bmax = 0;
  std::array<double, 3> share{};
};
inline constexpr std::array<double, 3> kUniformityLimits = {0.1, 1.0, 5.0};  // %
UniformityFigures ComputeUniformity(const FieldPlotData& data);

// The uniformity figures as lines of text "<caption>: <value>", in the
// window's and the batch tool's common wording.
std::vector<std::string> UniformityLines(const UniformityFigures& figures, bool tesla,
                                         const std::string& decimalSeparator);

}  // namespace zelmar
