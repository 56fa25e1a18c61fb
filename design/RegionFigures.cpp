// The exact figures of a coil system over a region: the program's own point
// evaluation on the range's grid and the dense boundary, for the field and
// for the gradient (the five-point difference), and the largest region the
// tolerance allows.
#include "design/RegionFigures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/CoilCircuit.h"
#include "calc/Grid.h"
#include "design/DesignerShared.h"
#include "design/RegionShape.h"
#include "model/SystemField.h"

namespace zelmar::design {

namespace {

// Boundary sampling density (points per half edge) of the exact check.
constexpr int kCheckDensity = 24;
// Grid levels per axis of the range written with a design (21^3 = 9261
// points, within the 10000 result rows of the program).
constexpr int kGridIntervals = 20;

// |B - B0|/|B0| and the angle between B and B0 (degrees) at the points, from
// the program's own evaluation of each point (calc/PointField.h).
void ExactDeviations(const CoilTable& coils, long double bz0, const std::vector<Point3>& points,
                     std::vector<long double>& deviation, std::vector<long double>& angle) {
  std::vector<PointValues> values(points.size());
  EvaluatePoints(coils, points, values);
  deviation.resize(points.size());
  angle.resize(points.size());
  const long double sign = bz0 > 0 ? 1 : -1;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const PointValues& v = values[k];
    const long double horizontal = std::sqrt(v.Bx * v.Bx + v.By * v.By);
    const long double d = v.Bz - bz0;
    deviation[k] = std::sqrt(horizontal * horizontal + d * d) / std::fabs(bz0);
    angle[k] = std::atan2(horizontal, sign * v.Bz) * 180 / std::numbers::pi_v<long double>;
  }
}

// The points the figures of a design are taken over: the grid of the range
// over the region (as the range's texts give it back; only the points inside
// the region), then the dense boundary sampling.
std::vector<Point3> FigurePoints(const Region& region, CalcRange& r, std::size_t& gridPoints) {
  const bool box = region.shape == Region::Shape::Box;
  const long double h[3] = {box ? region.hx : region.r, box ? region.hy : region.r, box ? region.hz : region.r};
  long double* mins[3] = {&r.Xmin, &r.Ymin, &r.Zmin};
  long double* maxs[3] = {&r.Xmax, &r.Ymax, &r.Zmax};
  long double* steps[3] = {&r.StepX, &r.StepY, &r.StepZ};
  for (int k = 0; k < 3; ++k) {
    *mins[k] = ThroughText(-h[k]);
    *maxs[k] = ThroughText(h[k]);
    *steps[k] = h[k] > 0 ? ThroughText(2 * h[k] / kGridIntervals) : 1;
  }
  std::vector<Point3> points;
  const Grid grid(r);
  for (std::int64_t p = 0; p < grid.total; ++p) {
    const Point3 at = grid.CheckedPointAt(p);
    if (Inside(region, at)) points.push_back(at);
  }
  gridPoints = points.size();
  for (const Point3& q : BoundarySamples(region, false, kCheckDensity)) points.push_back(q);
  return points;
}

}  // namespace

Figures RegionFigures(const CoilTable& coils, const Region& region, std::optional<long double> tolerance,
                      CalcRange* rangeOut, std::int64_t* evaluations) {
  Figures f;
  const long double tol = tolerance.value_or(0.001L);
  const long double bz0 = SumBz(coils, 0, 0, 0);
  f.B0 = bz0;
  if (bz0 == 0) Fail("Поле в центре системы равно нулю");

  CalcRange r;
  std::size_t gridPoints = 0;
  const std::vector<Point3> points = FigurePoints(region, r, gridPoints);
  std::vector<long double> deviation, angle;
  ExactDeviations(coils, bz0, points, deviation, angle);
  std::int64_t within = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k < gridPoints && deviation[k] <= tol) ++within;
    f.worst = std::max(f.worst, deviation[k]);
    f.worstAngle = std::max(f.worstAngle, angle[k]);
  }
  f.gridPoints = static_cast<std::int64_t>(gridPoints);
  f.share = gridPoints > 0 ? static_cast<long double>(within) / static_cast<long double>(gridPoints) : 0;
  f.P = SystemPower(coils);
  if (rangeOut) *rangeOut = r;
  if (evaluations) *evaluations += static_cast<std::int64_t>(points.size());
  return f;
}

long double GradientStep(const CoilTable& coils) {
  // A thousandth of the smallest side: the five-point difference's
  // truncation, (h/d)^4 of the field's scale d, is far below the six digits
  // the figures give.
  long double side = coils.a[1];
  for (int i = 1; i <= coils.n; ++i) side = std::min({side, coils.a[i], coils.b[i]});
  return side / 1000;
}

std::vector<long double> GradientAt(const CoilTable& coils, const std::vector<Point3>& points,
                                   const std::atomic<bool>* cancel) {
  const long double h = GradientStep(coils);
  std::vector<Point3> shifted;
  shifted.reserve(4 * points.size());
  for (long double o : GradientOffsets(h))
    for (const Point3& q : points) shifted.push_back({q.x, q.y, q.z + o});
  std::vector<PointValues> values(shifted.size());
  PointFieldOptions options;
  options.cancel = cancel;
  EvaluatePoints(coils, shifted, values, options);
  const std::size_t count = points.size();
  std::vector<long double> gradient(count);
  for (std::size_t k = 0; k < count; ++k)
    gradient[k] = FivePointGradient(values[k].Bz, values[count + k].Bz, values[2 * count + k].Bz,
                                    values[3 * count + k].Bz, h);
  return gradient;
}

Figures GradientFigures(const CoilTable& coils, const Region& region, std::optional<long double> tolerance,
                        CalcRange* rangeOut, std::int64_t* evaluations) {
  Figures f;
  f.gradient = true;
  const long double tol = tolerance.value_or(0.001L);
  CalcRange r;
  std::size_t gridPoints = 0;
  std::vector<Point3> points = FigurePoints(region, r, gridPoints);
  points.push_back({0, 0, 0});
  const std::vector<long double> gradient = GradientAt(coils, points);
  const std::size_t count = points.size();
  f.G = gradient[count - 1];
  f.B0 = SumBz(coils, 0, 0, 0);
  if (f.G == 0) Fail("Градиент в центре системы равен нулю");
  std::int64_t within = 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const long double d = std::fabs(gradient[k] - f.G) / std::fabs(f.G);
    if (k < gridPoints && d <= tol) ++within;
    f.worst = std::max(f.worst, d);
  }
  f.gridPoints = static_cast<std::int64_t>(gridPoints);
  f.share = gridPoints > 0 ? static_cast<long double>(within) / static_cast<long double>(gridPoints) : 0;
  f.P = SystemPower(coils);
  if (rangeOut) *rangeOut = r;
  if (evaluations) *evaluations += static_cast<std::int64_t>(4 * count);
  return f;
}

long double LargestScale(const CoilTable& coils, const Region& shape, long double tolerance) {
  Problem p;
  p.n = coils.n;
  for (int i = 1; i <= coils.n; ++i) {
    p.a.push_back(coils.a[i]);
    p.b.push_back(coils.b[i]);
  }
  const long double limit = std::min<long double>(ScaleLimit(p, shape) * (1 - 1e-9L), 1e6L);
  // The figures' own points, so that the figures of the region found keep
  // the tolerance.
  const long double bz0 = SumBz(coils, 0, 0, 0);
  auto worstAt = [&](long double s) {
    CalcRange r;
    std::size_t gridPoints = 0;
    const std::vector<Point3> points = FigurePoints(shape.Scaled(s), r, gridPoints);
    std::vector<long double> deviation, angle;
    ExactDeviations(coils, bz0, points, deviation, angle);
    return *std::max_element(deviation.begin(), deviation.end());
  };
  return Bisect(worstAt, tolerance, limit);
}

long double Bisect(const std::function<long double(long double)>& worstAt, long double tolerance, long double limit) {
  long double lo = 0, hi = limit;
  if (worstAt(hi) <= tolerance) return hi;
  for (int k = 0; k < 40; ++k) {
    const long double mid = (lo + hi) / 2;
    if (worstAt(mid) <= tolerance)
      lo = mid;
    else
      hi = mid;
    if (hi - lo <= 1e-7L * hi) break;
  }
  return lo;
}

}  // namespace zelmar::design
