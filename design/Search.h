// The region goals' search (design/RegionSearch.cpp drives it): the free
// parameters of a coil system, the worst deviation over sample points of a
// region's boundary in float64 (calc/FastField.h) with its derivatives, a
// minimax polish (SLSQP on the epigraph form: least t with every sample's
// squared deviation at most t) and a space-filling start set.
//
// The parameters y are the coils' positions (a symmetric system: the upper
// half's heights from the innermost pair out, a centre coil staying at 0;
// otherwise every coil's height, ascending), then the ampere-turn ratios of
// the free groups (a symmetric pair, the centre coil, or one coil of an
// unsymmetric system) against the outermost group, whose ratio is 1. The
// ratios are plain numbers, so a coil may carry no current: a design of
// fewer coils is a point of the space of more coils.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/CoilTable.h"

namespace zelmar::design::search {

// Time limit and cancel of a search; sub-searches get a share of the time
// left. Every question whether to stop also ticks the progress (`tick`,
// which shows the time spent).
class Stopper {
 public:
  using Clock = std::chrono::steady_clock;
  Stopper(const std::atomic<bool>* cancel, Clock::time_point deadline, std::function<void()> tick = {})
      : cancel_(cancel), deadline_(deadline), tick_(std::move(tick)) {}
  // A sub-search's stopper: `share` of the time left, the same cancel.
  Stopper Share(double share) const;
  bool Cancelled() const { return cancel_ && cancel_->load(); }
  bool OutOfTime() const { return Clock::now() >= deadline_; }
  bool Stop() const {
    if (tick_) tick_();
    return Cancelled() || OutOfTime();
  }
  Clock::time_point Deadline() const { return deadline_; }

 private:
  const std::atomic<bool>* cancel_;
  Clock::time_point deadline_;
  std::function<void()> tick_;
};

// What each sample point contributes: the field's deviation from the centre
// value B0 (|B - B0|/|B0|), or the gradient's (|dBz/dz - G|/|G|, G at the
// centre).
enum class Measure { Field, Gradient };

struct Space {
  int n = 0;
  bool symmetric = true;
  bool antisymmetric = false;   // the lower half's currents reversed (gradient coils)
  bool freeCurrents = false;
  std::vector<long double> a, b;          // sides of each coil
  std::vector<long double> fixedRatio;    // each coil's ratio when the currents are not free
  long double gap = 0, length = 0;        // least gap, greatest length

  int Pairs() const { return symmetric ? n / 2 : 0; }
  bool Centre() const { return symmetric && n % 2 == 1; }
  int Groups() const { return symmetric ? Pairs() + (Centre() ? 1 : 0) : n; }
  int Positions() const { return symmetric ? Pairs() : (n > 1 ? n : 0); }
  int Ratios() const { return freeCurrents ? Groups() - 1 : 0; }
  int Dimension() const { return Positions() + Ratios(); }
  // The group whose ratio is 1: the outermost pair, the centre coil of a
  // system of one, the top coil of an unsymmetric system.
  int FixedGroup() const { return symmetric ? (Pairs() > 0 ? Pairs() - 1 : 0) : n - 1; }
  // Groups: symmetric pairs 0..p-1 from the centre out, then the centre
  // coil; unsymmetric: coil i.
  std::vector<int> CoilsOf(int group) const;  // 0-based coil indices, lower first
  // The coil's current sign within its group's unit (antisymmetric lower
  // half: -1) times its fixed ratio.
  long double UnitCurrent(int coil) const;
  // The group's height parameter (a pair's upper coil), 0 for a centre coil.
  long double GroupHeight(const std::vector<double>& y, int group) const;

  std::vector<double> Lower() const;
  std::vector<double> Upper() const;
  // Rows g of the linear constraints g . y <= h (gaps, the length).
  void LinearConstraints(std::vector<std::vector<double>>& g, std::vector<double>& h) const;
  // True when y keeps the bounds and the constraints within rounding.
  bool Feasible(const std::vector<double>& y) const;
  // The nearest point keeping the constraints (pushes positions apart and
  // in; ratios clipped).
  std::vector<double> Repaired(std::vector<double> y) const;

  // Heights z (ascending) and ratios w of the coils; FromCoils the reverse
  // (w scaled so that the fixed group's ratio is 1).
  void Coils(const std::vector<double>& y, std::vector<long double>& z, std::vector<long double>& w) const;
  std::vector<double> FromCoils(const std::vector<long double>& z, const std::vector<long double>& w) const;
  // A point of the unit cube to a feasible y (stick breaking for the
  // positions; ratios 0..2).
  std::vector<double> FromUnit(const std::vector<double>& u) const;
};

struct SamplePoint {
  double x, y, z;
};

// The squared deviations v_k^2 at the samples and their derivatives by y,
// from the fields of the groups at unit ratio (each group's field computed
// again only when its height changes).
class Evaluator {
 public:
  Evaluator(const Space& space, Measure measure, std::vector<SamplePoint> samples, double step);
  std::size_t Samples() const { return samples_.size(); }
  // Largest v_k over the samples; +inf where the centre value vanishes.
  double Worst(const std::vector<double>& y);
  // v_k^2 into `squares`; with `jacobian`, row k = d v_k^2 / d y.
  void Squares(const std::vector<double>& y, std::vector<double>& squares, std::vector<double>* jacobian);
  std::int64_t Evaluations() const { return evaluations_; }

 private:
  struct GroupField {
    double height = 0;
    bool valid = false;
    std::vector<double> D;  // per sample, comps values: the measure minus the centre value
    double c = 0;           // the centre value
  };
  void Compute(int group, double height, GroupField& out);
  const GroupField& At(int group, double height);
  const Space& space_;
  Measure measure_;
  std::vector<SamplePoint> samples_;
  int comps_;
  double step_;  // the finite-difference step of the heights
  std::vector<GroupField> cache_;
  std::int64_t evaluations_ = 0;
  std::vector<double> points_, out_;  // work space
};

// The best point an evaluator has seen (feasible points only).
struct Best {
  std::vector<double> y;
  double worst = 0;
  bool found = false;
  void Offer(const std::vector<double>& y, double worst);
};

// SLSQP on the epigraph form from y0, at most `iterations` rounds; the best
// feasible point seen (y0 included) comes back, and goes into `best`.
std::vector<double> Polish(Evaluator& evaluator, const Space& space, std::vector<double> y0, int iterations,
                           const Stopper& stop, Best& best);

// The k-th point of the Halton sequence in `dim` dimensions (k >= 1).
std::vector<double> Halton(std::int64_t k, int dim);

}  // namespace zelmar::design::search
