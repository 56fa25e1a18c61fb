#include "calc/FastField.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <quadmath.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "calc/FieldMap.h"
#include "numeric/FloatingPoint.h"

// The literal kernels are templates over the number type and call Sqrt
// unqualified; a built-in type has no namespace for the call to be found in
// later, so the 113-bit square root is declared before their definitions.
namespace zelmar {
inline __float128 Sqrt(__float128 v) { return sqrtq(v); }
}  // namespace zelmar

#include "model/SystemField.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using Quad = __float128;

struct Vector3 {
  long double x, y, z;
};

CoilTable RandomSystem(std::uint64_t seed, int coils) {
  std::mt19937_64 rng(seed);
  return test::RandomTypedCoils(rng, coils);
}

enum class Region { AmongTheCoils, BesideASide, BeyondASidesEnd, NearACorner, FarOutside };

// count points of the region, each farther than 1e-6 a from every side's
// line. Near a side: at 1e-6 a to 0.1 a from its line (log-uniform), around
// it, and along it within the side, past an end by 1e-6 of the side up to
// ten sides, or within 1e-2 of the side from a corner.
std::vector<double> RandomPoints(const CoilTable& t, Region region, std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> points;
  while (points.size() < 3 * count) {
    double p[3];
    if (region == Region::AmongTheCoils) {
      for (double& c : p) c = 2 * unit(rng) - 1;
    } else if (region == Region::FarOutside) {
      // 2 to 20 m: up to about twenty times the system's extent.
      const double r = 2 + 18 * unit(rng), cosTheta = 2 * unit(rng) - 1, phi = 2 * std::numbers::pi * unit(rng);
      const double s = std::sqrt(1 - cosTheta * cosTheta);
      p[0] = r * s * std::cos(phi), p[1] = r * s * std::sin(phi), p[2] = r * cosTheta;
    } else {
      const int i = 1 + static_cast<int>(unit(rng) * t.n);
      const double A = static_cast<double>(t.a[i] / 2), B = static_cast<double>(t.b[i] / 2);
      const double distance = static_cast<double>(t.a[i]) * 1e-6 * std::pow(10.0, 5 * unit(rng));
      const double angle = 2 * std::numbers::pi * unit(rng);
      const double sign = unit(rng) < 0.5 ? -1 : 1;
      double along = 0;  // in half sides from the side's middle
      if (region == Region::BesideASide) along = 2 * unit(rng) - 1;
      if (region == Region::BeyondASidesEnd) along = sign * (1 + 2 * std::pow(10.0, -6 + 7 * unit(rng)));
      if (region == Region::NearACorner) along = sign * (1 + 2e-2 * (2 * unit(rng) - 1));
      const double w = distance * std::cos(angle), h = distance * std::sin(angle);
      const int side = static_cast<int>(unit(rng) * 4);
      const double offset = side % 2 ? A : -A, rowOffset = side % 2 ? B : -B;
      if (side < 2) {
        p[0] = offset + w, p[1] = along * B;
      } else {
        p[0] = along * A, p[1] = rowOffset + w;
      }
      p[2] = static_cast<double>(t.dz[i]) + h;
    }
    if (test::NearestSideLineOverA(t, p) > 1e-6L) points.insert(points.end(), p, p + 3);
  }
  return points;
}

// The exact field: the literal sums in long double, or the same sums at 113
// bits where the 80-bit evaluation itself loses digits.
enum class Reference { Exact80, Exact113 };

template <class T>
Vector3 LiteralField(const CoilTable& t, const double* p) {
  const T x = p[0], y = p[1], z = p[2];
  return {static_cast<long double>(literal::SumBx<T>(t, x, y, z)),
          static_cast<long double>(literal::SumBy<T>(t, x, y, z)),
          static_cast<long double>(literal::SumBz<T>(t, x, y, z))};
}

// |fast - exact| / |exact|, the vectors' lengths.
long double RelativeError(const double* fast, const Vector3& exact, long double unitFactor) {
  const long double dx = fast[0] - exact.x * unitFactor, dy = fast[1] - exact.y * unitFactor,
                    dz = fast[2] - exact.z * unitFactor;
  const long double modulus = std::sqrt(exact.x * exact.x + exact.y * exact.y + exact.z * exact.z) * unitFactor;
  return std::sqrt(dx * dx + dy * dy + dz * dz) / modulus;
}

struct AccuracyCase {
  const char* name;
  Region region;
  Reference reference;
  std::size_t pointsPerSystem;
  double unitFactor;
};

void PrintTo(const AccuracyCase& c, std::ostream* os) { *os << c.name; }

class FastFieldAccuracy : public testing::TestWithParam<AccuracyCase> {};

// Four random systems of 1, 7, 40 and 100 coils; the worst error over all
// their points is recorded (--gtest_output=xml shows it).
TEST_P(FastFieldAccuracy, IsWithin1e12OfTheModulusOfTheExactField) {
  const AccuracyCase& c = GetParam();
  long double worst = 0;
  for (const int coils : {1, 7, 40, 100}) {
    const CoilTable t = RandomSystem(1000 + coils, coils);
    const std::vector<double> points = RandomPoints(t, c.region, c.pointsPerSystem, 77 + coils);
    const std::size_t n = points.size() / 3;
    std::vector<double> out(3 * n);
    FastFieldControl control;
    control.unitFactor = c.unitFactor;
    FastField(t, points.data(), out.data(), n, control);
    for (std::size_t k = 0; k < n; ++k) {
      const double* p = &points[3 * k];
      const Vector3 exact = c.reference == Reference::Exact80 ? LiteralField<long double>(t, p) : LiteralField<Quad>(t, p);
      const long double error = RelativeError(&out[3 * k], exact, c.unitFactor);
      worst = std::fmax(worst, error);
      ASSERT_LE(error, 1e-12L) << coils << " coils, point (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2e", static_cast<double>(worst));
  RecordProperty("worst_relative_error", text);
}

// Beyond a side's end close to its line the literal bracket cancels: the
// 80-bit sums are off by up to about 5e-11 of |B| there, so the reference is
// the same sums at 113 bits.
const AccuracyCase kAccuracyCases[] = {
    {"AmongTheCoils", Region::AmongTheCoils, Reference::Exact80, 1000, 1},
    {"AmongTheCoilsInGauss", Region::AmongTheCoils, Reference::Exact80, 200, 1e4},
    {"BesideASide", Region::BesideASide, Reference::Exact80, 1000, 1},
    {"NearACorner", Region::NearACorner, Reference::Exact80, 1000, 1},
    {"FarOutside", Region::FarOutside, Reference::Exact80, 1000, 1},
    {"BeyondASidesEnd", Region::BeyondASidesEnd, Reference::Exact113, 150, 1},
};
INSTANTIATE_TEST_SUITE_P(Points, FastFieldAccuracy, testing::ValuesIn(kAccuracyCases),
                         [](const testing::TestParamInfo<AccuracyCase>& info) { return info.param.name; });

// A point on a side's line: within the side, past its end, at a corner.
struct LinePoint {
  const char* name;
  double x, y, z;
};

void PrintTo(const LinePoint& p, std::ostream* os) { *os << p.name; }

class FastFieldOnASidesLine : public testing::TestWithParam<LinePoint> {};

// The second coil of 0.5 m x 0.25 m at z = 0.375 (every coordinate exact in
// binary) has its sides on the lines x = +-0.25, y = +-0.125 of its plane.
TEST_P(FastFieldOnASidesLine, GivesNaNForAllThreeComponentsWhereTheExactFieldFaults) {
  CoilTable t = test::OneCoil(0.3L, 0.2L, 10, 1, -0.2L);
  test::AddCoil(t, 0.5L, 0.25L, 100, 2, 0.375L);
  const LinePoint& p = GetParam();
  EXPECT_THROW(SumBz(t, p.x, p.y, p.z), FloatingPointError);
  const double points[] = {0.1, 0.1, 0.1, p.x, p.y, p.z, 0.1, 0.1, 0.1};
  double out[9];
  FastField(t, points, out, 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_TRUE(std::isnan(out[3 + c])) << "component " << c << ": " << out[3 + c];
    EXPECT_TRUE(std::isfinite(out[c]) && std::isfinite(out[6 + c]));
  }
}

const LinePoint kLinePoints[] = {
    {"WithinASideAlongY", -0.25, 0.05, 0.375},   {"WithinASideAlongX", 0.1, 0.125, 0.375},
    {"PastTheEndOfASideAlongY", 0.25, -0.5, 0.375}, {"PastTheEndOfASideAlongX", -2.0, -0.125, 0.375},
    {"AtACorner", 0.25, 0.125, 0.375},
};
INSTANTIATE_TEST_SUITE_P(Points, FastFieldOnASidesLine, testing::ValuesIn(kLinePoints),
                         [](const testing::TestParamInfo<LinePoint>& info) { return info.param.name; });

// Points of every region and a few on lines, an odd count so that the last
// vector is a partial one.
std::vector<double> MixedPoints(const CoilTable& t) {
  std::vector<double> points;
  for (const Region r : {Region::AmongTheCoils, Region::BesideASide, Region::BeyondASidesEnd, Region::FarOutside}) {
    const std::vector<double> some = RandomPoints(t, r, 250, 5);
    points.insert(points.end(), some.begin(), some.end());
  }
  const double A = static_cast<double>(t.a[1] / 2), dz = static_cast<double>(t.dz[1]);
  for (const double y : {0.0, 3.0, -0.25}) points.insert(points.end(), {A, y, dz});
  return points;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Every operation is an IEEE operation rounded once, in the same order on
// every target, so the results are the same to the bit (NaNs included).
TEST(FastField, GivesTheSameBitsOnEveryInstructionSetThisProcessorRuns) {
  const CoilTable t = RandomSystem(3, 13);
  const std::vector<double> points = MixedPoints(t);
  const std::size_t n = points.size() / 3;
  std::vector<double> first;
  std::string firstName;
  int tried = 0;
  const std::int64_t targets = FastFieldTargets() & hwy::SupportedTargets();
  struct Unmock {
    ~Unmock() { hwy::SetSupportedTargetsForTest(0); }
  } unmock;
  for (std::int64_t rest = targets; rest != 0; rest &= rest - 1) {
    const std::int64_t target = rest & -rest;
    hwy::SetSupportedTargetsForTest(target);
    ASSERT_STREQ(FastFieldTargetName(), hwy::TargetName(target));
    std::vector<double> out(3 * n);
    FastField(t, points.data(), out.data(), n);
    if (tried++ == 0) {
      first = out;
      firstName = hwy::TargetName(target);
    } else {
      EXPECT_TRUE(SameBits(out, first)) << hwy::TargetName(target) << " against " << firstName;
    }
  }
  EXPECT_GE(tried, 2) << "only one instruction set to compare";
}

// Chunks, threads and the padded last vector change nothing: every point's
// value is the same whether it is computed among many or alone.
TEST(FastField, GivesEachPointTheSameValueWhateverTheThreadsAndItsPlaceInTheBatch) {
  const CoilTable t = RandomSystem(4, 60);
  const std::vector<double> mixed = MixedPoints(t);
  std::vector<double> points;
  for (int copy = 0; copy < 8; ++copy) points.insert(points.end(), mixed.begin(), mixed.end());
  const std::size_t n = points.size() / 3;
  std::vector<double> one(3 * n), many(3 * n);
  FastFieldControl control;
  control.threads = 1;
  FastField(t, points.data(), one.data(), n, control);
  control.threads = 3;
  FastField(t, points.data(), many.data(), n, control);
  EXPECT_TRUE(SameBits(one, many));
  for (std::size_t k = 0; k < n; k += 97) {
    std::vector<double> alone(3);
    FastField(t, &points[3 * k], alone.data(), 1);
    EXPECT_TRUE(SameBits(alone, std::vector<double>(&one[3 * k], &one[3 * k + 3]))) << "point " << k;
  }
}

TEST(FastField, GivesZeroWithoutCoils) {
  const CoilTable none;
  const double points[] = {0.1, 0.2, 0.3, 0, 0, 0};
  double out[6] = {1, 1, 1, 1, 1, 1};
  FastField(none, points, out, 2);
  for (const double v : out) EXPECT_EQ(v, 0.0);
}

TEST(FastField, StopsWithRunCancelledWhenTheCancelFlagIsSet) {
  const CoilTable t = RandomSystem(5, 100);
  const std::vector<double> points(3 * 50000, 0.01);
  std::vector<double> out(points.size());
  const std::atomic<bool> cancel{true};
  FastFieldControl control;
  control.cancel = &cancel;
  EXPECT_THROW(FastField(t, points.data(), out.data(), points.size() / 3, control), RunCancelled);
}

// The exact path reads the x87 flags, the caller may read any: a NaN point
// raises flags on the thread that evaluates it, and they are put back.
TEST(FastField, LeavesTheCallersFloatingPointFlagsAsTheyWere) {
  const CoilTable t = test::OneCoil(0.5L, 0.25L, 100, 1, 0);
  const double onALine[] = {0.25, 0.0, 0.0, 0.25, 0.125, 0.0};
  double out[6];
  FastFieldControl control;
  control.threads = 1;
  std::feclearexcept(FE_ALL_EXCEPT);
  FastField(t, onALine, out, 2, control);
  const int afterClear = std::fetestexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_OVERFLOW);
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  FastField(t, onALine, out, 2, control);
  const int afterRaised = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[3]));
  EXPECT_EQ(afterClear, 0);
  EXPECT_NE(raised & FE_OVERFLOW, 0);
  EXPECT_EQ(afterRaised, raised);
}

}  // namespace
}  // namespace zelmar
