#include "numeric/FloatingPoint.h"

namespace zelmar {

void RaiseFault(FloatingPointError::Kind kind) {
  // The checked form decides from values, but the flags it left behind must
  // not leak into the next fast evaluation of this thread.
  ClearFaultFlags();
  ResetFloatingPointControl();
  throw FloatingPointError(kind);
}

namespace {
constexpr long double kTwoTo63 = 9223372036854775808.0L;
}

std::int64_t Trunc(long double v) {
  const long double t = std::trunc(v);
  if (!(t >= -kTwoTo63 && t < kTwoTo63)) RaiseFault(FloatingPointError::Kind::Invalid);
  return static_cast<std::int64_t>(t);
}

std::int64_t Round(long double v) {
  long double r = v;
  asm("frndint" : "+t"(r));  // the control word rounds to nearest, ties to even
  if (!(r >= -kTwoTo63 && r < kTwoTo63)) RaiseFault(FloatingPointError::Kind::Invalid);
  return static_cast<std::int64_t>(r);
}

}  // namespace zelmar
