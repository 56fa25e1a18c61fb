/*
 * Computes a coil stack's inductance matrix and axial forces pair by pair, then sums them into
 * series-circuit figures and the pull across each gap. The matrix is filled and proved positive
 * definite before any sum uses it, and the gap pulls come last because they accumulate the
 * finished forces. Impossible geometry ends in InputError and non-finite arithmetic in
 * FloatingPointError, so no partial result is returned. CheckCircuitInput is a separate step that
 * ComputeCircuit does not run itself.
 */
#include "calc/CoilCircuit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "calc/CalcRange.h"
#include "model/Inductance.h"
#include "model/PhysicalConstants.h"
#include "numeric/Errors.h"

namespace zelmar {

namespace {

// Stops at the step that produced the bad value, before it can spread through the sums.
void RequireFinite(long double v) {
  if (std::isnan(v)) throw FloatingPointError(FloatingPointError::Kind::Invalid);
  if (std::isinf(v)) throw FloatingPointError(FloatingPointError::Kind::Overflow);
}

long double SenseOf(long double current) { return current < 0 ? -1.0L : 1.0L; }

// The pattern must contain {}: without it find returns npos and replace throws std::out_of_range.
std::string Numbered(const char* pattern, int coil) {
  std::string text = pattern;
  text.replace(text.find("{}"), 2, std::to_string(coil));
  return text;
}

// The winding of coil i must lie inside the coil (a positive opening left
// within it) and hold its N round wires.
void CheckWindingFits(const CoilTable& t, int i, const WindingSection& section) {
  // The negated comparison also rejects a NaN width.
  if (!(section.width < std::min(t.a[i], t.b[i]))) {
    throw InputError(Numbered("Обмотка катушки {} не помещается в катушке: ширина сечения обмотки должна быть "
                              "меньше меньшей стороны катушки",
                              i));
  }
  // The default square bundle passes: N = 100, D = 0.001 gives 1e-4 against a wire area of about
  // 7.85e-5.
  if (section.width * section.height < t.N[i] * kPi * t.D[i] * t.D[i] / 4) {
    throw InputError(Numbered("Сечение обмотки катушки {} меньше сечения ее витков N·π·D²/4", i));
  }
}

// Cholesky's factorisation of the matrix: the first coil k whose pivot is
// not positive (the matrix of coils 1..k not positive definite), 0 when
// every pivot is.
int FirstNonPositivePivot(const std::vector<long double>& matrix, int n) {
  // Works on a copy and overwrites only its lower triangle, so the caller's matrix stays intact.
  std::vector<long double> l(matrix);
  auto at = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };
  for (int k = 0; k < n; ++k) {
    long double pivot = l[at(k, k)];
    for (int m = 0; m < k; ++m) pivot -= l[at(k, m)] * l[at(k, m)];
    // For rows (1, 2) and (2, 1) the first pivot is 1 and the second 1 - 2*2 = -3, so the result
    // is coil 2. A NaN pivot is caught here too.
    if (!(pivot > 0)) return k + 1;
    const long double root = std::sqrt(pivot);
    l[at(k, k)] = root;
    for (int i = k + 1; i < n; ++i) {
      long double v = l[at(i, k)];
      for (int m = 0; m < k; ++m) v -= l[at(i, m)] * l[at(k, m)];
      l[at(i, k)] = v / root;
    }
  }
  return 0;
}

}  // namespace

WindingSection WindingSectionOfMillimetres(long double width, long double height) {
  return WindingSection{width / 1000, height / 1000};
}

std::int32_t CheckCircuitInput(const CoilTable& coils) {
  // Calculate's checks over the single point at the origin, which lies on
  // no side of a coil whose sides are positive.
  CalcRange origin;
  // Zero limits with step 1 give trunc(0/1) + 1 = 1 level per axis; a step left at 0 would make
  // the count 0/0.
  origin.StepX = origin.StepY = origin.StepZ = 1;
  return CheckInputData(coils, origin);
}

CircuitFigures ComputeCircuit(const CoilTable& t, const CircuitInput& input) {
  if (input.winding && !(input.winding->width > 0 && input.winding->height > 0)) {
    throw InputError("Размеры сечения обмотки должны быть больше 0");
  }
  CircuitFigures f;
  const int n = std::max(t.n, 0);
  f.n = n;
  f.matrix.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
  f.forceZ.assign(static_cast<std::size_t>(n), 0);
  // Coil numbers start at 1, vector elements at 0.
  auto at = [n](int i, int j) { return static_cast<std::size_t>((i - 1) * n + (j - 1)); };

  for (int i = 1; i <= n; ++i) {
    const long double side = std::sqrt(t.N[i]) * t.D[i];
    const WindingSection section = input.winding.value_or(WindingSection{side, side});
    CheckWindingFits(t, i, section);
    const long double L = WindingInductance(t.a[i], t.b[i], t.N[i], t.D[i], section.width, section.height);
    RequireFinite(L);
    if (!(L > 0)) {
      throw InputError(Numbered("Индуктивность катушки {} получается не больше 0: сечение обмотки слишком "
                                "велико для формулы тонкого провода",
                                i));
    }
    f.matrix[at(i, i)] = L;
    // Only pairs with j > i are evaluated; the matrix entry is mirrored and the force applied to
    // both coils with opposite signs.
    for (int j = i + 1; j <= n; ++j) {
      const long double d = t.dz[i] - t.dz[j];
      // Tested before the mutual formulas are called, and exactly: coplanar coils of different a
      // and b pass.
      if (d == 0 && (t.a[i] == t.a[j] || t.b[i] == t.b[j])) {
        throw InputError("Стороны катушек " + std::to_string(i) + " и " + std::to_string(j) +
                         " лежат на одной прямой: взаимная индуктивность бесконечна");
      }
      const long double turns = t.N[i] * t.N[j];
      const long double M = turns * TurnMutualInductance(t.a[i], t.b[i], t.a[j], t.b[j], d);
      RequireFinite(M);
      f.matrix[at(i, j)] = f.matrix[at(j, i)] = M;
      // The force on i from j; j feels its opposite.
      const long double force =
          turns * t.I[i] * t.I[j] * TurnMutualInductanceSlope(t.a[i], t.b[i], t.a[j], t.b[j], d);
      RequireFinite(force);
      f.forceZ[static_cast<std::size_t>(i - 1)] += force;
      f.forceZ[static_cast<std::size_t>(j - 1)] -= force;
    }
  }

  // Figures that are finite pair by pair can still be impossible together, as when M12 exceeds
  // sqrt(L1*L2).
  if (const int coil = FirstNonPositivePivot(f.matrix, n); coil != 0) {
    throw InputError(Numbered("Матрица индуктивностей не положительно определена (катушка {}): обмотки "
                              "перекрываются или слишком толсты для формулы тонкого провода",
                              coil));
  }

  long double largest = 0;
  for (int i = 1; i <= n; ++i) {
    f.seriesResistance += t.R[i];
    largest = std::max(largest, std::fabs(t.I[i]));
    for (int j = 1; j <= n; ++j) {
      const long double M = f.matrix[at(i, j)];
      // Each pair is met twice, as ij and ji. With both L = 1 and M = 0.5, like senses give 3 and
      // opposite senses 1.
      f.seriesInductance += SenseOf(t.I[i]) * SenseOf(t.I[j]) * M;
      // Halved because the double loop counts each pair twice.
      f.energy += M * t.I[i] * t.I[j] / 2;
    }
  }
  f.seriesCurrent = largest;
  // Needs its own pass, since the largest current is known only after the loop above. Signs are
  // ignored, so 2 and -2 count as equal.
  for (int i = 1; i <= n; ++i) f.equalCurrents = f.equalCurrents && std::fabs(t.I[i]) == largest;
  // Zero resistance gives 0 here instead of a division by zero.
  f.timeConstant = f.seriesResistance > 0 ? f.seriesInductance / f.seriesResistance : 0;
  f.frequency = input.frequency;
  f.reactance = 2 * kPi * input.frequency * f.seriesInductance;
  f.impedance = std::hypot(f.seriesResistance, f.reactance);
  f.voltage = f.impedance * f.seriesCurrent;
  for (long double v : {f.seriesInductance, f.energy, f.timeConstant, f.reactance, f.impedance, f.voltage}) {
    RequireFinite(v);
  }
  for (long double force : f.forceZ) f.netForce += force;

  // The gaps in the order of the coils along Z (ties by number): the pull
  // across a gap is the net force on the coils below it.
  std::vector<int> order(static_cast<std::size_t>(n));
  // Holds coil numbers, not indices, hence the - 1 when forceZ is read below.
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&t](int i, int j) { return t.dz[i] < t.dz[j]; });
  long double below = 0;
  // Written as k + 1 < size because size() - 1 would wrap around for an empty table.
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    // Forces 5, -2, -3 from the bottom up give pulls of 5 and 3.
    below += f.forceZ[static_cast<std::size_t>(order[k] - 1)];
    const GapForce gap{order[k], order[k + 1], below};
    f.gaps.push_back(gap);
    // Pulls of 2 and -6 make 2 the largest pull and -6 the largest load. Strict comparisons keep
    // the lower gap on a tie, and largestPull stays empty when no gap attracts.
    if (gap.pull > 0 && (!f.largestPull || gap.pull > f.largestPull->pull)) f.largestPull = gap;
    if (!f.largestLoad || std::fabs(gap.pull) > std::fabs(f.largestLoad->pull)) f.largestLoad = gap;
  }
  return f;
}

}  // namespace zelmar
