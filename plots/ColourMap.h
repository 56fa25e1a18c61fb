// The colour scale of the maps.
#pragma once

#include <array>
#include <cstdint>

namespace zelmar {

// The viridis colour scale: t in [0, 1] (clamped) to an 8-bit sRGB colour,
// interpolated linearly between the 256 entries of the published table.
struct Rgb8 {
  std::uint8_t r, g, b;
};
Rgb8 ViridisColour(double t);
// The published table itself, 256 entries of r, g, b in [0, 1].
const std::array<std::array<float, 3>, 256>& ViridisTable();

}  // namespace zelmar
