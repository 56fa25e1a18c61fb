// DesignSystem: the checks common to every goal, then the goal's own design
// from the table of goals.
#include "design/Designer.h"

#include <chrono>
#include <cmath>
#include <string>

#include "design/DesignerShared.h"
#include "design/Goals.h"
#include "design/RegionShape.h"
#include "model/CoilTable.h"

namespace zelmar::design {

namespace {

using Clock = std::chrono::steady_clock;

// The checks common to every goal: a DesignError names what is wrong.
void Check(const Problem& p) {
  // The order of these checks matters: Fail throws, so the count and the sizes of a and b are
  // settled before the loops below index them.
  if (p.n < 1 || p.n > kMaxCoils) Fail("Число катушек n должно быть от 1 до 100");
  if (static_cast<int>(p.a.size()) != p.n || static_cast<int>(p.b.size()) != p.n)
    Fail("Стороны a и b нужны для каждой катушки");
  // The test is written as !(x > 0) rather than x <= 0 so that NaN, which fails every comparison,
  // is refused as well.
  for (int i = 0; i < p.n; ++i)
    if (!(p.a[i] > 0) || !(p.b[i] > 0) || !std::isfinite(p.a[i]) || !std::isfinite(p.b[i]))
      Fail("Стороны катушек a и b должны быть больше нуля");
  // Coil i is paired with coil n-1-i and the sides must be exactly equal; the middle coil of an
  // odd n is compared with itself.
  if (p.symmetric)
    for (int i = 0; i < p.n; ++i)
      if (p.a[i] != p.a[p.n - 1 - i] || p.b[i] != p.b[p.n - 1 - i])
        Fail("Симметричная система требует одинаковых сторон у катушек, симметричных относительно z = 0");
  if (!(p.minGap >= 0) || !std::isfinite(p.minGap)) Fail("Минимальный зазор не может быть отрицательным");
  if (p.maxLength && (!(*p.maxLength > 0) || !std::isfinite(*p.maxLength)))
    Fail("Наибольшая длина системы должна быть больше нуля");
  // n coils have n-1 gaps between them: 4 coils with a gap of 0.5 m need 1.5 m, so a length of 1.4
  // m is refused and 1.5 m passes.
  if (p.maxLength && (p.n - 1) * p.minGap > *p.maxLength)
    Fail("Противоречивые ограничения: " + std::to_string(p.n) + " катушек с зазором не меньше " + Text(p.minGap) +
         " м не помещаются в длину " + Text(*p.maxLength) + " м");
  if (p.tolerance && (!(*p.tolerance > 0) || !std::isfinite(*p.tolerance))) Fail("Допуск должен быть больше нуля");
  const GoalEntry& goal = GoalOf(p.goal);
  if (goal.scalesRegion && !p.tolerance) Fail(std::string("Для цели «") + goal.reportName + "» нужен допуск");
  if (!p.fixedRatios.empty() && static_cast<int>(p.fixedRatios.size()) != p.n)
    Fail("Отношения ампер-витков нужны для каждой катушки");
  // Negative ratios pass, since they only reverse a coil's current.
  for (long double r : p.fixedRatios)
    if (!(r != 0) || !std::isfinite(r)) Fail("Отношения ампер-витков не могут быть равны нулю");
  if (!(p.turns > 0) || !std::isfinite(p.turns)) Fail("Число витков N должно быть больше нуля");
  if (!(p.current != 0) || !std::isfinite(p.current)) Fail("Ток I не может быть равен нулю");
  if (!(p.wireDiameter > 0) || !(p.resistivity > 0) || !std::isfinite(p.wireDiameter) || !std::isfinite(p.resistivity))
    Fail("Диаметр и удельное сопротивление провода должны быть больше нуля");
  if (p.region) {
    const Region& r = *p.region;
    const bool box = r.shape == Region::Shape::Box;
    // A box may have one or two zero half-sizes, which leaves a rectangle or a segment; only all
    // three zero counts as empty.
    const bool negative = box ? (r.hx < 0 || r.hy < 0 || r.hz < 0) : r.r < 0;
    const bool empty = box ? (r.hx == 0 && r.hy == 0 && r.hz == 0) : r.r == 0;
    if (negative || empty) Fail("Размеры области должны быть больше нуля");
    if (!goal.scalesRegion && ScaleLimit(p, r) <= 1)
      Fail("Область достигает провода катушки: её полуразмеры по X и Y должны быть меньше половины сторон катушек");
  }
}

}  // namespace

// The goal's own design (design/Goals.h) after the checks common to all.
Design DesignSystem(const Problem& problem, const Control& control) {
  const auto start = Clock::now();
  Check(problem);
  Control timed = control;
  // A deadline set by the caller is kept; only the value max(), meaning none was set, is replaced
  // by one counted from before the checks.
  if (timed.deadline == Clock::time_point::max()) timed.deadline = DeadlineAfter(start, control.maxSeconds);
  Design d = GoalOf(problem.goal).design(problem, timed);
  d.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Reached only when the design returns normally; an exception from the checks or the search
  // leaves without this last report.
  if (control.progress) control.progress(1.0);
  return d;
}

}  // namespace zelmar::design
