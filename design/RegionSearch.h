// The region search: the design of a problem over a region by the float64
// search (design/Search.h) from the flat designs, the designs of fewer coils
// (design/RegionSeeds.h), the design carried over from smaller and larger
// regions and a space-filling set, polished (minimax SLSQP) on every core,
// and the exact choice among its best few; with what the region goals
// built on it share: the ladder of designs of fewer coils, the progress
// meter, the samples and the search space of a problem.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include "design/Problem.h"
#include "design/RegionSeeds.h"
#include "design/Search.h"

namespace zelmar::design {

// Samples per half edge of the search, of its last polish (the boundary
// points of the exact check and of the range's grid).
inline constexpr int kCoarseDensity = 10;

// The region's boundary samples (design/RegionShape.h) at each density, in
// float64, sorted and without repeats.
std::vector<search::SamplePoint> SamplesOf(const Region& region, bool symmetricZ, std::initializer_list<int> densities);

// The search space of a problem's coils within `length` (gradient: coils in
// opposition).
search::Space SpaceOf(const Problem& p, long double length, bool gradient);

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
  Meter(const Control& control, search::Stopper::Clock::time_point start) : control_(control), start_(start) {}
  void At(double fraction) {
    if (!control_.progress) return;
    const std::lock_guard<std::mutex> lock(mutex_);  // the polishes tick from every core
    const search::Stopper::Clock::time_point now = search::Stopper::Clock::now();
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
  search::Stopper::Clock::time_point start_;
  search::Stopper::Clock::time_point shown_{};
  double last_ = 0;
  std::mutex mutex_;
};

// One region search: the problem, the measure and the region, the search
// space and its stopper, the ladder it shares with the searches below it.
struct RegionJob {
  const Problem& p;
  search::Measure measure;
  Region region;
  long double length;
  search::Space space;
  search::Stopper stop;
  Ladder& ladder;
  int depth;              // 0: the user's problem; deeper: designs of fewer coils
  Meter* meter;           // the top level's only
  std::int64_t evaluations = 0;
};

// The flat designs of the same coils: every free parameter, and (currents
// free) equal currents; none that cannot be solved.
std::vector<Found> FlatSeeds(const RegionJob& job);

// The region design of a problem: the search's designs, the best few and
// the seeds evaluated exactly, the best of them (the top level and designs
// of fewer coils alike, so that the design of n coils can start from
// exactly the design of n - 1).
Found RegionCoils(const Problem& p, search::Measure measure, const Region& region, const search::Stopper& stop,
                  Ladder& ladder, int depth, Meter* meter, std::int64_t& evaluations);

// A search stopped before any design it found is one the program accepts:
// nothing to apply.
[[noreturn]] void NothingApplicable(const search::Stopper& stop);

// Why the search ended: finished, cancelled or out of time.
Design::Stop StopOf(const search::Stopper& stop);

}  // namespace zelmar::design
