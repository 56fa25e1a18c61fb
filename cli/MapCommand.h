// zelmar-cli map: what the command line asks for, checked without Qt, and
// the drawing that carries it out (cli/MapDrawing.cpp, which links Qt Gui).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plots/FieldPlots.h"
#include "cli/FrontEnd.h"

namespace zelmar::cli {

struct MapRequest {
  PlotPlane plane = PlotPlane::XY;
  std::optional<std::int32_t> level;  // default: the middle level
  PlotQuantity quantity = PlotQuantity::B;
  std::string output;  // as given; PNG, or SVG for a name ending in .svg
  int width = 1000, height = 760;
  bool fixedScale = false;
  double scaleLow = 0, scaleHigh = 0;
  bool contours = true;
};

// Loads and calculates DATA.csv and draws the map; the exit status.
int DrawMap(const MapRequest& request, const SharedOptions& shared);

}  // namespace zelmar::cli
