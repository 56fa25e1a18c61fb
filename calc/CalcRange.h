// The calculation range, the grid levels derived from it and the input checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar {

// In metres. Declared order: minima, maxima, steps.
struct CalcRange {
  long double Xmin = 0, Ymin = 0, Zmin = 0;
  long double Xmax = 0, Ymax = 0, Zmax = 0;
  long double StepX = 0, StepY = 0, StepZ = 0;
};

// The grid along one axis: count = low 32 bits of trunc((max-min)/step), + 1
// (0 or less: no level); level k = (k-1)*step + min for k = 1..count.
// Both throw FloatingPointError where the arithmetic faults.
std::int32_t LevelCount(long double min, long double max, long double step);
long double LevelAt(std::int32_t k, long double min, long double step);

// ErrorCode values: 0, or the code of the check that decided.
enum : std::int32_t {
  kCheckPassed = 0,
  kCheckD = 2,
  kCheckA = 3,
  kCheckB = 4,
  kCheckN = 5,
  kCheckRoe = 6,
  kCheckStepX = 7,
  kCheckStepY = 8,
  kCheckStepZ = 9,
  kCheckOrderX = 10,
  kCheckOrderY = 11,
  kCheckOrderZ = 12,
  kCheckFrameX = 13,
  kCheckFrameY = 14,
  kCheckGridTooLarge = 15,  // a grid that 32-bit level counts or row numbers cannot hold
  kCheckFrameZ = 16,        // three-axis systems: a set's frame met along z
};

// Every check in order, the last failing one deciding. Throws
// FloatingPointError where the level counts fault.
std::int32_t CheckInputData(const CoilTable& coils, const CalcRange& range);

// The status-line text of a non-zero code (UTF-8).
const char* StatusTextOf(std::int32_t errorCode);

// The range in a set's frame (u, v, w), its fields moved as ToSetFrame moves
// coordinates: exact.
CalcRange RangeInSetFrame(SetAxis axis, const CalcRange& range);

// The checks of a three-axis system: the range's own checks first (no set
// named), then each set in the order x, y, z with the range in its frame;
// the first set that fails decides, its frame checks named by the cage's
// axis (kCheckFrameX, kCheckFrameY or kCheckFrameZ). Throws
// FloatingPointError where the level counts fault.
struct ThreeAxisCheck {
  std::int32_t code = kCheckPassed;
  std::optional<SetAxis> set;  // the set that failed, if one did
};
ThreeAxisCheck CheckThreeAxisInput(const ThreeAxisCoils& coils, const CalcRange& range);

// "Набор катушек x: Введите D > 0", or the check's own text without a set.
std::string StatusTextOf(const ThreeAxisCheck& check);

}  // namespace zelmar
