// The region search's pieces: the parameters give back the coils they were
// made from, and the derivatives the polish steers by are those of the
// squared deviations themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/Search.h"

namespace zelmar::design::search {
namespace {

Space SpaceOf(int n, bool symmetric, bool antisymmetric) {
  Space s;
  s.n = n;
  s.symmetric = symmetric;
  s.antisymmetric = antisymmetric;
  s.freeCurrents = true;
  s.a.assign(n, 1);
  s.b.assign(n, 0.8L);
  s.fixedRatio.assign(n, 1);
  s.gap = 0.05L;
  s.length = 2;
  return s;
}

std::vector<SamplePoint> Samples() {
  std::vector<SamplePoint> out;
  for (double x : {0.0, 0.1, 0.2})
    for (double z : {-0.2, 0.0, 0.15, 0.2}) out.push_back({x, 0.2 - x / 2, z});
  return out;
}

struct Case {
  const char* name;
  int n;
  bool symmetric, antisymmetric;
  Measure measure;
};

const Case kCases[] = {
    {"symmetric, five coils, field", 5, true, false, Measure::Field},
    {"symmetric, four coils, field", 4, true, false, Measure::Field},
    {"unsymmetric, three coils, field", 3, false, false, Measure::Field},
    {"in opposition, four coils, gradient", 4, true, true, Measure::Gradient},
};

TEST(Search, ParametersGiveBackTheirCoils) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Space space = SpaceOf(c.n, c.symmetric, c.antisymmetric);
    const std::vector<double> y = space.FromUnit(Halton(7, space.Dimension()));
    ASSERT_TRUE(space.Feasible(y));
    std::vector<long double> z, w;
    space.Coils(y, z, w);
    for (int i = 1; i < c.n; ++i) EXPECT_GE(z[i] - z[i - 1], space.gap * (1 - 1e-12L));
    EXPECT_LE(z[c.n - 1] - z[0], space.length * (1 + 1e-12L));
    const std::vector<double> back = space.FromCoils(z, w);
    for (int k = 0; k < space.Dimension(); ++k) EXPECT_NEAR(back[k], y[k], 1e-15) << k;
  }
}

TEST(Search, DerivativesAreThoseOfTheSquaredDeviations) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Space space = SpaceOf(c.n, c.symmetric, c.antisymmetric);
    const int dim = space.Dimension();
    Evaluator e(space, c.measure, Samples(), 1e-6);
    const std::vector<double> y = space.FromUnit(Halton(11, dim));
    std::vector<double> squares, jacobian;
    e.Squares(y, squares, &jacobian);
    for (int j = 0; j < dim; ++j) {
      // A central difference with a step well above the evaluator's own.
      const double h = 1e-4;
      std::vector<double> up = y, down = y, su, sd;
      up[j] += h;
      down[j] -= h;
      e.Squares(up, su, nullptr);
      e.Squares(down, sd, nullptr);
      for (std::size_t k = 0; k < squares.size(); ++k) {
        const double numeric = (su[k] - sd[k]) / (2 * h);
        const double scale = std::max(std::fabs(numeric), 1e-3 * squares[k]) + 1e-18;
        EXPECT_NEAR(jacobian[k * dim + j], numeric, 1e-4 * scale) << "parameter " << j << ", sample " << k;
      }
    }
  }
}

TEST(Search, APolishNeverReturnsWorseThanItsStart) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Space space = SpaceOf(c.n, c.symmetric, c.antisymmetric);
    Evaluator e(space, c.measure, Samples(), 1e-6);
    const std::vector<double> start = space.FromUnit(Halton(3, space.Dimension()));
    const Stopper stop(nullptr, Stopper::Clock::time_point::max());
    Best best;
    const std::vector<double> y = Polish(e, space, start, 200, stop, best);
    EXPECT_TRUE(space.Feasible(y));
    EXPECT_LE(e.Worst(y), e.Worst(start));
    EXPECT_LT(e.Worst(y), 0.9 * e.Worst(start));  // and the polish does polish
    EXPECT_LE(best.worst, e.Worst(y));
  }
}

}  // namespace
}  // namespace zelmar::design::search
