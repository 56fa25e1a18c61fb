// The system field at many points in float64: the quick road for exploring
// (sweeps, searches, full-grid exports), beside the exact 80-bit evaluation
// of model/SystemField.h, which stays the one for every result the program
// writes.
//
// The closed form is that of model/CoilField.h, the four straight sides of
// every coil, with each side's bracket rearranged so that nothing cancels:
// for a side whose two ends lie at the offsets u and v along it from the
// point (u - v the side's length L), at the distance rho from its line, with
// the corner distances r1 = sqrt(rho^2 + u^2) and r2 = sqrt(rho^2 + v^2),
//
//   (u/r1 - v/r2) / rho^2 = (u*r2 - v*r1) / (r1*r2*rho^2)        (u, v of opposite signs)
//                         = L*(u + v) / (r1*r2*(u*r2 + v*r1))    (u, v of the same sign)
//
// (the second is the first with rho^2 = r1^2 - u^2 = r2^2 - v^2 divided
// out). The first cancels nowhere when the point lies beside the side, the
// second nowhere when it lies beyond an end, where the first loses digits
// like (u/rho)^2 close to the side's line. The half sides and the coil
// heights are carried as a sum of two doubles, so the offsets from a side
// are exact to the rounding of the last addition: close to a wire the field
// depends on them with the factor 1/rho.
//
// Accuracy: within 1e-12 of |B| of the exact values at points farther than
// 1e-6*a from every side's line (a of that side's coil), among the coils,
// beside and beyond the sides and out to some twenty times the system's size
// (tests/calc/FastFieldTest.cpp; typically a few 1e-15). Farther out the
// fields of opposite sides cancel down to the dipole field and the error
// grows with the distance, to about 1e-12 at a hundred coil sides; the
// 80-bit sums lose digits there too, with the square of the distance. The
// arithmetic is plain IEEE double with every operation rounded (no fused
// operations, no approximations), in the same order on every instruction
// set, so every instruction set gives the same bits.
//
// A point on the line of a side (in the coil's plane, on the straight line
// through the side, beyond its ends too), where the exact evaluation faults,
// gets NaN in all three components.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar {

struct FastFieldControl {
  // Worker threads; 0 means one per usable processor (ThreadsFor)
  unsigned threads = 0;
  // Set from any thread to stop: FastField then throws RunCancelled, and the
  // output holds a part of the values.
  const std::atomic<bool>* cancel = nullptr;
  // Every component is multiplied by this factor at the end: 1 for tesla,
  // 1e4 for gauss.
  double unitFactor = 1;
};

// out[3k], out[3k+1], out[3k+2] = Bx, By, Bz of coils 1..coils.n at the point
// (points[3k], points[3k+1], points[3k+2]) in metres, for k < count; zero
// without coils; out must not overlap points. The caller's floating-point
// status flags are left as they were.
void FastField(const CoilTable& coils, const double* points, double* out, std::size_t count,
               const FastFieldControl& control = {});

// The same for a three-axis system (model/ThreeAxis.h): each set's field at
// the points in its frame, its components permuted back, the sets added in
// the order x, y, z, ((x + y) + z) in double. NaN where a point lies on the
// line of some set's side.
void FastField(const ThreeAxisCoils& coils, const double* points, double* out, std::size_t count,
               const FastFieldControl& control = {});

// The instruction sets FastField is built for, as a mask of Highway target
// bits (hwy/targets.h), and the name of the one it runs with on this
// processor (e.g. "AVX3", "AVX2", "SSE4").
std::int64_t FastFieldTargets();
const char* FastFieldTargetName();

}  // namespace zelmar
