// Uniformity figures: of a known set of moduli, against a run's result table,
// and as lines of text.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "session/Calculate.h"
#include "calc/NumberText.h"
#include "plots/Contours.h"
#include "plots/Uniformity.h"
#include "support/Coils.h"
#include "support/Ranges.h"

namespace zelmar {
namespace {

using test::Range;
using test::TwoSquareCoils;

TEST(Uniformity, FiguresOfAKnownSetOfModuli) {
  // Moduli 100, 100.05, 100.5, 103, 110 on one line of 5 points along Z
  // (Bz only): Bc = 102.71, and the deviations are -2.64 %, -2.59 %,
  // -2.15 %, 0.28 %, 7.10 %.
  const float moduli[] = {100.0f, 100.05f, 100.5f, 103.0f, 110.0f};
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (float b : moduli) samples->push_back({0, 0, -b});
  const FieldPlotData data({CoilTable{}, Range(0, 0, 1, 0, 0, 1, 0, 4, 1), true, samples});
  const UniformityFigures u = ComputeUniformity(data);
  EXPECT_EQ(u.points, 5);
  EXPECT_NEAR(double(u.Bc), 102.71, 1e-5);
  EXPECT_NEAR(double(u.Bmin), 100, 1e-5);
  EXPECT_NEAR(double(u.Bmax), 110, 1e-5);
  EXPECT_EQ(u.share[0], 0.0);
  EXPECT_EQ(u.share[1], 0.2);
  EXPECT_EQ(u.share[2], 0.8);
}

// The figures of a run against what its result table says: column 8 (B in
// the unit) and eBav in 4 significant digits, column 7 the deviation rounded
// to a whole per cent.
TEST(Uniformity, FiguresAgreeWithTheResultTable) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.coils = TwoSquareCoils(0.1089L);
  ws.calcRange = Range(-0.06L, 0.06L, 0.01L, -0.06L, 0.06L, 0.01L, -0.06L, 0.06L, 0.01L);
  auto samples = std::make_shared<std::vector<FieldSample>>();
  RunControl control;
  control.samples = samples.get();
  CalculateField(ws, control);
  const FieldPlotData data({ws.coils, ws.calcRange, ws.tesla, samples});
  ASSERT_TRUE(data.Valid());
  const UniformityFigures u = ComputeUniformity(data);
  ASSERT_EQ(u.points, 13 * 13 * 13);  // every row fits the table

  const long double unit = 10000;  // gauss, the start
  const long double bcText = ReadReal(ws.eBav, ".");
  EXPECT_NEAR(double(u.Bc * unit / bcText), 1, 5e-4);
  long double minText = 0, maxText = 0;
  std::array<std::int64_t, 3> lowerBound{}, upperBound{};
  for (int row = 1; row <= u.points; ++row) {
    const long double b = ReadReal(ws.sgOutput.Cell(8, row), ".");
    if (row == 1 || b < minText) minText = b;
    if (row == 1 || b > maxText) maxText = b;
    // |deviation| <= 1 holds for a rounded 0 and fails beyond a rounded 1;
    // |deviation| <= 5 holds up to a rounded 4 and fails beyond a rounded 5.
    const long double rounded = std::fabs(ReadReal(ws.sgOutput.Cell(7, row), "."));
    lowerBound[1] += rounded <= 0;
    upperBound[1] += rounded <= 1;
    lowerBound[2] += rounded <= 4;
    upperBound[2] += rounded <= 5;
    // From the 4-digit texts, the deviation is known to about 0.1 %.
    const long double fromText = std::fabs((b - bcText) * 100 / bcText);
    lowerBound[0] += fromText <= 0.1L - 0.1L;
    upperBound[0] += fromText <= 0.1L + 0.1L;
  }
  EXPECT_NEAR(double(u.Bmin * unit / minText), 1, 5e-4);
  EXPECT_NEAR(double(u.Bmax * unit / maxText), 1, 5e-4);
  for (std::size_t i = 0; i < 3; ++i) {
    const double count = u.share[i] * double(u.points);
    EXPECT_GE(count, double(lowerBound[i]) - 0.5) << kUniformityLimits[i];
    EXPECT_LE(count, double(upperBound[i]) + 0.5) << kUniformityLimits[i];
  }
  // A grid that shows something: neither no point nor every point within 1 %.
  EXPECT_GT(u.share[1], 0.0);
  EXPECT_LT(u.share[1], 1.0);
}

// Eight points, B from 1.2 to 1.3 mT around Bc = 1.25 mT.
UniformityFigures EightPoints() {
  UniformityFigures u;
  u.points = 8;
  u.Bc = 1.25e-3L;
  u.Bmin = 1.2e-3L;
  u.Bmax = 1.3e-3L;
  u.share = {0.125, 0.5, 1};
  return u;
}

TEST(Uniformity, LinesInTheUnitAndSeparatorOfTheUser) {
  const UniformityFigures u = EightPoints();
  const std::vector<std::string> gauss = UniformityLines(u, false, ",");
  const std::vector<std::string> expected = {"Число точек: 8",
                                             "Средняя индукция Bc, Гс: 12,5",
                                             "Минимальная индукция B, Гс: 12",
                                             "Максимальная индукция B, Гс: 13",
                                             "Размах (Bmax-Bmin)/Bc, %: 8",
                                             "Доля точек с |(B-Bc)/Bc| не более 0,1 %: 12,5 %",
                                             "Доля точек с |(B-Bc)/Bc| не более 1 %: 50,0 %",
                                             "Доля точек с |(B-Bc)/Bc| не более 5 %: 100,0 %"};
  EXPECT_EQ(gauss, expected);
  EXPECT_EQ(UniformityLines(u, true, ".")[1], "Средняя индукция Bc, Тл: 0.00125");
}

// The field at the centre as the reference: the known moduli above on the
// line z = 0..4 m, and coils at z = 1 and 5 m, whose middle z = 3 is the
// fourth point (B0 = 103). Against B0 the deviations are -2.91 %, -2.86 %,
// -2.43 %, 0 and 6.80 %.
TEST(Uniformity, FiguresAndLinesAgainstTheFieldAtTheCentre) {
  const float moduli[] = {100.0f, 100.05f, 100.5f, 103.0f, 110.0f};
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (float b : moduli) samples->push_back({0, 0, b});
  CoilTable coils;
  test::AddCoil(coils, 1, 1, 1, 1, 1);
  test::AddCoil(coils, 1, 1, 1, 1, 5);
  FieldPlotData data({coils, Range(0, 0, 1, 0, 0, 1, 0, 4, 1), true, samples});
  EXPECT_EQ(data.CentreLevels(), (std::array<std::int32_t, 3>{1, 1, 4}));
  EXPECT_EQ(double(data.CentreField()), 103.0);
  EXPECT_EQ(data.Reference(), DeviationReference::Mean) << "Bc unless chosen";

  data.SetReference(DeviationReference::Centre);
  const UniformityFigures u = ComputeUniformity(data);
  EXPECT_EQ(u.share[0], 0.2);
  EXPECT_EQ(u.share[1], 0.2);
  EXPECT_EQ(u.share[2], 0.8);
  EXPECT_NEAR(double(data.Value(PlotQuantity::Deviation, (*samples)[4])), 700.0 / 103, 1e-6);
  const std::vector<ContourLevel> levels = UniformityContourLevels(data, PlotQuantity::B);
  ASSERT_EQ(levels.size(), 6u);
  EXPECT_NEAR(levels[0].value, 103 * 0.999, 1e-9);
  EXPECT_NEAR(levels[5].value, 103 * 1.05, 1e-9);

  // Without coils the centre is the origin: here the first point.
  const FieldPlotData none({CoilTable{}, Range(0, 0, 1, 0, 0, 1, 0, 4, 1), true, samples});
  EXPECT_EQ(none.CentreLevels()[2], 1);
}

TEST(Uniformity, LinesAgainstTheFieldAtTheCentreNameItAndItsPoint) {
  UniformityFigures u = EightPoints();
  u.reference = DeviationReference::Centre;
  u.B0 = 1.6e-3L;
  u.centre = {0, -1e-19L, 0.05L};
  const std::vector<std::string> expected = {"Число точек: 8",
                                             "Средняя индукция Bc, Гс: 12,5",
                                             "Индукция в центре B0, Гс: 16",
                                             "Точка B0 (x; y; z), м: 0; 0; 0,05",
                                             "Минимальная индукция B, Гс: 12",
                                             "Максимальная индукция B, Гс: 13",
                                             "Размах (Bmax-Bmin)/B0, %: 6,25",
                                             "Доля точек с |(B-B0)/B0| не более 0,1 %: 12,5 %",
                                             "Доля точек с |(B-B0)/B0| не более 1 %: 50,0 %",
                                             "Доля точек с |(B-B0)/B0| не более 5 %: 100,0 %"};
  EXPECT_EQ(UniformityLines(u, false, ","), expected);
}

}  // namespace
}  // namespace zelmar
