#include "calc/CalcRange.h"

#include "numeric/FloatingPoint.h"
#include "calc/Grid.h"
#include "calc/GridLevels.h"

namespace zelmar {

std::int64_t LevelQuotient(long double min, long double max, long double step) {
  const long double q = Evaluate(
      []<class T>(T lo, T hi, T s) {
        const T difference = hi - lo;
        return difference / s;
      },
      min, max, step);
  return Trunc(q);
}

std::int32_t LevelCountOf(std::int64_t quotient) {
  const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(quotient));
  return static_cast<std::int32_t>(low + 1u);
}

bool GridTooLarge(std::int64_t qx, std::int64_t qy, std::int64_t qz) {
  constexpr std::int64_t kLowest = -(std::int64_t{1} << 31);
  constexpr std::int64_t kHighest = (std::int64_t{1} << 31) - 2;
  for (const std::int64_t q : {qx, qy, qz}) {
    if (q < kLowest || q > kHighest) return true;
  }
  const std::int64_t nx = qx + 1, ny = qy + 1, nz = qz + 1;
  if (nx < 1 || ny < 1 || nz < 1) return false;  // no point at all
  constexpr std::int64_t kMaxPoints = (std::int64_t{1} << 31) - 1;
  // Each count is below 2^31, so nx * ny cannot overflow 64 bits.
  const std::int64_t nxy = nx * ny;
  return nxy > kMaxPoints || nxy * nz > kMaxPoints;
}

std::int32_t LevelCount(long double min, long double max, long double step) {
  return LevelCountOf(LevelQuotient(min, max, step));
}

long double LevelAt(std::int32_t k, long double min, long double step) {
  const long double km1 = static_cast<long double>(static_cast<std::int64_t>(k) - 1);
  return Evaluate(
      []<class T>(T kk, T m, T s) {
        const T product = kk * s;
        return product + m;
      },
      km1, min, step);
}

std::optional<LevelFault> FirstFaultingLevel(long double min, long double step, std::int32_t count) {
  auto faultOf = [&](std::int32_t k) -> std::optional<FloatingPointError::Kind> {
    try {
      LevelAt(k, min, step);
      return std::nullopt;
    } catch (const FloatingPointError& e) {
      return e.kind();
    }
  };
  if (count < 1) return std::nullopt;
  const auto last = faultOf(count);
  if (!last) return std::nullopt;
  // Faulting levels form a suffix: find where it starts.
  std::int32_t good = 0, bad = count;  // level `good` is fine (0: none), `bad` faults
  while (bad - good > 1) {
    const std::int32_t mid = good + (bad - good) / 2;
    if (faultOf(mid)) {
      bad = mid;
    } else {
      good = mid;
    }
  }
  return LevelFault{bad, *faultOf(bad)};
}

bool HasLevelEqualTo(long double min, long double step, std::int32_t count, long double value) {
  if (count < 1) return false;
  const bool rising = step > 0;
  // First level not on the near side of value; the levels equal to it, if
  // any, start there.
  auto beforeValue = [&](std::int64_t k) {
    const long double level = PlainLevel(k, min, step);
    return rising ? level < value : level > value;
  };
  std::int64_t lo = 1, hi = std::int64_t{count} + 1;  // answer in [lo, hi]
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (beforeValue(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo <= count && PlainLevel(lo, min, step) == value;
}

namespace {

// Does some level of the axis lie at +half or -half?
bool HasLevelAtHalf(long double min, long double step, std::int32_t count, long double half) {
  if (HasLevelEqualTo(min, step, count, half)) return true;
  return HasLevelEqualTo(min, step, count, -half);
}

}  // namespace

std::int32_t CheckInputData(const CoilTable& coils, const CalcRange& range) {
  std::int32_t code = kCheckPassed;
  for (int i = 1; i <= coils.n; ++i) {
    if (!(coils.D[i] > 0)) code = kCheckD;
    if (!(coils.a[i] > 0)) code = kCheckA;
    if (!(coils.b[i] > 0)) code = kCheckB;
    if (!(coils.N[i] > 0)) code = kCheckN;
    if (!(coils.Roe[i] > 0)) code = kCheckRoe;
  }
  if (range.StepX == 0) code = kCheckStepX;
  if (range.StepY == 0) code = kCheckStepY;
  if (range.StepZ == 0) code = kCheckStepZ;
  if (range.Xmax < range.Xmin) code = kCheckOrderX;
  if (range.Ymax < range.Ymin) code = kCheckOrderY;
  if (range.Zmax < range.Zmin) code = kCheckOrderZ;

  if (range.StepX == 0 || range.StepY == 0 || range.StepZ == 0) return code;

  const Grid grid(range);
  const GridAxis &x = grid.x, &y = grid.y, &z = grid.z;

  // Grid coincidence. Walking coil by coil, z level by z level, computes every
  // z level for the first coil, and every y and x level for each coil with a
  // z level in its plane; any of those that overflows ends the checks with
  // its error. The outcome of one coil is the same for each of its matching
  // z levels, so one match is enough: an x coincidence (made last) gives 13,
  // else a y coincidence gives 14.
  if (coils.n >= 1) {
    if (const auto fault = FirstFaultingLevel(z.min, z.step, z.count)) throw FloatingPointError(fault->kind);
  }
  bool levelsOfPlaneChecked = false;
  for (int i = 1; i <= coils.n; ++i) {
    if (!HasLevelEqualTo(z.min, z.step, z.count, coils.dz[i])) continue;
    if (!levelsOfPlaneChecked) {
      if (const auto fault = FirstFaultingLevel(y.min, y.step, y.count)) throw FloatingPointError(fault->kind);
      if (const auto fault = FirstFaultingLevel(x.min, x.step, x.count)) throw FloatingPointError(fault->kind);
      levelsOfPlaneChecked = true;
    }
    const long double halfB = Evaluate([&]<class T>() { return T(coils.b[i]) / T(2); });
    const long double halfA = Evaluate([&]<class T>() { return T(coils.a[i]) / T(2); });
    if (HasLevelAtHalf(y.min, y.step, y.count, halfB)) code = kCheckFrameY;
    if (HasLevelAtHalf(x.min, x.step, x.count, halfA)) code = kCheckFrameX;
  }

  if (grid.tooLarge) code = kCheckGridTooLarge;
  return code;
}

const char* StatusTextOf(std::int32_t errorCode) {
  switch (errorCode) {
    case kCheckD: return "Введите D > 0";
    case kCheckA: return "Введите a > 0";
    case kCheckB: return "Введите b > 0";
    case kCheckN: return "Введите N > 0";
    case kCheckRoe: return "Введите Roe > 0";
    case kCheckStepX: return "Введите StepX <> 0";
    case kCheckStepY: return "Введите StepY <> 0";
    case kCheckStepZ: return "Введите StepZ <> 0";
    case kCheckOrderX: return "Введите Xmin < Xmax";
    case kCheckOrderY: return "Введите Ymin < Ymax";
    case kCheckOrderZ: return "Введите Zmin < Zmax";
    case kCheckFrameX: return "Расчетная сетка совпадает с рамкой по абсциссе x";
    case kCheckFrameY: return "Расчетная сетка совпадает с рамкой по ординате y";
    case kCheckFrameZ: return "Расчетная сетка совпадает с рамкой по аппликате z";
    case kCheckGridTooLarge: return "Расчетная сетка слишком велика (более 2147483647 уровней или точек)";
    default: return "";
  }
}

CalcRange RangeInSetFrame(SetAxis axis, const CalcRange& r) {
  const Triple<long double> low = ToSetFrame(axis, r.Xmin, r.Ymin, r.Zmin);
  const Triple<long double> high = ToSetFrame(axis, r.Xmax, r.Ymax, r.Zmax);
  const Triple<long double> step = ToSetFrame(axis, r.StepX, r.StepY, r.StepZ);
  CalcRange own;
  own.Xmin = low.x, own.Ymin = low.y, own.Zmin = low.z;
  own.Xmax = high.x, own.Ymax = high.y, own.Zmax = high.z;
  own.StepX = step.x, own.StepY = step.y, own.StepZ = step.z;
  return own;
}

namespace {

// The cage's frame check for a set's own one: its u axis is the cage's
// axis ToSetFrame puts there, and likewise v.
std::int32_t FrameCheckInCage(SetAxis axis, std::int32_t own) {
  if (own != kCheckFrameX && own != kCheckFrameY) return own;
  constexpr std::int32_t kByAxis[3] = {kCheckFrameX, kCheckFrameY, kCheckFrameZ};
  const Triple<int> at = ToSetFrame<int>(axis, 0, 1, 2);  // the cage axis of u, v, w
  return kByAxis[own == kCheckFrameX ? at.x : at.y];
}

}  // namespace

ThreeAxisCheck CheckThreeAxisInput(const ThreeAxisCoils& coils, const CalcRange& range) {
  const CoilTable none;
  if (const std::int32_t code = CheckInputData(none, range); code != kCheckPassed) return {code, std::nullopt};
  for (const SetAxis axis : kSetAxes) {
    const std::int32_t code = CheckInputData(coils.Of(axis), RangeInSetFrame(axis, range));
    if (code != kCheckPassed) return {FrameCheckInCage(axis, code), axis};
  }
  return {};
}

std::string StatusTextOf(const ThreeAxisCheck& check) {
  const std::string text = StatusTextOf(check.code);
  if (!check.set) return text;
  return std::string("Набор катушек ") + NameOf(*check.set) + ": " + text;
}

}  // namespace zelmar
