// The coil-system designer's front door: DesignSystem checks a problem and
// runs its goal's design (design/Goals.h) to find the positions and the
// ampere-turns of n coaxial rectangular coils for a uniform field or
// gradient under the user's constraints. The records it takes and gives are
// in design/Problem.h, the exact figures it reports in
// design/RegionFigures.h, the region's geometry in design/RegionShape.h;
// this header brings them all.
//
//  * Flat centre, flat gradient (design/FlatCentre.h): as many derivatives
//    of Bz along the axis at the centre vanish as there are free parameters.
//  * Uniform region (design/RegionSearch.h): the largest |B - B0|/|B0|
//    over a target region centred on z = 0 is minimised, B0 the field at the
//    centre; more coils are never worse than fewer (design/RegionSeeds.h).
//  * Largest region (design/LargestRegion.cpp): for a region shape and a
//    tolerance, the design whose scaled region within the tolerance is
//    largest.
//  * Uniform gradient: coils in opposition (the lower half's currents
//    reversed); the largest |dBz/dz - G|/|G| over the region is minimised, G
//    the gradient at the centre.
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

#include <string>

#include "design/Problem.h"
#include "design/RegionFigures.h"
#include "design/RegionShape.h"

namespace zelmar::design {

// Checks the problem (throws DesignError), runs the search and evaluates the
// result. Throws DesignCancelled when control.cancel was set before any
// design was found (and for a flat goal whose equations were not solved).
Design DesignSystem(const Problem& problem, const Control& control = {});

}  // namespace zelmar::design
