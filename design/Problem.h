// The designer's records: the goals and freedoms, the target region, the
// problem as the user states it, the control of a running search (progress,
// cancel, time limit), the figures of a design and the design itself, and
// the designer's two refusals (bad input, cancelled before any design).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "calc/CalcRange.h"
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

// A search cancelled before any design was found (and a flat goal whose
// equations were not solved when it was cancelled).
class DesignCancelled : public std::runtime_error {
 public:
  DesignCancelled() : std::runtime_error("Подбор прерван") {}
};

}  // namespace zelmar::design
