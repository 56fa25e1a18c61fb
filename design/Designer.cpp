#include "design/Designer.h"

#include <nlopt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <tuple>


#include "calc/CoilCircuit.h"
#include "calc/Grid.h"
#include "calc/NumberText.h"
#include "calc/PointField.h"
#include "design/Goals.h"
#include "design/OnAxis.h"
#include "design/Search.h"
#include "model/CoilField.h"
#include "model/SystemField.h"
#include "numeric/Threads.h"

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

// Boundary sampling density (points per half edge) of the exact check.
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
  bool antisymmetric = false;  // the lower half's currents reversed (gradient coils)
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
  // The sign of coil i's current: -1 for the lower half of coils in opposition.
  long double SignOf(int i) const { return antisymmetric && i < n / 2 ? -1 : 1; }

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
        w[i] = fixedRatio[i] * SignOf(i);
        continue;
      }
      const int g = GroupOf(i);
      w[i] = g == 0 ? 1.0L : logForm ? std::exp(static_cast<long double>(r[g - 1])) : static_cast<long double>(r[g - 1]);
      w[i] *= SignOf(i);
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
  l.antisymmetric = GoalOf(p.goal).gradient;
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

// --- Flat centre: the axial derivatives ----------------------------------------

struct FlatSystem {
  const Problem* p;
  const Layout* layout;
  std::vector<int> orders;  // derivative orders to make zero
  long double scale;        // a length: equations are made dimensionless with it
  int normOrder = 0;        // the order of the normalising sum: 0 the field, 1 the gradient

  // Scaled residuals E_m = sum_i w_i c_m(-z_i) * scale^(m-q) / S_q, q the
  // normalising order, and, if asked, their derivatives by z_i and w_i.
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
      s0 += w[i] * c[i][normOrder];
    }
    for (int e = 0; e < m; ++e) {
      const int k = orders[e];
      const long double f = std::pow(scale, static_cast<long double>(k - normOrder)) / s0;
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
            std::vector<long double>& residuals, Clock::time_point deadline) {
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
        ww[i] = (g == 0 ? 1.0L : v[l.positions + g - 1]) * l.SignOf(i);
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
          if (g > 0) J[e][l.positions + g - 1] += dw[e][i] * l.SignOf(i);
        }
      }
    return J;
  };
  long double current = norm(E);
  for (int iteration = 0; iteration < 200; ++iteration) {
    if (Clock::now() >= deadline) return false;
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
  // Coils in opposition: Bz is odd in z, the even orders vanish by
  // themselves and the first is the gradient.
  for (int k = 1; k <= m; ++k) orders.push_back(l.antisymmetric ? 2 * k + 1 : l.symmetric ? 2 * k : k);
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
  // The best point seen, which a search stopped by the time limit keeps.
  std::vector<double> bestX;
  double bestValue = HUGE_VAL;
  bool timedOut = false;
};

double Objective(unsigned n, const double* x, double*, void* data) {
  auto* s = static_cast<SearchState*>(data);
  if (s->control->cancel && s->control->cancel->load()) throw nlopt::forced_stop();
  if (Clock::now() >= s->control->deadline) {
    s->timedOut = true;
    throw nlopt::forced_stop();
  }
  ++s->calls;
  if (s->control->progress && s->calls % 50 == 0)
    s->control->progress(std::min(1.0, static_cast<double>(s->calls) / static_cast<double>(s->budget)));
  const double value = s->objective(x);
  if (value < s->bestValue) {
    s->bestValue = value;
    s->bestX.assign(x, x + n);
  }
  return value;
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
    if (!state.timedOut) throw DesignCancelled();
    if (!state.bestX.empty()) x = state.bestX;
  }
  if (state.control->cancel && state.control->cancel->load()) throw DesignCancelled();
}

std::vector<double> StartPoint(const Layout& l) {
  std::vector<double> x(l.Dimension(), 0.5);
  for (int k = 0; k < l.ratios; ++k) x[l.positions + k] = 0;
  return x;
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

std::vector<long double> GradientAt(const CoilTable& coils, const std::vector<Point3>& points,
                                   const std::atomic<bool>* cancel) {
  // The five-point difference along z, h a thousandth of the smallest side:
  // the truncation, (h/d)^4 of the field's scale d, is far below the six
  // digits the figures give.
  long double side = coils.a[1];
  for (int i = 1; i <= coils.n; ++i) side = std::min({side, coils.a[i], coils.b[i]});
  const long double h = side / 1000;
  const long double offsets[4] = {2 * h, h, -h, -2 * h};
  std::vector<Point3> shifted;
  shifted.reserve(4 * points.size());
  for (long double o : offsets)
    for (const Point3& q : points) shifted.push_back({q.x, q.y, q.z + o});
  std::vector<PointValues> values(shifted.size());
  PointFieldOptions options;
  options.cancel = cancel;
  EvaluatePoints(coils, shifted, values, options);
  const std::size_t count = points.size();
  std::vector<long double> gradient(count);
  for (std::size_t k = 0; k < count; ++k)
    gradient[k] = (-values[k].Bz + 8 * values[count + k].Bz - 8 * values[2 * count + k].Bz + values[3 * count + k].Bz) /
                  (12 * h);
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
        state{&p, &layout, &control, 1, 0, {}, {}, HUGE_VAL, false} {}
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

// Whether a design's coils are a system the program accepts as it stands,
// which a search stopped early must check (a finished one is polished past
// them): Calculate's checks of the coil values pass, every coil carries a
// current, and no two coils coincide (alike coils less than 1e-6 of their
// side apart, or neighbours closer than the gap asked for). The seeds of a
// search keep coils without current stacked at one place until the polish
// moves them apart.
bool Applicable(const Problem& p, const CoilTable& t) {
  if (CheckCircuitInput(t) != 0) return false;
  std::vector<int> order;
  for (int i = 1; i <= t.n; ++i) {
    if (!(t.I[i] != 0) || !std::isfinite(t.I[i]) || !std::isfinite(t.dz[i])) return false;
    order.push_back(i);
  }
  for (int i = 1; i <= t.n; ++i) {
    for (int j = i + 1; j <= t.n; ++j) {
      const long double side = (t.a[i] + t.b[i]) / 2;
      if (t.a[i] == t.a[j] && t.b[i] == t.b[j] && std::fabs(t.dz[i] - t.dz[j]) <= 1e-6L * side) return false;
    }
  }
  std::sort(order.begin(), order.end(), [&t](int i, int j) { return t.dz[i] < t.dz[j]; });
  for (std::size_t k = 1; k < order.size(); ++k) {
    const long double side = (t.a[order[k]] + t.b[order[k]]) / 2;
    if (t.dz[order[k]] - t.dz[order[k - 1]] < p.minGap - 1e-9L * side) return false;
  }
  return true;
}

// The coils of positions and ratios when they make a system the program
// accepts (Applicable).
bool ApplicableFound(const Problem& p, const std::vector<long double>& z, const std::vector<long double>& w) {
  const Control plain;
  GoalRun run(p, plain);
  run.z = z;
  run.w = w;
  Design d;
  try {
    SetCoilValues(run, d);
  } catch (const DesignError&) {
    return false;
  }
  return Applicable(p, d.coils);
}

// A search stopped before any design it found is one the program accepts:
// nothing to apply.
[[noreturn]] void NothingApplicable(const search::Stopper& stop);

// The figures of the goal over the design's region: the gradient's for the
// gradient goals, the field's for the others.
Figures GoalFigures(const Problem& p, const CoilTable& coils, const Region& region, CalcRange* range,
                    std::int64_t* evaluations) {
  return GoalOf(p.goal).gradient ? GradientFigures(coils, region, p.tolerance, range, evaluations)
                                 : RegionFigures(coils, region, p.tolerance, range, evaluations);
}

// The figures of the design's coils over d.region, which a region goal must
// keep within the tolerance.
void Evaluate(GoalRun& run, Design& d) {
  d.figures = GoalFigures(run.p, d.coils, d.region, &d.range, &run.evaluations);
  d.meetsTolerance = !run.p.tolerance || d.figures.worst <= *run.p.tolerance;
  d.evaluations = run.evaluations;
}

bool Mirrored(const Problem& p) {
  for (int i = 0; i < p.n; ++i)
    if (p.a[i] != p.a[p.n - 1 - i] || p.b[i] != p.b[p.n - 1 - i]) return false;
  return true;
}

// Coils in opposition are a symmetric layout with the lower half reversed:
// an even number of mirrored coils.
Problem GradientProblem(const Problem& problem) {
  Problem p = problem;
  if (!Mirrored(p)) Fail("Градиентная система требует катушек, симметричных относительно z = 0");
  if (p.n % 2 != 0) Fail("Градиентная система требует четного числа катушек");
  p.symmetric = true;
  return p;
}

// The flat centre, or the flat gradient: Newton's method on the derivative
// equations from the basin a global search finds.
Design FlatDesign(const Problem& problem, const Control& control, bool gradient, bool evaluate = true) {
  // Coils whose sides are mirror images about z = 0 are solved as a
  // symmetric system even when symmetry was not asked for: the symmetric
  // solution makes every odd derivative vanish by itself, where the
  // equations of the general form are degenerate (their Jacobian singular).
  Problem solved = gradient ? GradientProblem(problem) : problem;
  if (!problem.symmetric && Mirrored(problem) && problem.fixedRatios.empty()) solved.symmetric = true;
  const std::string what = gradient ? "плоского градиента" : "плоского центра";
  GoalRun run(solved, control);
  const Problem& p = run.p;
  const Layout& layout = run.layout;
  const int dim = layout.Dimension();
  Design d;
  const int q = gradient ? 1 : 0;
  FlatSystem sys{&p, &layout, FlatOrders(layout), (p.a[0] + p.b[0]) / 2, q};
  d.flatOrders = sys.orders;
  // Each residual of the search is divided by the size of its order for
  // one coil in its own plane, so that no order dominates the landscape.
  std::vector<long double> weight;
  {
    const std::vector<long double> c = AxialSeries(p.a[0] / 2, p.b[0] / 2, 0, sys.orders.empty() ? 2 : sys.orders.back() + 1);
    auto size = [&](int k) { return k % 2 == 0 ? std::fabs(c[k]) : std::sqrt(std::fabs(c[k - 1] * c[k + 1])); };
    for (int k : sys.orders) weight.push_back(size(k) * std::pow(sys.scale, static_cast<long double>(k - q)) / size(q));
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
    if (!Newton(sys, run.z, run.w, d.flatResiduals, control.deadline)) {
      if (control.cancel && control.cancel->load()) throw DesignCancelled();
      Fail("Не найдено решение уравнений " + what + " при заданных ограничениях" +
           (Clock::now() >= control.deadline ? " (поиск остановлен по истечении времени)" : ""));
    }
    // The solution must keep the constraints the search kept.
    std::vector<long double> sorted = run.z;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 1; i < p.n; ++i)
      if (sorted[i] - sorted[i - 1] < p.minGap * (1 - 1e-12L))
        Fail("Решение уравнений " + what + " нарушает минимальный зазор");
    if (sorted.back() - sorted.front() > run.length * (1 + 1e-12L))
      Fail("Решение уравнений " + what + " длиннее наибольшей длины системы");
  }
  SetCoilValues(run, d);
  d.region = run.shape;
  if (evaluate) Evaluate(run, d);
  // The flat centre is the solution of its equations: a tolerance only sets
  // the share of points reported.
  d.meetsTolerance = true;
  return d;
}

// --- The region goals ------------------------------------------------------------------

using search::Measure;
using search::Stopper;

// Positions and ratios of a design, and its worst deviation on the samples
// it was last measured on.
struct Found {
  std::vector<long double> z, w;
  double worst = HUGE_VAL;
  bool classic = false;  // a flat design: always measured exactly
  bool seed = false;     // a design the search started from (flat, fewer coils)
};

// Samples per half edge of the search, of its last polish (the boundary
// points of the exact check and of the range's grid).
constexpr int kCoarseDensity = 10;

std::vector<search::SamplePoint> SamplesOf(const Region& region, bool symmetricZ, std::initializer_list<int> densities) {
  std::vector<search::SamplePoint> out;
  for (int m : densities)
    for (const Point& q : BoundarySamples(region, symmetricZ, m))
      out.push_back({static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z)});
  std::sort(out.begin(), out.end(), [](const auto& u, const auto& v) {
    return std::tie(u.x, u.y, u.z) < std::tie(v.x, v.y, v.z);
  });
  out.erase(std::unique(out.begin(), out.end(), [](const auto& u, const auto& v) {
              return u.x == v.x && u.y == v.y && u.z == v.z;
            }),
            out.end());
  return out;
}

search::Space SpaceOf(const Problem& p, long double length, bool gradient) {
  search::Space s;
  s.n = p.n;
  s.symmetric = p.symmetric;
  s.antisymmetric = gradient;
  s.freeCurrents = p.freedom == Freedom::PositionsAndCurrents;
  s.a = p.a;
  s.b = p.b;
  s.fixedRatio = p.fixedRatios.empty() ? std::vector<long double>(p.n, 1.0L) : p.fixedRatios;
  s.gap = p.minGap;
  s.length = length;
  return s;
}

// The largest number of coils whose region design starts from the designs
// of every smaller number.
constexpr int kFullLadder = 24;

// The region designs of fewer coils, found once per run; cut when one of
// them was stopped by its share of the time.
struct Ladder {
  std::map<int, Found> designs;
  bool cut = false;
};

// The progress of the top-level search: stages, with the time spent as a
// floor; never backwards.
class Meter {
 public:
  Meter(const Control& control, Stopper::Clock::time_point start) : control_(control), start_(start) {}
  void At(double fraction) {
    if (!control_.progress) return;
    const std::lock_guard<std::mutex> lock(mutex_);  // the polishes tick from every core
    const Stopper::Clock::time_point now = Stopper::Clock::now();
    // The time alone: a few times a second.
    if (fraction <= last_ && now - shown_ < std::chrono::milliseconds(100)) return;
    shown_ = now;
    const double span = std::chrono::duration<double>(control_.deadline - start_).count();
    const double spent = std::chrono::duration<double>(now - start_).count();
    if (span > 0 && std::isfinite(span)) fraction = std::max(fraction, spent / span);
    last_ = std::max(last_, std::min(fraction, 0.99));
    control_.progress(last_);
  }
  std::function<void()> Tick() {
    return [this] { At(0); };
  }

 private:
  const Control& control_;
  Stopper::Clock::time_point start_;
  Stopper::Clock::time_point shown_{};
  double last_ = 0;
  std::mutex mutex_;
};

struct RegionJob {
  const Problem& p;
  Measure measure;
  Region region;
  long double length;
  search::Space space;
  Stopper stop;
  Ladder& ladder;
  int depth;              // 0: the user's problem; deeper: designs of fewer coils
  Meter* meter;           // the top level's only
  std::int64_t evaluations = 0;
};

// The flat designs of the same coils: every free parameter, and (currents
// free) equal currents; none that cannot be solved.
std::vector<Found> FlatSeeds(const RegionJob& job) {
  std::vector<Found> out;
  if (job.space.Dimension() > 6) return out;  // high orders: slow and rarely solvable
  const bool gradient = job.measure == Measure::Gradient;
  std::vector<Freedom> freedoms = {job.p.freedom};
  if (job.p.freedom == Freedom::PositionsAndCurrents && job.p.fixedRatios.empty()) freedoms.push_back(Freedom::Positions);
  for (Freedom f : freedoms) {
    Problem q = job.p;
    q.goal = gradient ? Goal::FlatGradient : Goal::FlatCentre;
    q.freedom = f;
    q.roundTurns = false;
    q.region = job.region;
    Control c;
    c.cancel = nullptr;
    c.deadline = job.stop.Share(0.2).Deadline();
    try {
      const Design d = FlatDesign(q, c, gradient, false);
      Found found;
      for (int i = 1; i <= d.coils.n; ++i) {
        found.z.push_back(d.coils.dz[i]);
        found.w.push_back(d.ratios[i - 1]);
      }
      found.seed = true;
      found.classic = true;
      out.push_back(found);
    } catch (const std::exception&) {
    }
  }
  return out;
}

Found RegionCoils(const Problem& p, Measure measure, const Region& region, const Stopper& stop, Ladder& ladder,
                  int depth, Meter* meter, std::int64_t& evaluations);

// The region design of m < n coils of the same problem (memoised).
const Found& FewerCoils(RegionJob& job, int m, double share) {
  if (auto it = job.ladder.designs.find(m); it != job.ladder.designs.end()) return it->second;
  Problem q = job.p;
  q.n = m;
  q.a.assign(m, job.p.a[0]);
  q.b.assign(m, job.p.b[0]);
  const Found f = RegionCoils(q, job.measure, job.region, job.stop.Share(share), job.ladder, job.depth + 1, nullptr,
                              job.evaluations);
  return job.ladder.designs[m] = f;
}

// A design of m coils as one of n > m: coils (pairs) split in two with half
// the current each, the outermost first, and (symmetric) a centre coil
// without current or the centre coil split into a pair, as the counts ask.
Found SplitEmbedding(const search::Space& space, const Found& fewer) {
  const int m = static_cast<int>(fewer.z.size());
  const int n = space.n;
  const long double gap = space.gap;
  std::vector<std::pair<long double, long double>> coils;
  if (space.symmetric) {
    std::vector<std::pair<long double, long double>> half;  // the upper coils, (height, ratio)
    for (int i = m - m / 2; i < m; ++i) half.emplace_back(fewer.z[i], fewer.w[i]);
    std::sort(half.begin(), half.end(), [](const auto& u, const auto& v) { return u.first > v.first; });
    bool centre = m % 2 == 1;
    long double centreRatio = centre ? fewer.w[m / 2] : 0;
    if (centre && n % 2 == 0) {
      half.emplace_back(gap / 2, centreRatio / 2);
      centre = false;
    }
    if (!centre && n % 2 == 1) {
      centre = true;
      centreRatio = 0;
    }
    const std::size_t first = half.size();
    for (std::size_t k = 0; static_cast<int>(half.size()) < n / 2 && first > 0; ++k) {
      auto& pair = half[k % first];
      pair.second /= 2;
      const std::pair<long double, long double> twin{pair.first + (k % first == 0 ? gap : -gap), pair.second};
      half.push_back(twin);
    }
    const long double lowerSign = space.antisymmetric ? -1 : 1;
    for (const auto& h : half) {
      coils.emplace_back(-h.first, lowerSign * h.second);
      coils.emplace_back(h.first, h.second);
    }
    if (centre) coils.emplace_back(0, centreRatio);
  } else {
    for (int i = 0; i < m; ++i) coils.emplace_back(fewer.z[i], fewer.w[i]);
    for (int k = 0; static_cast<int>(coils.size()) < n && m > 0; ++k) {
      auto& c = coils[(m - 1 - k % m)];
      c.second /= 2;
      const std::pair<long double, long double> twin{c.first + (k % m == 0 ? -gap : gap), c.second};
      coils.push_back(twin);
    }
  }
  std::sort(coils.begin(), coils.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
  Found f;
  for (const auto& c : coils) {
    f.z.push_back(c.first);
    f.w.push_back(c.second);
  }
  f.seed = true;
  return f;
}

// Embeddings of a design of one or two coils fewer: a coil (a pair) split
// in two with half the current each, or (one more coil, symmetric) a centre
// coil without current.
std::vector<Found> Embeddings(const search::Space& space, const Found& fewer) {
  std::vector<Found> out;
  const int m = static_cast<int>(fewer.z.size());
  const int n = space.n;
  const long double gap = space.gap;
  auto make = [&](std::vector<std::pair<long double, long double>> coils) {
    if (static_cast<int>(coils.size()) != n) return;
    std::sort(coils.begin(), coils.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
    Found f;
    for (const auto& c : coils) {
      f.z.push_back(c.first);
      f.w.push_back(c.second);
    }
    f.seed = true;
    out.push_back(f);
  };
  std::vector<std::pair<long double, long double>> base;
  for (int i = 0; i < m; ++i) base.emplace_back(fewer.z[i], fewer.w[i]);
  if (space.symmetric) {
    const int pairs = m / 2;
    if (n == m + 1 && m % 2 == 0) {  // a centre coil without current
      auto coils = base;
      coils.emplace_back(0, 0);
      make(coils);
    }
    if (n == m + 1 && m % 2 == 1) {  // the centre coil split into a pair
      auto coils = base;
      const long double w = coils[pairs].second / 2;
      coils.erase(coils.begin() + pairs);
      coils.emplace_back(-gap / 2, w);
      coils.emplace_back(gap / 2, w);
      make(coils);
    }
    if (n == m + 2)
      for (int k = 0; k < pairs && k < 3; ++k) {  // pair k (from the outside) split
        auto coils = base;
        const int lower = k, upper = m - 1 - k;
        for (int i : {lower, upper}) coils[i].second /= 2;
        coils.emplace_back(coils[lower].first - gap, coils[lower].second);
        coils.emplace_back(coils[upper].first + gap, coils[upper].second);
        make(coils);
      }
  } else if (n == m + 1) {
    for (int k = 0; k < m && k < 4; ++k) {
      const int i = k % 2 == 0 ? m - 1 - k / 2 : k / 2;  // the outer coils first
      auto coils = base;
      coils[i].second /= 2;
      coils.emplace_back(coils[i].first + (i == m - 1 ? -gap : gap), coils[i].second);
      make(coils);
    }
  }
  return out;
}

// The exact figures of a design (through the coil values written).
Design ExactDesign(const Problem& p, const Region& region, const Found& f, const Control& control, std::int64_t& evaluations) {
  GoalRun run(p, control);
  run.z = f.z;
  run.w = f.w;
  Design d;
  SetCoilValues(run, d);
  d.region = region;
  Evaluate(run, d);
  evaluations += run.evaluations;
  return d;
}

// Polishes each start on its own copy of the evaluator, the starts spread
// over every core; the results in the starts' order, and each polish's best
// offered to `best` in that order, so that nothing depends on the threads.
std::vector<std::vector<double>> PolishAll(const search::Evaluator& evaluator, const search::Space& space,
                                           const std::vector<std::vector<double>>& starts, int iterations,
                                           const Stopper& stop, search::Best& best, std::int64_t& evaluations) {
  const std::size_t n = starts.size();
  std::vector<std::vector<double>> out(n);
  std::vector<search::Best> bests(n);
  std::vector<std::int64_t> counts(n, 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= n) return;
      search::Evaluator e = evaluator;
      out[k] = search::Polish(e, space, starts[k], iterations, stop, bests[k]);
      counts[k] = e.Evaluations() - evaluator.Evaluations();
    }
  };
  {
    const unsigned threads = ThreadsFor(0, n);
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (bests[k].found) best.Offer(bests[k].y, bests[k].worst);
    evaluations += counts[k];
  }
  return out;
}

// The search over the region: the designs found, best first by their worst
// deviation on the dense samples.
std::vector<Found> SearchRegion(RegionJob& job, std::vector<Found> seeds) {
  const search::Space& space = job.space;
  const int dim = space.Dimension();
  const bool symmetricZ = space.symmetric;
  const double step = 1e-6 * static_cast<double>((job.p.a[0] + job.p.b[0]) / 2);
  auto evaluator = [&](const Region& r, std::initializer_list<int> densities) {
    return search::Evaluator(space, job.measure, SamplesOf(r, symmetricZ, densities), step);
  };
  search::Evaluator coarse = evaluator(job.region, {kCoarseDensity});
  search::Best best;
  const int iterations = 150 + 10 * dim;
  std::vector<std::pair<double, std::vector<double>>> starts;  // coarse worst, point
  auto offer = [&](const std::vector<double>& y) {
    if (job.stop.Stop() && !starts.empty()) return;
    const double w = coarse.Worst(y);
    best.Offer(y, w);
    starts.emplace_back(w, y);
  };
  // The plain start: positions halfway in the stick-breaking box, equal
  // ratios.
  offer(space.FromUnit(std::vector<double>(dim, 0.5)));
  std::vector<std::vector<double>> seedPoints;
  for (const Found& f : seeds) {
    seedPoints.push_back(space.FromCoils(f.z, f.w));
    offer(seedPoints.back());
  }
  // Continuation in the region's size: the best seed polished over the
  // region at half and three quarters of its size, then over the region.
  // (Every design of fewer coils is searched as the user's own would be,
  // so that the design of n coils starts from exactly that of n - 1.)
  if (dim > 0) {
    std::vector<double> y = std::min_element(starts.begin(), starts.end())->second;
    for (long double s : {0.5L, 0.75L}) {
      if (job.stop.Stop()) break;
      search::Evaluator e = evaluator(job.region.Scaled(s), {kCoarseDensity});
      search::Best ignored;
      y = search::Polish(e, space, y, iterations, job.stop, ignored);
      job.evaluations += e.Evaluations();
    }
    offer(y);
  }
  // A space-filling set.
  const std::int64_t count = dim == 0 ? 0 : std::clamp<std::int64_t>(40 * dim, 64, 2000);
  std::vector<std::pair<double, std::vector<double>>> filling;
  for (std::int64_t k = 1; k <= count && !job.stop.Stop(); ++k) {
    const std::vector<double> y = space.FromUnit(search::Halton(k, dim));
    const double w = coarse.Worst(y);
    best.Offer(y, w);
    filling.emplace_back(w, y);
  }
  std::sort(filling.begin(), filling.end());
  for (std::size_t k = 0; k < filling.size() && k < 3; ++k) starts.push_back(filling[k]);
  if (job.meter) job.meter->At(0.4);

  // Polish the distinct starts, best first.
  std::sort(starts.begin(), starts.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
  auto distinct = [](const std::vector<std::vector<double>>& set, const std::vector<double>& y) {
    for (const auto& x : set) {
      double d = 0;
      for (std::size_t k = 0; k < y.size(); ++k) d = std::max(d, std::fabs(x[k] - y[k]));
      if (d < 1e-7) return false;
    }
    return true;
  };
  std::vector<std::vector<double>> chosen;
  for (std::size_t k = 0; k < starts.size() && chosen.size() < 8 && dim > 0; ++k)
    if (distinct(chosen, starts[k].second)) chosen.push_back(starts[k].second);
  std::vector<std::vector<double>> polished = PolishAll(coarse, space, chosen, iterations, job.stop, best, job.evaluations);
  if (job.meter) job.meter->At(0.7);
  // Continuation from a larger region, where the coils allow one.
  if (dim > 0 && best.found && ScaleLimit(job.p, job.region) > 1.3L && !job.stop.Stop()) {
    search::Evaluator e = evaluator(job.region.Scaled(1.25L), {kCoarseDensity});
    search::Best ignored;
    const std::vector<double> y = search::Polish(e, space, best.y, iterations, job.stop, ignored);
    job.evaluations += e.Evaluations();
    polished.push_back(search::Polish(coarse, space, y, iterations, job.stop, best));
  }
  job.evaluations += coarse.Evaluations();

  // The last polish on the dense samples: the best few, the best point
  // seen, and the seeds as they are.
  search::Evaluator dense = evaluator(job.region, {24, 20});
  std::vector<std::pair<double, std::vector<double>>> ranked;
  for (const auto& y : polished) ranked.emplace_back(coarse.Worst(y), y);
  if (best.found) ranked.emplace_back(best.worst, best.y);
  std::sort(ranked.begin(), ranked.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
  std::vector<Found> out;
  std::vector<std::vector<double>> finals;
  search::Best denseBest;
  for (const auto& r : ranked)
    if (finals.size() < 3 && distinct(finals, r.second)) finals.push_back(r.second);
  for (const std::vector<double>& y : PolishAll(dense, space, finals, iterations, job.stop, denseBest, job.evaluations)) {
    Found f;
    space.Coils(y, f.z, f.w);
    f.worst = dense.Worst(y);
    out.push_back(f);
  }
  if (denseBest.found) {
    Found f;
    space.Coils(denseBest.y, f.z, f.w);
    f.worst = denseBest.worst;
    out.push_back(f);
  }
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    Found f = seeds[k];
    f.worst = dense.Worst(seedPoints[k]);
    out.push_back(f);
  }
  if (out.empty() || dim == 0) {  // nothing free, or stopped before any polish
    Found f;
    const std::vector<double> y = best.found ? best.y : space.FromUnit(std::vector<double>(dim, 0.5));
    space.Coils(y, f.z, f.w);
    f.worst = dense.Worst(y);
    out.push_back(f);
  }
  job.evaluations += dense.Evaluations();
  std::stable_sort(out.begin(), out.end(), [](const Found& u, const Found& v) { return u.worst < v.worst; });
  if (job.meter) job.meter->At(0.85);
  return out;
}

// The region design of a problem: the search's designs, the best few and
// the seeds evaluated exactly, the best of them (the top level and designs
// of fewer coils alike, so that the design of n coils can start from
// exactly the design of n - 1).
Found RegionCoils(const Problem& p, Measure measure, const Region& region, const Stopper& stop, Ladder& ladder,
                  int depth, Meter* meter, std::int64_t& evaluations) {
  const long double length = GreatestLength(p);
  RegionJob job{p, measure, region, length, SpaceOf(p, length, measure == Measure::Gradient), stop, ladder, depth, meter};
  std::vector<Found> seeds = FlatSeeds(job);
  // Designs of fewer coils, for free currents of coils alike.
  const bool alike = std::all_of(p.a.begin(), p.a.end(), [&](long double v) { return v == p.a[0]; }) &&
                     std::all_of(p.b.begin(), p.b.end(), [&](long double v) { return v == p.b[0]; });
  // Up to kFullLadder coils every smaller number is designed (the work of
  // a design and all those below it grows about as the square of the
  // coils, and m coils get that share of the time left); above it, the
  // design of kFullLadder coils with half the time, split up.
  if (job.space.freeCurrents && alike && p.fixedRatios.empty()) {
    const bool gradient = measure == Measure::Gradient;
    if (p.n > kFullLadder) {
      seeds.push_back(SplitEmbedding(job.space, FewerCoils(job, kFullLadder, 0.5)));
    } else {
      for (int m = p.n - 1; m >= p.n - 2 && m >= 1; --m) {
        if (gradient && m % 2 != 0) continue;
        if (stop.Stop()) break;
        const double share = std::pow(static_cast<double>(m) / p.n, 2);
        for (Found& f : Embeddings(job.space, FewerCoils(job, m, share))) seeds.push_back(f);
      }
    }
  }
  if (meter) meter->At(0.2);
  std::vector<Found> found = SearchRegion(job, seeds);
  evaluations += job.evaluations;
  // The exact choice among the designs within 1 % of the best on the dense
  // samples (which hold the boundary points of the exact check) and the
  // flat designs. A search stopped by the time limit or cancel takes its
  // best as it is.
  if (stop.Stop()) {
    ladder.cut = true;
    // The designs of fewer coils are seeds only; the user's own design must
    // be one the program accepts.
    if (depth > 0) return found.front();
    for (const Found& f : found)
      if (ApplicableFound(p, f.z, f.w)) return f;
    NothingApplicable(stop);
  }
  Control plain;
  Found chosen = found.front();
  long double chosenWorst = std::numeric_limits<long double>::infinity();
  int exact = 0;
  for (const Found& f : found) {
    if (!f.classic && (exact >= 3 || f.worst > 1.01 * found.front().worst)) continue;
    try {
      const Design d = ExactDesign(p, region, f, plain, evaluations);
      ++exact;
      if (d.figures.worst < chosenWorst) {
        chosenWorst = d.figures.worst;
        chosen = f;
      }
    } catch (const DesignError&) {  // e.g. a coil without turns once rounded
    }
  }
  return chosen;
}

void NothingApplicable(const Stopper& stop) {
  Fail(stop.Cancelled() ? "Подбор прерван раньше, чем найдена допустимая система катушек (без совпадающих катушек "
                          "и катушек без тока): применять нечего"
                        : "Время подбора истекло раньше, чем найдена допустимая система катушек (без совпадающих "
                          "катушек и катушек без тока): применять нечего; увеличьте время подбора");
}

Design::Stop StopOf(const Stopper& stop) {
  return stop.Cancelled() ? Design::Stop::Cancelled : stop.OutOfTime() ? Design::Stop::TimeLimit : Design::Stop::Finished;
}

// A region goal's design from the chosen coils.
Design RegionGoal(const Problem& problem, const Control& control, Measure measure) {
  const Problem p = measure == Measure::Gradient ? GradientProblem(problem) : problem;
  if (control.cancel && control.cancel->load()) throw DesignCancelled();
  Meter meter(control, Stopper::Clock::now());
  const Stopper stop(control.cancel, control.deadline, meter.Tick());
  GoalRun run(p, control);
  Ladder ladder;
  const Found f = RegionCoils(p, measure, run.shape, stop, ladder, 0, &meter, run.evaluations);
  run.z = f.z;
  run.w = f.w;
  Design d;
  SetCoilValues(run, d);
  d.region = run.shape;
  Evaluate(run, d);
  d.stop = StopOf(stop);
  if (d.stop == Design::Stop::Finished && ladder.cut) d.stop = Design::Stop::TimeLimit;
  return d;
}

}  // namespace

Design DesignFlatCentre(const Problem& problem, const Control& control) { return FlatDesign(problem, control, false); }

Design DesignFlatGradient(const Problem& problem, const Control& control) { return FlatDesign(problem, control, true); }

// The worst deviation over the region is made smallest.
Design DesignUniformRegion(const Problem& problem, const Control& control) {
  return RegionGoal(problem, control, Measure::Field);
}

// The worst deviation of the gradient over the region is made smallest.
Design DesignGradientRegion(const Problem& problem, const Control& control) {
  return RegionGoal(problem, control, Measure::Gradient);
}

// The worst deviation over the region scaled by s is made smallest, then s
// is set to the largest factor the design keeps within the tolerance and the
// design is polished again over that region, until s settles: at the fixed
// point the best worst deviation over the scaled region equals the
// tolerance, which is the largest region any design can keep within it.
// The first design, the last round's and the flat centre are measured
// exactly; the largest region wins.
Design DesignLargestRegion(const Problem& problem, const Control& control) {
  if (control.cancel && control.cancel->load()) throw DesignCancelled();
  GoalRun run(problem, control);
  const Problem& p = run.p;
  Meter meter(control, Stopper::Clock::now());
  const Stopper stop(control.cancel, control.deadline, meter.Tick());
  const long double tol = *p.tolerance;
  const long double limit = std::min<long double>(ScaleLimit(p, run.shape) * (1 - 1e-9L), 1e6L);
  long double s = std::min<long double>(1, limit / 2);
  Ladder ladder;
  Problem atScale = p;
  atScale.goal = Goal::UniformRegion;
  const Found first = RegionCoils(atScale, Measure::Field, run.shape.Scaled(s), stop, ladder, 0, &meter, run.evaluations);
  std::vector<Found> rounds = {first};
  const search::Space space = SpaceOf(p, run.length, false);
  const double step = 1e-6 * static_cast<double>((p.a[0] + p.b[0]) / 2);
  std::vector<double> y = space.FromCoils(first.z, first.w);
  for (int round = 0; round < 12 && space.Dimension() > 0 && !stop.Stop(); ++round) {
    auto worstAt = [&](long double f) {
      search::Evaluator e(space, Measure::Field, SamplesOf(run.shape.Scaled(f), p.symmetric, {kCoarseDensity}), step);
      const double w = e.Worst(y);
      run.evaluations += e.Evaluations();
      return static_cast<long double>(w);
    };
    const long double next = Bisect(worstAt, tol, limit);
    const bool settled = std::fabs(next - s) <= 1e-4L * s;
    s = next;
    if (!(s > 0)) break;
    search::Evaluator e(space, Measure::Field, SamplesOf(run.shape.Scaled(s), p.symmetric, {24, 20}), step);
    search::Best best;
    y = search::Polish(e, space, y, 150 + 10 * space.Dimension(), stop, best);
    run.evaluations += e.Evaluations();
    Found f;
    space.Coils(y, f.z, f.w);
    // The rounds settle onto one design: the last one stands for them.
    if (rounds.size() > 1) rounds.pop_back();
    rounds.push_back(f);
    meter.At(0.85 + 0.01 * round);
    if (settled) break;
  }
  // The flat centre too.
  {
    RegionJob job{atScale, Measure::Field, run.shape, run.length, space, stop, ladder, 0, nullptr};
    for (const Found& f : FlatSeeds(job)) rounds.push_back(f);
  }
  Design d;
  long double bestScale = -1;
  for (auto it = rounds.rbegin(); it != rounds.rend(); ++it) {
    GoalRun candidate(p, control);
    candidate.z = it->z;
    candidate.w = it->w;
    Design c;
    try {
      SetCoilValues(candidate, c);
    } catch (const DesignError&) {
      continue;
    }
    if (stop.Stop() && !Applicable(p, c.coils)) continue;
    c.scale = LargestScale(c.coils, run.shape, tol);
    if (c.scale > bestScale) {
      bestScale = c.scale;
      d = c;
      run.z = it->z;
      run.w = it->w;
    }
  }
  if (bestScale < 0 && stop.Stop()) NothingApplicable(stop);
  if (!(d.scale > 0)) Fail("Ни одна точка области, кроме центра, не укладывается в допуск");
  d.region = run.shape.Scaled(d.scale);
  Evaluate(run, d);
  d.stop = StopOf(stop);
  return d;
}

std::vector<Point3> RegionBoundary(const Region& region, int m) {
  std::vector<Point3> out;
  for (const Point& q : BoundarySamples(region, false, m)) out.push_back({q.x, q.y, q.z});
  return out;
}

Clock::time_point DeadlineAfter(Clock::time_point start, double seconds) {
  if (!(seconds > 0)) return start;
  // A limit beyond what the clock can hold is no limit: the conversion to
  // the clock's integer ticks, and the sum, would overflow.
  const double room = std::chrono::duration<double>(Clock::time_point::max() - start).count();
  if (!(seconds < room)) return Clock::time_point::max();
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The goal's own design (design/Goals.h) after the checks common to all.
Design DesignSystem(const Problem& problem, const Control& control) {
  const auto start = Clock::now();
  Check(problem);
  Control timed = control;
  if (timed.deadline == Clock::time_point::max()) timed.deadline = DeadlineAfter(start, control.maxSeconds);
  Design d = GoalOf(problem.goal).design(problem, timed);
  d.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (control.progress) control.progress(1.0);
  return d;
}

}  // namespace zelmar::design
