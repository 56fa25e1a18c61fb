// The coil-system designer: finds the positions and the ampere-turns of n
// coaxial rectangular coils for a uniform field, under the user's
// constraints, for one of the goals of design/Goals.h:
//
//  * Flat centre: the derivatives of Bz along the axis at the centre vanish,
//    as many as there are free parameters (a symmetric design: the even ones
//    2, 4, ...; otherwise 1, 2, 3, ...). A global search (NLopt) on the sum
//    of squares of the scaled derivatives finds the basin, then Newton's
//    method on the derivatives themselves (design/OnAxis.h, exact series)
//    solves the equations to full long double accuracy.
//  * Uniform region: the largest |B - B0|/|B0| over a target region centred
//    on z = 0 is minimised, B0 the field at the centre. The search
//    (design/Search.h) starts from the flat-centre designs, from the design
//    carried over from smaller and larger regions, from the designs of fewer
//    coils (a coil split in two, or one more coil without current: so more
//    coils are never worse than fewer; above 24 coils the design of 24 split
//    up) and from a space-filling set, polishes
//    the best of them (minimax SLSQP in float64) and keeps the best design it
//    has seen; the exact evaluation picks among the best few.
//  * Largest region: for a region shape and a tolerance, the design whose
//    scaled region within the tolerance is largest.
//  * Flat gradient and uniform gradient: coils in opposition (the lower
//    half's currents reversed); the odd derivatives of Bz beyond the first
//    vanish at the centre, or the largest |dBz/dz - G|/|G| over the region is
//    minimised, G the gradient at the centre.
//
// The search stops at Control::maxSeconds or on cancel with the best design
// found so far (Design::stop says so).
//
// Each component of B - B0 is a harmonic function, so |B - B0|^2 is
// subharmonic and its largest value over a region lies on the region's
// boundary: the optimiser samples the boundary only. Every design returned is
// evaluated again by the program's guarded field functions on the grid of the
// range file written with it and on a denser boundary sampling, and the
// figures reported are those.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/PointField.h"
#include "model/CoilTable.h"

namespace zelmar::design {

// Each goal's words, texts and design function: design/Goals.h.
enum class Goal { FlatCentre, UniformRegion, LargestRegion, FlatGradient, GradientRegion };
enum class Freedom { Positions, PositionsAndCurrents };

// A box of half sides hx, hy, hz or a sphere of radius r, centred on the
// origin.
struct Region {
  enum class Shape { Box, Sphere } shape = Shape::Box;
  long double hx = 0, hy = 0, hz = 0;  // box
  long double r = 0;                   // sphere
  Region Scaled(long double s) const;
};

struct Problem {
  int n = 2;
  // Sides of each coil (size n, metres); all equal for the common case.
  std::vector<long double> a, b;
  Goal goal = Goal::FlatCentre;
  Freedom freedom = Freedom::Positions;
  bool symmetric = true;
  long double minGap = 0;                 // metres, between neighbouring coils
  std::optional<long double> maxLength;   // metres, first to last coil
  // The target region (the shape to scale for the largest-region goal);
  // unset: a box of half sides 0.2*a, 0.2*b, 0.2*a of the smallest coil.
  std::optional<Region> region;
  std::optional<long double> tolerance;   // a fraction: 0.001 is 0.1 %
  // Ampere-turn ratios of the coils when the currents are not free (size n,
  // or empty for equal ampere-turns).
  std::vector<long double> fixedRatios;
  // The coil values written: N turns and current I; free ampere-turn ratios
  // go into each coil's current, or with roundTurns into integer turns at
  // the common current.
  long double turns = 1, current = 1;
  bool roundTurns = false;
  long double wireDiameter = 0.001L;      // metres
  long double resistivity = 1.67E-8L;     // ohm*m
};

// n coils of equal sides a x b (metres) with the goal and the free
// parameters given, everything else as above.
Problem EqualCoils(int n, long double a, long double b, Goal goal = Goal::FlatCentre,
                   Freedom freedom = Freedom::Positions);

// The search's time limit when none is given, seconds.
inline constexpr double kDefaultMaxSeconds = 60;

// What the caller sees while the search runs; cancel stops it. A region
// goal stopped by cancel or by the time limit returns the best design found
// so far; a flat goal stopped before its equations are solved is refused.
struct Control {
  std::function<void(double fraction)> progress;
  const std::atomic<bool>* cancel = nullptr;
  double maxSeconds = kDefaultMaxSeconds;
  // Set by DesignSystem from maxSeconds (DeadlineAfter).
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The moment `seconds` after `start`: `start` itself for a limit that is not
// positive (NaN included), and no deadline (the clock's last moment) for one
// beyond what the clock can hold.
std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::steady_clock::time_point start, double seconds);

// Figures of a design from the exact evaluation.
// For the gradient goals, worst and share are those of |dBz/dz - G|/|G|
// (dBz/dz by a five-point difference of the exact field) and worstAngle is 0.
struct Figures {
  bool gradient = false;
  long double G = 0;            // dBz/dz at the centre, T/m (gradient goals)
  long double B0 = 0;           // Bz at the centre, tesla
  long double worst = 0;        // largest |B - B0|/|B0| over the grid and the dense boundary
  long double worstAngle = 0;   // largest angle between B and B0, degrees
  long double share = 0;        // share of grid points within the tolerance (0..1)
  std::int64_t gridPoints = 0;  // points of the range grid
  long double P = 0;            // power, W
};

struct Design {
  CoilTable coils;                   // positions, sides, N, I, D, Roe, R, U
  std::vector<long double> ratios;   // ampere-turn ratios, the largest 1
  long double ratioError = 0;        // with rounded turns: largest relative ratio error
  Region region;                     // the target region (scaled for the largest-region goal)
  long double scale = 1;             // the largest-region factor
  CalcRange range;                   // the calculation range over the region
  Figures figures;
  bool meetsTolerance = true;        // false: a region goal did not reach the tolerance
  std::vector<int> flatOrders;       // flat centre: the derivative orders made zero
  std::vector<long double> flatResiduals;  // their scaled values at the solution
  std::int64_t evaluations = 0;      // field evaluations at a point (optimiser and check)
  double seconds = 0;
  // Why the search ended: it finished, or it was stopped (time limit,
  // cancel) and this is the best design it had found.
  enum class Stop { Finished, TimeLimit, Cancelled } stop = Stop::Finished;
};

// Bad input and designs that cannot be made: the message says which.
class DesignError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the problem (throws DesignError), runs the search and evaluates the
// result. Throws DesignCancelled when control.cancel was set before any
// design was found (and for a flat goal whose equations were not solved).
class DesignCancelled : public std::runtime_error {
 public:
  DesignCancelled() : std::runtime_error("Подбор прерван") {}
};
Design DesignSystem(const Problem& problem, const Control& control = {});

// The figures of a given coil table over a region (the exact evaluation the
// designer applies to its results), for comparisons and the benchmark.
Figures RegionFigures(const CoilTable& coils, const Region& region, std::optional<long double> tolerance,
                 CalcRange* rangeOut = nullptr, std::int64_t* evaluations = nullptr);
// The same for the gradient: G and |dBz/dz - G|/|G| over the region.
Figures GradientFigures(const CoilTable& coils, const Region& region, std::optional<long double> tolerance,
                        CalcRange* rangeOut = nullptr, std::int64_t* evaluations = nullptr);

// dBz/dz (T/m) at each point by the five-point difference along z of the
// program's point evaluation, h a thousandth of the smallest coil side: the
// gradient the gradient goals' figures and plots are taken from. Throws
// FloatingPointError where a point faults, RunCancelled once `cancel` is set.
std::vector<long double> GradientAt(const CoilTable& coils, const std::vector<Point3>& points,
                                   const std::atomic<bool>* cancel = nullptr);

// Points on the boundary of the region with x, y >= 0 (the field of coils
// centred on the axis makes |B - B0| even in x and y), m intervals a half
// edge (a quarter circle of latitude).
std::vector<Point3> RegionBoundary(const Region& region, int m);

// The largest factor s such that the region scaled by s keeps the worst
// deviation of `coils` within `tolerance` (boundary sampling; s limited by
// the coils' sides).
long double LargestScale(const CoilTable& coils, const Region& shape, long double tolerance);

}  // namespace zelmar::design
