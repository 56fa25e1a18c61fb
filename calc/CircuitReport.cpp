/*
 * Lays out already computed circuit figures as Russian text and derives no physics of its own.
 * Each physical value passes through one local formatter, so the caller's decimal separator holds
 * throughout. The coils come first, then the matrix, the series circuit, the energy and the forces
 * between neighbours.
 */
#include "calc/CircuitReport.h"

#include <sstream>

#include "calc/NumberText.h"

namespace zelmar {

std::string CircuitReport(const CircuitFigures& f, const std::string& sep) {
  auto number = [&sep](long double v) { return WriteGeneral15(v, sep); };
  std::ostringstream out;
  out << "Катушки (индуктивность L, Гн; осевая сила Fz, Н):\n";
  for (int i = 1; i <= f.n; ++i) {
    out << "  " << i << ": " << number(f.M(i, i)) << "; " << number(f.forceZ[static_cast<std::size_t>(i - 1)])
        << '\n';
  }
  out << "Матрица индуктивностей M, Гн (строка i: M(i,1); ...; M(i,n)):\n";
  for (int i = 1; i <= f.n; ++i) {
    out << "  " << i << ":";
    // Semicolons keep the entries apart even when the decimal separator is a comma; for n = 3 the
    // first row reads 1: M11; M12; M13.
    for (int j = 1; j <= f.n; ++j) out << (j > 1 ? "; " : " ") << number(f.M(i, j));
    out << '\n';
  }
  out << "Последовательная цепь (направления токов по знакам I):\n"
      << "  Индуктивность L, Гн = " << number(f.seriesInductance) << '\n'
      << "  Сопротивление R, Ом = " << number(f.seriesResistance) << '\n'
      << "  Постоянная времени L/R, с = " << number(f.timeConstant) << '\n'
      << "  Ток I, А = " << number(f.seriesCurrent)
      << (f.equalCurrents ? "" : " (наибольший |I|: токи катушек различны)") << '\n'
      << "  Частота f, Гц = " << number(f.frequency) << '\n'
      << "  Реактивное сопротивление wL, Ом = " << number(f.reactance) << '\n'
      << "  Полное сопротивление |Z|, Ом = " << number(f.impedance) << '\n'
      << "  Напряжение |Z|*I, В = " << number(f.voltage) << '\n';
  out << "Энергия магнитного поля W, Дж = " << number(f.energy) << '\n';
  out << "Сумма осевых сил, Н = " << number(f.netForce) << '\n';
  for (const GapForce& g : f.gaps) {
    out << "Притяжение между катушками " << g.lower << " и " << g.upper << " (сила на катушки ниже), Н = "
        << number(g.pull) << '\n';
  }
  // ComputeCircuit leaves this empty for fewer than two coils. The word follows the sign and the
  // number keeps it: a pull of -6 prints as repulsion with -6, and a pull of 0 counts as
  // attraction.
  if (f.largestLoad) {
    out << "Наибольшая нагрузка через зазор: " << (f.largestLoad->pull < 0 ? "отталкивание" : "притяжение")
        << " между катушками " << f.largestLoad->lower << " и " << f.largestLoad->upper
        << ", Н = " << number(f.largestLoad->pull) << '\n';
  }
  return out.str();
}

}  // namespace zelmar
