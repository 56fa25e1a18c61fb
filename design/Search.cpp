// The region search's float64 parameter space, worst deviation, minimax
// polish and space-filling starts.
#include "design/Search.h"

#include <nlopt.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/FastField.h"

namespace zelmar::design::search {

namespace {

// Ampere-turn ratios a free group may take against the fixed one.
constexpr double kRatioBound = 20;

}  // namespace

Stopper Stopper::Share(double share) const {
  const Clock::time_point now = Clock::now();
  // Once the time is up the expired deadline is passed on, so the sub-search stops at its first
  // question. Otherwise 10 s left and a share of 0.3 give a deadline 3 s from now.
  if (now >= deadline_) return Stopper(cancel_, deadline_, tick_);
  const auto left = std::chrono::duration_cast<Clock::duration>((deadline_ - now) * share);
  return Stopper(cancel_, now + left, tick_);
}

// --- The space -------------------------------------------------------------------

std::vector<int> Space::CoilsOf(int group) const {
  // With n = 5 there are two pairs: group 0 is coils {1, 3}, group 1 is {0, 4} and group 2 is the
  // centre coil {2}. Other methods rely on the lower coil coming first.
  if (!symmetric) return {group};
  const int p = Pairs();
  if (group < p) return {p - 1 - group, n - p + group};
  return {p};
}

long double Space::UnitCurrent(int coil) const {
  // A centre coil has index n / 2, so it keeps the sign +1. With free currents fixedRatio is not
  // read and may be empty.
  const long double sign = antisymmetric && symmetric && coil < n / 2 ? -1 : 1;
  return freeCurrents ? sign : sign * fixedRatio[coil];
}

long double Space::GroupHeight(const std::vector<double>& y, int group) const {
  if (symmetric) return group < Pairs() ? y[group] : 0;
  // A lone coil has no position parameter, so y[0], if there is one, is not its height.
  return n > 1 ? y[group] : 0;
}

std::vector<double> Space::Lower() const {
  std::vector<double> lo(Dimension());
  // With a centre coil the innermost pair must stay a full gap from z = 0. Without one its two
  // coils are 2 * y[0] apart, so half a gap is enough.
  const double base = static_cast<double>(Centre() ? gap : gap / 2);
  for (int k = 0; k < Positions(); ++k) lo[k] = symmetric ? base : -static_cast<double>(length);
  for (int k = 0; k < Ratios(); ++k) lo[Positions() + k] = -kRatioBound;
  return lo;
}

std::vector<double> Space::Upper() const {
  std::vector<double> hi(Dimension());
  // A symmetric pair at height h spans 2h, so this bound alone keeps the system within its length;
  // an unsymmetric one needs the extra row in LinearConstraints.
  for (int k = 0; k < Positions(); ++k) hi[k] = static_cast<double>(symmetric ? length / 2 : length);
  for (int k = 0; k < Ratios(); ++k) hi[Positions() + k] = kRatioBound;
  return hi;
}

void Space::LinearConstraints(std::vector<std::vector<double>>& g, std::vector<double>& h) const {
  g.clear();
  h.clear();
  const int m = Positions();
  // Each row states y[k] - y[k + 1] <= -gap. Neighbours are enough, since their gaps also keep the
  // positions ascending.
  for (int k = 0; k + 1 < m; ++k) {
    std::vector<double> row(Dimension(), 0.0);
    row[k] = 1;
    row[k + 1] = -1;
    g.push_back(row);
    h.push_back(-static_cast<double>(gap));
  }
  // Top minus bottom may not exceed the length. The position bounds of -length to length would by
  // themselves allow twice that.
  if (!symmetric && m > 1) {
    std::vector<double> row(Dimension(), 0.0);
    row[m - 1] = 1;
    row[0] = -1;
    g.push_back(row);
    h.push_back(static_cast<double>(length));
  }
}

bool Space::Feasible(const std::vector<double>& y) const {
  const double slack = 1e-12 * std::max(1.0, static_cast<double>(length));
  const std::vector<double> lo = Lower(), hi = Upper();
  // The comparison is written as a negation so that a NaN coordinate counts as infeasible.
  for (int k = 0; k < Dimension(); ++k)
    if (!(y[k] >= lo[k] - slack && y[k] <= hi[k] + slack)) return false;
  std::vector<std::vector<double>> g;
  std::vector<double> h;
  LinearConstraints(g, h);
  for (std::size_t r = 0; r < g.size(); ++r) {
    double s = 0;
    for (int k = 0; k < Dimension(); ++k) s += g[r][k] * y[k];
    if (s > h[r] + slack) return false;
  }
  return true;
}

std::vector<double> Space::Repaired(std::vector<double> y) const {
  const std::vector<double> lo = Lower(), hi = Upper();
  for (int k = 0; k < Dimension(); ++k) y[k] = std::clamp(y[k], lo[k], hi[k]);
  const int m = Positions();
  const double g = static_cast<double>(gap);
  if (m > 1) {
    // Positions are not sorted: one that lies below its predecessor is lifted to one gap above it,
    // so the order of the coils in y keeps its meaning.
    for (int k = 1; k < m; ++k) y[k] = std::max(y[k], y[k - 1] + g);
    if (symmetric) {
      for (int k = m - 2; k >= 0; --k) y[k] = std::min(y[k], y[k + 1] - g);
      y[0] = std::max(y[0], lo[0]);
    } else if (y[m - 1] - y[0] > static_cast<double>(length)) {
      // The bottom coil is held and the top one pulled down, then the coils between make room.
      // With gap 1 and length 3, {-2, 1.5, 3} becomes {-2, 0, 1}.
      y[m - 1] = y[0] + static_cast<double>(length);
      for (int k = m - 2; k >= 0; --k) y[k] = std::min(y[k], y[k + 1] - g);
    }
  }
  return y;
}

void Space::Coils(const std::vector<double>& y, std::vector<long double>& z, std::vector<long double>& w) const {
  z.assign(n, 0);
  w.assign(n, 0);
  for (int g = 0; g < Groups(); ++g) {
    long double ratio = 1;
    // The fixed group has no slot in y, so groups after it move down by one. For n = 5 the outer
    // pair is fixed: group 0 uses the first ratio slot and the centre coil, group 2, the second.
    if (freeCurrents && g != FixedGroup()) ratio = y[Positions() + (g < FixedGroup() ? g : g - 1)];
    const long double h = GroupHeight(y, g);
    const std::vector<int> coils = CoilsOf(g);
    for (std::size_t c = 0; c < coils.size(); ++c) {
      const int i = coils[c];
      z[i] = coils.size() == 2 && c == 0 ? -h : h;
      w[i] = ratio * UnitCurrent(i);
    }
  }
}

std::vector<double> Space::FromCoils(const std::vector<long double>& z, const std::vector<long double>& w) const {
  std::vector<double> y(Dimension(), 0.0);
  for (int g = 0; g < Groups(); ++g) {
    const std::vector<int> coils = CoilsOf(g);
    // Only the upper coil of a pair is read, for height and ratio alike; the lower one is taken to
    // mirror it.
    const int upper = coils.back();
    if (symmetric ? g < Pairs() : n > 1) y[g] = static_cast<double>(z[upper]);
  }
  if (freeCurrents) {
    auto groupRatio = [&](int g) {
      const int i = CoilsOf(g).back();
      return w[i] / UnitCurrent(i);
    };
    long double fixed = groupRatio(FixedGroup());
    // When the fixed group carries no current there is nothing to scale by, so the other ratios
    // are kept as they are and the division stays defined.
    if (fixed == 0) fixed = 1;
    for (int g = 0; g < Groups(); ++g)
      if (g != FixedGroup()) y[Positions() + (g < FixedGroup() ? g : g - 1)] = static_cast<double>(groupRatio(g) / fixed);
  }
  return Repaired(y);
}

std::vector<double> Space::FromUnit(const std::vector<double>& u) const {
  std::vector<double> y(Dimension(), 0.0);
  const double g = static_cast<double>(gap), L = static_cast<double>(length);
  const int m = Positions();
  if (symmetric) {
    const double base = Centre() ? g : g / 2;
    // The budget is what remains of the half length once the least gaps are set aside. Each u[k]
    // takes its share of what is still left, so the shares cannot exceed the budget in sum. For n
    // = 4, length 10, gap 1 and u = {0.5, 0.5} the budget is 3.5 and the heights are 2.25 and
    // 4.125, below the limit of 5.
    const double budget = L / 2 - base - (m - 1) * g;
    double left = 1, d = base;
    for (int k = 0; k < m; ++k) {
      d = (k == 0 ? base : d + g) + budget * left * u[k];
      left *= 1 - u[k];
      y[k] = d;
    }
  } else if (m > 1) {
    const double budget = L - (m - 1) * g;
    double left = 1, rel = 0;
    std::vector<double> r(m, 0.0);
    for (int k = 0; k + 1 < m; ++k) {
      rel += g + budget * left * u[k];
      left *= 1 - u[k];
      r[k + 1] = rel;
    }
    // The m - 1 distances use all position coordinates but the last, which slides the whole stack:
    // at 0 its bottom coil is at z = 0, at 1 its top coil is.
    const double offset = -rel * u[m - 1];
    for (int k = 0; k < m; ++k) y[k] = r[k] + offset;
  }
  for (int k = 0; k < Ratios(); ++k) y[m + k] = 2 * u[m + k];
  return Repaired(y);
}

// --- The evaluator -------------------------------------------------------------------

Evaluator::Evaluator(const Space& space, Measure measure, std::vector<SamplePoint> samples, double step)
    : space_(space),
      measure_(measure),
      samples_(std::move(samples)),
      comps_(measure == Measure::Field ? 3 : 1),
      // The gradient is itself a difference of fields: a longer step keeps
      // its rounding out of its derivative.
      step_(measure == Measure::Field ? step : 10 * step),
      cache_(space.Groups()) {}

// Fills `out` with one group's deviations and centre value at unit ratio. Fields add linearly in
// the ampere-turns, so Squares can scale and sum these results without computing the field again
// when only ratios change.
void Evaluator::Compute(int group, double height, GroupField& out) {
  CoilTable t;
  const std::vector<int> coils = space_.CoilsOf(group);
  t.n = static_cast<std::int32_t>(coils.size());
  for (std::size_t c = 0; c < coils.size(); ++c) {
    const int i = coils[c];
    // CoilTable entries start at 1, while the space counts coils from 0.
    const int k = static_cast<int>(c) + 1;
    t.a[k] = space_.a[i];
    t.b[k] = space_.b[i];
    t.N[k] = 1;
    t.I[k] = space_.UnitCurrent(i);
    t.dz[k] = coils.size() == 2 && c == 0 ? -height : height;
  }
  const std::size_t count = samples_.size() + 1;  // the samples, then the centre
  // The gradient measure: dBz/dz by the five-point difference along z.
  const double h = 1e-3 * static_cast<double>(space_.a[coils[0]]);
  const int shifts = measure_ == Measure::Field ? 1 : 4;
  // The order of the offsets must match the weights in `value` below.
  const double offsets[4] = {2 * h, h, -h, -2 * h};
  points_.resize(3 * count * shifts);
  out_.resize(3 * count * shifts);
  // Points are stored in blocks, one per shift, so component c of sample k in block s is at 3 * (s
  // * count + k) + c, in the results as in the points.
  for (int s = 0; s < shifts; ++s)
    for (std::size_t k = 0; k < count; ++k) {
      const SamplePoint q = k < samples_.size() ? samples_[k] : SamplePoint{0, 0, 0};
      double* p = &points_[3 * (s * count + k)];
      p[0] = q.x;
      p[1] = q.y;
      p[2] = q.z + (shifts == 1 ? 0 : offsets[s]);
    }
  FastFieldControl control;
  control.threads = 1;
  FastField(t, points_.data(), out_.data(), count * shifts, control);
  evaluations_ += static_cast<std::int64_t>(count * shifts);
  out.height = height;
  out.valid = true;
  out.D.resize(samples_.size() * comps_);
  auto value = [&](std::size_t k, int comp) {
    if (shifts == 1) return out_[3 * k + comp];
    const auto bz = [&](int s) { return out_[3 * (s * count + k) + 2]; };
    // The weights make the difference exact for a linear field: Bz = z gives (-2h + 8h + 8h - 2h)
    // / 12h = 1.
    return (-bz(0) + 8 * bz(1) - 8 * bz(2) + bz(3)) / (12 * h);
  };
  if (measure_ == Measure::Field) {
    out.c = value(samples_.size(), 2);
    for (std::size_t k = 0; k < samples_.size(); ++k) {
      out.D[3 * k] = value(k, 0);
      out.D[3 * k + 1] = value(k, 1);
      // Only z has the centre value subtracted, because coils centred on the axis have no
      // transverse field there.
      out.D[3 * k + 2] = value(k, 2) - out.c;
    }
  } else {
    out.c = value(samples_.size(), 0);
    for (std::size_t k = 0; k < samples_.size(); ++k) out.D[k] = value(k, 0) - out.c;
  }
}

const Evaluator::GroupField& Evaluator::At(int group, double height) {
  GroupField& f = cache_[group];
  // Exact comparison is intended: a reused height is the same double, and any change, however
  // small, needs a new field. One height is kept per group.
  if (!f.valid || f.height != height) Compute(group, height, f);
  return f;
}

void Evaluator::Squares(const std::vector<double>& y, std::vector<double>& squares, std::vector<double>* jacobian) {
  const int groups = space_.Groups();
  const int dim = space_.Dimension();
  const std::size_t K = samples_.size();
  std::vector<double> ratio(groups, 1.0);
  if (space_.freeCurrents)
    for (int g = 0; g < groups; ++g)
      if (g != space_.FixedGroup()) ratio[g] = y[space_.Positions() + (g < space_.FixedGroup() ? g : g - 1)];
  std::vector<double> m(K * comps_, 0.0);
  double N0 = 0;
  std::vector<const GroupField*> fields(groups);
  for (int g = 0; g < groups; ++g) {
    // The pointers stay valid through this call, since cache_ keeps its size and each group is
    // looked up once.
    fields[g] = &At(g, static_cast<double>(space_.GroupHeight(y, g)));
    for (std::size_t j = 0; j < K * comps_; ++j) m[j] += ratio[g] * fields[g]->D[j];
    N0 += ratio[g] * fields[g]->c;
  }
  squares.assign(K, 0.0);
  if (jacobian) jacobian->assign(K * dim, 0.0);
  // A vanishing centre value leaves the relative deviation undefined. Infinity makes Worst
  // infinite, which Best::Offer ignores; a requested jacobian stays all zero.
  if (N0 == 0 || !std::isfinite(N0)) {
    squares.assign(K, std::numeric_limits<double>::infinity());
    return;
  }
  for (std::size_t k = 0; k < K; ++k) {
    double s = 0;
    for (int c = 0; c < comps_; ++c) s += m[k * comps_ + c] * m[k * comps_ + c];
    squares[k] = s / (N0 * N0);
  }
  if (!jacobian) return;
  // One column: the change of every v_k^2 for a change dD of the summed
  // measure and dc of the centre value.
  auto column = [&](int col, const std::vector<double>& dD, double dc) {
    // This is the quotient rule on v^2 = |m|^2 / N0^2. With one component, m = 0.1 and N0 = 1, dD
    // = 1 alone gives 0.2 and dc = 1 alone gives -0.02.
    for (std::size_t k = 0; k < K; ++k) {
      double s = 0;
      for (int c = 0; c < comps_; ++c) s += m[k * comps_ + c] * dD[k * comps_ + c];
      (*jacobian)[k * dim + col] = 2 * s / (N0 * N0) - 2 * squares[k] * dc / N0;
    }
  };
  for (int g = 0; g < groups; ++g) {
    // The sums are linear in the ratio, so the group's unit field is itself the derivative and no
    // difference is needed.
    if (space_.freeCurrents && g != space_.FixedGroup())
      column(space_.Positions() + (g < space_.FixedGroup() ? g : g - 1), fields[g]->D, fields[g]->c);
    const bool moves = space_.symmetric ? g < space_.Pairs() : space_.n > 1;
    // A centre coil or a lone coil has no height in y, hence no column to fill.
    if (!moves) continue;
    const double h = static_cast<double>(space_.GroupHeight(y, g));
    // These are local so that the shifted heights do not displace the cached field at the current
    // height, which fields[g] still points to.
    GroupField up, down;
    Compute(g, h + step_, up);
    Compute(g, h - step_, down);
    std::vector<double> dD(K * comps_);
    // The field is differenced at unit ratio and scaled afterwards, so a group with ratio 0 gets a
    // zero height column.
    for (std::size_t j = 0; j < K * comps_; ++j) dD[j] = ratio[g] * (up.D[j] - down.D[j]) / (2 * step_);
    column(g, dD, ratio[g] * (up.c - down.c) / (2 * step_));
  }
}

double Evaluator::Worst(const std::vector<double>& y) {
  std::vector<double> squares;
  Squares(y, squares, nullptr);
  double worst = 0;
  for (double s : squares) worst = std::max(worst, s);
  return std::sqrt(worst);
}

void Best::Offer(const std::vector<double>& point, double value) {
  // A value that is not finite is dropped, so `found` stays false until a usable point arrives. On
  // a tie the earlier point is kept.
  if (!std::isfinite(value)) return;
  if (!found || value < worst) {
    y = point;
    worst = value;
    found = true;
  }
}

// --- The polish ---------------------------------------------------------------------

namespace {

// State handed to the NLopt callbacks through their void pointer. It must outlive the optimize
// call. `local` gathers the best point of this polish alone, while `best` belongs to the caller
// and may already hold a better one from elsewhere.
struct PolishData {
  Evaluator* evaluator;
  const Space* space;
  const Stopper* stop;
  Best* best;
  Best local;
  double scale2;
  std::vector<std::vector<double>> g;
  std::vector<double> h;
  std::vector<double> squares, jacobian;
};

// The variables are y followed by the bound t, so the objective is just the last one and its
// gradient is constant.
double Epigraph(unsigned n, const double* x, double* grad, void*) {
  if (grad) {
    std::fill(grad, grad + n, 0.0);
    grad[n - 1] = 1;
  }
  return x[n - 1];
}

void SampleConstraints(unsigned m, double* result, unsigned n, const double* x, double* grad, void* data) {
  auto* d = static_cast<PolishData*>(data);
  // Throwing is how the callback ends the run early; Polish catches it and still returns the best
  // point offered so far.
  if (d->stop->Stop()) throw nlopt::forced_stop();
  const int dim = static_cast<int>(n) - 1;
  const std::vector<double> y(x, x + dim);
  d->evaluator->Squares(y, d->squares, grad ? &d->jacobian : nullptr);
  double worst = 0;
  for (unsigned k = 0; k < m; ++k) {
    // The constraint v_k^2 / scale2 - t <= 0 holds for every sample exactly when t is at least the
    // largest scaled square. Its gradient has one row of n entries per sample, with -1 in the
    // column of t.
    result[k] = d->squares[k] / d->scale2 - x[dim];
    worst = std::max(worst, d->squares[k]);
    if (grad) {
      for (int j = 0; j < dim; ++j) grad[k * n + j] = d->jacobian[k * dim + j] / d->scale2;
      grad[k * n + dim] = -1;
    }
  }
  // The solver may end on a worse point than it passed through, so each feasible trial is offered
  // here as a side effect of evaluating the constraints.
  if (d->space->Feasible(y)) {
    const std::vector<double> repaired = d->space->Repaired(y);
    // The squares just computed are reused only if the repair changed nothing; otherwise the value
    // would belong to a different point.
    const double w = repaired == y ? std::sqrt(worst) : d->evaluator->Worst(repaired);
    d->local.Offer(repaired, w);
    d->best->Offer(repaired, w);
  }
}

void LinearRows(unsigned m, double* result, unsigned n, const double* x, double* grad, void* data) {
  auto* d = static_cast<PolishData*>(data);
  const int dim = static_cast<int>(n) - 1;
  for (unsigned r = 0; r < m; ++r) {
    double s = 0;
    for (int j = 0; j < dim; ++j) s += d->g[r][j] * x[j];
    result[r] = s - d->h[r];
    if (grad) {
      for (int j = 0; j < dim; ++j) grad[r * n + j] = d->g[r][j];
      // The geometric rows do not depend on t.
      grad[r * n + dim] = 0;
    }
  }
}

}  // namespace

std::vector<double> Polish(Evaluator& evaluator, const Space& space, std::vector<double> y0, int iterations,
                           const Stopper& stop, Best& best) {
  y0 = space.Repaired(y0);
  const int dim = space.Dimension();
  const double start = evaluator.Worst(y0);
  // Offering the start first means that the early return below also leaves it in `best`.
  best.Offer(y0, start);
  // A start of 0 cannot be improved and would make the scale a division by zero; an infinite one
  // gives no usable scale.
  if (dim == 0 || !std::isfinite(start) || start == 0 || stop.Stop()) return y0;
  PolishData d{&evaluator, &space, &stop, &best, {}, start * start, {}, {}, {}, {}};
  d.local.Offer(y0, start);
  space.LinearConstraints(d.g, d.h);
  nlopt::opt opt(nlopt::LD_SLSQP, static_cast<unsigned>(dim + 1));
  std::vector<double> lo = space.Lower(), hi = space.Upper();
  // The variable t needs bounds of its own: a scaled square is not negative, and it has no upper
  // limit.
  lo.push_back(0);
  hi.push_back(HUGE_VAL);
  opt.set_lower_bounds(lo);
  opt.set_upper_bounds(hi);
  opt.set_min_objective(Epigraph, nullptr);
  opt.add_inequality_mconstraint(SampleConstraints, &d, std::vector<double>(evaluator.Samples(), 0.0));
  // The row list is empty when there are fewer than two positions, and then no second constraint
  // is registered.
  if (!d.g.empty()) opt.add_inequality_mconstraint(LinearRows, &d, std::vector<double>(d.g.size(), 0.0));
  opt.set_maxeval(iterations);
  opt.set_xtol_rel(1e-10);
  opt.set_ftol_rel(1e-12);
  std::vector<double> x = y0;
  // Squares are divided by start^2, so the worst one is exactly 1 at y0 and t = 1 makes the start
  // satisfy the sample constraints. A start of 0.02 is scaled by 0.0004.
  x.push_back(1.0);
  double value = 0;
  try {
    opt.optimize(x, value);
  } catch (const nlopt::forced_stop&) {
  } catch (const nlopt::roundoff_limited&) {
  } catch (const std::runtime_error&) {  // a failed subproblem: the best point seen stands
  } catch (const std::invalid_argument&) {
  }
  // The last point, when it keeps the constraints, is offered too.
  x.resize(dim);
  // After an exception x may be no better than the start; offering it is harmless because Offer
  // keeps only improvements.
  if (space.Feasible(x)) {
    const std::vector<double> repaired = space.Repaired(x);
    const double w = evaluator.Worst(repaired);
    d.local.Offer(repaired, w);
    best.Offer(repaired, w);
  }
  // The result is this polish's own best, not the caller's overall one. It is never empty, since
  // y0 was offered before the run.
  return d.local.y;
}

std::vector<double> Halton(std::int64_t k, int dim) {
  static constexpr int kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59,
                                    61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131};
  std::vector<double> u(dim);
  for (int j = 0; j < dim; ++j) {
    const int base = kPrimes[j % std::size(kPrimes)];
    // Dimensions past the table: the same bases, the index scrambled.
    std::int64_t i = k + static_cast<std::int64_t>(j / std::size(kPrimes)) * 7919;
    double f = 1, r = 0;
    // The digits of the index in this base are mirrored about the point. Index 6 is 110 in base 2
    // and gives 0.011, or 0.375; in base 3 it is 20 and gives 2/9. Index 0 would put the first 32
    // coordinates at 0.
    while (i > 0) {
      f /= base;
      r += f * static_cast<double>(i % base);
      i /= base;
    }
    u[j] = r;
  }
  return u;
}

}  // namespace zelmar::design::search
