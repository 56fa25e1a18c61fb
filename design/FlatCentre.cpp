// The flat goals: the axial derivatives of Bz at the centre made zero (the
// even ones for a flat field, the odd ones beyond the first for a flat
// gradient) by a global search (NLopt) for the basin and Newton's method on
// the exact series of design/OnAxis.h.
#include "design/FlatCentre.h"

#include <nlopt.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "design/DesignerShared.h"
#include "design/GoalRun.h"
#include "design/Goals.h"
#include "design/Layout.h"
#include "design/OnAxis.h"

namespace zelmar::design {

namespace {

using Clock = std::chrono::steady_clock;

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

std::vector<int> FlatOrders(const Layout& l) {
  std::vector<int> orders;
  const int m = l.Dimension();
  // Coils in opposition: Bz is odd in z, the even orders vanish by
  // themselves and the first is the gradient.
  for (int k = 1; k <= m; ++k) orders.push_back(l.antisymmetric ? 2 * k + 1 : l.symmetric ? 2 * k : k);
  return orders;
}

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

}  // namespace

Design FlatDesign(const Problem& problem, const Control& control, bool gradient, bool evaluate) {
  // Coils whose sides are mirror images about z = 0 are solved as a
  // symmetric system even when symmetry was not asked for: the symmetric
  // solution makes every odd derivative vanish by itself, where the
  // equations of the general form are degenerate (their Jacobian singular).
  Problem solved = gradient ? GradientProblem(problem) : problem;
  if (!problem.symmetric && Mirrored(problem) && problem.fixedRatios.empty()) solved.symmetric = true;
  const std::string what = gradient ? "плоского градиента" : "плоского центра";
  GoalRun run(solved);
  const Problem& p = run.p;
  const Layout& layout = run.layout;
  SearchState state{&p, &layout, &control, 1, 0, {}, {}, HUGE_VAL, false};
  std::vector<long double> zi, wi;  // the objective's positions and ratios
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
    state.objective = [&](const double* x) {
      layout.FromBox(x, zi, wi);
      std::vector<long double> E;
      sys.Residuals(zi, wi, E, nullptr, nullptr);
      long double s = 0;
      for (std::size_t e = 0; e < E.size(); ++e) s += (E[e] / weight[e]) * (E[e] / weight[e]);
      return static_cast<double>(s);
    };
    std::vector<double> x = StartPoint(layout);
    state.budget = 1000 * dim;
    Search(state, dim, 600 * dim, 400 * dim, x);
    run.evaluations += state.calls;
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

Design DesignFlatCentre(const Problem& problem, const Control& control) { return FlatDesign(problem, control, false); }

Design DesignFlatGradient(const Problem& problem, const Control& control) { return FlatDesign(problem, control, true); }

}  // namespace zelmar::design
