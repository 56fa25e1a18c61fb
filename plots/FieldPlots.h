// The data behind the plots of the last run: the grid and its samples, the
// map of one plane and the profile along one grid line. The figures, contours,
// coil outlines, colour scale and captions are in the headers beside this one.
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
#include "calc/Columns.h"
#include "calc/FieldMap.h"
#include "calc/Grid.h"
#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar {

enum class PlotQuantity { B, Bx, By, Bz, Deviation, Fi };
enum class PlotPlane { XY, XZ, YZ };
enum class PlotAxis { X, Y, Z };

// The field the deviation, its uniformity lines and the uniformity shares are
// taken against: Bc, the mean modulus over every grid point (the program's
// reference, that of the result table), or B0, the modulus at the grid point
// nearest the coil system's centre. Gradient: the deviation is the
// gradient's, (G - G0)/G0, G = dBz/dz at each point (FieldPlotSource::
// gradient) and G0 at the point nearest the centre: the maps of a gradient
// system, whose field at the centre is 0.
enum class DeviationReference { Mean, Centre, Gradient };

inline constexpr std::array<PlotQuantity, 6> kPlotQuantities = {
    PlotQuantity::B,  PlotQuantity::Bx,        PlotQuantity::By,
    PlotQuantity::Bz, PlotQuantity::Deviation, PlotQuantity::Fi};
inline constexpr std::array<PlotPlane, 3> kPlotPlanes = {PlotPlane::XY, PlotPlane::XZ,
                                                         PlotPlane::YZ};

// The last run as the plots see it: the coil system and the grid it was
// computed for, the unit selected, and the field (tesla) at every grid point
// in grid order (x slowest, z fastest). The run of a three-axis system gives
// its three sets too (`coils` is then its z set): the outlines show the
// coils of every set and the centre is the origin.
struct FieldPlotSource {
  CoilTable coils;
  CalcRange range;
  bool tesla = false;
  std::shared_ptr<const std::vector<FieldSample>> samples;
  std::shared_ptr<const ThreeAxisCoils> threeAxis = nullptr;
  // dBz/dz (T/m) at every grid point in the same order, for the gradient's
  // deviation; null when not computed.
  std::shared_ptr<const std::vector<long double>> gradient = nullptr;
};

// The grid and its samples, with the mean modulus Bc over all points.
class FieldPlotData {
 public:
  FieldPlotData() = default;
  explicit FieldPlotData(FieldPlotSource source);

  // True when there is at least one point and a sample for every point.
  bool Valid() const { return valid_; }

  const CoilTable& Coils() const { return source_.coils; }
  // The three sets of a three-axis system's run; nullptr for one coil table.
  const ThreeAxisCoils* ThreeAxis() const { return source_.threeAxis.get(); }
  const CalcRange& Range() const { return source_.range; }
  bool Tesla() const { return source_.tesla; }
  // 1 for tesla, 10000 for gauss: field values are shown multiplied by it.
  long double UnitFactor() const { return UnitFactorOf(UnitOf(source_.tesla)); }

  // Level count along an axis and level k = 1..count, by the grid's own rule.
  std::int32_t Count(PlotAxis axis) const { return grid_.Axis(Index(axis)).count; }
  long double Level(PlotAxis axis, std::int32_t k) const;
  long double Step(PlotAxis axis) const;
  std::int64_t PointCount() const;

  // The sample at levels (kx, ky, kz), each 1-based.
  const FieldSample& At(std::int32_t kx, std::int32_t ky, std::int32_t kz) const;

  // Bc: the mean of B over every point, tesla, summed in long double.
  long double Mean() const { return mean_; }

  // The grid point nearest the coil system's centre (on the axis, midway
  // between the lowest and the highest coil; the origin without coils and
  // for a three-axis system, whose sets are centred there): its
  // levels (x, y, z), 1-based, and B0, the modulus there, tesla.
  const std::array<std::int32_t, 3>& CentreLevels() const { return centre_; }
  long double CentreField() const { return centreField_; }
  // G0: dBz/dz there, T/m (0 without the gradient's data).
  long double CentreGradient() const { return centreGradient_; }
  bool HasGradient() const { return hasGradient_; }
  // The coordinates (x, y, z) of that point, m; zeros without valid data.
  std::array<long double, 3> CentrePoint() const;

  // The reference of the deviation (Mean unless set) and its value: the
  // field, tesla, or for Gradient G0, T/m.
  void SetReference(DeviationReference reference) { reference_ = reference; }
  DeviationReference Reference() const { return reference_; }
  long double ReferenceField() const {
    switch (reference_) {
      case DeviationReference::Mean: return mean_;
      case DeviationReference::Centre: return centreField_;
      case DeviationReference::Gradient: return centreGradient_;
    }
    return 0;
  }

  // A quantity of one of the data's samples (as At gives it): Bx, By, Bz, B
  // times UnitFactor; the deviation in % against the reference, (B - Bref)/Bref
  // or (G - G0)/G0 (0 when the reference is 0); Fi in degrees.
  long double Value(PlotQuantity quantity, const FieldSample& s) const;

  // The level of an axis nearest to a coordinate (m); 1 without levels.
  std::int32_t NearestLevel(PlotAxis axis, long double at) const;

  static int Index(PlotAxis axis) { return static_cast<int>(axis); }

 private:
  // The index of one of the data's own samples in grid order.
  std::size_t SampleIndex(const FieldSample& s) const;

  FieldPlotSource source_;
  bool valid_ = false;
  Grid grid_;  // without levels when the data are not valid
  long double mean_ = 0;
  std::array<std::int32_t, 3> centre_{1, 1, 1};
  long double centreField_ = 0;
  long double centreGradient_ = 0;
  bool hasGradient_ = false;
  DeviationReference reference_ = DeviationReference::Mean;
};

// Level k clamped to 1..count (1 when there are none).
std::int32_t ClampLevel(std::int32_t k, std::int32_t count);

// B of one sample, tesla, in long double.
long double ModulusOf(const FieldSample& s);

// The two in-plane axes (horizontal, vertical) and the axis across a plane.
PlotAxis HorizontalAxis(PlotPlane plane);
PlotAxis VerticalAxis(PlotPlane plane);
PlotAxis NormalAxis(PlotPlane plane);

// The plane whose grid points are most (XY before XZ before YZ on a tie): a
// map worth opening on; a plane of a single row collapses to a strip.
PlotPlane PlaneWithMostPoints(const FieldPlotData& data);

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

}  // namespace zelmar
