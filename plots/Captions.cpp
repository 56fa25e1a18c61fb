/*
 * Turns plot quantities, references, planes and axes into caption text, and numbers into figures
 * with the caller's decimal separator. The figure functions build on each other: PointFigure joins
 * LevelFigure results, and LevelFigure clears rounding noise before FormatFigure, which hands
 * nonzero values to WriteReal. FixedFigure goes its own way through snprintf and WithSeparator.
 * The functions share no state and can be called in any order.
 */
#include "plots/Captions.h"

#include "calc/NumberText.h"

#include <cmath>
#include <cstdio>

#include "calc/Columns.h"

namespace zelmar {

const char* QuantityName(PlotQuantity quantity) {
  switch (quantity) {
    case PlotQuantity::B: return "B";
    case PlotQuantity::Bx: return "Bx";
    case PlotQuantity::By: return "By";
    case PlotQuantity::Bz: return "Bz";
    case PlotQuantity::Deviation: return "(B-Bc)/Bc";
    case PlotQuantity::Fi: return "Fi";
  }
  return "";
}

const char* QuantityUnit(PlotQuantity quantity, bool tesla) {
  switch (quantity) {
    case PlotQuantity::Deviation: return "%";
    case PlotQuantity::Fi: return "градусов";
    // A quantity without a case of its own gets the field unit, so a new quantity that is not a
    // field needs its own case here.
    default: return UnitNameOf(UnitOf(tesla));
  }
}

std::string ReferenceName(DeviationReference reference) {
  switch (reference) {
    case DeviationReference::Mean: return "Bc";
    case DeviationReference::Centre: return "B0";
    case DeviationReference::Gradient: return "G0";
  }
  return "";
}

std::string DeviationName(DeviationReference reference) {
  const std::string r = ReferenceName(reference);
  return (reference == DeviationReference::Gradient ? "(G-" : "(B-") + r + ")/" + r;
}

std::string GradientReferenceLine(long double G0, const std::array<long double, 3>& centre,
                                  const std::string& decimalSeparator) {
  return "Опорный градиент: G0 = dBz/dz = " + FormatFigure(static_cast<double>(G0), 5, decimalSeparator) +
         " Тл/м в узле (" + PointFigure(centre, decimalSeparator) + ") м, ближайшем к центру системы";
}

const char* PlaneName(PlotPlane plane) {
  switch (plane) {
    case PlotPlane::XY: return "XY";
    case PlotPlane::XZ: return "XZ";
    case PlotPlane::YZ: return "YZ";
  }
  return "";
}

const char* AxisName(PlotAxis axis) {
  switch (axis) {
    case PlotAxis::X: return "x";
    case PlotAxis::Y: return "y";
    case PlotAxis::Z: return "z";
  }
  return "";
}

namespace {

std::string WithSeparator(std::string text, const std::string& decimalSeparator) {
  // Only the first point is replaced, and text without one, such as "12" or "inf", passes
  // unchanged.
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, decimalSeparator);
  return text;
}

}  // namespace

std::string FixedFigure(double value, int decimals, const std::string& decimalSeparator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return WithSeparator(buffer, decimalSeparator);
}

std::string LevelFigure(long double value, const std::string& decimalSeparator) {
  if (std::fabs(value) < 1e-12L) value = 0;
  return FormatFigure(static_cast<double>(value), 6, decimalSeparator);
}

std::string PointFigure(const std::array<long double, 3>& point, const std::string& decimalSeparator) {
  std::string text;
  for (long double x : point) {
    // The semicolon keeps the coordinates apart when the decimal separator is a comma, as in "0,1;
    // 0; -0,2".
    if (!text.empty()) text += "; ";
    text += LevelFigure(x, decimalSeparator);
  }
  return text;
}

std::string FormatFigure(double value, int digits, const std::string& decimalSeparator) {
  // The test also holds for negative zero, which therefore prints without a sign.
  if (value == 0) return "0";
  // The program's general form: "3.3543E-0005" where an exponent is needed.
  return WriteReal(value, digits, kFigureExponentDigits, decimalSeparator);
}

}  // namespace zelmar
