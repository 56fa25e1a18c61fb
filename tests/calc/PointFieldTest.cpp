/*
 * Checks that evaluating coil field values for many points at once gives the same bits, and the
 * same first fault, as forming each value on its own with guarded arithmetic. ReferenceAt builds
 * the expected values for one point, and ExpectAsReference runs the batch and compares point by
 * point up to the first fault. Random coil tables and points supply the ordinary cases, while a
 * single square coil gives places where the arithmetic is known to fail. The remaining tests cover
 * strided output, thread and chunk settings, non-finite input, cancelling and progress. Each test
 * that draws random data seeds its own generator.
 */
#include "calc/PointField.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "numeric/FloatingPoint.h"
#include "model/SystemField.h"
#include "support/Checks.h"

namespace zelmar {
namespace {

using test::SameBits;

using Kind = FloatingPointError::Kind;

// The reference: each value by its guarded form, in the order the batch
// tool's `point` command forms and converts them.
struct Reference {
  // fault holds the kind of the first value that failed; the values after it keep their zeros.
  PointValues values{};
  std::optional<Kind> fault;
};

Reference ReferenceAt(const CoilTable& t, const Point3& p, long double unitFactor) {
  Reference r;
  // Each value is scaled as soon as it is formed, so an overflow from scaling Bx is reported ahead
  // of a fault in By. Reordering the calls below can change which kind a point with several faults
  // reports. Fi is an angle and takes no factor.
  auto inUnit = [&](long double v) { return (Checked(v) * Checked(unitFactor)).value(); };
  try {
    r.values.Bx = inUnit(SumBx(t, p.x, p.y, p.z));
    r.values.By = inUnit(SumBy(t, p.x, p.y, p.z));
    r.values.Bz = inUnit(SumBz(t, p.x, p.y, p.z));
    r.values.B = inUnit(ModB(t, p.x, p.y, p.z));
    r.values.Fi = AngleFi(t, p.x, p.y, p.z);
  } catch (const FloatingPointError& e) {
    r.fault = e.kind();
  }
  return r;
}

CoilTable RandomSystem(std::mt19937_64& rng, int coils) {
  std::uniform_real_distribution<double> side(0.01, 2.0), pos(-1.0, 1.0), current(-50, 50);
  CoilTable t;
  t.n = coils;
  // Coil entries run from 1 to n; index 0 is not filled here.
  for (int i = 1; i <= coils; ++i) {
    t.a[i] = side(rng);
    t.b[i] = side(rng);
    t.dz[i] = pos(rng);
    t.N[i] = std::uniform_int_distribution<int>(1, 500)(rng);
    t.I[i] = current(rng);
  }
  return t;
}

std::vector<Point3> RandomPoints(std::mt19937_64& rng, std::size_t count, double extent) {
  std::uniform_real_distribution<double> pos(-extent, extent);
  std::vector<Point3> points(count);
  for (Point3& p : points) p = {pos(rng), pos(rng), pos(rng)};
  return points;
}

// Every point's values against the reference; the first fault with its index
// and kind, and the points before it.
void ExpectAsReference(const CoilTable& t, const std::vector<Point3>& points, const PointFieldOptions& options) {
  std::vector<PointValues> out(points.size());
  std::optional<std::size_t> faultAt;
  std::optional<Kind> faultKind;
  try {
    // The call throws at the first faulting point but must have stored the points before it, so
    // out is compared even after a throw.
    EvaluatePoints(t, points, out, options);
  } catch (const PointFaultError& e) {
    faultAt = e.index();
    faultKind = e.kind();
  }
  std::size_t expectedEnd = points.size();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Reference r = ReferenceAt(t, points[k], options.unitFactor);
    if (r.fault) {
      expectedEnd = k;
      // An empty faultAt equals no index, so a fault that went unreported fails here too.
      ASSERT_EQ(faultAt, k);
      EXPECT_EQ(faultKind, r.fault);
      break;
    }
    const long double got[] = {out[k].Bx, out[k].By, out[k].Bz, out[k].B, out[k].Fi};
    const long double want[] = {r.values.Bx, r.values.By, r.values.Bz, r.values.B, r.values.Fi};
    for (int c = 0; c < 5; ++c) {
      ASSERT_TRUE(SameBits(got[c], want[c])) << "point " << k << " value " << c << ": "
                                             << static_cast<double>(got[c]) << " vs "
                                             << static_cast<double>(want[c]);
    }
  }
  if (expectedEnd == points.size()) {
    EXPECT_FALSE(faultAt.has_value()) << *faultAt;
  }
}

TEST(PointField, RandomSystemsMatchTheGuardedFormsBitForBit) {
  std::mt19937_64 rng(2024);
  struct Case {
    int coils;
    std::size_t points;
    unsigned threads;
    std::size_t chunk;
    long double unitFactor;
  };
  // Some chunk sizes do not divide the points evenly: 700 in chunks of 64 leaves 60, and 300 in
  // chunks of 7 leaves 6. rng carries on from case to case, so changing the coils or points of one
  // row changes the random data of the rows after it.
  const Case cases[] = {
      {1, 50, 1, 0, 1}, {3, 700, 3, 64, 10000}, {10, 300, 2, 7, 1}, {100, 40, 3, 0, 10000}, {25, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coils);
    const CoilTable t = RandomSystem(rng, c.coils);
    PointFieldOptions options;
    options.threads = c.threads;
    options.chunkPoints = c.chunk;
    options.unitFactor = c.unitFactor;
    ExpectAsReference(t, RandomPoints(rng, c.points, 2.0), options);
  }
}

TEST(PointField, StridedColumnsWriteOnlyTheColumnsAsked) {
  std::mt19937_64 rng(7);
  const CoilTable t = RandomSystem(rng, 4);
  const std::vector<Point3> points = RandomPoints(rng, 33, 1.5);
  std::vector<long double> x, y, z;
  for (const Point3& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  // Bz and Fi into the two halves of one interleaved array, the rest dropped.
  std::vector<long double> out(2 * points.size(), -1);
  ValueColumns columns;
  columns.Bz = out.data();
  columns.Fi = out.data() + 1;
  // The stride counts long doubles, not bytes: point k has Bz at 2k and Fi at 2k + 1. The small
  // chunk size below makes later chunks prove that they start at the right offset.
  columns.stride = 2;
  PointFieldOptions options;
  options.chunkPoints = 5;
  EvaluatePoints(t, points.size(), PointColumns{x.data(), y.data(), z.data(), 1}, columns, options);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Reference r = ReferenceAt(t, points[k], 1);
    EXPECT_TRUE(SameBits(out[2 * k], r.values.Bz)) << k;
    EXPECT_TRUE(SameBits(out[2 * k + 1], r.values.Fi)) << k;
  }
}

// A square 0.4 m coil of one turn at height dz: its sides lie on x = +-0.2
// and y = +-0.2.
CoilTable SquareCoil(long double dz) {
  CoilTable t;
  t.n = 1;
  t.a[1] = t.b[1] = 0.4L;
  t.N[1] = 1;
  t.I[1] = 1;
  t.dz[1] = dz;
  return t;
}

TEST(PointField, FirstFaultingPointAndItsError) {
  struct Case {
    const char* what;
    long double dz, turns;
    Point3 fault;
    long double unitFactor;
    Kind kind;
  };
  // The powers are picked against the range of long double: 1E2473 squared is 1E4946, above the
  // largest value of about 1.19E4932, and 1E-3000 squared is far below the smallest denormal.
  const Case cases[] = {
      // Bx is 0/0 on the lines of the sides along Y.
      {"line of a side along Y", 0.1L, 1, {0.2L, 0.5L, 0.1L}, 1, Kind::Invalid},
      // Bx is fine there, By is 0/0.
      {"line of a side along X", 0.1L, 1, {0.05L, -0.2L, 0.1L}, 10000, Kind::Invalid},
      {"corner", 0.1L, 1, {-0.2L, -0.2L, 0.1L}, 10000, Kind::Invalid},
      // Just above the line of a side Bx is about K/h, here 1E2473 T: its
      // square overflows in the modulus.
      {"modulus overflows", 0, 1E10L, {0.2L, 0.1L, 1E-2470L}, 1, Kind::Overflow},
      // Lower still h*h underflows to 0 and Bx divides h by it.
      {"division by zero", 0, 1, {0.2L, 0.5L, 1E-3000L}, 1, Kind::DivideByZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoilTable t = SquareCoil(c.dz);
    t.N[1] = c.turns;
    // With chunks of 8 these are the first point of the first chunk, the sixth of the fifth chunk
    // and the last of the final, shorter chunk.
    for (const std::size_t at : {std::size_t{0}, std::size_t{37}, std::size_t{99}}) {
      for (const unsigned threads : {1u, 3u}) {
        std::mt19937_64 rng(at);
        std::vector<Point3> points = RandomPoints(rng, 100, 3.0);
        // z ends up between 2 and 8, well above the coil, so the random points stay off the lines
        // of its sides.
        for (Point3& p : points) p.z = 5 + p.z;  // far from the coil
        points[at] = c.fault;
        // A later fault changes nothing.
        if (at + 1 < points.size()) points[at + 1] = {0.2L, 0, c.dz};
        std::vector<PointValues> out(points.size());
        PointFieldOptions options;
        options.threads = threads;
        options.chunkPoints = 8;
        options.unitFactor = c.unitFactor;
        try {
          EvaluatePoints(t, points, out, options);
          ADD_FAILURE() << "no fault at " << at;
        } catch (const PointFaultError& e) {
          EXPECT_EQ(e.index(), at);
          EXPECT_EQ(e.kind(), c.kind);
          EXPECT_STREQ(e.what(), FloatingPointError::MessageOf(c.kind));
        }
        for (std::size_t k = 0; k < at; ++k) {
          const Reference r = ReferenceAt(t, points[k], c.unitFactor);
          ASSERT_FALSE(r.fault);
          ASSERT_TRUE(SameBits(out[k].B, r.values.B)) << k;
          ASSERT_TRUE(SameBits(out[k].Fi, r.values.Fi)) << k;
        }
        // The same points once more with a chunk size of 0, now compared in all five values.
        options.chunkPoints = 0;
        ExpectAsReference(t, points, options);
      }
    }
  }
}

TEST(PointField, ConstantsThatOverflowFaultAtTheFirstPoint) {
  CoilTable t = SquareCoil(0);
  t.N[1] = 1E10L;
  // mu0*N is about 1.26E4, and times 1E4931 that passes the largest long double. The product does
  // not depend on the point, yet the fault has to be reported at point 0, as the reference does.
  t.I[1] = 1E4931L;  // (mu0*N)*I overflows
  const std::vector<Point3> points(10, Point3{0, 0, 3});
  std::vector<PointValues> out(points.size());
  try {
    EvaluatePoints(t, points, out);
    ADD_FAILURE();
  } catch (const PointFaultError& e) {
    EXPECT_EQ(e.index(), 0u);
    EXPECT_EQ(e.kind(), Kind::Overflow);
  }
  ExpectAsReference(t, points, {});
}

TEST(PointField, ThreadCountsAndChunkSizesAgree) {
  std::mt19937_64 rng(11);
  const CoilTable t = RandomSystem(rng, 6);
  const std::vector<Point3> points = RandomPoints(rng, 2000, 2.0);
  std::vector<PointValues> one(points.size()), three(points.size());
  PointFieldOptions options;
  options.threads = 1;
  EvaluatePoints(t, points, one, options);
  options.threads = 3;
  // 2000 points in chunks of 13 leave a last chunk of 11.
  options.chunkPoints = 13;
  EvaluatePoints(t, points, three, options);
  // Value by value: the six bytes of padding after each long double are not
  // part of the result.
  for (std::size_t k = 0; k < points.size(); ++k) {
    const long double a[5] = {one[k].Bx, one[k].By, one[k].Bz, one[k].B, one[k].Fi};
    const long double b[5] = {three[k].Bx, three[k].By, three[k].Bz, three[k].B, three[k].Fi};
    for (int c = 0; c < 5; ++c) ASSERT_TRUE(SameBits(a[c], b[c])) << "point " << k << " value " << c;
  }
}

TEST(PointField, RefusesNonFiniteInputBeforeEvaluating) {
  const CoilTable good = SquareCoil(0.1L);
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  std::vector<Point3> points(5, Point3{0, 0, 1});
  for (const long double bad : {nan, inf, -inf}) {
    points[3] = {0, bad, 1};
    // The 7s show that non-finite input is refused before anything is stored: point 0 is valid and
    // still stays untouched, unlike the points ahead of an arithmetic fault.
    std::vector<PointValues> out(points.size(), PointValues{7, 7, 7, 7, 7});
    try {
      EvaluatePoints(good, points, out);
      ADD_FAILURE();
    } catch (const NonFiniteInputError& e) {
      EXPECT_EQ(e.index(), 3);
    }
    EXPECT_EQ(out[0].B, 7);  // nothing evaluated
  }
  CoilTable badCoil = good;
  badCoil.I[1] = inf;
  std::vector<PointValues> out(1);
  points.assign(1, Point3{0, 0, 1});
  EXPECT_THROW(EvaluatePoints(badCoil, points, out), NonFiniteInputError);
}

TEST(PointField, CancelProgressAndEmptyInput) {
  std::mt19937_64 rng(3);
  const CoilTable t = RandomSystem(rng, 3);
  const std::vector<Point3> points = RandomPoints(rng, 500, 2.0);
  std::vector<PointValues> out(points.size());
  std::atomic<bool> cancel{true};
  PointFieldOptions options;
  options.cancel = &cancel;
  EXPECT_THROW(EvaluatePoints(t, points, out, options), RunCancelled);

  // Cancelled from the progress callback after the first chunk.
  cancel = false;
  options.chunkPoints = 16;
  // One thread makes the count below exact: the callback sets cancel after the first chunk, and no
  // other worker can report progress meanwhile.
  options.threads = 1;
  std::vector<double> seen;
  options.progress = [&](double f) {
    seen.push_back(f);
    cancel = true;
  };
  EXPECT_THROW(EvaluatePoints(t, points, out, options), RunCancelled);
  EXPECT_EQ(seen.size(), 1u);

  cancel = false;
  seen.clear();
  options.progress = [&](double f) { seen.push_back(f); };
  EvaluatePoints(t, points, out, options);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1.0);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);

  EvaluatePoints(t, std::span<const Point3>(), std::span<PointValues>());
  CoilTable none;
  std::vector<PointValues> zero(points.size());
  EvaluatePoints(none, points, zero);
  EXPECT_EQ(zero[0].B, 0);
  // Without coils the field is zero, and its angle is expected as 360, not 0.
  EXPECT_EQ(zero[0].Fi, 360);
}

}  // namespace
}  // namespace zelmar
