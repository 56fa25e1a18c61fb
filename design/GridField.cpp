#include "design/GridField.h"

#include "calc/Grid.h"
#include "calc/PointField.h"

namespace zelmar::design {

std::vector<FieldSample> GridField(const CoilTable& coils, const CalcRange& range, const std::atomic<bool>* cancel) {
  const Grid grid(range);
  std::vector<Point3> points;
  for (std::int64_t p = 0; p < grid.total; ++p) points.push_back(grid.CheckedPointAt(p));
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

}  // namespace zelmar::design
