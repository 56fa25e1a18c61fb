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

Matrix3 CouplingMatrix(const ThreeAxisCoils& coils) {
  Matrix3 m{};
  for (const SetAxis axis : kSetAxes) {
    const Triple<long double> b = ThreeAxisField(SetAlone(coils, axis), 0, 0, 0);
    const std::size_t column = IndexOf(axis);
    m[0][column] = b.x;
    m[1][column] = b.y;
    m[2][column] = b.z;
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

Vector3 Apply(const Matrix3& coupling, const Vector3& scales) {
  Vector3 b{};
  for (int r = 0; r < 3; ++r) {
    b[r] = Evaluate([&]<class T>() {
      return (T(coupling[r][0]) * T(scales[0]) + T(coupling[r][1]) * T(scales[1])) + T(coupling[r][2]) * T(scales[2]);
    });
  }
  return b;
}

long double Length(const Vector3& v) {
  return literal::ModulusOf<Checked>(Checked(v[0]), Checked(v[1]), Checked(v[2])).value();
}

ThreeAxisCoils WithScales(const ThreeAxisCoils& coils, const Vector3& scales) {
  ThreeAxisCoils scaled = coils;
  for (std::size_t s = 0; s < 3; ++s) {
    CoilTable& set = scaled.sets[s];
    for (int i = 1; i <= set.n; ++i) {
      set.I[i] = Evaluate([&]<class T>() { return T(coils.sets[s].I[i]) * T(scales[s]); });
      DeriveVoltage(set, i);
    }
  }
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

long double Length(long double x, long double y, long double z) {
  return literal::ModulusOf<Checked>(Checked(x), Checked(y), Checked(z)).value();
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
  const Triple<long double> c = ThreeAxisField(coils, 0, 0, 0);
  r.centre = {(Checked(c.x) + Checked(ambient[0])).value(), (Checked(c.y) + Checked(ambient[1])).value(),
              (Checked(c.z) + Checked(ambient[2])).value()};
  return r;
}

Uniformity3 UniformityOverGrid(const ThreeAxisCoils& coils, const CalcRange& range, const GridWalkOptions& options) {
  Uniformity3 u;
  const Triple<long double> c = ThreeAxisField(coils, 0, 0, 0);
  u.B0 = {c.x, c.y, c.z};
  u.modulus = Length(c.x, c.y, c.z);
  bool first = true;
  WalkGrid(coils, range, options, [&](const Point3& p, const PointValues& v) {
    const long double d = Length((Checked(v.Bx) - Checked(c.x)).value(), (Checked(v.By) - Checked(c.y)).value(),
                                 (Checked(v.Bz) - Checked(c.z)).value());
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

}  // namespace zelmar
