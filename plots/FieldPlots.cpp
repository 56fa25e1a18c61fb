/*
 * Gives the plots access to a calculated field by grid level, and cuts planes and profiles out of
 * it. The constructor pairs the grid with the samples and computes the mean field and the centre
 * values once; when the two do not match, the data stay invalid and ExtractPlane and
 * ExtractProfile return results without points. Both extractors clamp the levels asked for and
 * step through the points with At. Level numbers run from 1 in these calls, while the sample index
 * starts at 0.
 */
#include "plots/FieldPlots.h"

#include <algorithm>
#include <cmath>

#include "model/SystemField.h"

namespace zelmar {

FieldPlotData::FieldPlotData(FieldPlotSource source) : source_(std::move(source)) {
  const CalcRange& r = source_.range;
  try {
    grid_ = Grid(r);
  } catch (const FloatingPointError&) {
    grid_ = Grid::WithoutLevels(r);
  }
  if (grid_.total == 0 || !source_.samples) return;
  // One sample per point.
  if (static_cast<std::uint64_t>(grid_.total) != source_.samples->size()) {
    // With a different number of samples At would read the wrong point or run past the end, so the
    // levels are dropped and valid_ is not set.
    grid_ = Grid::WithoutLevels(r);
    return;
  }
  valid_ = true;

  long double sum = 0;
  for (const FieldSample& s : *source_.samples) sum += ModulusOf(s);
  mean_ = sum / static_cast<long double>(PointCount());

  const CoilTable& coils = source_.coils;
  // The middle lies halfway between the outermost coils and is not their mean: dz of -0.2, 0 and
  // 0.6 gives 0.2. A three-axis system skips the loop and keeps 0, as does a table without coils.
  long double lowest = 0, highest = 0;
  for (std::int32_t i = 1; !source_.threeAxis && i <= std::min(coils.n, kMaxCoils); ++i) {
    if (i == 1 || coils.dz[i] < lowest) lowest = coils.dz[i];
    if (i == 1 || coils.dz[i] > highest) highest = coils.dz[i];
  }
  const long double middle = lowest / 2 + highest / 2;
  centre_ = {NearestLevel(PlotAxis::X, 0), NearestLevel(PlotAxis::Y, 0), NearestLevel(PlotAxis::Z, middle)};
  centreField_ = ModulusOf(At(centre_[0], centre_[1], centre_[2]));
  // Gradients are read with the index of their sample, so a list of another length is ignored.
  if (source_.gradient && source_.gradient->size() == source_.samples->size()) {
    hasGradient_ = true;
    centreGradient_ = (*source_.gradient)[SampleIndex(At(centre_[0], centre_[1], centre_[2]))];
  }
}

// The index comes from the address, so `s` must be an element of the samples, such as the
// reference At returns, and not a copy.
std::size_t FieldPlotData::SampleIndex(const FieldSample& s) const {
  return static_cast<std::size_t>(&s - source_.samples->data());
}

std::array<long double, 3> FieldPlotData::CentrePoint() const {
  if (!valid_) return {};
  return {Level(PlotAxis::X, centre_[0]), Level(PlotAxis::Y, centre_[1]), Level(PlotAxis::Z, centre_[2])};
}

std::int32_t FieldPlotData::NearestLevel(PlotAxis axis, long double at) const {
  // Levels lie evenly from the first; the nearest by its index, checked
  // against its neighbours for the rounding of the levels themselves.
  const std::int32_t count = Count(axis);
  if (count < 1) return 1;
  const long double step = Step(axis);
  const long double first = Level(axis, 1);
  // A first level of -1, a step of 0.5 and `at` = 0.2 give 3.4, so level 3 is tried first.
  long double guess = step != 0 ? (at - first) / step + 1 : 1;
  // Written as a negation so that NaN ends at 1 too. Both limits are applied before lround, whose
  // result is unspecified for values beyond the range of long.
  if (!(guess >= 1)) guess = 1;
  if (guess > count) guess = count;
  const std::int32_t k = static_cast<std::int32_t>(std::lround(static_cast<double>(guess)));
  std::int32_t best = ClampLevel(k, count);
  for (std::int32_t m : {k - 1, k + 1}) {
    // A neighbour must be strictly closer to win, so a tie keeps the rounded guess.
    if (m >= 1 && m <= count && std::fabs(Level(axis, m) - at) < std::fabs(Level(axis, best) - at)) best = m;
  }
  return best;
}

long double FieldPlotData::Level(PlotAxis axis, std::int32_t k) const {
  return grid_.Axis(Index(axis)).CheckedLevel(k);
}

long double FieldPlotData::Step(PlotAxis axis) const { return grid_.Axis(Index(axis)).step; }

std::int64_t FieldPlotData::PointCount() const { return grid_.total; }

const FieldSample& FieldPlotData::At(std::int32_t kx, std::int32_t ky, std::int32_t kz) const {
  // Levels are not clamped here; callers pass them already within 1 to Count.
  const std::int64_t index = grid_.IndexOf({kx - 1, ky - 1, kz - 1});
  return (*source_.samples)[static_cast<std::size_t>(index)];
}

long double ModulusOf(const FieldSample& s) {
  return literal::ModulusOf<long double>(s.Bx, s.By, s.Bz);
}

long double FieldPlotData::Value(PlotQuantity quantity, const FieldSample& s) const {
  switch (quantity) {
    case PlotQuantity::B: return ModulusOf(s) * UnitFactor();
    case PlotQuantity::Bx: return static_cast<long double>(s.Bx) * UnitFactor();
    case PlotQuantity::By: return static_cast<long double>(s.By) * UnitFactor();
    case PlotQuantity::Bz: return static_cast<long double>(s.Bz) * UnitFactor();
    // A ratio in percent needs no unit factor: 2.1 against a reference of 2 gives 5. With a
    // gradient reference, `s` must be a reference obtained from At, because SampleIndex works on
    // its address.
    case PlotQuantity::Deviation: {
      const long double reference = ReferenceField();
      if (reference == 0) return 0;
      if (reference_ == DeviationReference::Gradient) {
        if (!hasGradient_) return 0;
        return ((*source_.gradient)[SampleIndex(s)] - reference) * 100 / reference;
      }
      return (ModulusOf(s) - reference) * 100 / reference;
    }
    case PlotQuantity::Fi: return literal::AngleOf<long double>(s.Bx, s.By, s.Bz);
  }
  return 0;
}

PlotAxis HorizontalAxis(PlotPlane plane) {
  return plane == PlotPlane::YZ ? PlotAxis::Y : PlotAxis::X;
}

PlotAxis VerticalAxis(PlotPlane plane) {
  return plane == PlotPlane::XY ? PlotAxis::Y : PlotAxis::Z;
}

PlotAxis NormalAxis(PlotPlane plane) {
  switch (plane) {
    case PlotPlane::XY: return PlotAxis::Z;
    case PlotPlane::XZ: return PlotAxis::Y;
    case PlotPlane::YZ: return PlotAxis::X;
  }
  return PlotAxis::Z;
}

// A tie keeps the plane that comes first in kPlotPlanes. With 1, 21 and 41 levels in x, y and z,
// YZ wins with 861 points.
PlotPlane PlaneWithMostPoints(const FieldPlotData& data) {
  PlotPlane best = PlotPlane::XY;
  std::int64_t bestPoints = -1;
  for (PlotPlane plane : kPlotPlanes) {
    const std::int64_t points = std::int64_t{data.Count(HorizontalAxis(plane))} *
                                data.Count(VerticalAxis(plane));
    if (points > bestPoints) best = plane, bestPoints = points;
  }
  return best;
}

// An empty axis yields 1, because std::clamp needs an upper bound no less than the lower one.
std::int32_t ClampLevel(std::int32_t k, std::int32_t count) { return std::clamp(k, 1, std::max(count, 1)); }

namespace {

std::vector<double> LevelsOf(const FieldPlotData& data, PlotAxis axis) {
  std::vector<double> levels(static_cast<std::size_t>(data.Count(axis)));
  for (std::int32_t k = 1; k <= data.Count(axis); ++k) {
    levels[static_cast<std::size_t>(k - 1)] = static_cast<double>(data.Level(axis, k));
  }
  return levels;
}

}  // namespace

PlaneMap ExtractPlane(const FieldPlotData& data, PlotPlane plane, std::int32_t level,
                      PlotQuantity quantity) {
  PlaneMap map;
  map.plane = plane;
  map.quantity = quantity;
  if (!data.Valid()) return map;

  const PlotAxis ha = HorizontalAxis(plane), va = VerticalAxis(plane), na = NormalAxis(plane);
  map.level = ClampLevel(level, data.Count(na));
  map.levelValue = data.Level(na, map.level);
  map.normalStep = data.Step(na);
  map.h = LevelsOf(data, ha);
  map.v = LevelsOf(data, va);
  map.values.resize(map.h.size() * map.v.size());

  // The entries stand in x, y, z order whatever the plane is. The normal's entry stays fixed while
  // the loops write the other two.
  std::array<std::int32_t, 3> k{};
  k[FieldPlotData::Index(na)] = map.level;
  bool first = true;
  for (int j = 0; j < map.Height(); ++j) {
    k[FieldPlotData::Index(va)] = j + 1;
    for (int i = 0; i < map.Width(); ++i) {
      k[FieldPlotData::Index(ha)] = i + 1;
      const double value = static_cast<double>(data.Value(quantity, data.At(k[0], k[1], k[2])));
      // Rows run along the horizontal axis: with 5 columns, i = 2 and j = 1 land at index 7.
      map.values[static_cast<std::size_t>(j) * map.h.size() + i] = value;
      if (first || value < map.minimum) map.minimum = value;
      if (first || value > map.maximum) map.maximum = value;
      first = false;
    }
  }
  return map;
}

FieldProfile ExtractProfile(const FieldPlotData& data, PlotAxis along, std::int32_t first,
                            std::int32_t second) {
  FieldProfile profile;
  profile.along = along;
  if (!data.Valid()) return profile;

  // The two fixed axes in the order x, y, z.
  std::array<PlotAxis, 2> fixed{};
  // A profile along y leaves x and z, so `first` is then an x level and `second` a z level.
  int f = 0;
  for (PlotAxis axis : {PlotAxis::X, PlotAxis::Y, PlotAxis::Z}) {
    if (axis != along) fixed[static_cast<std::size_t>(f++)] = axis;
  }
  profile.first = ClampLevel(first, data.Count(fixed[0]));
  profile.second = ClampLevel(second, data.Count(fixed[1]));

  std::array<std::int32_t, 3> k{};
  k[FieldPlotData::Index(fixed[0])] = profile.first;
  k[FieldPlotData::Index(fixed[1])] = profile.second;
  profile.position = LevelsOf(data, along);
  const long double unit = data.UnitFactor();
  // Each pass appends to all four lists, which keeps them as long as `position` and in the same
  // order.
  for (std::int32_t m = 1; m <= data.Count(along); ++m) {
    k[FieldPlotData::Index(along)] = m;
    const FieldSample& s = data.At(k[0], k[1], k[2]);
    profile.Bx.push_back(static_cast<double>(s.Bx * unit));
    profile.By.push_back(static_cast<double>(s.By * unit));
    profile.Bz.push_back(static_cast<double>(s.Bz * unit));
    profile.B.push_back(static_cast<double>(ModulusOf(s) * unit));
  }
  return profile;
}

}  // namespace zelmar
