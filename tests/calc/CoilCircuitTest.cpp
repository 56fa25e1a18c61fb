// The coil system's circuit and forces: each figure against another road to
// it (the forces against the energy's change when a coil moves, the series
// inductance against the energy, the direct voltage against the program's
// U), the signs of attraction and repulsion, and the refusals.
#include "calc/CoilCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "calc/CalcRange.h"
#include "calc/CircuitReport.h"
#include "model/Inductance.h"
#include "numeric/Errors.h"
#include "support/Checks.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using test::AddCoil;
using test::MessageOf;

// A coil with the wire and resistance the program derives.
void AddWoundCoil(CoilTable& t, long double a, long double b, long double N, long double I, long double dz) {
  AddCoil(t, a, b, N, I, dz);
  t.D[t.n] = 0.001L;
  t.Roe[t.n] = 1.67E-8L;
  DeriveResistance(t, t.n);
  DeriveVoltage(t, t.n);
}

// Five unlike coils, currents of both senses, one pair in one plane.
CoilTable MixedSystem() {
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.4L, 100, 2, -0.3L);
  AddWoundCoil(t, 0.6L, 0.6L, 50, -1.5L, -0.1L);
  AddWoundCoil(t, 0.3L, 0.2L, 200, 0.7L, -0.1L);
  AddWoundCoil(t, 0.5L, 0.5L, 80, 3, 0.2L);
  AddWoundCoil(t, 0.4L, 0.7L, 120, -2.5L, 0.45L);
  return t;
}

TEST(CoilCircuit, PairWithCurrentsInTheSameSenseAttractsAndInOppositeSensesRepels) {
  for (const long double sense : {1.0L, -1.0L}) {
    CoilTable t;
    AddWoundCoil(t, 0.5L, 0.5L, 100, 1, -0.136L);
    AddWoundCoil(t, 0.5L, 0.5L, 100, sense, 0.136L);
    const CircuitFigures f = ComputeCircuit(t, {});
    // The lower coil is pulled up and the upper one down when they attract.
    EXPECT_EQ(f.forceZ[0] > 0, sense > 0);
    EXPECT_EQ(f.forceZ[1] < 0, sense > 0);
    EXPECT_EQ(f.forceZ[0], -f.forceZ[1]);
    ASSERT_EQ(f.gaps.size(), 1u);
    EXPECT_EQ(f.gaps[0].pull, f.forceZ[0]);
    EXPECT_EQ(f.largestPull.has_value(), sense > 0);
    // Series aiding and opposing: L1 + L2 +- 2 M.
    test::ExpectRelative(f.seriesInductance, f.M(1, 1) + f.M(2, 2) + 2 * sense * f.M(1, 2), 1e-17L);
  }
}

TEST(CoilCircuit, ForcesSumToZeroToRounding) {
  const CircuitFigures f = ComputeCircuit(MixedSystem(), {});
  long double scale = 0;
  for (long double force : f.forceZ) scale += std::fabs(force);
  ASSERT_GT(scale, 0);
  EXPECT_LT(std::fabs(f.netForce), 1e-17L * scale);
  // The pull across the top gap is the force on everything below it.
  EXPECT_LT(std::fabs(f.gaps.back().pull + f.forceZ[4]), 1e-17L * scale);
}

// At constant currents the force along Z is the energy's rate of change as
// the coil moves: (W(dz + h) - W(dz - h)) / 2h.
TEST(CoilCircuit, ForceIsTheEnergysSlopeAsTheCoilMoves) {
  const CoilTable t = MixedSystem();
  const CircuitFigures f = ComputeCircuit(t, {});
  const long double h = 1e-6L;
  for (int i = 1; i <= t.n; ++i) {
    CoilTable up = t, down = t;
    up.dz[i] += h;
    down.dz[i] -= h;
    const long double slope = (ComputeCircuit(up, {}).energy - ComputeCircuit(down, {}).energy) / (2 * h);
    EXPECT_NEAR(static_cast<double>(slope), static_cast<double>(f.forceZ[static_cast<std::size_t>(i - 1)]),
                1e-9 * static_cast<double>(std::fabs(f.forceZ[static_cast<std::size_t>(i - 1)])) + 1e-12)
        << "coil " << i;
  }
}

TEST(CoilCircuit, EqualCurrentsStoreHalfTheSeriesInductanceTimesTheCurrentSquared) {
  CoilTable t = MixedSystem();
  for (int i = 1; i <= t.n; ++i) {
    t.I[i] = std::copysign(1.75L, t.I[i]);
    DeriveVoltage(t, i);
  }
  const CircuitFigures f = ComputeCircuit(t, {.winding = std::nullopt, .frequency = 50});
  EXPECT_TRUE(f.equalCurrents);
  EXPECT_EQ(f.seriesCurrent, 1.75L);
  test::ExpectRelative(f.energy, f.seriesInductance * 1.75L * 1.75L / 2, 1e-17L);
  // The series voltage of direct current is the coils' |U| summed.
  const CircuitFigures dc = ComputeCircuit(t, {});
  long double sumU = 0;
  for (int i = 1; i <= t.n; ++i) sumU += std::fabs(t.U[i]);
  test::ExpectRelative(dc.voltage, sumU, 1e-17L);
  test::ExpectRelative(dc.timeConstant, dc.seriesInductance / dc.seriesResistance, 1e-18L);
  // At 50 Hz the reactance adds in quadrature.
  EXPECT_GT(f.voltage, dc.voltage);
  test::ExpectRelative(f.voltage * f.voltage, (dc.voltage * dc.voltage) +
                       std::pow(2 * 3.1415926L * 50 * f.seriesInductance * 1.75L, 2), 1e-17L);
}

TEST(CoilCircuit, MatrixIsSymmetricWithTheWindingsOnItsDiagonal) {
  const CoilTable t = MixedSystem();
  const CircuitFigures f = ComputeCircuit(t, {});
  for (int i = 1; i <= t.n; ++i) {
    const long double side = std::sqrt(t.N[i]) * t.D[i];
    EXPECT_EQ(f.M(i, i), WindingInductance(t.a[i], t.b[i], t.N[i], t.D[i], side, side));
    for (int j = 1; j <= t.n; ++j) EXPECT_EQ(f.M(i, j), f.M(j, i));
  }
  // 20 mm x 10 mm holds the 200 turns of 1 mm wire of coil 3.
  const CircuitFigures wide = ComputeCircuit(t, {.winding = WindingSection{0.02L, 0.01L}, .frequency = 0});
  EXPECT_EQ(wide.M(2, 2), WindingInductance(t.a[2], t.b[2], t.N[2], t.D[2], 0.02L, 0.01L));
  EXPECT_EQ(wide.M(1, 2), f.M(1, 2));
}

TEST(CoilCircuit, RefusesSidesOnOneLineAndAnEmptyWinding) {
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.4L, 10, 1, 0);
  AddWoundCoil(t, 0.3L, 0.4L, 10, 1, 0);
  EXPECT_EQ(MessageOf<InputError>([&] { ComputeCircuit(t, {}); }),
            "Стороны катушек 1 и 2 лежат на одной прямой: взаимная индуктивность бесконечна");
  t.b[2] = 0.41L;
  EXPECT_EQ(MessageOf<InputError>([&] { ComputeCircuit(t, {}); }), "");
  EXPECT_EQ(MessageOf<InputError>([&] { ComputeCircuit(t, {.winding = WindingSection{0.01L, 0}, .frequency = 0}); }),
            "Размеры сечения обмотки должны быть больше 0");
}

TEST(CoilCircuit, ChecksTheCoilValuesAsCalculateDoes) {
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.4L, 10, 1, 0);
  EXPECT_EQ(CheckCircuitInput(t), 0);
  t.D[1] = 0;
  EXPECT_STREQ(StatusTextOf(CheckCircuitInput(t)), "Введите D > 0");
}

// A winding that cannot be built, or figures no coil system can have, are
// refused with the coil's number rather than printed.
struct ImpossibleWinding {
  const char* name;
  std::optional<WindingSection> winding;  // m
  long double turns;                     // of the lower coil
  const char* message;
};

class CoilCircuitImpossibleWinding : public ::testing::TestWithParam<ImpossibleWinding> {};

TEST_P(CoilCircuitImpossibleWinding, IsRefusedNamingTheCoil) {
  const ImpossibleWinding& c = GetParam();
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.5L, 100, 1, 0.136L);
  AddWoundCoil(t, 0.5L, 0.4L, c.turns, 1, -0.136L);
  EXPECT_EQ(MessageOf<InputError>([&] { ComputeCircuit(t, {.winding = c.winding, .frequency = 0}); }),
            c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoilCircuitImpossibleWinding,
    ::testing::Values(
        // 10 m x 10 m on 0.5 m coils: once a self-inductance of -0.0116 H.
        ImpossibleWinding{"WiderThanTheCoil", WindingSection{10, 10}, 100,
                          "Обмотка катушки 1 не помещается в катушке: ширина сечения обмотки должна быть меньше "
                          "меньшей стороны катушки"},
        // As wide as the shorter side of coil 2 (0.4 m): no opening left.
        ImpossibleWinding{"AsWideAsTheShorterSide", WindingSection{0.4L, 0.01L}, 100,
                          "Обмотка катушки 2 не помещается в катушке: ширина сечения обмотки должна быть меньше "
                          "меньшей стороны катушки"},
        // 10 um x 10 um cannot hold 100 wires of 1 mm (sizes given in metres by mistake).
        ImpossibleWinding{"SmallerThanItsWires", WindingSection{0.01e-3L, 0.01e-3L}, 100,
                          "Сечение обмотки катушки 1 меньше сечения ее витков N·π·D²/4"},
        // A narrow, 100 m tall section: the thin-wire formula gives L < 0.
        ImpossibleWinding{"TooTallForTheThinWireFormula", WindingSection{0.01L, 100}, 100,
                          "Индуктивность катушки 1 получается не больше 0: сечение обмотки слишком велико для "
                          "формулы тонкого провода"},
        // The default square bundle of 10^6 turns of 1 mm wire is 1 m wide.
        ImpossibleWinding{"DefaultBundleWiderThanTheCoil", std::nullopt, 1e6L,
                          "Обмотка катушки 2 не помещается в катушке: ширина сечения обмотки должна быть меньше "
                          "меньшей стороны катушки"}),
    [](const ::testing::TestParamInfo<ImpossibleWinding>& info) { return std::string(info.param.name); });

TEST(CoilCircuit, RefusesAMatrixThatIsNotPositiveDefinite) {
  // Two coils 1 mm apart whose 0.3 m tall windings overlap: M(1,2) of the
  // thin filaments exceeds sqrt(L1 L2) of the thick windings, which would
  // store a negative energy with opposite currents.
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.5L, 100, 1, 0);
  AddWoundCoil(t, 0.5L, 0.4999L, 100, -1, 0.001L);
  EXPECT_EQ(MessageOf<InputError>([&] { ComputeCircuit(t, {.winding = WindingSection{0.2L, 0.3L}, .frequency = 0}); }),
            "Матрица индуктивностей не положительно определена (катушка 2): обмотки перекрываются или слишком "
            "толсты для формулы тонкого провода");
}

TEST(CoilCircuit, WindingInMillimetresIsTheSectionInMetres) {
  const WindingSection s = WindingSectionOfMillimetres(20, 5);
  EXPECT_EQ(s.width, 0.02L);
  EXPECT_EQ(s.height, 0.005L);
}

// Four coils of a gradient pair: the push across the middle gap is larger
// than any pull, and the largest load names it with its sign.
TEST(CoilCircuit, LargestLoadIsTheLargestPullOrPushByMagnitude) {
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.5L, 10, 1, -0.3L);
  AddWoundCoil(t, 0.5L, 0.5L, 100, 1, -0.05L);
  AddWoundCoil(t, 0.5L, 0.5L, 100, -1, 0.05L);
  AddWoundCoil(t, 0.5L, 0.5L, 10, -1, 0.3L);
  const CircuitFigures f = ComputeCircuit(t, {});
  ASSERT_EQ(f.gaps.size(), 3u);
  const GapForce* largest = &f.gaps[0];
  for (const GapForce& g : f.gaps) {
    if (std::fabs(g.pull) > std::fabs(largest->pull)) largest = &g;
  }
  ASSERT_TRUE(f.largestLoad.has_value());
  EXPECT_EQ(f.largestLoad->lower, 2);
  EXPECT_EQ(f.largestLoad->upper, 3);
  EXPECT_EQ(f.largestLoad->pull, largest->pull);
  EXPECT_LT(f.largestLoad->pull, 0);
  // The attraction the outer coils feel is smaller.
  ASSERT_TRUE(f.largestPull.has_value());
  EXPECT_LT(f.largestPull->pull, -f.largestLoad->pull);
  const std::string text = CircuitReport(f, ".");
  EXPECT_NE(text.find("Наибольшая нагрузка через зазор: отталкивание между катушками 2 и 3, Н = -"),
            std::string::npos)
      << text;
}

TEST(CircuitReport, NamesTheLargestLoadAndRemarksOnlyOnUnequalCurrents) {
  CoilTable t;
  AddWoundCoil(t, 0.5L, 0.5L, 100, 1, -0.136L);
  AddWoundCoil(t, 0.5L, 0.5L, 100, 1, 0.136L);
  const CircuitFigures f = ComputeCircuit(t, {});
  const std::string text = CircuitReport(f, ",");
  EXPECT_NE(text.find("Наибольшая нагрузка через зазор: притяжение между катушками 1 и 2, Н = "), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Ток I, А = 1 ("), std::string::npos) << "equal currents need no remark";
}

}  // namespace
}  // namespace zelmar
