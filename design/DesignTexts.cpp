#include "design/DesignTexts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "calc/NumberText.h"
#include "files/CsvText.h"

namespace zelmar::design {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw DesignInputError(message); }

long double Number(const std::string& text, const char* what) {
  long double v = 0;
  // Lists are split at their "," before their numbers come here.
  if (!TryReadArgument(text, true, v)) Refuse(std::string(what) + ": '" + text + "' не является числом");
  return v;
}

// The goals' batch-tool words: "flat, region или size".
std::string GoalOptions() {
  std::string words;
  const std::size_t count = std::size(kGoals);
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) words += k + 1 == count ? " или " : ", ";
    words += kGoals[k].option;
  }
  return words;
}

// The coil values a design writes. The field is proportional to N·I and the
// calculation squares it: within 10^±2000 for N, I and N·I the squares of
// the field of any system the designer lays out (its sides stay far inside
// 10^±500 m) are normal numbers, and every value is written as itself
// (IsWrittenAsItself). Beyond, calc would refuse the file or calculate
// meaningless zeros ("Invalid floating point operation" for 1e-2470 turns).
// Zero and negative values are the designer's to refuse.
constexpr long double kLeastCoilValue = 1e-2000L;
constexpr long double kMostCoilValue = 1e2000L;

bool OutsideCoilValues(long double v) {
  const long double magnitude = std::fabs(v);
  return v != 0 && (!IsWrittenAsItself(v) || magnitude < kLeastCoilValue || magnitude > kMostCoilValue);
}

}  // namespace

Region ParseRegion(const std::string& text) {
  const auto colon = text.find(':');
  const std::string kind = text.substr(0, colon == std::string::npos ? text.size() : colon);
  const std::vector<std::string> values =
      colon == std::string::npos ? std::vector<std::string>{} : SplitString(std::string_view(text).substr(colon + 1), ",");
  Region r;
  if (kind == "box" && values.size() == 3) {
    r.shape = Region::Shape::Box;
    r.hx = Number(values[0], "Полуразмер области HX");
    r.hy = Number(values[1], "Полуразмер области HY");
    r.hz = Number(values[2], "Полуразмер области HZ");
  } else if (kind == "sphere" && values.size() == 1) {
    r.shape = Region::Shape::Sphere;
    r.r = Number(values[0], "Радиус области R");
  } else {
    Refuse("Область задается как box:HX,HY,HZ или sphere:R (полуразмеры в метрах), а не '" + text + "'");
  }
  return r;
}

double MaxSecondsFromText(const std::string& text) {
  if (text.empty()) return kDefaultMaxSeconds;
  const long double v = Number(text, "Наибольшее время подбора, с");
  if (!(v > 0) || !std::isfinite(v)) Refuse("Наибольшее время подбора должно быть больше нуля, а не " + text);
  // The limit is kept in a double: a positive limit beyond its range stays
  // positive and finite (1e4000 s is as good as no limit, 1e-4000 s stops at
  // once), rather than becoming infinite or zero.
  constexpr long double kLeast = std::numeric_limits<double>::denorm_min();
  constexpr long double kMost = std::numeric_limits<double>::max();
  return static_cast<double>(std::clamp(v, kLeast, kMost));
}

void RefuseUnwritableCoilValues(long double turns, long double current, const std::string& turnsText,
                                const std::string& currentText) {
  if (!(turns > 0)) Refuse("Число витков N должно быть больше нуля");
  if (current == 0) Refuse("Ток I не может быть равен нулю");
  if (OutsideCoilValues(turns))
    Refuse("Число витков N должно лежать в пределах от 1E-2000 до 1E2000, а не " + turnsText);
  if (OutsideCoilValues(current))
    Refuse("Ток I должен лежать в пределах от 1E-2000 до 1E2000 по модулю, а не " + currentText);
  if (OutsideCoilValues(turns * current))
    Refuse("Ампер-витки N·I должны лежать в пределах от 1E-2000 до 1E2000 по модулю, а не " + turnsText + " · " +
           currentText);
}

Problem ProblemFromTexts(const DesignTexts& t) {
  Problem p;
  std::int64_t n = 0;
  if (!TryReadWholeArgument(t.coils, n)) Refuse("Число катушек n: '" + t.coils + "' не является целым числом");
  if (n < 1 || n > kMaxCoils) Refuse("Число катушек n должно быть от 1 до 100, а не " + t.coils);
  const long double a = Number(t.a, "Сторона a");
  const long double b = t.b.empty() ? a : Number(t.b, "Сторона b");
  p = EqualCoils(static_cast<int>(n), a, b);
  if (const GoalEntry* goal = GoalByOption(t.goal))
    p.goal = goal->goal;
  else
    Refuse("Цель: " + GoalOptions() + ", а не '" + t.goal + "'");
  if (t.freedom == "positions")
    p.freedom = Freedom::Positions;
  else if (t.freedom == "positions,currents")
    p.freedom = Freedom::PositionsAndCurrents;
  else
    Refuse("Свободные параметры: positions или positions,currents, а не '" + t.freedom + "'");
  if (!t.region.empty()) p.region = ParseRegion(t.region);
  if (!t.tolerance.empty()) p.tolerance = Number(t.tolerance, "Допуск, %") / 100;
  p.symmetric = t.symmetric;
  if (!t.minGap.empty()) p.minGap = Number(t.minGap, "Минимальный зазор");
  if (!t.maxLength.empty()) p.maxLength = Number(t.maxLength, "Наибольшая длина");
  p.turns = Number(t.turns, "Число витков N");
  p.current = Number(t.current, "Ток I");
  // The coil values are checked here, as the search's time limit is, so that
  // every value a design cannot write is refused alike, before the search.
  RefuseUnwritableCoilValues(p.turns, p.current, t.turns, t.current);
  p.roundTurns = t.roundTurns;
  p.wireDiameter = Number(t.wireDiameter, "Диаметр провода D, мм") / 1000;
  p.resistivity = Number(t.resistivity, "Удельное сопротивление Roe");
  return p;
}

}  // namespace zelmar::design
