// What every goal's design shares: the run (the problem as solved, its
// length, layout and region, the positions and ratios found), the coil
// values written from them, whether the program accepts those coils, and
// their exact figures for the goal.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/CalcRange.h"
#include "design/Layout.h"
#include "design/Problem.h"
#include "model/CoilTable.h"

namespace zelmar::design {

// What every goal's design starts from: the problem as solved, the greatest
// length, the layout of the free parameters and the region's shape; and what
// its search finds: the positions z and the ratios w.
struct GoalRun {
  explicit GoalRun(const Problem& problem);
  GoalRun(const GoalRun&) = delete;
  GoalRun& operator=(const GoalRun&) = delete;

  const Problem& p;
  const long double length;
  const Layout layout;
  const Region shape;
  std::vector<long double> z, w;
  std::int64_t evaluations = 0;     // field evaluations at a point
};

// The coil values of the positions and ratios found: ratios with the
// largest 1, into currents or turns.
void SetCoilValues(const GoalRun& run, Design& d);

// Whether a design's coils are a system the program accepts as it stands,
// which a search stopped early must check (a finished one is polished past
// them): Calculate's checks of the coil values pass, every coil carries a
// current, and no two coils coincide (alike coils less than 1e-6 of their
// side apart, or neighbours closer than the gap asked for). The seeds of a
// search keep coils without current stacked at one place until the polish
// moves them apart.
bool Applicable(const Problem& p, const CoilTable& t);

// The coils of positions and ratios when they make a system the program
// accepts (Applicable).
bool ApplicableFound(const Problem& p, const std::vector<long double>& z, const std::vector<long double>& w);

// The figures of the goal over the design's region: the gradient's for the
// gradient goals, the field's for the others.
Figures GoalFigures(const Problem& p, const CoilTable& coils, const Region& region, CalcRange* range,
                    std::int64_t* evaluations);

// The figures of the design's coils over d.region, which a region goal must
// keep within the tolerance.
void Evaluate(GoalRun& run, Design& d);

// Whether the coils' sides are mirror images about z = 0.
bool Mirrored(const Problem& p);

// Coils in opposition are a symmetric layout with the lower half reversed:
// an even number of mirrored coils.
Problem GradientProblem(const Problem& problem);

}  // namespace zelmar::design
