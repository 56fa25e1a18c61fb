// The colour scale of the maps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "plots/FieldPlots.h"

namespace zelmar {

// The viridis colour scale: t in [0, 1] (clamped) to an 8-bit sRGB colour,
// interpolated linearly between the 256 entries of the published table.
struct Rgb8 {
  std::uint8_t r, g, b;
};
Rgb8 ViridisColour(double t);
// The published table itself, 256 entries of r, g, b in [0, 1].
const std::array<std::array<float, 3>, 256>& ViridisTable();

// The range of the central `share` of a set of values (0.98: from the value
// below which 1 % of them lie to the one above which 1 % lie), so that a few
// values next to the wires do not stretch a colour scale over the uniform
// zone. NaNs are left out; low = high = 0 for no values.
struct ValueRange {
  double low = 0, high = 0;
};
inline constexpr double kCentralShare = 0.98;
ValueRange CentralRange(const std::vector<double>& values, double share = kCentralShare);

// What the colour scale of a map spans: every value of the plane, the
// central 98 % of them (the default for the deviation, whose few values next
// to the wires would leave the uniform zone one flat colour), or a fixed
// range the user gives. Values beyond take the end colours.
enum class ColourScale { Full, Central, Fixed };
ColourScale DefaultColourScale(PlotQuantity quantity);

// The range of the scale for a map: `fixed` for Fixed (when high > low,
// else as Full), widened a little where the values are flat.
ValueRange ColourScaleRange(const PlaneMap& map, ColourScale scale, ValueRange fixed);

}  // namespace zelmar
