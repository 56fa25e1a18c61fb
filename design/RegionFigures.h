// The exact figures of a coil system over a target region, the gradient by
// the five-point difference, and the largest region within a tolerance: the
// evaluation the designer applies to its results, by the program's own
// guarded point evaluation (calc/PointField.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/PointField.h"
#include "design/Problem.h"
#include "model/CoilTable.h"

namespace zelmar::design {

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

// GradientAt's rule for a caller that evaluates Bz itself (the float64
// tolerance analysis): the step h for a coil table, Bz taken at the offsets
// 2h, h, -h, -2h along z, and dBz/dz from those four values.
long double GradientStep(const CoilTable& coils);
template <class T>
constexpr std::array<T, 4> GradientOffsets(T h) {
  return {2 * h, h, -h, -2 * h};
}
template <class T>
constexpr T FivePointGradient(T at2h, T atH, T atMinusH, T atMinus2h, T h) {
  return (-at2h + 8 * atH - 8 * atMinusH + atMinus2h) / (12 * h);
}

// The largest factor s such that the region scaled by s keeps the worst
// deviation of `coils` within `tolerance` (boundary sampling; s limited by
// the coils' sides).
long double LargestScale(const CoilTable& coils, const Region& shape, long double tolerance);

// The largest s in [0, limit] whose worstAt(s) keeps within `tolerance`, by
// bisection to a relative 1e-7 (limit itself when it keeps).
long double Bisect(const std::function<long double(long double)>& worstAt, long double tolerance, long double limit);

}  // namespace zelmar::design
