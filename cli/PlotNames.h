// The names zelmar-cli's command line gives quantities and planes.
#pragma once

#include <string>

#include "plots/FieldPlots.h"

namespace zelmar::cli {

// "B", "Bx", "By", "Bz", "dev", "Fi" and "xy", "xz", "yz" (case-insensitive).
// False when the name is unknown.
bool ParseQuantity(const std::string& text, PlotQuantity& quantity);
bool ParsePlane(const std::string& text, PlotPlane& plane);
// "mean" (Bc) or "centre" (B0; also "center"), case-insensitive.
bool ParseReference(const std::string& text, DeviationReference& reference);

}  // namespace zelmar::cli
