#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "session/Calculate.h"
#include "calc/FieldMapEngine.h"
#include "calc/NumberText.h"
#include "model/SystemField.h"
#include "support/Checks.h"
#include "support/Coils.h"
#include "support/LiteralFieldMap.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {

using test::ExpectSameResults;
using test::SameBits;

constexpr int kHeadRow = kOutputRows + 1;  // the remembered row after the last

// How a run ended: empty, or the kind of error and its message.
std::string OutcomeOf(auto&& run) {
  try {
    run();
  } catch (const Error& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
  return "";
}

CoilTable Coils(std::initializer_list<std::array<long double, 5>> rows) {  // dz, a, b, N, I
  CoilTable t;
  for (const auto& r : rows) {
    test::AddCoil(t, r[1], r[2], r[3], r[4], r[0]);
    t.U[t.n] = r[4] * 2;  // any voltage: the power sums I*U
  }
  return t;
}

Workspace MakeWorkspace(const CoilTable& coils, const CalcRange& range, bool tesla = false) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.coils = coils;
  ws.calcRange = range;
  ws.tesla = tesla;
  SetUnitHeaders(ws);
  return ws;
}

// x from xmin by step over nx levels (the maximum half a step past the last
// level), and so on.
CalcRange Grid(long double xmin, long double xstep, int nx, long double ymin, long double ystep, int ny,
               long double zmin, long double zstep, int nz) {
  auto max = [](long double min, long double step, int n) { return min + (n - 1) * step + step / 2; };
  return CalcRange{xmin, ymin, zmin, max(xmin, xstep, nx), max(ymin, ystep, ny), max(zmin, zstep, nz),
                   xstep, ystep, zstep};
}

// --- The engine against the literal evaluation ----------------------------

TEST(EngineKernel, ComponentsAreTheLiteralKernelsBitForBit) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> side(0.01, 2.0), pos(-1.5, 1.5), unit(0, 1);
  for (int trial = 0; trial < 3000; ++trial) {
    CoilTable t = Coils({{0, side(rng), side(rng), std::ldexp(unit(rng), int(unit(rng) * 40) - 20), pos(rng)}});
    // Now and then a side's line through the point's plane, or tiny heights.
    const long double x = trial % 7 == 0 ? t.a[1] / 2 : pos(rng);
    const long double y = pos(rng);
    const long double h = trial % 5 == 0 ? std::ldexp(pos(rng), -8000) : pos(rng) / 3;
    const CoilComponents f = CoilField3(CoilConstantsOf<long double>(t, 1), x, y, h);
    const long double literal[3] = {literal::CoilBx<long double>(t, 1, x, y, h),
                                    literal::CoilBy<long double>(t, 1, x, y, h),
                                    literal::CoilBz<long double>(t, 1, x, y, h)};
    // Faulting points give NaN or infinity in plain arithmetic: the same ones.
    ASSERT_TRUE(SameBits(f.Bx, literal[0]) || (std::isnan(f.Bx) && std::isnan(literal[0]))) << trial;
    ASSERT_TRUE(SameBits(f.By, literal[1]) || (std::isnan(f.By) && std::isnan(literal[1]))) << trial;
    ASSERT_TRUE(SameBits(f.Bz, literal[2]) || (std::isnan(f.Bz) && std::isnan(literal[2]))) << trial;
  }
}

struct Scenario {
  CoilTable coils;
  CalcRange range;
  bool tesla;
};

// Random coil systems and grids; every kind of fault the run can meet turns
// up among them.
Scenario RandomScenario(std::mt19937_64& rng, int trial) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> small(1, 5);
  auto pick = [&](std::initializer_list<long double> values) {
    return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(rng));
  };
  Scenario s;
  s.tesla = unit(rng) < 0.5;
  const int kind = trial % 8;
  const long double step = pick({0.125L, 0.25L, 0.1L, 0.05L});
  const long double zstep = pick({0.125L, 0.25L, 0.1L});
  s.range = Grid(-0.5L, step, small(rng), -0.25L, step, small(rng), -0.25L, zstep, small(rng));
  const int n = small(rng);
  CoilTable& t = s.coils;
  for (int i = 1; i <= n; ++i) {
    t.n = i;
    t.a[i] = 0.1L + 0.9L * unit(rng);
    t.b[i] = 0.1L + 0.9L * unit(rng);
    t.N[i] = std::uniform_int_distribution<int>(1, 200)(rng);
    t.I[i] = -5 + 10 * unit(rng);
    t.dz[i] = -0.5L + unit(rng);
    t.U[i] = 3 * unit(rng);
  }
  switch (kind) {
    case 1:  // a coil in a grid plane with a side on grid lines: 0/0 in its kernels
      t.dz[n] = s.range.Zmin + zstep * std::uniform_int_distribution<int>(0, 1)(rng);
      if (unit(rng) < 0.3) {  // or just above it: h^2 + 0 underflows to 0, h/0
        t.dz[n] = 0;
        s.range.Zmin = 1E-2500L;
      }
      t.a[n] = 2 * (s.range.Xmin + step * std::uniform_int_distribution<int>(0, 3)(rng));
      if (unit(rng) < 0.5) t.b[n] = 2 * (s.range.Ymin + step * std::uniform_int_distribution<int>(0, 2)(rng));
      break;
    case 2:  // no current: Bc is 0 and the first deviation is 0/0
      for (int i = 1; i <= n; ++i) t.I[i] = 0;
      break;
    case 3:  // huge turns or currents: overflow in the constants, kernels, sums or squares
      t.N[n] = pick({1E2460L, 1E2470L, 1E4000L, 1E4931L});
      t.I[n] = pick({1, 1E10L, -1E900L});
      break;
    case 4: {  // Bz exactly 0 from a symmetric pair, then a tiny coil: t/Bz overflows
      t = Coils({{-0.1L, 0.2L, 0.2L, 10, 1}, {0.1L, 0.2L, 0.2L, 10, -1}, {0.3L, 0.5L, 0.5L, 1, pick({1E-4931L, 1E-4900L, 0})}});
      s.range = Grid(-0.2L, 0.125L, small(rng), -0.25L, 0.125L, small(rng), -0.125L, 0.125L, small(rng));
      break;
    }
    case 5:  // moduli in the subnormal range: Bc of 0, or deviations far from it
      for (int i = 1; i <= n; ++i) t.I[i] = pick({1E-4935L, 1E-4940L, 1E-4943L, 0});
      break;
    case 6:  // an axis without levels, or one level only
      if (unit(rng) < 0.5) {
        s.range.StepY = -s.range.StepY;
      } else {
        s.range.Zmax = s.range.Zmin;
      }
      break;
    case 7:  // past the shown rows (every tenth such trial)
      if (trial % 80 == 7) s.range = Grid(-0.5L, 0.01L, 101, 0.05L, 0.01L, 101, 0.3L, 0.1L, 1);
      break;
    default:
      break;
  }
  return s;
}

class EngineMatchesLiteral : public ::testing::TestWithParam<unsigned> {};

TEST_P(EngineMatchesLiteral, SameCellsTextsAndErrors) {
  std::mt19937_64 rng(20240611 + GetParam());
  std::map<std::string, int> outcomes;
  for (int trial = 0; trial < 400; ++trial) {
    const Scenario s = RandomScenario(rng, trial);
    Workspace literal = MakeWorkspace(s.coils, s.range, s.tesla);
    Workspace engine = literal;
    // Stale texts must survive where the run does not write.
    for (Workspace* ws : {&literal, &engine}) {
      for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 9; ++col) ws->sgOutput.SetCell(col, row, "old");
      }
    }
    const std::string expected = OutcomeOf([&] { reference::LiteralCalculateField(literal); });
    RunControl control;
    control.threads = GetParam();
    engine::Options options;
    options.chunkPoints = std::uniform_int_distribution<int>(1, 40)(rng);
    if (trial % 3 == 0) options.tinyModulus = 1E10L;  // re-evaluate past row 10001
    const std::string actual = OutcomeOf([&] { CalculateField(engine, control, options); });
    ++outcomes[expected.empty() ? "passed" : expected];
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(expected, actual);
    ExpectSameResults(literal, engine);
    if (HasFailure()) return;
  }
  // The trials reached every ending that matters.
  EXPECT_TRUE(outcomes.count("passed"));
  for (const char* message : {"Invalid floating point operation", "Floating point overflow",
                              "Floating point division by zero"}) {
    EXPECT_TRUE(outcomes.count(std::string(typeid(FloatingPointError).name()) + ": " + message)) << message;
  }
}

std::string ThreadsName(const ::testing::TestParamInfo<unsigned>& info) {
  const char* const names[] = {"NoThread", "OneThread", "TwoThreads", "ThreeThreads"};
  return info.param < 4 ? std::string(names[info.param]) : "Threads" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Threads, EngineMatchesLiteral, ::testing::Values(1u, 3u), ThreadsName);

// --- Edge cases of the run -------------------------------------------------

const CoilTable kOneCoil = Coils({{0, 0.2L, 0.1L, 100, 1}});

TEST(CalculateField, OnePointIsItsOwnMean) {
  Workspace ws = MakeWorkspace(kOneCoil, CalcRange{0.05L, 0.02L, 0.03L, 0.05L, 0.02L, 0.03L, 0.1L, 0.1L, 0.1L}, true);
  CalculateField(ws);
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.05");
  EXPECT_EQ(ws.sgOutput.Cell(7, 1), "0");
  EXPECT_EQ(ws.sgOutput.Cell(8, 1), WriteGeneral4(ModB(kOneCoil, 0.05L, 0.02L, 0.03L), "."));
  EXPECT_EQ(ws.eBav, ws.sgOutput.Cell(8, 1));
  EXPECT_EQ(ws.sgOutput.Cell(9, 1), "19.08");
  EXPECT_TRUE(ws.sgOutput.Cell(1, 2).empty());
}

TEST(CalculateField, RowsListZFastestAndXSlowest) {
  Workspace ws = MakeWorkspace(kOneCoil, Grid(1, 1, 2, 10, 1, 3, 100, 1, 4));
  CalculateField(ws);
  auto point = [&](int row) {
    return ws.sgOutput.Cell(1, row) + " " + ws.sgOutput.Cell(2, row) + " " + ws.sgOutput.Cell(3, row);
  };
  EXPECT_EQ(point(1), "1 10 100");
  EXPECT_EQ(point(5), "1 11 100");
  EXPECT_EQ(point(13), "2 10 100");
  EXPECT_EQ(point(24), "2 12 103");
  EXPECT_TRUE(ws.sgOutput.Cell(1, 25).empty());
}

TEST(CalculateField, RowsPastTheTableAreNotShownButRow10001IsRemembered) {
  Workspace literal = MakeWorkspace(kOneCoil, Grid(-0.5L, 0.01L, 101, 0.3L, 0.01L, 101, 0.1L, 0.1L, 1));
  Workspace ws = literal;
  reference::LiteralCalculateField(literal);
  CalculateField(ws);
  ExpectSameResults(literal, ws);
  EXPECT_EQ(ws.sgOutput.Cell(1, kOutputRows), WriteGeneral4(LevelAt(100, -0.5L, 0.01L), "."));
  EXPECT_EQ(ws.sgOutput.Cell(2, kOutputRows), WriteGeneral4(LevelAt(1, 0.3L, 0.01L), "."));
  for (int col = 1; col <= 9; ++col) EXPECT_FALSE(ws.sgOutput.IsEmpty(col, kHeadRow));

  // Exactly 10000 points leave row 10001 empty.
  Workspace full = MakeWorkspace(kOneCoil, Grid(-0.5L, 0.01L, 100, 0.3L, 0.01L, 100, 0.1L, 0.1L, 1));
  CalculateField(full);
  EXPECT_FALSE(full.sgOutput.Cell(9, kOutputRows).empty());
  EXPECT_TRUE(full.sgOutput.IsEmpty(1, kHeadRow));
}

TEST(CalculateField, FaultPastTheShownRowsStillEndsTheRun) {
  // The side x = +a/2 lies on x level 101, in the grid plane z = 0.25: the
  // first pass faults at point 10001 (kx 101, ky 1) and writes nothing.
  const long double halfA = LevelAt(101, -0.5L, 0.01L);
  const CoilTable coils = Coils({{0.25L, 2 * halfA, 0.3L, 10, 1}});
  for (unsigned threads : {1u, 2u}) {
    Workspace literal = MakeWorkspace(coils, Grid(-0.5L, 0.01L, 101, 0, 0.01L, 100, 0.25L, 0.1L, 1));
    Workspace ws = literal;
    const std::string expected = OutcomeOf([&] { reference::LiteralCalculateField(literal); });
    EXPECT_NE(expected.find("Invalid floating point operation"), std::string::npos);
    RunControl control;
    control.threads = threads;
    EXPECT_EQ(OutcomeOf([&] { CalculateField(ws, control); }), expected);
    ExpectSameResults(literal, ws);
    EXPECT_TRUE(ws.eBav.empty());
  }
}

TEST(CalculateField, GridWithoutPointsWritesMeanAndPowerOnly) {
  CalcRange range = Grid(0, 0.1L, 3, 0, 0.1L, 3, 0, 0.1L, 3);
  range.StepY = -0.1L;
  Workspace ws = MakeWorkspace(kOneCoil, range);
  CalculateField(ws);
  EXPECT_EQ(ws.eBav, "0");
  EXPECT_EQ(ws.eP, "2");
  EXPECT_TRUE(ws.sgOutput.Cell(1, 1).empty());
}

TEST(CalculateField, NoCurrentEndsAtTheFirstDeviation) {
  Workspace ws = MakeWorkspace(Coils({{0, 0.2L, 0.1L, 100, 0}, {0.1L, 0.3L, 0.3L, 5, 0}}),
                               Grid(0, 0.1L, 2, 0, 0.1L, 2, 0.05L, 0.1L, 2));
  const std::string outcome = OutcomeOf([&] { CalculateField(ws); });
  EXPECT_NE(outcome.find(": Invalid floating point operation"), std::string::npos) << outcome;
  EXPECT_EQ(ws.eBav, "0");
  EXPECT_EQ(ws.eP, "0");
  for (int col = 1; col <= 6; ++col) EXPECT_FALSE(ws.sgOutput.Cell(col, 1).empty()) << col;
  for (int col = 7; col <= 9; ++col) EXPECT_TRUE(ws.sgOutput.Cell(col, 1).empty()) << col;
  EXPECT_TRUE(ws.sgOutput.Cell(1, 2).empty());
}

TEST(CalculateField, GridTooLargeIsRefusedBeforeWriting) {
  Workspace ws = MakeWorkspace(kOneCoil, CalcRange{0, 0, 0, 2000, 2000, 2000, 1, 1, 1});
  ws.eBav = "kept";
  try {
    CalculateField(ws);
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), StatusTextOf(kCheckGridTooLarge));
  }
  EXPECT_EQ(ws.eBav, "kept");
}

TEST(CalculateField, ZeroStepOfAnUncheckedRunFaultsBeforeWriting) {
  Workspace ws = MakeWorkspace(kOneCoil, CalcRange{0, 0, 0, 1, 1, 0, 0.1L, 0.1L, 0});
  EXPECT_NE(OutcomeOf([&] { CalculateField(ws); }).find("Invalid floating point operation"), std::string::npos);
  ws.calcRange.Zmax = 1;
  EXPECT_NE(OutcomeOf([&] { CalculateField(ws); }).find("Floating point division by zero"), std::string::npos);
  EXPECT_TRUE(ws.eBav.empty());
}

TEST(CalculateField, SamplesFollowTheGridOrder) {
  Workspace ws = MakeWorkspace(kOneCoil, Grid(-0.3L, 0.1L, 4, -0.2L, 0.1L, 3, 0.05L, 0.1L, 2));
  std::vector<FieldSample> samples;
  RunControl control;
  control.samples = &samples;
  control.threads = 2;
  CalculateField(ws, control);
  ASSERT_EQ(samples.size(), 24u);
  const long double x = LevelAt(3, -0.3L, 0.1L), y = LevelAt(2, -0.2L, 0.1L), z = LevelAt(2, 0.05L, 0.1L);
  const FieldSample& s = samples[(3 - 1) * 6 + (2 - 1) * 2 + (2 - 1)];
  EXPECT_EQ(s.Bx, static_cast<float>(SumBx(kOneCoil, x, y, z)));
  EXPECT_EQ(s.By, static_cast<float>(SumBy(kOneCoil, x, y, z)));
  EXPECT_EQ(s.Bz, static_cast<float>(SumBz(kOneCoil, x, y, z)));
}

TEST(CalculateField, ProgressRisesToOneOnTheCallingThread) {
  Workspace ws = MakeWorkspace(kOneCoil, Grid(-0.3L, 0.01L, 60, -0.2L, 0.01L, 50, 0.05L, 0.1L, 2));
  std::vector<double> seen;
  const auto caller = std::this_thread::get_id();
  bool otherThread = false;
  RunControl control;
  control.threads = 2;
  control.progress = [&](double f) {
    seen.push_back(f);
    otherThread = otherThread || std::this_thread::get_id() != caller;
  };
  CalculateField(ws, control);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_FALSE(otherThread);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  EXPECT_EQ(seen.back(), 1.0);
}

TEST(CalculateField, RunStartedFromAProgressCallbackKeepsItsOwnResults) {
  const CalcRange range = Grid(-0.3L, 0.01L, 60, -0.2L, 0.01L, 50, 0.05L, 0.1L, 2);
  Workspace outer = MakeWorkspace(kOneCoil, range);
  Workspace inner = MakeWorkspace(Coils({{0.1L, 0.3L, 0.3L, 5, 2}}), Grid(0, 0.1L, 3, 0, 0.1L, 3, 0.2L, 0.1L, 3));
  Workspace expectedOuter = outer, expectedInner = inner;
  reference::LiteralCalculateField(expectedOuter);
  reference::LiteralCalculateField(expectedInner);
  RunControl control;
  control.threads = 1;
  control.progress = [&, started = false](double) mutable {
    if (!std::exchange(started, true)) CalculateField(inner);
  };
  CalculateField(outer, control);
  ExpectSameResults(expectedOuter, outer);
  ExpectSameResults(expectedInner, inner);
}

TEST(CalculateField, CancelInTheFirstPassWritesNothing) {
  for (unsigned threads : {1u, 2u}) {
    Workspace ws = MakeWorkspace(kOneCoil, Grid(-0.3L, 0.01L, 60, -0.2L, 0.01L, 50, 0.05L, 0.1L, 2));
    std::atomic<bool> cancel{false};
    std::vector<FieldSample> samples;
    RunControl control;
    control.threads = threads;
    control.cancel = &cancel;
    control.samples = &samples;
    control.progress = [&](double f) {
      if (f > 0.2) cancel = true;
    };
    EXPECT_THROW(CalculateField(ws, control), RunCancelled);
    EXPECT_TRUE(ws.eBav.empty());
    EXPECT_TRUE(ws.sgOutput.Cell(1, 1).empty());
    EXPECT_GT(samples.size(), 0u);
    EXPECT_LT(samples.size(), 6000u);
  }
  EXPECT_STREQ(RunCancelled().what(), "Расчет прерван");
}

}  // namespace
}  // namespace zelmar
