#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "model/CoilField.h"
#include "model/SystemField.h"
#include "support/Checks.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using test::ExpectRelative;
using test::OneCoil;
using test::SameBits;

TEST(CoilField, PublishedExampleAtOffAxisPoint) {
  const CoilTable t = OneCoil(0.2L, 0.1L, 100, 1);
  ExpectRelative(CoilBx(t, 1, 0.05L, 0.02L, 0.03L), 1.00361E-4L, 5e-6L);
  ExpectRelative(CoilBy(t, 1, 0.05L, 0.02L, 0.03L), 2.12950E-4L, 5e-6L);
  ExpectRelative(CoilBz(t, 1, 0.05L, 0.02L, 0.03L), 6.80590E-4L, 5e-6L);
}

TEST(CoilField, CentreOfSquareCoil) {
  const CoilTable t = OneCoil(1, 1, 1, 1);
  ExpectRelative(CoilBz(t, 1, 0, 0, 0), 1.13137E-6L, 5e-6L);
  EXPECT_EQ(CoilBx(t, 1, 0, 0, 0), 0);
  EXPECT_EQ(CoilBy(t, 1, 0, 0, 0), 0);
}

TEST(CoilField, SharedKernelMatchesLiteralKernelsBitForBit) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> side(0.01, 2.0), pos(-1.5, 1.5), turns(-200, 200);
  for (int trial = 0; trial < 2000; ++trial) {
    const CoilTable t = OneCoil(side(rng), side(rng), turns(rng), pos(rng), pos(rng));
    const long double x = pos(rng), y = pos(rng), h = pos(rng) / 3;
    const CoilComponents f = CoilField3(CoilConstantsOf<long double>(t, 1), x, y, h);
    ASSERT_TRUE(SameBits(f.Bx, CoilBx(t, 1, x, y, h)));
    ASSERT_TRUE(SameBits(f.By, CoilBy(t, 1, x, y, h)));
    ASSERT_TRUE(SameBits(f.Bz, CoilBz(t, 1, x, y, h)));
  }
}

TEST(CoilField, PointOnSideLineIsInvalidOperation) {
  const CoilTable t = OneCoil(0.2L, 0.1L, 100, 1);
  // In the plane, on the line x = +a/2, off the corners.
  EXPECT_THROW(
      {
        try {
          CoilBx(t, 1, 0.1L, 0.3L, 0);
        } catch (const FloatingPointError& e) {
          EXPECT_STREQ(e.what(), "Invalid floating point operation");
          throw;
        }
      },
      FloatingPointError);
  EXPECT_THROW(CoilBz(t, 1, 0.1L, 0.3L, 0), FloatingPointError);
  EXPECT_NO_THROW(CoilBy(t, 1, 0.1L, 0.3L, 0));
}

}  // namespace
}  // namespace zelmar
