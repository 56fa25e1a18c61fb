// The inductance formulas against references computed without them:
// Neumann's integral and its derivative with mpmath (inductance_reference.py,
// data in inductance_reference.txt beside it), the geometric mean distances
// by quadrature, published constants, and the sum over the turns of a
// winding.
#include "model/Inductance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelmar {
namespace {

struct Line {
  std::string kind, name;
  std::vector<long double> values;
};

std::vector<Line> Reference(const std::string& kind) {
  std::ifstream in(std::string(ZELMAR_TEST_DATA_DIR) + "/model/inductance_reference.txt");
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    Line line;
    words >> line.kind;
    if (line.kind != kind) continue;
    if (kind == "mutual") words >> line.name;
    for (std::string word; words >> word;) line.values.push_back(std::strtold(word.c_str(), nullptr));
    lines.push_back(line);
  }
  return lines;
}

long double Relative(long double actual, long double expected) {
  return expected == 0 ? std::fabs(actual) : std::fabs(actual / expected - 1);
}

// Every geometry of the table to 1e-17 of the value (measured: 2e-19 for M,
// 2e-18 for its slope; far turns, d up to 10^5 sides, lose none of their
// digits to cancellation).
TEST(TurnInductance, MutualInductanceAndItsSlopeMatchNeumannsIntegral) {
  const std::vector<Line> table = Reference("mutual");
  ASSERT_GE(table.size(), 14u);
  for (const Line& g : table) {
    const auto& v = g.values;  // a1 b1 a2 b2 d M dM/dd
    const long double M = TurnMutualInductance(v[0], v[1], v[2], v[3], v[4]);
    const long double slope = TurnMutualInductanceSlope(v[0], v[1], v[2], v[3], v[4]);
    EXPECT_LT(Relative(M, v[5]), 1e-17L) << g.name << ": M = " << static_cast<double>(M);
    if (v[6] == 0) {
      EXPECT_EQ(slope, 0) << g.name;
    } else {
      EXPECT_LT(Relative(slope, v[6]), 1e-17L) << g.name << ": dM/dd = " << static_cast<double>(slope);
    }
  }
}

TEST(TurnInductance, IsTheSameForEitherTurnAndEitherSideAndItsSlopeIsOdd) {
  const long double a1 = 0.7L, b1 = 0.3L, a2 = 0.2L, b2 = 0.9L, d = 0.15L;
  const long double M = TurnMutualInductance(a1, b1, a2, b2, d);
  EXPECT_EQ(TurnMutualInductance(a2, b2, a1, b1, d), M);
  EXPECT_EQ(TurnMutualInductance(a1, b1, a2, b2, -d), M);
  const long double slope = TurnMutualInductanceSlope(a1, b1, a2, b2, d);
  EXPECT_LT(slope, 0);  // same sense of circulation: M falls as the turns part
  EXPECT_EQ(TurnMutualInductanceSlope(a1, b1, a2, b2, -d), -slope);
}

// Far turns tend to two magnetic dipoles: M -> mu0 A1 A2 / (2 pi d^3). The
// next term is of relative order (a/d)^2, so at d = 10^5 a the two agree to
// 10^-9 and beyond: a form that cancels (a/d)^4 of its digits would not.
TEST(TurnInductance, FarTurnsAreTwoDipoles) {
  for (const long double d : {1e5L, 1e7L, 1e9L}) {
    const long double dipole = 2 * MuOverFourPi() * (0.6L * 0.8L) * (0.5L * 0.4L) / (d * d * d);
    EXPECT_LT(Relative(TurnMutualInductance(0.6L, 0.8L, 0.5L, 0.4L, d), dipole), 1e-9L) << static_cast<double>(d);
    EXPECT_LT(Relative(TurnMutualInductanceSlope(0.6L, 0.8L, 0.5L, 0.4L, d), -3 * dipole / d), 1e-9L);
  }
}

TEST(WindingGmd, RectanglesMatchTheirQuadratureAndTheSquaresPublishedRatio) {
  for (const Line& g : Reference("gmd")) {
    EXPECT_NEAR(static_cast<double>(LogRectangleGmd(g.values[0], g.values[1])), static_cast<double>(g.values[2]),
                1e-15)
        << static_cast<double>(g.values[0]) << " x " << static_cast<double>(g.values[1]);
  }
  // Maxwell: the square's geometric mean distance is 0.44705 of its side.
  EXPECT_NEAR(static_cast<double>(std::exp(LogRectangleGmd(2, 2)) / 2), 0.44705, 5e-6);
}

// The thin-wire formula is the limit of the turn's Neumann integral with
// every distance r replaced by sqrt(r^2 + g^2), g = r_wire e^(-1/4); they
// differ by terms of order g/a (here 10^-6).
TEST(TurnSelfInductance, IsTheThinWireLimitOfTheRegularisedNeumannIntegral) {
  const std::vector<Line> loops = Reference("loop");
  ASSERT_EQ(loops.size(), 3u);
  for (const Line& g : loops) {
    const long double L = RoundWireTurnInductance(g.values[0], g.values[1], 2 * g.values[2]);
    EXPECT_LT(Relative(L, g.values[3]), 1e-6L) << static_cast<double>(g.values[0]) << " x "
                                               << static_cast<double>(g.values[1]);
  }
}

// Grover's square of side a of round wire of radius r, without the internal
// inductance (as usually tabulated): L = 2 mu0 a / pi [ln(a/r) - 0.774].
TEST(TurnSelfInductance, SquareMatchesThePublishedFormula) {
  for (const long double ratio : {10.0L, 100.0L, 1000.0L, 1e5L}) {
    const long double a = 0.25L, r = a / ratio;
    const long double internal = 2 * MuOverFourPi() * (4 * a) / 4;  // mu0/(8 pi) per length
    const long double L = RoundWireTurnInductance(a, a, 2 * r) - internal;
    const long double unit = 8 * MuOverFourPi() * a;  // 2 mu0 a / pi
    EXPECT_NEAR(static_cast<double>(L / unit - std::log(ratio)), -0.774, 5e-4) << static_cast<double>(ratio);
  }
}

// A winding of one turn in a cell of the wire's own diameter is the round
// wire.
TEST(WindingInductance, OneTurnInItsOwnCellIsTheRoundWire) {
  const long double D = 0.0013L;
  EXPECT_LT(Relative(WindingInductance(0.4L, 0.7L, 1, D, D, D), RoundWireTurnInductance(0.4L, 0.7L, D)), 1e-17L);
}

// The winding as one turn with the cross-section's geometric mean distance
// against the sum over its actual round turns: k x k turns of wire D = 1 mm
// in a square bundle, each turn its own size and height, L = the turns'
// self-inductances + their mutual inductances. They differ by what the
// formula leaves out: terms of the order of the bundle's size over the
// side (0.3 % for 10 mm on 0.3 m), and Rosa's correction B (3e-4 for 2 x 2
// turns, less for more). Without the correction A for the round wire they
// would differ by 0.4 to 0.7 % (2 x 2 and 3 x 3 turns).
struct WindingCase {
  long double a, b;
  int k;
  long double tolerance;
};

TEST(WindingInductance, AgreesWithTheSumOverItsTurns) {
  const long double D = 0.001L;
  const WindingCase cases[] = {{0.5L, 0.3L, 2, 1e-3L},  {0.5L, 0.3L, 3, 1e-3L},  {0.5L, 0.3L, 10, 3e-3L},
                               {50.0L, 30.0L, 2, 3e-4L}, {50.0L, 30.0L, 3, 2e-4L}, {50.0L, 30.0L, 10, 5e-5L}};
  for (const WindingCase& c : cases) {
    std::vector<long double> grow, height;  // each turn's sides are a + grow, b + grow
    for (int r = 0; r < c.k; ++r) {
      for (int h = 0; h < c.k; ++h) {
        grow.push_back(2 * (r - (c.k - 1) / 2.0L) * D);
        height.push_back((h - (c.k - 1) / 2.0L) * D);
      }
    }
    long double sum = 0;
    for (std::size_t i = 0; i < grow.size(); ++i) {
      sum += RoundWireTurnInductance(c.a + grow[i], c.b + grow[i], D);
      for (std::size_t j = 0; j < grow.size(); ++j) {
        if (i != j) {
          sum += TurnMutualInductance(c.a + grow[i], c.b + grow[i], c.a + grow[j], c.b + grow[j],
                                      height[i] - height[j]);
        }
      }
    }
    const long double L = WindingInductance(c.a, c.b, c.k * c.k, D, c.k * D, c.k * D);
    EXPECT_LT(Relative(L, sum), c.tolerance) << static_cast<double>(c.a) << " x " << static_cast<double>(c.b)
                                             << ", " << c.k << " x " << c.k << " turns: "
                                             << static_cast<double>(L) << " vs " << static_cast<double>(sum);
  }
}

}  // namespace
}  // namespace zelmar
