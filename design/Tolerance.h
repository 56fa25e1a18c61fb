// Tolerance analysis of a coil system: how manufacturing errors of each coil
// spread the worst |B - B0|/|B0| over a region (B0 each system's own field
// at the centre), or for a gradient system the worst |G - G0|/|G0| of
// G = dBz/dz (G0 at the centre; GradientAt's five-point rule). Monte Carlo:
// every coil's height, sides a and b and ampere-turns N*I get independent
// normal errors of the given standard deviations; the worst deviation of
// each drawn system over the region's boundary (where it lies: |B - B0|^2
// is subharmonic, G - G0 harmonic) comes from the float64 field
// (calc/FastField.h), the samples spread over every core.
//
// Tilts and lateral offsets are left out: the coil table describes coaxial
// coils only, each in a plane z = dz centred on the axis, so the field
// functions cannot represent them.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "design/Designer.h"
#include "model/CoilTable.h"

namespace zelmar::design {

struct ToleranceProblem {
  long double position = 0;  // standard deviation of each coil's dz, m
  long double size = 0;      // of each side a and b, m
  long double turns = 0;     // of each coil's N*I, relative (0.001 is 0.1 %)
  int samples = 1000;        // drawn systems
  std::uint64_t seed = 1;    // the same seed draws the same systems
  bool gradient = false;     // the deviation of dBz/dz rather than of B
  Region region;
};

struct ToleranceFigures {
  long double nominal = 0;  // worst deviation of the system as given
  long double median = 0, p95 = 0;  // of the worst deviation over the drawn systems
  // Each coil's errors alone (the others exact): the median of the worst
  // deviation; and each kind of error alone on every coil (position, size,
  // turns).
  std::vector<long double> coilMedian;
  long double positionMedian = 0, sizeMedian = 0, turnsMedian = 0;
  int samples = 0;
  std::int64_t evaluations = 0;  // field evaluations of the system at a point
  double seconds = 0;
};

// The refusal of the field's deviation for a system whose field at the
// centre is zero (a gradient system): the front ends name their choice of
// the gradient's deviation beside it.
class ZeroCentreField : public DesignError {
 public:
  ZeroCentreField();
};

// The region analysed when none is given: the box of half sides 0.2 a,
// 0.2 b, 0.2 a of the smallest sides a and b among the coils (n >= 1).
Region DefaultToleranceRegion(const CoilTable& coils);

// Throws DesignError for a problem it cannot analyse (no coils, negative
// deviations, fewer than 1 sample, a region reaching a wire, a zero field or
// gradient at the centre: ZeroCentreField for the field) and for a drawn
// system whose worst deviation is not a finite number or one of whose coils
// reaches the region (errors too large to analyse: a drawn worst deviation
// is never reported as a number it is not), and DesignCancelled when cancel
// is set.
ToleranceFigures AnalyseTolerances(const CoilTable& coils, const ToleranceProblem& problem,
                                   const std::atomic<bool>* cancel = nullptr);

}  // namespace zelmar::design
