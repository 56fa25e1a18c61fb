// zelmar-cli map: its options and their checks, and the help block of map
// and stats. The picture is drawn by DrawMap.
#include "cli/MapCommand.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <memory>

#include "calc/NumberText.h"
#include "cli/Commands.h"
#include "cli/PlotNames.h"

namespace zelmar::cli {

const char* const kPlotHelp = R"(
  zelmar-cli map DATA.csv [--plane xy|xz|yz] [--level K]
                          [--quantity B|Bx|By|Bz|dev|Fi] -o FILE.png|FILE.svg
                          [--size WxH] [--scale all|central|LOW:HIGH]
                          [--reference mean|centre] [--no-contours]
                          [--unit gauss|tesla] [--decimal-separator C]
  zelmar-cli stats DATA.csv [--reference mean|centre] [--unit gauss|tesla]
                            [--decimal-separator C] [--json]

map     Loads and calculates DATA.csv like calc (no results file is written)
        and draws the colour map of one plane of the grid: XY at the z level
        K, XZ at the y level K or YZ at the x level K (levels count from 1;
        the default is the middle one), of B, Bx, By, Bz, the deviation
        (B-Bc)/Bc in % (dev) or the angle Fi, with the coils' outlines and,
        for B and dev, the lines where |(B-Bc)/Bc| is 0.1 %, 1 % and 5 %.
        The picture is PNG, or SVG for a name ending in .svg; 1000x760 unless
        --size is given. The colour scale spans all the plane's values, or
        its central 98 % (the default for dev, whose values next to the
        wires would leave the uniform zone one colour), or LOW:HIGH; values
        beyond take the end colours. --reference centre takes the deviation
        and its lines against B0, the field at the grid point nearest the
        coil system's centre, in place of Bc; the picture names the one used.

stats   Loads and calculates DATA.csv like calc and prints the uniformity
        figures of the whole grid: the number of points, Bc, the minimum and
        maximum of B, (Bmax-Bmin)/Bc and the share of points whose
        |(B-Bc)/Bc| is at most 0.1 %, 1 % and 5 %; with --reference centre
        also B0 and its point, and the spread and shares against B0.
        --json prints them as JSON (keys unit, points, reference, Bc, B0,
        centre, Bmin, Bmax, spread, within: [{limit, share}], in %).
)";

namespace {

// The message in Request() spells these limits out as text, so both must change together.
constexpr int kMinWidth = 200, kMinHeight = 150, kMaxSide = 10000;

// The map options as given; each is checked by Request().
struct MapWords {
  // Indexed by MapOption, whose last value, kReference, is 6. A new option needs a new enumerator,
  // a larger array and an add_option in DefineMap. The pointers stay null until DefineMap has set
  // them, so Given() may be called only after that.
  CLI::Option* given[7] = {};
  std::string plane, level, quantity, output, size, scale, reference;
  bool noContours = false;

  bool Given(int i) const { return given[i]->count() > 0; }
  MapRequest Request() const;
};
enum MapOption { kPlane, kLevel, kQuantity, kOutput, kSize, kScale, kReference };

// Reads in extended precision and then rounds to double; what is the option's name, put at the
// start of the message.
double ParseNumber(const std::string& text, const std::string& what) {
  long double value = 0;
  if (!TryReadArgument(text, true, value)) throw UsageError(what + ": '" + text + "' is not a number");
  return static_cast<double>(value);
}

}  // namespace

DeviationReference ReferenceOption(const std::string& text) {
  // Only a starting value for ParseReference to overwrite: a word it does not accept throws and
  // does not fall back to Mean.
  DeviationReference reference = DeviationReference::Mean;
  if (!ParseReference(text, reference)) {
    throw UsageError("--reference takes mean or centre, not '" + text + "'");
  }
  return reference;
}

namespace {

// Starts from the defaults of MapRequest and overwrites only what was given. The checks run in the
// order written here, not in that of the command line, so of several wrong options the first one
// tested here is reported.
MapRequest MapWords::Request() const {
  MapRequest r;
  if (Given(kPlane) && !ParsePlane(plane, r.plane))
    throw UsageError("--plane takes xy, xz or yz, not '" + plane + "'");
  if (Given(kQuantity) && !ParseQuantity(quantity, r.quantity))
    throw UsageError("--quantity takes B, Bx, By, Bz, dev or Fi, not '" + quantity + "'");
  if (Given(kLevel)) {
    std::int64_t k = 0;
    // 0x7fffffff is the largest 32-bit level, so the cast below loses nothing. Whether the grid
    // has that many levels is known only after the calculation, and DrawMap tests it there.
    if (!TryReadWholeArgument(level, k) || k < 1 || k > 0x7fffffffL) {
      throw UsageError("--level takes a level number from 1, not '" + level + "'");
    }
    r.level = static_cast<std::int32_t>(k);
  }
  if (Given(kOutput)) {
    r.output = output;
    // This catches an -o given with an empty name; an -o left out altogether is refused in
    // DefineMap's runner.
    if (r.output.empty()) throw UsageError("-o needs a file name");
  }
  if (Given(kSize)) {
    // Splits at the first x: 800x600 gives 800 and 600, while 800x600x2 leaves 600x2 to be read as
    // the height.
    const auto x = size.find('x');
    if (x == std::string::npos) throw UsageError("--size takes WxH, not '" + size + "'");
    std::int64_t width = 0, height = 0;
    if (!TryReadWholeArgument(size.substr(0, x), width) || !TryReadWholeArgument(size.substr(x + 1), height))
      throw UsageError("--size takes WxH in whole pixels, not '" + size + "'");
    // Compared while still 64 bits wide, so that a huge number is refused before the casts to int
    // could cut it down.
    if (width < kMinWidth || height < kMinHeight || width > kMaxSide || height > kMaxSide) {
      throw UsageError("--size: from 200x150 to 10000x10000");
    }
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
  }
  if (Given(kScale)) {
    const auto colon = scale.find(':');
    if (scale == "all") {
      r.scale = ColourScale::Full;
    } else if (scale == "central") {
      r.scale = ColourScale::Central;
    } else if (colon == std::string::npos) {
      throw UsageError("--scale takes all, central or LOW:HIGH, not '" + scale + "'");
    } else {
      // The ends may be negative: -5:5 gives LOW = -5 and HIGH = 5.
      r.scaleLow = ParseNumber(scale.substr(0, colon), "--scale");
      r.scaleHigh = ParseNumber(scale.substr(colon + 1), "--scale");
      // The negated comparison refuses equal ends, such as 3:3, and NaN as well as a reversed
      // range.
      if (!(r.scaleHigh > r.scaleLow)) throw UsageError("--scale: HIGH must be above LOW");
      // r.scale gets a value only when --scale was given; left empty, it tells DrawMap to keep the
      // scale chosen for the quantity.
      r.scale = ColourScale::Fixed;
    }
  }
  if (Given(kReference)) r.reference = ReferenceOption(reference);
  r.contours = !noContours;
  return r;
}

}  // namespace

// The option strings live in a shared MapWords, because CLI11 writes into them after this function
// has returned. The runner holds a share in them and refers to shared, which must outlive it.
Runner DefineMap(CLI::App& command, const SharedOptions& shared) {
  auto w = std::make_shared<MapWords>();
  w->given[kPlane] = command.add_option("--plane", w->plane);
  w->given[kLevel] = command.add_option("--level", w->level);
  w->given[kQuantity] = command.add_option("--quantity", w->quantity);
  w->given[kOutput] = command.add_option("-o,--output", w->output);
  w->given[kSize] = command.add_option("--size", w->size);
  w->given[kScale] = command.add_option("--scale", w->scale);
  w->given[kReference] = command.add_option("--reference", w->reference);
  command.add_flag("--no-contours", w->noContours);
  return [w, &shared] {
    // All checks of the words come before DrawMap, which either starts a long piece of work or
    // replaces this process by the helper and then does not return.
    const MapRequest request = w->Request();
    shared.DataFile("map takes one coil data file");
    if (request.output.empty()) throw UsageError("map needs -o FILE.png or -o FILE.svg");
    RefuseOutputOverInput(request.output, "-o", shared);
    return DrawMap(request, shared);
  };
}

}  // namespace zelmar::cli
