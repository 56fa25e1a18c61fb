#include "plots/Captions.h"

#include <cctype>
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
    default: return UnitNameOf(UnitOf(tesla));
  }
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

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string WithSeparator(std::string text, const std::string& decimalSeparator) {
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

bool ParseQuantity(const std::string& text, PlotQuantity& quantity) {
  const std::string name = Lower(text);
  static const std::pair<const char*, PlotQuantity> kNames[] = {
      {"b", PlotQuantity::B},   {"bx", PlotQuantity::Bx},         {"by", PlotQuantity::By},
      {"bz", PlotQuantity::Bz}, {"dev", PlotQuantity::Deviation}, {"fi", PlotQuantity::Fi}};
  for (const auto& [n, q] : kNames) {
    if (name == n) {
      quantity = q;
      return true;
    }
  }
  return false;
}

bool ParsePlane(const std::string& text, PlotPlane& plane) {
  const std::string name = Lower(text);
  for (PlotPlane p : kPlotPlanes) {
    if (name == Lower(PlaneName(p))) {
      plane = p;
      return true;
    }
  }
  return false;
}

std::string FormatFigure(double value, int digits, const std::string& decimalSeparator) {
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return WithSeparator(buffer, decimalSeparator);
}

}  // namespace zelmar
