// The run every goal's design shares: coil values from positions and
// ratios, the program's acceptance of them, and the goal's figures.
#include "design/GoalRun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/CoilCircuit.h"
#include "design/DesignerShared.h"
#include "design/Goals.h"
#include "design/RegionFigures.h"
#include "design/RegionShape.h"

namespace zelmar::design {

// Each initialiser uses members set before it (layout needs length, w needs layout), so their
// declaration order in the struct must stay. p is a reference: the problem must outlive the run.
GoalRun::GoalRun(const Problem& problem)
    : p(problem),
      length(GreatestLength(problem)),
      layout(MakeLayout(problem, length)),
      shape(problem.region.value_or(DefaultRegion(problem))),
      z(problem.n, 0),
      w(layout.freeCurrents ? std::vector<long double>(problem.n, 1) : layout.fixedRatio) {}

void SetCoilValues(const GoalRun& run, Design& d) {
  const Problem& p = run.p;
  long double largest = 0;
  for (long double v : run.w) largest = std::max(largest, std::fabs(v));
  d.ratios.resize(p.n);
  // Signs survive the scaling: ratios 2 and -4 become 0.5 and -1. At least one ratio must be
  // nonzero, being the divisor.
  for (int i = 0; i < p.n; ++i) d.ratios[i] = run.w[i] / largest;
  CoilTable& t = d.coils;
  t.n = p.n;
  for (int i = 1; i <= p.n; ++i) {
    const long double r = d.ratios[i - 1];
    // Values pass through their 15-digit text so that the figures are computed from the same
    // numbers the written files hold.
    t.a[i] = ThroughText(p.a[i - 1]);
    t.b[i] = ThroughText(p.b[i - 1]);
    t.dz[i] = ThroughText(run.z[i - 1]);
    if (p.roundTurns) {
      // The ratio's size goes into whole turns and its sign into the current: 100 turns at ratio
      // -0.456 give 46 turns and -I. At ratio 0.004 the count rounds to 0 and the design is
      // refused.
      const long double turns = std::nearbyint(p.turns * std::fabs(r));
      if (turns < 1) Fail("Слишком мало витков: при округлении у катушки " + std::to_string(i) + " не остается ни одного витка");
      t.N[i] = turns;
      t.I[i] = ThroughText(r < 0 ? -p.current : p.current);
    } else {
      t.N[i] = ThroughText(p.turns);
      t.I[i] = ThroughText(p.current * r);
    }
    // The diameter is rounded as millimetres, then brought back to metres.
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
      // Relative error left by rounding: 10 turns at ratios 1 and 0.456 give 10 and 5, so 0.5 is
      // achieved and the error is 0.044/0.456, about 0.096. No ratio is zero here, as such a coil
      // was refused above.
      d.ratioError = std::max(d.ratioError, std::fabs(achieved - std::fabs(d.ratios[i - 1])) / std::fabs(d.ratios[i - 1]));
    }
  }
}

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
      // Only coils with equal sides can coincide; coils of different sides may share a plane when
      // no gap is asked for.
      if (t.a[i] == t.a[j] && t.b[i] == t.b[j] && std::fabs(t.dz[i] - t.dz[j]) <= 1e-6L * side) return false;
    }
  }
  // Coils need not be listed by position, so their indices are sorted along z and the table itself
  // stays as it was.
  std::sort(order.begin(), order.end(), [&t](int i, int j) { return t.dz[i] < t.dz[j]; });
  for (std::size_t k = 1; k < order.size(); ++k) {
    const long double side = (t.a[order[k]] + t.b[order[k]]) / 2;
    // The slack absorbs the rounding of positions to text: for a 1 m side it is 1e-9 m.
    if (t.dz[order[k]] - t.dz[order[k - 1]] < p.minGap - 1e-9L * side) return false;
  }
  return true;
}

bool ApplicableFound(const Problem& p, const std::vector<long double>& z, const std::vector<long double>& w) {
  GoalRun run(p);
  run.z = z;
  run.w = w;
  Design d;
  // Too few turns after rounding is a plain "no" here, not an error for the caller.
  try {
    SetCoilValues(run, d);
  } catch (const DesignError&) {
    return false;
  }
  return Applicable(p, d.coils);
}

Figures GoalFigures(const Problem& p, const CoilTable& coils, const Region& region, CalcRange* range,
                    std::int64_t* evaluations) {
  return GoalOf(p.goal).gradient ? GradientFigures(coils, region, p.tolerance, range, evaluations)
                                 : RegionFigures(coils, region, p.tolerance, range, evaluations);
}

void Evaluate(GoalRun& run, Design& d) {
  d.figures = GoalFigures(run.p, d.coils, d.region, &d.range, &run.evaluations);
  // Without a tolerance the design counts as meeting it. FlatDesign sets this flag to true
  // afterwards whatever the figures say.
  d.meetsTolerance = !run.p.tolerance || d.figures.worst <= *run.p.tolerance;
  d.evaluations = run.evaluations;
}

bool Mirrored(const Problem& p) {
  for (int i = 0; i < p.n; ++i)
    if (p.a[i] != p.a[p.n - 1 - i] || p.b[i] != p.b[p.n - 1 - i]) return false;
  return true;
}

Problem GradientProblem(const Problem& problem) {
  // The caller must keep the returned copy alive while a GoalRun refers to it, as FlatDesign does
  // with its local.
  Problem p = problem;
  if (!Mirrored(p)) Fail("Градиентная система требует катушек, симметричных относительно z = 0");
  // With an odd count the middle coil would be its own mirror image and have no partner to oppose.
  if (p.n % 2 != 0) Fail("Градиентная система требует четного числа катушек");
  p.symmetric = true;
  return p;
}

}  // namespace zelmar::design
