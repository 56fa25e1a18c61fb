// The pieces the level-count rule is made of, and searches over the levels of
// one axis, shared by the input checks and the field-map engine.
//
// Level k of an axis is (k-1)*step + min, each operation rounded. Both
// roundings are monotone, so the levels never decrease along the axis when
// step > 0 and never increase when step < 0. That makes two things findable
// by bisection instead of walking every level (an axis may have 2^31 of
// them): the levels equal to a given value form one run of consecutive
// indices, and the levels whose arithmetic overflows form a suffix of the
// axis (|(k-1)*step| only grows, and the sum can only overflow when the
// product and min have the same sign, where it grows with the product).
#pragma once

#include <cstdint>
#include <optional>

#include "numeric/Errors.h"

namespace zelmar {

// trunc((max - min) / step) as a signed 64-bit integer. Throws
// FloatingPointError where the arithmetic or the truncation faults.
std::int64_t LevelQuotient(long double min, long double max, long double step);

// The level count made from a quotient: its low 32 bits read as a signed
// 32-bit integer, plus 1, wrapping as 32-bit arithmetic does.
std::int32_t LevelCountOf(std::int64_t quotient);

// True when the grid of these quotients cannot be walked with signed 32-bit
// level counts and row numbers: a quotient outside [-2^31, 2^31 - 2] (its
// count would wrap), or more than 2^31 - 1 points.
bool GridTooLarge(std::int64_t qx, std::int64_t qy, std::int64_t qz);

// Level k (1-based) in plain arithmetic: the caller knows it does not fault.
inline long double PlainLevel(std::int64_t k, long double min, long double step) {
  const long double km1 = static_cast<long double>(k - 1);
  const long double product = km1 * step;
  return product + min;
}

// The first level of 1..count whose arithmetic faults, with the error it
// raises; nullopt when none does (or count < 1).
struct LevelFault {
  std::int32_t level;
  FloatingPointError::Kind kind;
};
std::optional<LevelFault> FirstFaultingLevel(long double min, long double step, std::int32_t count);

// True when some level k in 1..count equals value exactly. The levels 1..count
// must not fault.
bool HasLevelEqualTo(long double min, long double step, std::int32_t count, long double value);

}  // namespace zelmar
