/*
 * Checks that floating-point faults in the field formulas become exceptions with fixed texts,
 * while harmless conditions such as underflow raise nothing. Most tests wrap a call in a lambda
 * and hand it to MessageOf, which yields the text of the error thrown, or an empty string when
 * none comes. The formulas are reached through the coil and system functions on a small coil
 * table, or through Evaluate, which runs a lambda templated on its number type. The later tests
 * use tiny formulas of their own to pin the order of faults and the state of the fault flags
 * between evaluations.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>

#include "numeric/FloatingPoint.h"
#include "model/CoilField.h"
#include "model/SystemField.h"
#include "support/Checks.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using test::MessageOf;
using test::OneCoil;

constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kOverflow = "Floating point overflow";

// Each kind of fault in each place the kernels can raise it.
struct KernelFaultCase {
  // Printed when a row fails, since the numbers alone do not tell which situation was meant.
  const char* what;
  CoilTable table;
  long double x, y, h;
  // Text expected from each kernel at the same point; an empty one means the kernel must finish
  // without a fault.
  const char* bx;
  const char* by;
  const char* bz;
};

TEST(FloatingPointFaults, KernelsRaiseAtTheFaultingOperation) {
  const KernelFaultCase cases[] = {
      {"in the plane on the line x = +a/2", OneCoil(), 0.1L, 0.3L, 0, kInvalid, "", kInvalid},
      {"in the plane on the line y = -b/2", OneCoil(), 0.3L, -0.05L, 0, "", kInvalid, kInvalid},
      {"at a corner", OneCoil(), 0.1L, 0.05L, 0, kInvalid, kInvalid, kInvalid},
      {"on the line x = a/2, so close to the plane that h^2 underflows", OneCoil(), 0.1L, 0.3L,
       1E-3000L, kZeroDivide, "", kInvalid},
      {"a coordinate whose square overflows", OneCoil(), 1E3000L, 0, 0.01L, kOverflow,
       kOverflow, kOverflow},
      {"turns and current whose product overflows", OneCoil(0.2L, 0.1L, 1E4000L, 1E4000L), 0.01L,
       0.01L, 0.01L, kOverflow, kOverflow, kOverflow},
      {"off the lines of the sides", OneCoil(), 0.03L, 0.02L, 0, "", "", ""},
  };
  // Each kernel runs in its own call, because a fault in one would keep the others from being
  // reached.
  for (const KernelFaultCase& c : cases) {
    EXPECT_EQ(MessageOf<FloatingPointError>([&] { CoilBx(c.table, 1, c.x, c.y, c.h); }), c.bx) << c.what;
    EXPECT_EQ(MessageOf<FloatingPointError>([&] { CoilBy(c.table, 1, c.x, c.y, c.h); }), c.by) << c.what;
    EXPECT_EQ(MessageOf<FloatingPointError>([&] { CoilBz(c.table, 1, c.x, c.y, c.h); }), c.bz) << c.what;
  }
}

TEST(FloatingPointFaults, InThePlaneOffTheLinesTheInPlaneComponentsAreZero) {
  const CoilTable t = OneCoil();
  // The point lies inside the rectangle (0.03 < 0.1 and 0.02 < 0.05) at height 0, so the zeros
  // must come out exactly, with no tolerance.
  EXPECT_EQ(CoilBx(t, 1, 0.03L, 0.02L, 0), 0);
  EXPECT_EQ(CoilBy(t, 1, 0.03L, 0.02L, 0), 0);
  EXPECT_GT(CoilBz(t, 1, 0.03L, 0.02L, 0), 0);
}

TEST(FloatingPointFaults, SystemFunctionsRaiseTheFirstFaultOfTheLiteralOrder) {
  CoilTable t = OneCoil();
  // The table counts coils from 1, so the second coil goes to index 2 and n must be raised for the
  // sums to include it.
  t.n = 2;  // coil 2 sits at dz = 0.5 with the same shape
  t.a[2] = 0.2L;
  t.b[2] = 0.1L;
  t.N[2] = 1;
  t.I[2] = 1;
  t.dz[2] = 0.5L;
  // On the line y = b/2 of coil 2: SumBx is finite, SumBy faults.
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { SumBx(t, 0.3L, 0.05L, 0.5L); }), "");
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { SumBy(t, 0.3L, 0.05L, 0.5L); }), kInvalid);
  // Both need By as well as Bx, so the fault that SumBy meets at this point must come through them
  // too.
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { ModB(t, 0.3L, 0.05L, 0.5L); }), kInvalid);
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { AngleFi(t, 0.3L, 0.05L, 0.5L); }), kInvalid);
}

TEST(FloatingPointFaults, ModulusAndAngleOverflow) {
  // Runs the literal formula under Evaluate, so that an overflow inside it is reported instead of
  // returning infinity.
  auto modulus = [](long double bx, long double by, long double bz) {
    return Evaluate([]<class T>(T x, T y, T z) { return literal::ModulusOf<T>(x, y, z); }, bx,
                    by, bz);
  };
  auto angle = [](long double bx, long double by, long double bz) {
    return Evaluate([]<class T>(T x, T y, T z) { return literal::AngleOf<T>(x, y, z); }, bx, by,
                    bz);
  };
  // The square, 1E6000, is past the long double limit of about 1.2E4932, although the modulus
  // itself would fit.
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { modulus(0, 0, 1E3000L); }), kOverflow);
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { modulus(1E3000L, 0, 0); }), kOverflow);
  // t / Bz beyond the range: a large horizontal field over a denormal Bz.
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { angle(1E10L, 0, 1E-4940L); }), kOverflow);
  // The quotient has a magnitude of about 1E4950, beyond the range; the sign of Bz must not change
  // the message.
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { angle(1E10L, 0, -1E-4940L); }), kOverflow);
  // With no field there is no direction, and 360 is the value that marks this.
  EXPECT_EQ(angle(0, 0, 0), 360);
  // The square, 1E-4000, is still representable, so the field counts as horizontal; in the next
  // line the square would be 1E-9880 and becomes 0, which gives the mark for no field.
  EXPECT_EQ(angle(1E-2000L, 0, 0), 90);  // a tiny horizontal field is still a field
  EXPECT_EQ(angle(1E-4940L, 0, 0), 360);  // ... until its square vanishes in the range
}

TEST(FloatingPointFaults, ConversionsToIntegersOutsideTheRangeAreInvalid) {
  struct Case {
    long double value;
    // Kept apart because truncation and rounding reach the limit at different values, as the row
    // just below 2^63 shows.
    bool truncFaults, roundFaults;
  } cases[] = {
      {9.99L, false, false},
      {9.2233720368547758075E18L, false, true},  // 2^63 - 0.5: truncates to 2^63-1, rounds to 2^63
      {9223372036854775808.0L, true, true},      // 2^63
      {-9223372036854775808.0L, false, false},   // -2^63 fits
      {-9223372036854775810.0L, true, true},    // -2^63 - 2
      {1E4000L, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<FloatingPointError>([&] { Trunc(c.value); }), c.truncFaults ? kInvalid : "")
        << static_cast<double>(c.value);
    EXPECT_EQ(MessageOf<FloatingPointError>([&] { Round(c.value); }), c.roundFaults ? kInvalid : "")
        << static_cast<double>(c.value);
  }
  EXPECT_EQ(Trunc(9.99L), 9);
  EXPECT_EQ(Trunc(-2.9L), -2);
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again, so rounding
  // halves away from zero would fail here.
  EXPECT_EQ(Round(-0.5L), 0);
  EXPECT_EQ(Round(0.5L), 0);
  EXPECT_EQ(Round(1.5L), 2);
  EXPECT_EQ(Round(2.5L), 2);
  EXPECT_EQ(Round(3.5L), 4);
  EXPECT_EQ(Round(-2.5L), -2);
}

// The fast form must see a fault even when the faulting value vanishes from
// the result: 1/inf is 0.
TEST(FloatingPointFaults, FaultThatLeavesAFiniteResultIsStillReported) {
  auto hidden = [](long double v) {
    return Evaluate(
        []<class T>(T a) {
          // For 1E3000 this is infinity and the quotient after it 0, a result that looks ordinary;
          // a check of the result alone would miss the overflow.
          const T big = a * a;
          return T(1) / big;
        },
        v);
  };
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { hidden(1E3000L); }), kOverflow);
  EXPECT_EQ(hidden(2), 0.25L);
}

TEST(FloatingPointFaults, TheFirstFaultingOperationDecidesTheMessage) {
  // Both lambdas get the same arguments and meet both faults, differing only in the order of the
  // operations. Status flags only accumulate and cannot tell which came first, so the order has to
  // be found in another way.
  auto divideThenOverflow = [](long double zero, long double big) {
    return Evaluate(
        []<class T>(T z, T b) {
          const T q = T(1) / z;
          const T o = b * b;
          return q + o;
        },
        zero, big);
  };
  auto overflowThenDivide = [](long double zero, long double big) {
    return Evaluate(
        []<class T>(T z, T b) {
          const T o = b * b;
          const T q = T(1) / z;
          return q + o;
        },
        zero, big);
  };
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { divideThenOverflow(0, 1E3000L); }), kZeroDivide);
  EXPECT_EQ(MessageOf<FloatingPointError>([&] { overflowThenDivide(0, 1E3000L); }), kOverflow);
}

TEST(FloatingPointFaults, UnderflowDenormalsAndInexactRaiseNothing) {
  const long double tiny = Evaluate([]<class T>(T a) { return a * a; }, 1E-3000L);
  // 1E-6000 is below the smallest denormal and becomes 0 without an error.
  EXPECT_EQ(tiny, 0);
  const long double denormal = Evaluate([]<class T>(T a) { return a / T(10); }, 1E-4940L);
  EXPECT_GT(denormal, 0);
  EXPECT_EQ(Evaluate([]<class T>(T a) { return a / T(3); }, 1.0L), 1.0L / 3);
}

TEST(FloatingPointFaults, FlagsLeftByOtherCodeDoNotLeakIn) {
  // Volatile keeps the division from being folded at compile time, so that it really runs and
  // raises the flag.
  volatile long double zero = 0;
  volatile long double nan = zero / zero;  // raises the invalid flag outside our evaluation
  (void)nan;
  EXPECT_EQ(MessageOf<FloatingPointError>([] { Evaluate([]<class T>(T a) { return a + a; }, 1.0L); }), "");
}

TEST(FloatingPointFaults, AfterAFaultTheNextEvaluationIsClean) {
  EXPECT_EQ(MessageOf<FloatingPointError>([] { Evaluate([]<class T>(T a) { return a / T(0); }, 1.0L); }), kZeroDivide);
  // Throwing must leave the flags cleared, or the next evaluation could be blamed for this fault.
  EXPECT_FALSE(FaultFlagsRaised());
  EXPECT_EQ(Evaluate([]<class T>(T a) { return a * T(2); }, 1.5L), 3);
}

}  // namespace
}  // namespace zelmar
