// The numbers behind the plots of the last run: colour maps over one plane of
// the grid, profiles along one grid line, uniformity figures of the whole
// grid, the coils' outlines where a plane cuts them, and the colour scale.
//
// Everything is computed from the compact samples the field-map run keeps for
// every grid point (calc/FieldMap.h), never from the result table, and
// nothing here changes the table, the files or any text of the main window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/FieldMap.h"
#include "model/CoilTable.h"

namespace zelmar {

enum class PlotQuantity { B, Bx, By, Bz, Deviation, Fi };
enum class PlotPlane { XY, XZ, YZ };
enum class PlotAxis { X, Y, Z };

inline constexpr std::array<PlotQuantity, 6> kPlotQuantities = {
    PlotQuantity::B,  PlotQuantity::Bx,        PlotQuantity::By,
    PlotQuantity::Bz, PlotQuantity::Deviation, PlotQuantity::Fi};
inline constexpr std::array<PlotPlane, 3> kPlotPlanes = {PlotPlane::XY, PlotPlane::XZ,
                                                         PlotPlane::YZ};

// The last run as the plots see it: the coil system and the grid it was
// computed for, the unit selected, and the field (tesla) at every grid point
// in grid order (x slowest, z fastest).
struct FieldPlotSource {
  CoilTable coils;
  CalcRange range;
  bool tesla = false;
  std::shared_ptr<const std::vector<FieldSample>> samples;
};

// The grid and its samples, with the mean modulus Bc over all points.
class FieldPlotData {
 public:
  FieldPlotData() = default;
  explicit FieldPlotData(FieldPlotSource source);

  // True when there is at least one point and a sample for every point.
  bool Valid() const { return valid_; }

  const CoilTable& Coils() const { return source_.coils; }
  const CalcRange& Range() const { return source_.range; }
  bool Tesla() const { return source_.tesla; }
  // 1 for tesla, 10000 for gauss: field values are shown multiplied by it.
  long double UnitFactor() const { return source_.tesla ? 1.0L : 10000.0L; }

  // Level count along an axis and level k = 1..count, by the grid's own rule.
  std::int32_t Count(PlotAxis axis) const { return counts_[Index(axis)]; }
  long double Level(PlotAxis axis, std::int32_t k) const;
  long double Step(PlotAxis axis) const;
  std::int64_t PointCount() const;

  // The sample at levels (kx, ky, kz), each 1-based.
  const FieldSample& At(std::int32_t kx, std::int32_t ky, std::int32_t kz) const;

  // Bc: the mean of B over every point, tesla, summed in long double.
  long double Mean() const { return mean_; }

  // A quantity of one sample: Bx, By, Bz, B times UnitFactor; the deviation
  // (B - Bc)/Bc in % (0 when Bc is 0); Fi in degrees.
  long double Value(PlotQuantity quantity, const FieldSample& s) const;

  static int Index(PlotAxis axis) { return static_cast<int>(axis); }

 private:
  FieldPlotSource source_;
  bool valid_ = false;
  std::array<std::int32_t, 3> counts_{};
  long double mean_ = 0;
};

// B of one sample, tesla, in long double.
long double ModulusOf(const FieldSample& s);

// The two in-plane axes (horizontal, vertical) and the axis across a plane.
PlotAxis HorizontalAxis(PlotPlane plane);
PlotAxis VerticalAxis(PlotPlane plane);
PlotAxis NormalAxis(PlotPlane plane);

// One plane of the grid at a level of its normal axis.
struct PlaneMap {
  PlotPlane plane = PlotPlane::XY;
  PlotQuantity quantity = PlotQuantity::B;
  std::int32_t level = 1;      // level of the normal axis, 1-based
  long double levelValue = 0;  // its coordinate, m
  long double normalStep = 0;  // the grid step across the plane, m
  std::vector<double> h, v;    // coordinates of the columns and rows, m
  std::vector<double> values;  // values[j * h.size() + i] at (h[i], v[j])
  double minimum = 0, maximum = 0;

  int Width() const { return static_cast<int>(h.size()); }
  int Height() const { return static_cast<int>(v.size()); }
  double ValueAt(int i, int j) const { return values[static_cast<std::size_t>(j) * h.size() + i]; }
};

// The plane at `level` (clamped to the levels there are). Empty when the data
// are not valid.
PlaneMap ExtractPlane(const FieldPlotData& data, PlotPlane plane, std::int32_t level,
                      PlotQuantity quantity);

// Bx, By, Bz and B (times UnitFactor) along one grid line parallel to `along`,
// through the levels `first` and `second` of the other two axes taken in the
// order x, y, z (for `along` = Y: first is the x level, second the z level).
struct FieldProfile {
  PlotAxis along = PlotAxis::Z;
  std::int32_t first = 1, second = 1;
  std::vector<double> position;  // m
  std::vector<double> Bx, By, Bz, B;
};
FieldProfile ExtractProfile(const FieldPlotData& data, PlotAxis along, std::int32_t first,
                            std::int32_t second);

// Uniformity of the whole grid. Field values in tesla; shares are fractions
// (0..1) of the points whose |(B - Bc)/Bc| is at most 0.1 %, 1 % and 5 %.
struct UniformityFigures {
  std::int64_t points = 0;
  long double Bc = 0, Bmin = 0, Bmax = 0;
  std::array<double, 3> share{};
};
inline constexpr std::array<double, 3> kUniformityLimits = {0.1, 1.0, 5.0};  // %
UniformityFigures ComputeUniformity(const FieldPlotData& data);

// Where a plane map crosses `level`: segments in plane coordinates (m), by
// linear interpolation along the edges of each cell of four grid points
// (marching squares; a saddle cell is split by the value at its centre).
struct ContourSegment {
  double h1 = 0, v1 = 0, h2 = 0, v2 = 0;
};
std::vector<ContourSegment> ContourOf(const PlaneMap& map, double level);

// The uniformity limits as contour levels of a quantity: |(B - Bc)/Bc| equal
// to 0.1 %, 1 % and 5 %, in the quantity's own terms (B times UnitFactor, or
// the deviation in %), each with the index of its limit in
// kUniformityLimits. Empty for the other quantities or when Bc is 0.
struct ContourLevel {
  double value = 0;
  int limit = 0;
};
std::vector<ContourLevel> UniformityContourLevels(const FieldPlotData& data, PlotQuantity quantity);

// A piece of a coil in a plane, in the plane's (horizontal, vertical)
// coordinates, m. A side lying in the plane is a segment; a side crossing the
// plane is a point (both ends equal) with the sense of its current: +1 toward
// the viewer (out of the picture), -1 away from the viewer, 0 for segments.
struct OutlineSegment {
  double h1 = 0, v1 = 0, h2 = 0, v2 = 0;
  int coil = 0;
  int sense = 0;
  bool IsPoint() const { return h1 == h2 && v1 == v2; }
};

// XY at a z level: the rectangle of every coil whose dz lies within half a
// z step of that level. XZ (YZ) at a y (x) level: the sides that cross the
// plane as points, a side lying in the plane as a segment.
std::vector<OutlineSegment> CoilOutlines(const FieldPlotData& data, PlotPlane plane,
                                         std::int32_t level);

// The viridis colour scale: t in [0, 1] (clamped) to an 8-bit sRGB colour,
// interpolated linearly between the 256 entries of the published table.
struct Rgb8 {
  std::uint8_t r, g, b;
};
Rgb8 ViridisColour(double t);
// The published table itself, 256 entries of r, g, b in [0, 1].
const std::array<std::array<float, 3>, 256>& ViridisTable();

// --- Texts (UTF-8) ----------------------------------------------------------

// "B", "Bx", "By", "Bz", "(B-Bc)/Bc", "Fi".
const char* QuantityName(PlotQuantity quantity);
// "Гс" or "Тл" for the field quantities, "%" for the deviation, "градусов" for Fi.
const char* QuantityUnit(PlotQuantity quantity, bool tesla);
// "XY", "XZ", "YZ" and "x", "y", "z".
const char* PlaneName(PlotPlane plane);
const char* AxisName(PlotAxis axis);

// Parses the batch tool's names: "B", "Bx", "By", "Bz", "dev", "Fi" and
// "xy", "xz", "yz" (case-insensitive). False when the name is unknown.
bool ParseQuantity(const std::string& text, PlotQuantity& quantity);
bool ParsePlane(const std::string& text, PlotPlane& plane);

// A figure for display: `digits` significant digits, plain notation where it
// reads well, with the given decimal separator.
std::string FormatFigure(double value, int digits, const std::string& decimalSeparator);

// The uniformity figures as lines of text "<caption>: <value>", in the
// window's and the batch tool's common wording.
std::vector<std::string> UniformityLines(const UniformityFigures& figures, bool tesla,
                                         const std::string& decimalSeparator);

}  // namespace zelmar
