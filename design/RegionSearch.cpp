// The region search and the goals of a uniform region: the field's or the
// gradient's largest deviation over the region made smallest.
#include "design/RegionSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "design/DesignerShared.h"
#include "design/FlatCentre.h"
#include "design/GoalRun.h"
#include "design/Goals.h"
#include "design/Layout.h"
#include "design/RegionFigures.h"
#include "design/RegionSeeds.h"
#include "design/RegionShape.h"
#include "design/Search.h"
#include "numeric/Threads.h"

namespace zelmar::design {

using search::Measure;
using search::Stopper;

std::vector<search::SamplePoint> SamplesOf(const Region& region, bool symmetricZ, std::initializer_list<int> densities) {
  std::vector<search::SamplePoint> out;
  for (int m : densities)
    for (const Point3& q : BoundarySamples(region, symmetricZ, m))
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

namespace {

// The largest number of coils whose region design starts from the designs
// of every smaller number.
constexpr int kFullLadder = 24;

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

// The exact figures of a design (through the coil values written).
Design ExactDesign(const Problem& p, const Region& region, const Found& f, std::int64_t& evaluations) {
  GoalRun run(p);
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

}  // namespace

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
  Found chosen = found.front();
  long double chosenWorst = std::numeric_limits<long double>::infinity();
  int exact = 0;
  for (const Found& f : found) {
    if (!f.classic && (exact >= 3 || f.worst > 1.01 * found.front().worst)) continue;
    try {
      const Design d = ExactDesign(p, region, f, evaluations);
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

namespace {

// A region goal's design from the chosen coils.
Design RegionGoal(const Problem& problem, const Control& control, Measure measure) {
  const Problem p = measure == Measure::Gradient ? GradientProblem(problem) : problem;
  if (control.cancel && control.cancel->load()) throw DesignCancelled();
  Meter meter(control, Stopper::Clock::now());
  const Stopper stop(control.cancel, control.deadline, meter.Tick());
  GoalRun run(p);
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

// The worst deviation over the region is made smallest.
Design DesignUniformRegion(const Problem& problem, const Control& control) {
  return RegionGoal(problem, control, Measure::Field);
}

// The worst deviation of the gradient over the region is made smallest.
Design DesignGradientRegion(const Problem& problem, const Control& control) {
  return RegionGoal(problem, control, Measure::Gradient);
}

}  // namespace zelmar::design
