// The texts of the plots (UTF-8): names and units of quantities, planes and
// axes, and figures formatted for display.
#pragma once

#include <string>

#include "plots/FieldPlots.h"

namespace zelmar {

// "B", "Bx", "By", "Bz", "(B-Bc)/Bc", "Fi".
const char* QuantityName(PlotQuantity quantity);
// "Гс" or "Тл" for the field quantities, "%" for the deviation, "градусов" for Fi.
const char* QuantityUnit(PlotQuantity quantity, bool tesla);
// "XY", "XZ", "YZ" and "x", "y", "z".
const char* PlaneName(PlotPlane plane);
const char* AxisName(PlotAxis axis);

// A figure for display: `digits` significant digits, plain notation where it
// reads well, with the given decimal separator.
std::string FormatFigure(double value, int digits, const std::string& decimalSeparator);
// A figure with a fixed number of decimals.
std::string FixedFigure(double value, int decimals, const std::string& decimalSeparator);

}  // namespace zelmar
