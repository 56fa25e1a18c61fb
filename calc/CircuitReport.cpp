#include "calc/CircuitReport.h"

#include <charconv>
#include <sstream>

#include "calc/NumberText.h"

namespace zelmar {

namespace {

std::string JsonNumber(long double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

template <class Each>
std::string JsonList(int count, Each each) {
  std::string out = "[";
  for (int k = 0; k < count; ++k) out += (k > 0 ? ", " : "") + each(k);
  return out + "]";
}

std::string JsonGap(const GapForce& g) {
  return "{\"lower\": " + std::to_string(g.lower) + ", \"upper\": " + std::to_string(g.upper) +
         ", \"pull\": " + JsonNumber(g.pull) + "}";
}

}  // namespace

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
  if (f.largestPull) {
    out << "Наибольшее притяжение: между катушками " << f.largestPull->lower << " и " << f.largestPull->upper
        << ", Н = " << number(f.largestPull->pull) << '\n';
  }
  return out.str();
}

std::string CircuitJson(const CircuitFigures& f) {
  auto row = [&f](int i) { return JsonList(f.n, [&f, i](int j) { return JsonNumber(f.M(i + 1, j + 1)); }); };
  std::string out = "{\n";
  auto field = [&out](const char* key, const std::string& value, bool last = false) {
    out += std::string("  \"") + key + "\": " + value + (last ? "\n" : ",\n");
  };
  field("n", std::to_string(f.n));
  field("matrix", JsonList(f.n, row));
  field("self_inductance", JsonList(f.n, [&f](int i) { return JsonNumber(f.M(i + 1, i + 1)); }));
  field("series_inductance", JsonNumber(f.seriesInductance));
  field("series_resistance", JsonNumber(f.seriesResistance));
  field("time_constant", JsonNumber(f.timeConstant));
  field("series_current", JsonNumber(f.seriesCurrent));
  field("equal_currents", f.equalCurrents ? "true" : "false");
  field("energy", JsonNumber(f.energy));
  field("frequency", JsonNumber(f.frequency));
  field("reactance", JsonNumber(f.reactance));
  field("impedance", JsonNumber(f.impedance));
  field("voltage", JsonNumber(f.voltage));
  field("force_z", JsonList(f.n, [&f](int i) { return JsonNumber(f.forceZ[static_cast<std::size_t>(i)]); }));
  field("net_force", JsonNumber(f.netForce));
  field("gaps", JsonList(static_cast<int>(f.gaps.size()),
                         [&f](int k) { return JsonGap(f.gaps[static_cast<std::size_t>(k)]); }));
  field("largest_pull", f.largestPull ? JsonGap(*f.largestPull) : "null", true);
  return out + "}\n";
}

}  // namespace zelmar
