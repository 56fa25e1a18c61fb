// The largest-region goal: the design whose region, scaled, is the largest
// that keeps within the tolerance.
#include <algorithm>
#include <cmath>
#include <vector>

#include "design/DesignerShared.h"
#include "design/GoalRun.h"
#include "design/Goals.h"
#include "design/RegionFigures.h"
#include "design/RegionSearch.h"
#include "design/RegionShape.h"
#include "design/Search.h"

namespace zelmar::design {

using search::Measure;
using search::Stopper;

// The worst deviation over the region scaled by s is made smallest, then s
// is set to the largest factor the design keeps within the tolerance and the
// design is polished again over that region, until s settles: at the fixed
// point the best worst deviation over the scaled region equals the
// tolerance, which is the largest region any design can keep within it.
// The first design, the last round's and the flat centre are measured
// exactly; the largest region wins.
Design DesignLargestRegion(const Problem& problem, const Control& control) {
  if (control.cancel && control.cancel->load()) throw DesignCancelled();
  GoalRun run(problem);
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
    GoalRun candidate(p);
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

}  // namespace zelmar::design
