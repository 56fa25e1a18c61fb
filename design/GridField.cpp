// The field and the gradient of a designed system over its range's grid.
#include "design/GridField.h"

#include "calc/Grid.h"
#include "calc/PointField.h"
#include "design/RegionFigures.h"

namespace zelmar::design {

namespace {

// Walks the range's grid in index order and evaluates the coils' field, or its axial gradient, at
// each point. Both public functions take their points from GridPoints, so entry k of either result
// belongs to grid point k.
std::vector<Point3> GridPoints(const CalcRange& range) {
  const Grid grid(range);
  std::vector<Point3> points;
  for (std::int64_t p = 0; p < grid.total; ++p) points.push_back(grid.CheckedPointAt(p));
  return points;
}

}  // namespace

std::vector<FieldSample> GridField(const CoilTable& coils, const CalcRange& range, const std::atomic<bool>* cancel) {
  const std::vector<Point3> points = GridPoints(range);
  // Sized before the call because EvaluatePoints writes its results into this buffer.
  std::vector<PointValues> values(points.size());
  PointFieldOptions options;
  options.cancel = cancel;
  EvaluatePoints(coils, points, values, options);
  std::vector<FieldSample> samples;
  samples.reserve(values.size());
  for (const PointValues& v : values)
    samples.push_back({static_cast<float>(v.Bx), static_cast<float>(v.By), static_cast<float>(v.Bz)});
  return samples;
}

std::vector<long double> GridGradient(const CoilTable& coils, const CalcRange& range,
                                      const std::atomic<bool>* cancel) {
  // GradientAt evaluates four shifted copies of each point, so this costs four times GridField's
  // evaluations.
  return GradientAt(coils, GridPoints(range), cancel);
}

}  // namespace zelmar::design
