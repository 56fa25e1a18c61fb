#include "design/Designer.h"

#include <nlopt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>


#include "calc/Grid.h"
#include "calc/NumberText.h"
#include "calc/PointField.h"
#include "design/Goals.h"
#include "design/OnAxis.h"
#include "model/CoilField.h"
#include "model/SystemField.h"

namespace zelmar::design {

Region Region::Scaled(long double s) const {
  Region r = *this;
  r.hx *= s;
  r.hy *= s;
  r.hz *= s;
  r.r *= s;
  return r;
}

namespace {

using Clock = std::chrono::steady_clock;

// Boundary sampling density (points per half edge) of the search and of the
// exact check.
constexpr int kSearchDensity = 12;
constexpr int kCheckDensity = 24;
// Grid levels per axis of the range written with a design (21^3 = 9261
// points, within the 10000 result rows of the program).
constexpr int kGridIntervals = 20;
// Ampere-turn ratios a free current may take against the fixed one.
constexpr double kRatioBound = 20.0;

[[noreturn]] void Fail(const std::string& message) { throw DesignError(message); }

std::string Text(long double v) { return WriteGeneral15(v, "."); }

// A value as the 15-digit text the coil and range files hold gives it back.
long double ThroughText(long double v) { return ReadReal(Text(v), "."); }

struct Point {
  long double x, y, z;
};

// Points on the boundary of the region in the quarter x >= 0, y >= 0 (|B - B0|
// is even in x and in y for coils centred on the axis), and with z >= 0 only
// when the design is symmetric about z = 0.
std::vector<Point> BoundarySamples(const Region& region, bool symmetricZ, int m) {
  std::vector<Point> out;
  auto level = [](long double lo, long double hi, int k, int count) {
    return count == 0 ? lo : lo + (hi - lo) * static_cast<long double>(k) / count;
  };
  if (region.shape == Region::Shape::Box) {
    const long double hx = region.hx, hy = region.hy, hz = region.hz;
    const long double zlo = symmetricZ ? 0 : -hz;
    const int mz = symmetricZ ? m : 2 * m;
    for (int i = 0; i <= m; ++i)
      for (int k = 0; k <= mz; ++k) {
        out.push_back({hx, level(0, hy, i, m), level(zlo, hz, k, mz)});
        out.push_back({level(0, hx, i, m), hy, level(zlo, hz, k, mz)});
      }
    for (int i = 0; i <= m; ++i)
      for (int j = 0; j <= m; ++j) {
        out.push_back({level(0, hx, i, m), level(0, hy, j, m), hz});
        if (!symmetricZ) out.push_back({level(0, hx, i, m), level(0, hy, j, m), -hz});
      }
  } else {
    const long double pi = std::numbers::pi_v<long double>;
    const int mt = symmetricZ ? m : 2 * m;
    const long double thetaMax = symmetricZ ? pi / 2 : pi;
    for (int i = 0; i <= mt; ++i) {
      const long double theta = thetaMax * i / mt;
      const int mp = (i == 0 || (i == mt && !symmetricZ)) ? 0 : m;
      for (int j = 0; j <= mp; ++j) {
        const long double phi = mp == 0 ? 0 : (pi / 2) * j / mp;
        out.push_back({region.r * std::sin(theta) * std::cos(phi),
                       region.r * std::sin(theta) * std::sin(phi), region.r * std::cos(theta)});
      }
    }
  }
  return out;
}

bool Inside(const Region& region, const Point& p) {
  if (region.shape == Region::Shape::Box) return true;
  return p.x * p.x + p.y * p.y + p.z * p.z <= region.r * region.r * (1 + 1e-12L);
}

// The largest factor that keeps the region strictly inside every coil's
// outline (so no point of it can lie on a wire).
long double ScaleLimit(const Problem& p, const Region& shape) {
  long double limit = std::numeric_limits<long double>::max();
  for (int i = 0; i < p.n; ++i) {
    const long double hx = shape.shape == Region::Shape::Box ? shape.hx : shape.r;
    const long double hy = shape.shape == Region::Shape::Box ? shape.hy : shape.r;
    if (hx > 0) limit = std::min(limit, p.a[i] / 2 / hx);
    if (hy > 0) limit = std::min(limit, p.b[i] / 2 / hy);
  }
  return limit;
}

// --- The free parameters -----------------------------------------------------

// How the coils' positions and ampere-turns follow from the parameters. Two
// forms: the search form, a box [0,1]^k for the positions (the excess of
// each gap over the minimum by stick breaking, so every point of the box
// keeps the minimum gap and the maximum length) and ln(ratio) for the free
// ratios; and the direct form of Newton's method (positions and ratios).
struct Layout {
  int n = 0;
  bool symmetric = true;
  int groups = 0;        // symmetric: pairs, plus the centre coil when n is odd
  bool centre = false;   // symmetric with a coil at z = 0
  int positions = 0;     // free position parameters
  int ratios = 0;        // free ratio parameters
  long double gap = 0, length = 0;
  std::vector<long double> fixedRatio;  // per coil, when the currents are fixed
  bool freeCurrents = false;

  int Dimension() const { return positions + ratios; }

  // Coil i's group (symmetric: pairs counted from the centre; otherwise i).
  int GroupOf(int i) const {
    if (!symmetric) return i;
    const int p = n / 2;
    if (centre && i == p) return 0;
    const int fromCentre = i < p ? p - i : i - p - (centre ? 1 : 0) + 1;
    return centre ? fromCentre : fromCentre - 1;
  }
  // +1 for the upper coil of a pair, -1 for the lower one.
  int SideOf(int i) const { return i < n / 2 ? -1 : 1; }

  // Positions (ascending) and ratios of the coils from the search form.
  void FromBox(const double* x, std::vector<long double>& z, std::vector<long double>& w) const {
    z.assign(n, 0);
    w.assign(n, 1);
    if (symmetric) {
      const int p = n / 2;
      // Half positions d_1 < ... < d_p: d_1 >= G/2 (even n) or G (odd n),
      // each next one G further at least, d_p <= L/2.
      const long double base = centre ? gap : gap / 2;
      const long double budget = length / 2 - base - (p - 1) * gap;
      long double left = 1, d = base;
      std::vector<long double> half(p);
      for (int k = 0; k < p; ++k) {
        const long double excess = budget * left * x[k];
        left *= 1 - static_cast<long double>(x[k]);
        d = (k == 0 ? base : d + gap) + excess;
        half[k] = d;
      }
      for (int k = 0; k < p; ++k) {
        z[p - 1 - k] = -half[k];
        z[n - p + k] = half[k];
      }
    } else if (n > 1) {
      const long double budget = length - (n - 1) * gap;
      long double left = 1, span = 0;
      std::vector<long double> rel(n, 0);
      for (int k = 0; k < n - 1; ++k) {
        const long double excess = budget * left * x[k];
        left *= 1 - static_cast<long double>(x[k]);
        rel[k + 1] = rel[k] + gap + excess;
      }
      span = rel[n - 1];
      const long double offset = -span * static_cast<long double>(x[n - 1]);
      for (int i = 0; i < n; ++i) z[i] = rel[i] + offset;
    }
    RatiosFrom(x + positions, w, true);
  }

  // Ratios from free parameters (log form or direct form).
  void RatiosFrom(const double* r, std::vector<long double>& w, bool logForm) const {
    for (int i = 0; i < n; ++i) {
      if (!freeCurrents) {
        w[i] = fixedRatio[i];
        continue;
      }
      const int g = GroupOf(i);
      w[i] = g == 0 ? 1.0L : logForm ? std::exp(static_cast<long double>(r[g - 1])) : static_cast<long double>(r[g - 1]);
    }
  }

  std::vector<double> LowerBounds() const {
    std::vector<double> lo(Dimension(), 0.0);
    for (int k = 0; k < ratios; ++k) lo[positions + k] = -std::log(kRatioBound);
    return lo;
  }
  std::vector<double> UpperBounds() const {
    std::vector<double> hi(Dimension(), 1.0);
    for (int k = 0; k < ratios; ++k) hi[positions + k] = std::log(kRatioBound);
    return hi;
  }
};

Layout MakeLayout(const Problem& p, long double length) {
  Layout l;
  l.n = p.n;
  l.symmetric = p.symmetric;
  l.centre = p.symmetric && p.n % 2 == 1;
  l.groups = p.symmetric ? p.n / 2 + (l.centre ? 1 : 0) : p.n;
  l.positions = p.symmetric ? p.n / 2 : p.n;
  l.freeCurrents = p.freedom == Freedom::PositionsAndCurrents;
  l.ratios = l.freeCurrents ? l.groups - 1 : 0;
  l.gap = p.minGap;
  l.length = length;
  l.fixedRatio = p.fixedRatios.empty() ? std::vector<long double>(p.n, 1.0L) : p.fixedRatios;
  if (!p.symmetric && p.n == 1) l.positions = 0;  // one coil: at the centre
  return l;
}

// --- Fast evaluation of the search -------------------------------------------

// A coil system of unit turns with the ratios as currents.
CoilTable UnitSystem(const Problem& p, const std::vector<long double>& z, const std::vector<long double>& w) {
  CoilTable t;
  t.n = p.n;
  for (int i = 1; i <= p.n; ++i) {
    t.a[i] = p.a[i - 1];
    t.b[i] = p.b[i - 1];
    t.N[i] = 1;
    t.I[i] = w[i - 1];
    t.dz[i] = z[i - 1];
  }
  return t;
}

// The kernel's plain form over precomputed coil constants. The search stays
// strictly inside the coils' outlines, where no operation faults.
class FastField {
 public:
  explicit FastField(const CoilTable& t) : table_(t) {
    for (int i = 1; i <= t.n; ++i) consts_[i] = CoilConstantsOf<long double>(t, i);
  }
  FieldComponents At(long double x, long double y, long double z) const {
    return SystemField3(table_, consts_.data(), x, y, z);
  }

 private:
  const CoilTable& table_;
  std::array<CoilConstants<long double>, kMaxCoils + 1> consts_{};
};

long double Deviation(const FieldComponents& f, long double bz0) {
  const long double dz = f.Bz - bz0;
  return std::sqrt(f.Bx * f.Bx + f.By * f.By + dz * dz) / std::fabs(bz0);
}

// --- Flat centre: the axial derivatives ----------------------------------------

struct FlatSystem {
  const Problem* p;
  const Layout* layout;
  std::vector<int> orders;  // derivative orders to make zero
  long double scale;        // a length: equations are made dimensionless with it

  // Scaled residuals E_m = sum_i w_i c_m(-z_i) * scale^m / S0 and, if asked,
  // their derivatives by z_i and w_i.
  void Residuals(const std::vector<long double>& z, const std::vector<long double>& w,
                 std::vector<long double>& E, std::vector<std::vector<long double>>* dz,
                 std::vector<std::vector<long double>>* dw) const {
    const int maxOrder = orders.empty() ? 0 : orders.back() + 1;
    const int m = static_cast<int>(orders.size());
    const int n = p->n;
    E.assign(m, 0);
    if (dz) dz->assign(m, std::vector<long double>(n, 0));
    if (dw) dw->assign(m, std::vector<long double>(n, 0));
    long double s0 = 0;
    std::vector<std::vector<long double>> c(n);
    for (int i = 0; i < n; ++i) {
      c[i] = AxialSeries(p->a[i] / 2, p->b[i] / 2, -z[i], maxOrder);
      s0 += w[i] * c[i][0];
    }
    for (int e = 0; e < m; ++e) {
      const int k = orders[e];
      const long double f = std::pow(scale, static_cast<long double>(k)) / s0;
      for (int i = 0; i < n; ++i) {
        E[e] += w[i] * c[i][k] * f;
        if (dz) (*dz)[e][i] = -w[i] * (k + 1) * c[i][k + 1] * f;
        if (dw) (*dw)[e][i] = c[i][k] * f;
      }
    }
  }
};

// Solves J d = r by Gaussian elimination with partial pivoting; false when J
// is singular.
bool Solve(std::vector<std::vector<long double>> J, std::vector<long double> r, std::vector<long double>& d) {
  const int m = static_cast<int>(r.size());
  for (int col = 0; col < m; ++col) {
    int pivot = col;
    for (int row = col + 1; row < m; ++row)
      if (std::fabs(J[row][col]) > std::fabs(J[pivot][col])) pivot = row;
    if (J[pivot][col] == 0) return false;
    std::swap(J[pivot], J[col]);
    std::swap(r[pivot], r[col]);
    for (int row = col + 1; row < m; ++row) {
      const long double f = J[row][col] / J[col][col];
      for (int k = col; k < m; ++k) J[row][k] -= f * J[col][k];
      r[row] -= f * r[col];
    }
  }
  d.assign(m, 0);
  for (int row = m - 1; row >= 0; --row) {
    long double s = r[row];
    for (int k = row + 1; k < m; ++k) s -= J[row][k] * d[k];
    d[row] = s / J[row][row];
  }
  return true;
}

// Newton's method on the direct parameters y = (positions, free ratios).
// Returns false when it does not converge.
bool Newton(const FlatSystem& sys, std::vector<long double>& z, std::vector<long double>& w,
            std::vector<long double>& residuals) {
  const Layout& l = *sys.layout;
  const int n = l.n;
  const int m = static_cast<int>(sys.orders.size());
  // Unknowns from the coils.
  std::vector<long double> y;
  if (l.symmetric)
    for (int k = 0; k < l.positions; ++k) y.push_back(z[n - l.positions + k]);
  else
    for (int i = 0; i < l.positions; ++i) y.push_back(z[i]);
  std::vector<long double> ratioOfGroup(l.groups, 1);
  for (int i = 0; i < n; ++i) ratioOfGroup[l.GroupOf(i)] = w[i];
  for (int g = 1; g <= l.ratios; ++g) y.push_back(ratioOfGroup[g]);
  if (static_cast<int>(y.size()) != m) return false;

  auto apply = [&](const std::vector<long double>& v, std::vector<long double>& zz, std::vector<long double>& ww) {
    zz.assign(n, 0);
    ww = w;
    if (l.symmetric) {
      const int p = n / 2;
      for (int k = 0; k < p; ++k) {
        zz[p - 1 - k] = -v[k];
        zz[n - p + k] = v[k];
      }
    } else {
      for (int i = 0; i < n; ++i) zz[i] = v[i];
    }
    if (l.freeCurrents)
      for (int i = 0; i < n; ++i) {
        const int g = l.GroupOf(i);
        ww[i] = g == 0 ? 1.0L : v[l.positions + g - 1];
      }
  };
  auto norm = [](const std::vector<long double>& v) {
    long double s = 0;
    for (long double e : v) s = std::max(s, std::fabs(e));
    return s;
  };

  std::vector<long double> E;
  std::vector<std::vector<long double>> dz, dw;
  std::vector<long double> zz, ww;
  apply(y, zz, ww);
  sys.Residuals(zz, ww, E, &dz, &dw);
  auto jacobian = [&]() {
    std::vector<std::vector<long double>> J(m, std::vector<long double>(m, 0));
    for (int e = 0; e < m; ++e)
      for (int i = 0; i < n; ++i) {
        if (l.symmetric) {
          const int p = n / 2;
          if (!(l.centre && i == p)) {
            const int k = i < p ? p - 1 - i : i - (n - p);
            J[e][k] += dz[e][i] * l.SideOf(i);
          }
        } else if (l.positions > 0) {
          J[e][i] += dz[e][i];
        }
        if (l.freeCurrents) {
          const int g = l.GroupOf(i);
          if (g > 0) J[e][l.positions + g - 1] += dw[e][i];
        }
      }
    return J;
  };
  long double current = norm(E);
  for (int iteration = 0; iteration < 200; ++iteration) {
    const std::vector<std::vector<long double>> J = jacobian();
    std::vector<long double> minusE(m), step;
    for (int e = 0; e < m; ++e) minusE[e] = -E[e];
    if (!Solve(J, minusE, step)) return false;
    // Damped step: halve until the residual falls.
    long double t = 1;
    bool improved = false;
    std::vector<long double> trial(m), Et;
    std::vector<std::vector<long double>> dzt, dwt;
    for (int halving = 0; halving < 40; ++halving) {
      for (int k = 0; k < m; ++k) trial[k] = y[k] + t * step[k];
      apply(trial, zz, ww);
      sys.Residuals(zz, ww, Et, &dzt, &dwt);
      if (norm(Et) < current) {
        improved = true;
        break;
      }
      t /= 2;
    }
    if (!improved) break;  // at the rounding floor
    const long double change = norm(step) * t;
    y = trial;
    E = Et;
    dz = dzt;
    dw = dwt;
    current = norm(E);
    if (change <= std::numeric_limits<long double>::epsilon() * (1 + norm(y)) && iteration > 2) break;
  }
  apply(y, z, w);
  residuals = E;
  // Converged when every residual is what a change of the unknowns in their
  // 15th significant digit would cause.
  const std::vector<std::vector<long double>> J = jacobian();
  for (int e = 0; e < m; ++e) {
    long double reach = 0;
    for (int k = 0; k < m; ++k) reach += std::fabs(J[e][k]) * std::fabs(y[k]);
    if (!(std::fabs(E[e]) <= 1e-15L * reach)) return false;
  }
  return true;
}

// --- Checks of the problem ---------------------------------------------------

void Check(const Problem& p) {
  if (p.n < 1 || p.n > kMaxCoils) Fail("Число катушек n должно быть от 1 до 100");
  if (static_cast<int>(p.a.size()) != p.n || static_cast<int>(p.b.size()) != p.n)
    Fail("Стороны a и b нужны для каждой катушки");
  for (int i = 0; i < p.n; ++i)
    if (!(p.a[i] > 0) || !(p.b[i] > 0) || !std::isfinite(p.a[i]) || !std::isfinite(p.b[i]))
      Fail("Стороны катушек a и b должны быть больше нуля");
  if (p.symmetric)
    for (int i = 0; i < p.n; ++i)
      if (p.a[i] != p.a[p.n - 1 - i] || p.b[i] != p.b[p.n - 1 - i])
        Fail("Симметричная система требует одинаковых сторон у катушек, симметричных относительно z = 0");
  if (!(p.minGap >= 0) || !std::isfinite(p.minGap)) Fail("Минимальный зазор не может быть отрицательным");
  if (p.maxLength && (!(*p.maxLength > 0) || !std::isfinite(*p.maxLength)))
    Fail("Наибольшая длина системы должна быть больше нуля");
  if (p.maxLength && (p.n - 1) * p.minGap > *p.maxLength)
    Fail("Противоречивые ограничения: " + std::to_string(p.n) + " катушек с зазором не меньше " + Text(p.minGap) +
         " м не помещаются в длину " + Text(*p.maxLength) + " м");
  if (p.tolerance && (!(*p.tolerance > 0) || !std::isfinite(*p.tolerance))) Fail("Допуск должен быть больше нуля");
  const GoalEntry& goal = GoalOf(p.goal);
  if (goal.scalesRegion && !p.tolerance) Fail(std::string("Для цели «") + goal.reportName + "» нужен допуск");
  if (!p.fixedRatios.empty() && static_cast<int>(p.fixedRatios.size()) != p.n)
    Fail("Отношения ампер-витков нужны для каждой катушки");
  for (long double r : p.fixedRatios)
    if (!(r != 0) || !std::isfinite(r)) Fail("Отношения ампер-витков не могут быть равны нулю");
  if (!(p.turns > 0) || !std::isfinite(p.turns)) Fail("Число витков N должно быть больше нуля");
  if (!(p.current != 0) || !std::isfinite(p.current)) Fail("Ток I не может быть равен нулю");
  if (!(p.wireDiameter > 0) || !(p.resistivity > 0) || !std::isfinite(p.wireDiameter) || !std::isfinite(p.resistivity))
    Fail("Диаметр и удельное сопротивление провода должны быть больше нуля");
  if (p.region) {
    const Region& r = *p.region;
    const bool box = r.shape == Region::Shape::Box;
    const bool negative = box ? (r.hx < 0 || r.hy < 0 || r.hz < 0) : r.r < 0;
    const bool empty = box ? (r.hx == 0 && r.hy == 0 && r.hz == 0) : r.r == 0;
    if (negative || empty) Fail("Размеры области должны быть больше нуля");
    if (!goal.scalesRegion && ScaleLimit(p, r) <= 1)
      Fail("Область достигает провода катушки: её полуразмеры по X и Y должны быть меньше половины сторон катушек");
  }
}

Region DefaultRegion(const Problem& p) {
  Region r;
  r.shape = Region::Shape::Box;
  const long double a = *std::min_element(p.a.begin(), p.a.end());
  const long double b = *std::min_element(p.b.begin(), p.b.end());
  r.hx = 0.2L * a;
  r.hy = 0.2L * b;
  r.hz = 0.2L * a;
  return r;
}

std::vector<int> FlatOrders(const Layout& l) {
  std::vector<int> orders;
  const int m = l.Dimension();
  for (int k = 1; k <= m; ++k) orders.push_back(l.symmetric ? 2 * k : k);
  return orders;
}

// --- The search ------------------------------------------------------------------

struct SearchState {
  const Problem* p;
  const Layout* layout;
  const Control* control;
  std::int64_t budget = 1;
  std::int64_t calls = 0;
  std::function<double(const double*)> objective;
};

double Objective(unsigned, const double* x, double*, void* data) {
  auto* s = static_cast<SearchState*>(data);
  if (s->control->cancel && s->control->cancel->load()) throw nlopt::forced_stop();
  ++s->calls;
  if (s->control->progress && s->calls % 50 == 0)
    s->control->progress(std::min(1.0, static_cast<double>(s->calls) / static_cast<double>(s->budget)));
  return s->objective(x);
}

// A global stage (when globalEvals > 0) then a local stage from the best
// point; x holds the start of the local stage and receives the result.
void Search(SearchState& state, int dim, std::int64_t globalEvals, std::int64_t localEvals, std::vector<double>& x) {
  const Layout& l = *state.layout;
  const std::vector<double> lo = l.LowerBounds(), hi = l.UpperBounds();
  double best = 0;
  try {
    if (globalEvals > 0) {
      nlopt::opt global(nlopt::GN_DIRECT_L, dim);
      global.set_lower_bounds(lo);
      global.set_upper_bounds(hi);
      global.set_min_objective(Objective, &state);
      global.set_maxeval(static_cast<int>(globalEvals));
      try {
        global.optimize(x, best);
      } catch (const nlopt::roundoff_limited&) {
      }
    }
    nlopt::opt local(nlopt::LN_BOBYQA, dim);
    local.set_lower_bounds(lo);
    local.set_upper_bounds(hi);
    local.set_min_objective(Objective, &state);
    local.set_maxeval(static_cast<int>(localEvals));
    local.set_xtol_rel(1e-12);
    local.set_initial_step(0.02);
    try {
      local.optimize(x, best);
    } catch (const nlopt::roundoff_limited&) {
    }
  } catch (const nlopt::forced_stop&) {
    throw DesignCancelled();
  }
  if (state.control->cancel && state.control->cancel->load()) throw DesignCancelled();
}

std::vector<double> StartPoint(const Layout& l) {
  std::vector<double> x(l.Dimension(), 0.5);
  for (int k = 0; k < l.ratios; ++k) x[l.positions + k] = 0;
  return x;
}

// The worst deviation of a unit system over samples scaled by s; stops early
// above `stop`.
long double WorstOver(const FastField& field, long double bz0, const std::vector<Point>& samples, long double s,
                      long double stop, std::int64_t& evaluations) {
  long double worst = 0;
  for (const Point& q : samples) {
    ++evaluations;
    const long double d = Deviation(field.At(q.x * s, q.y * s, q.z * s), bz0);
    worst = std::max(worst, d);
    if (worst > stop) break;
  }
  return worst;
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

}  // namespace

// --- Exact evaluation ---------------------------------------------------------------

namespace {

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

Point3 Scaled(const Point& q, long double s) { return {q.x * s, q.y * s, q.z * s}; }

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
    const Point q{at.x, at.y, at.z};
    if (Inside(region, q)) points.push_back(Scaled(q, 1));
  }
  gridPoints = points.size();
  for (const Point& q : BoundarySamples(region, false, kCheckDensity)) points.push_back(Scaled(q, 1));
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

// --- The designer -------------------------------------------------------------------

Problem EqualCoils(int n, long double a, long double b, Goal goal, Freedom freedom) {
  Problem p;
  p.n = n;
  p.a.assign(static_cast<std::size_t>(std::max(n, 0)), a);
  p.b.assign(static_cast<std::size_t>(std::max(n, 0)), b);
  p.goal = goal;
  p.freedom = freedom;
  return p;
}

namespace {

long double GreatestLength(const Problem& p) {
  const long double sideMax = std::max(*std::max_element(p.a.begin(), p.a.end()), *std::max_element(p.b.begin(), p.b.end()));
  return p.maxLength.value_or(std::max<long double>(2 * sideMax, (p.n - 1) * p.minGap));
}

// What every goal's design starts from: the problem as solved, the greatest
// length, the layout of the free parameters and the region's shape; and what
// its search finds: the positions z and the ratios w.
struct GoalRun {
  GoalRun(const Problem& problem, const Control& control)
      : p(problem),
        length(GreatestLength(problem)),
        layout(MakeLayout(problem, length)),
        shape(problem.region.value_or(DefaultRegion(problem))),
        z(problem.n, 0),
        w(layout.freeCurrents ? std::vector<long double>(problem.n, 1) : layout.fixedRatio),
        state{&p, &layout, &control, 1, 0, {}} {}
  GoalRun(const GoalRun&) = delete;
  GoalRun& operator=(const GoalRun&) = delete;

  const Problem& p;
  const long double length;
  const Layout layout;
  const Region shape;
  std::vector<long double> z, w;
  std::int64_t evaluations = 0;     // field evaluations at a point
  SearchState state;
  std::vector<long double> zi, wi;  // the objective's positions and ratios
};

// The coil values of the positions and ratios found: ratios with the
// largest 1, into currents or turns.
void SetCoilValues(const GoalRun& run, Design& d) {
  const Problem& p = run.p;
  long double largest = 0;
  for (long double v : run.w) largest = std::max(largest, std::fabs(v));
  d.ratios.resize(p.n);
  for (int i = 0; i < p.n; ++i) d.ratios[i] = run.w[i] / largest;
  CoilTable& t = d.coils;
  t.n = p.n;
  for (int i = 1; i <= p.n; ++i) {
    const long double r = d.ratios[i - 1];
    t.a[i] = ThroughText(p.a[i - 1]);
    t.b[i] = ThroughText(p.b[i - 1]);
    t.dz[i] = ThroughText(run.z[i - 1]);
    if (p.roundTurns) {
      const long double turns = std::nearbyint(p.turns * std::fabs(r));
      if (turns < 1) Fail("Слишком мало витков: при округлении у катушки " + std::to_string(i) + " не остается ни одного витка");
      t.N[i] = turns;
      t.I[i] = ThroughText(r < 0 ? -p.current : p.current);
    } else {
      t.N[i] = ThroughText(p.turns);
      t.I[i] = ThroughText(p.current * r);
    }
    t.D[i] = ThroughText(p.wireDiameter * 1000) * 0.001L;
    t.Roe[i] = ThroughText(p.resistivity);
    DeriveResistance(t, i);
    DeriveVoltage(t, i);
  }
  if (p.roundTurns) {
    long double nmax = 0;
    for (int i = 1; i <= p.n; ++i) nmax = std::max(nmax, t.N[i]);
    for (int i = 1; i <= p.n; ++i) {
      const long double achieved = t.N[i] / nmax;
      d.ratioError = std::max(d.ratioError, std::fabs(achieved - std::fabs(d.ratios[i - 1])) / std::fabs(d.ratios[i - 1]));
    }
  }
}

// The figures of the design's coils over d.region, which a region goal must
// keep within the tolerance.
void Evaluate(GoalRun& run, Design& d) {
  d.figures = RegionFigures(d.coils, d.region, run.p.tolerance, &d.range, &run.evaluations);
  d.meetsTolerance = !run.p.tolerance || d.figures.worst <= *run.p.tolerance;
  d.evaluations = run.evaluations;
}

// The region goals' search: global then local evaluations per free parameter.
constexpr std::int64_t kRegionGlobalEvals = 400, kRegionLocalEvals = 600;

// The region goals' objective: the worst deviation of the unit system over
// the samples scaled by `scale` (read at each call).
void SetRegionObjective(GoalRun& run, const std::vector<Point>& samples, const long double& scale) {
  run.state.objective = [&run, &samples, &scale](const double* x) {
    run.layout.FromBox(x, run.zi, run.wi);
    const CoilTable t = UnitSystem(run.p, run.zi, run.wi);
    const FastField field(t);
    const long double bz0 = field.At(0, 0, 0).Bz;
    return static_cast<double>(
        WorstOver(field, bz0, samples, scale, std::numeric_limits<long double>::max(), run.evaluations));
  };
}

}  // namespace

Design DesignFlatCentre(const Problem& problem, const Control& control) {
  // Coils whose sides are mirror images about z = 0 are solved as a
  // symmetric system even when symmetry was not asked for: the symmetric
  // solution makes every odd derivative vanish by itself, where the
  // equations of the general form are degenerate (their Jacobian singular).
  Problem solved = problem;
  if (!problem.symmetric) {
    bool mirrored = true;
    for (int i = 0; i < problem.n; ++i)
      mirrored = mirrored && problem.a[i] == problem.a[problem.n - 1 - i] && problem.b[i] == problem.b[problem.n - 1 - i];
    if (mirrored && problem.fixedRatios.empty()) solved.symmetric = true;
  }
  GoalRun run(solved, control);
  const Problem& p = run.p;
  const Layout& layout = run.layout;
  const int dim = layout.Dimension();
  Design d;
  FlatSystem sys{&p, &layout, FlatOrders(layout), (p.a[0] + p.b[0]) / 2};
  d.flatOrders = sys.orders;
  // Each residual of the search is divided by the size of its order for
  // one coil in its own plane, so that no order dominates the landscape.
  std::vector<long double> weight;
  {
    const std::vector<long double> c = AxialSeries(p.a[0] / 2, p.b[0] / 2, 0, sys.orders.empty() ? 1 : sys.orders.back() + 1);
    for (int k : sys.orders) {
      const long double size = k % 2 == 0 ? std::fabs(c[k]) : std::sqrt(std::fabs(c[k - 1] * c[k + 1]));
      weight.push_back(size * std::pow(sys.scale, static_cast<long double>(k)) / c[0]);
    }
  }
  if (dim > 0) {
    run.state.objective = [&](const double* x) {
      layout.FromBox(x, run.zi, run.wi);
      std::vector<long double> E;
      sys.Residuals(run.zi, run.wi, E, nullptr, nullptr);
      long double s = 0;
      for (std::size_t e = 0; e < E.size(); ++e) s += (E[e] / weight[e]) * (E[e] / weight[e]);
      return static_cast<double>(s);
    };
    std::vector<double> x = StartPoint(layout);
    run.state.budget = 1000 * dim;
    Search(run.state, dim, 600 * dim, 400 * dim, x);
    run.evaluations += run.state.calls;
    layout.FromBox(x.data(), run.z, run.w);
    if (!Newton(sys, run.z, run.w, d.flatResiduals))
      Fail("Не найдено решение уравнений плоского центра при заданных ограничениях");
    // The solution must keep the constraints the search kept.
    std::vector<long double> sorted = run.z;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 1; i < p.n; ++i)
      if (sorted[i] - sorted[i - 1] < p.minGap * (1 - 1e-12L))
        Fail("Решение уравнений плоского центра нарушает минимальный зазор");
    if (sorted.back() - sorted.front() > run.length * (1 + 1e-12L))
      Fail("Решение уравнений плоского центра длиннее наибольшей длины системы");
  }
  SetCoilValues(run, d);
  d.region = run.shape;
  Evaluate(run, d);
  // The flat centre is the solution of its equations: a tolerance only sets
  // the share of points reported.
  d.meetsTolerance = true;
  return d;
}

// The worst deviation over the region is made smallest.
Design DesignUniformRegion(const Problem& problem, const Control& control) {
  GoalRun run(problem, control);
  const int dim = run.layout.Dimension();
  if (dim > 0) {
    const std::vector<Point> samples = BoundarySamples(run.shape, run.p.symmetric, kSearchDensity);
    const long double scale = 1;
    SetRegionObjective(run, samples, scale);
    std::vector<double> x = StartPoint(run.layout);
    run.state.budget = (kRegionGlobalEvals + kRegionLocalEvals) * dim;
    Search(run.state, dim, kRegionGlobalEvals * dim, kRegionLocalEvals * dim, x);
    run.layout.FromBox(x.data(), run.z, run.w);
  }
  Design d;
  SetCoilValues(run, d);
  d.region = run.shape;
  Evaluate(run, d);
  return d;
}

// The worst deviation over the region scaled by s is made smallest, then s
// is set to the largest factor the design keeps within the tolerance and the
// search starts again from that design, until s settles: at the fixed point
// the best worst deviation over the scaled region equals the tolerance,
// which is the largest region any design can keep within it.
Design DesignLargestRegion(const Problem& problem, const Control& control) {
  GoalRun run(problem, control);
  const Problem& p = run.p;
  const int dim = run.layout.Dimension();
  if (dim > 0) {
    const std::vector<Point> samples = BoundarySamples(run.shape, p.symmetric, kSearchDensity);
    const long double limit = std::min<long double>(ScaleLimit(p, run.shape) * (1 - 1e-9L), 1e6L);
    long double s = std::min<long double>(1, limit / 2);
    SetRegionObjective(run, samples, s);
    std::vector<double> x = StartPoint(run.layout);
    run.state.budget = kRegionGlobalEvals * dim + kRegionLocalEvals * dim * 4;
    const long double tol = *p.tolerance;
    for (int round = 0; round < 12; ++round) {
      Search(run.state, dim, round == 0 ? kRegionGlobalEvals * dim : 0, kRegionLocalEvals * dim, x);
      run.layout.FromBox(x.data(), run.zi, run.wi);
      const CoilTable t = UnitSystem(p, run.zi, run.wi);
      const FastField field(t);
      const long double bz0 = field.At(0, 0, 0).Bz;
      auto worstAt = [&](long double f) { return WorstOver(field, bz0, samples, f, tol, run.evaluations); };
      const long double next = Bisect(worstAt, tol, limit);
      const bool settled = std::fabs(next - s) <= 1e-4L * s;
      s = next;
      if (settled || !(s > 0)) break;
    }
    run.layout.FromBox(x.data(), run.z, run.w);
  }
  Design d;
  SetCoilValues(run, d);
  d.scale = LargestScale(d.coils, run.shape, *p.tolerance);
  if (!(d.scale > 0)) Fail("Ни одна точка области, кроме центра, не укладывается в допуск");
  d.region = run.shape.Scaled(d.scale);
  Evaluate(run, d);
  return d;
}

// The goal's own design (design/Goals.h) after the checks common to all.
Design DesignSystem(const Problem& problem, const Control& control) {
  const auto start = Clock::now();
  Check(problem);
  Design d = GoalOf(problem.goal).design(problem, control);
  d.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (control.progress) control.progress(1.0);
  return d;
}

}  // namespace zelmar::design
