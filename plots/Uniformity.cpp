/*
 * Turns the samples of a run into uniformity figures and those figures into lines of text.
 * ComputeUniformity walks the grid once, collecting the extremes of the modulus and counting the
 * points within each deviation limit. UniformityLines takes only the resulting struct, so figures
 * can be formatted again in another unit or with another separator without a second walk. Values
 * stay in tesla until the text is made.
 */
#include "plots/Uniformity.h"

#include <cmath>

#include "plots/Captions.h"

namespace zelmar {

// Data that are not valid return default figures with points = 0. Past that check there is at
// least one point, so the shares can be divided by the count.
UniformityFigures ComputeUniformity(const FieldPlotData& data) {
  UniformityFigures figures;
  if (!data.Valid()) return figures;
  figures.points = data.PointCount();
  figures.Bc = data.Mean();
  figures.reference = data.Reference();
  figures.B0 = data.CentreField();
  figures.centre = data.CentrePoint();
  const long double reference = data.ReferenceField();

  // Cumulative counts: a point deviating by 0.5 % is counted for the 1 % and the 5 % limits, but
  // not for 0.1 %.
  std::array<std::int64_t, 3> within{};
  bool first = true;
  for (std::int32_t kx = 1; kx <= data.Count(PlotAxis::X); ++kx) {
    for (std::int32_t ky = 1; ky <= data.Count(PlotAxis::Y); ++ky) {
      for (std::int32_t kz = 1; kz <= data.Count(PlotAxis::Z); ++kz) {
        // Kept as a reference because Value expects one of the data's own samples, not a copy.
        const FieldSample& s = data.At(kx, ky, kz);
        const long double B = ModulusOf(s);
        if (first || B < figures.Bmin) figures.Bmin = B;
        if (first || B > figures.Bmax) figures.Bmax = B;
        first = false;
        // With a zero reference no relative deviation exists, so the shares stay 0 while the
        // extremes are still collected.
        if (reference == 0) continue;
        const long double deviation = std::fabs(data.Value(PlotQuantity::Deviation, s));
        for (std::size_t i = 0; i < kUniformityLimits.size(); ++i) {
          if (deviation <= kUniformityLimits[i]) ++within[i];
        }
      }
    }
  }
  for (std::size_t i = 0; i < within.size(); ++i) {
    figures.share[i] = static_cast<double>(within[i]) / static_cast<double>(figures.points);
  }
  return figures;
}

std::vector<std::string> UniformityLines(const UniformityFigures& figures, bool tesla,
                                         const std::string& decimalSeparator) {
  const long double unit = UnitFactorOf(UnitOf(tesla));
  const std::string u = QuantityUnit(PlotQuantity::B, tesla);
  auto field = [&](long double value) {
    return FormatFigure(static_cast<double>(value * unit), 5, decimalSeparator);
  };
  std::vector<std::string> lines;
  lines.push_back("Число точек: " + std::to_string(figures.points));
  lines.push_back("Средняя индукция Bc, " + u + ": " + field(figures.Bc));
  const bool centre = figures.reference == DeviationReference::Centre;
  if (centre) {
    lines.push_back("Индукция в центре B0, " + u + ": " + field(figures.B0));
    lines.push_back("Точка B0 (x; y; z), м: " + PointFigure(figures.centre, decimalSeparator));
  }
  lines.push_back("Минимальная индукция B, " + u + ": " + field(figures.Bmin));
  lines.push_back("Максимальная индукция B, " + u + ": " + field(figures.Bmax));
  const std::string ref = ReferenceName(figures.reference);
  const long double reference = centre ? figures.B0 : figures.Bc;
  if (reference != 0) {
    // For example, Bmin 0.0099 T and Bmax 0.0101 T against 0.01 T give 2 %. The unit cancels, so
    // no factor is applied.
    const long double spread = (figures.Bmax - figures.Bmin) * 100 / reference;
    lines.push_back("Размах (Bmax-Bmin)/" + ref + ", %: " +
                    FormatFigure(static_cast<double>(spread), 4, decimalSeparator));
  }
  for (std::size_t i = 0; i < kUniformityLimits.size(); ++i) {
    // One decimal for the 0.1 limit, none for 1 and 5.
    const int decimals = kUniformityLimits[i] < 1 ? 1 : 0;
    lines.push_back("Доля точек с |" + DeviationName(figures.reference) + "| не более " +
                    FixedFigure(kUniformityLimits[i], decimals, decimalSeparator) +
                    " %: " + FixedFigure(figures.share[i] * 100, 1, decimalSeparator) + " %");
  }
  return lines;
}

}  // namespace zelmar
