// The flat goals' design: the derivatives of Bz along the axis at the centre
// vanish, as many as there are free parameters (a symmetric design: the
// even ones 2, 4, ...; otherwise 1, 2, 3, ...; coils in opposition: the odd
// ones beyond the first). A global search (NLopt) on the sum of squares of
// the scaled derivatives finds the basin, then Newton's method on the
// derivatives themselves (design/OnAxis.h, exact series) solves the
// equations to full long double accuracy.
#pragma once

#include "design/Problem.h"

namespace zelmar::design {

// The flat centre, or (gradient) the flat gradient: Newton's method on the
// derivative equations from the basin a global search finds; the figures
// over the problem's region when `evaluate`. Throws DesignError when the
// equations have no solution within the constraints (or the time limit),
// DesignCancelled when cancelled before they are solved.
Design FlatDesign(const Problem& problem, const Control& control, bool gradient, bool evaluate = true);

}  // namespace zelmar::design
