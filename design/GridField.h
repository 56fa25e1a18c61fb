// The field of a designed coil system over the grid of its range, as the
// plots of the design take it.
#pragma once

#include <atomic>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/FieldMap.h"
#include "model/CoilTable.h"

namespace zelmar::design {

// Bx, By, Bz (tesla, narrowed to float) at every point of the grid of
// `range`, in the run's order (x slowest, z fastest), each point evaluated by
// the program's point evaluation (calc/PointField.h). Throws
// FloatingPointError where a level or a point faults, RunCancelled once
// `cancel` is set.
std::vector<FieldSample> GridField(const CoilTable& coils, const CalcRange& range,
                                   const std::atomic<bool>* cancel = nullptr);

// dBz/dz (T/m) at every point of the same grid, in the same order, by
// GradientAt (design/RegionFigures.h): the gradient designs' plots.
std::vector<long double> GridGradient(const CoilTable& coils, const CalcRange& range,
                                      const std::atomic<bool>* cancel = nullptr);

}  // namespace zelmar::design
