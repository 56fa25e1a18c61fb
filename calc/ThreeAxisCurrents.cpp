#include "calc/ThreeAxisCurrents.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "calc/Grid.h"
#include "calc/PointField.h"
#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"

namespace zelmar {

Vector3 CentreField(const ThreeAxisCoils& coils) {
  const Triple<long double> b = ThreeAxisField(coils, 0, 0, 0);
  return {b.x, b.y, b.z};
}

Matrix3 CouplingMatrix(const ThreeAxisCoils& coils) {
  Matrix3 m{};
  for (const SetAxis axis : kSetAxes) {
    const Vector3 b = CentreField(SetAlone(coils, axis));
    for (std::size_t row = 0; row < 3; ++row) m[row][IndexOf(axis)] = b[row];
  }
  return m;
}

Vector3 SolveScales(const Matrix3& coupling, const Vector3& target) {
  long double largest = 0;
  for (const Vector3& row : coupling) {
    for (const long double v : row) {
      if (!std::isfinite(v)) throw FloatingPointError(FloatingPointError::Kind::Invalid);
      largest = std::max(largest, std::fabs(v));
    }
  }
  for (const long double v : target) {
    if (!std::isfinite(v)) throw InputError("Поле должно быть задано конечными числами");
  }
  const auto singular = [] {
    return InputError("Матрица связи вырождена: наборы катушек не создают поле любого направления");
  };
  if (largest == 0) throw singular();
  // Rows of [C | b], eliminated in place.
  std::array<std::array<Checked, 4>, 3> a;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = Checked(coupling[r][c]);
    a[r][3] = Checked(target[r]);
  }
  const long double tiny = largest * 1e-15L;
  for (int k = 0; k < 3; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 3; ++r) {
      if (std::fabs(a[r][k].value()) > std::fabs(a[pivot][k].value())) pivot = r;
    }
    if (!(std::fabs(a[pivot][k].value()) > tiny)) throw singular();
    std::swap(a[k], a[pivot]);
    for (int r = k + 1; r < 3; ++r) {
      const Checked f = a[r][k] / a[k][k];
      for (int c = k; c < 4; ++c) a[r][c] = a[r][c] - f * a[k][c];
    }
  }
  Vector3 x{};
  for (int k = 2; k >= 0; --k) {
    Checked s = a[k][3];
    for (int c = k + 1; c < 3; ++c) s = s - a[k][c] * Checked(x[c]);
    x[k] = (s / a[k][k]).value();
  }
  return x;
}

long double Length(const Vector3& v) {
  return literal::ModulusOf<Checked>(Checked(v[0]), Checked(v[1]), Checked(v[2])).value();
}

CoilTable ScaledCoils(const CoilTable& set, long double scale) {
  CoilTable scaled = set;
  for (int i = 1; i <= scaled.n; ++i) {
    scaled.I[i] = Evaluate([&]<class T>() { return T(set.I[i]) * T(scale); });
    DeriveVoltage(scaled, i);
  }
  return scaled;
}

ThreeAxisCoils WithScales(const ThreeAxisCoils& coils, const Vector3& scales) {
  ThreeAxisCoils scaled;
  for (std::size_t s = 0; s < 3; ++s) scaled.sets[s] = ScaledCoils(coils.sets[s], scales[s]);
  return scaled;
}

ThreeAxisCoils SetAlone(const ThreeAxisCoils& coils, SetAxis axis) {
  ThreeAxisCoils alone;
  alone.Of(axis) = coils.Of(axis);
  return alone;
}

namespace {

// Calls visit(point, Bx, By, Bz) for every grid point in grid order, the
// field evaluated in blocks on the worker threads.
void WalkGrid(const ThreeAxisCoils& coils, const CalcRange& range, const GridWalkOptions& options,
              const std::function<void(const Point3&, const PointValues&)>& visit) {
  const Grid grid(range);
  grid.RefuseTooLarge();
  constexpr std::int64_t kBlock = 1 << 16;
  std::vector<Point3> points;
  std::vector<PointValues> values;
  PointFieldOptions evaluation;
  evaluation.threads = options.threads;
  evaluation.cancel = options.cancel;
  for (std::int64_t first = 0; first < grid.total; first += kBlock) {
    const std::int64_t count = std::min(kBlock, grid.total - first);
    points.resize(static_cast<std::size_t>(count));
    values.resize(static_cast<std::size_t>(count));
    for (std::int64_t j = 0; j < count; ++j) points[static_cast<std::size_t>(j)] = grid.CheckedPointAt(first + j);
    EvaluatePoints(coils, points, values, evaluation);
    for (std::size_t j = 0; j < points.size(); ++j) visit(points[j], values[j]);
  }
}

}  // namespace

Residual ResidualOverGrid(const ThreeAxisCoils& coils, const CalcRange& range, const Vector3& ambient,
                          const GridWalkOptions& options) {
  Residual r;
  Checked sum = 0;
  WalkGrid(coils, range, options, [&](const Point3& p, const PointValues& v) {
    const Checked x = Checked(v.Bx) + Checked(ambient[0]);
    const Checked y = Checked(v.By) + Checked(ambient[1]);
    const Checked z = Checked(v.Bz) + Checked(ambient[2]);
    const long double m = literal::ModulusOf<Checked>(x, y, z).value();
    if (r.points == 0 || m > r.largest) {
      r.largest = m;
      r.at = p;
    }
    sum = sum + Checked(m);
    ++r.points;
  });
  if (r.points > 0) r.mean = (sum / Checked(static_cast<long double>(r.points))).value();
  const Vector3 c = CentreField(coils);
  for (std::size_t k = 0; k < 3; ++k) r.centre[k] = (Checked(c[k]) + Checked(ambient[k])).value();
  return r;
}

Uniformity3 UniformityOverGrid(const ThreeAxisCoils& coils, const CalcRange& range, const GridWalkOptions& options) {
  Uniformity3 u;
  u.B0 = CentreField(coils);
  u.modulus = Length(u.B0);
  const Vector3& c = u.B0;
  bool first = true;
  WalkGrid(coils, range, options, [&](const Point3& p, const PointValues& v) {
    const long double d = Length(Vector3{(Checked(v.Bx) - Checked(c[0])).value(), (Checked(v.By) - Checked(c[1])).value(),
                                         (Checked(v.Bz) - Checked(c[2])).value()});
    const long double percent = u.modulus > 0 ? (Checked(d) * Checked(100) / Checked(u.modulus)).value()
                                               : std::numeric_limits<long double>::quiet_NaN();
    if (first || percent > u.worst || std::isnan(percent)) {
      u.worst = percent;
      u.at = p;
      first = false;
    }
  });
  return u;
}

SetsUniformity UniformityOfSets(const ThreeAxisCoils& sets, const ThreeAxisCoils& total, const CalcRange& range,
                                const GridWalkOptions& options, const std::function<void(double)>& progress) {
  SetsUniformity u{};
  for (const SetAxis axis : kSetAxes) {
    u[IndexOf(axis)] = UniformityOverGrid(SetAlone(sets, axis), range, options);
    if (progress) progress(0.25 * static_cast<double>(IndexOf(axis) + 1));
  }
  u[3] = UniformityOverGrid(total, range, options);
  if (progress) progress(1.0);
  return u;
}

CurrentsPlan PlanCurrents(const ThreeAxisCoils& files, FieldGoal goal, const Vector3& field) {
  CurrentsPlan plan;
  plan.coupling = CouplingMatrix(files);
  const bool cancel = goal == FieldGoal::Cancel;
  plan.scales = SolveScales(plan.coupling, cancel ? Vector3{-field[0], -field[1], -field[2]} : field);
  plan.scaled = WithScales(files, plan.scales);
  plan.centre = CentreField(plan.scaled);
  plan.power = ThreeAxisPower(plan.scaled);
  return plan;
}


}  // namespace zelmar
