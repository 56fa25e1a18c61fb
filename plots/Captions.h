// The texts of the plots (UTF-8): names and units of quantities, planes and
// axes, and figures formatted for display.
#pragma once

#include <array>
#include <string>

#include "plots/FieldPlots.h"

namespace zelmar {

// "B", "Bx", "By", "Bz", "(B-Bc)/Bc", "Fi".
const char* QuantityName(PlotQuantity quantity);
// "Гс" or "Тл" for the field quantities, "%" for the deviation, "градусов" for Fi.
const char* QuantityUnit(PlotQuantity quantity, bool tesla);
// "Bc", "B0" or "G0", and the deviation against it: "(B-Bc)/Bc", "(B-B0)/B0"
// or the gradient's "(G-G0)/G0".
std::string ReferenceName(DeviationReference reference);
std::string DeviationName(DeviationReference reference);
// The reference line of the gradient's deviation: G0 (T/m) and the grid
// point nearest the centre it is taken at (m).
std::string GradientReferenceLine(long double G0, const std::array<long double, 3>& centre,
                                  const std::string& decimalSeparator);
// "XY", "XZ", "YZ" and "x", "y", "z".
const char* PlaneName(PlotPlane plane);
const char* AxisName(PlotAxis axis);

// A figure for display: `digits` significant digits in the program's general
// form (plain notation where it reads well, else "3.3543E-0005"), with the
// given decimal separator.
inline constexpr int kFigureExponentDigits = 4;
std::string FormatFigure(double value, int digits, const std::string& decimalSeparator);
// A grid level's coordinate: 6 significant digits, 0 for a level that misses
// 0 by a rounding of the grid's arithmetic (below 1e-12 m).
std::string LevelFigure(long double value, const std::string& decimalSeparator);
// A point's coordinates as LevelFigure each, "x; y; z".
std::string PointFigure(const std::array<long double, 3>& point, const std::string& decimalSeparator);
// A figure with a fixed number of decimals.
std::string FixedFigure(double value, int decimals, const std::string& decimalSeparator);

}  // namespace zelmar
