// zelmar-cli map: what the command line asks for, checked without Qt, and
// the drawing that carries it out (cli/MapDrawing.cpp, which links Qt Gui).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plots/ColourMap.h"
#include "plots/FieldPlots.h"
#include "cli/FrontEnd.h"

namespace zelmar::cli {

struct MapRequest {
  PlotPlane plane = PlotPlane::XY;
  std::optional<std::int32_t> level;  // default: the middle level
  PlotQuantity quantity = PlotQuantity::B;
  std::string output;  // as given; PNG, or SVG for a name ending in .svg
  int width = 1000, height = 760;
  std::optional<ColourScale> scale;  // default: the quantity's
  double scaleLow = 0, scaleHigh = 0;
  DeviationReference reference = DeviationReference::Mean;
  bool contours = true;
};

// The value of --reference (map and stats); a usage error for another word.
DeviationReference ReferenceOption(const std::string& text);

// Loads and calculates DATA.csv and draws the map; the exit status.
int DrawMap(const MapRequest& request, const SharedOptions& shared);

}  // namespace zelmar::cli
