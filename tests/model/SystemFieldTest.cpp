#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/CoilTable.h"
#include "model/SystemField.h"
#include "support/Checks.h"
#include "support/Coils.h"

namespace zelmar {
namespace {

using test::AddCoil;
using test::ExpectRelative;
using test::SameBits;

TEST(SystemField, SingleCoilComponentsModulusAndAngle) {
  CoilTable t;
  AddCoil(t, 0.2L, 0.1L, 100, 1, 0);
  const long double x = 0.05L, y = 0.02L, z = 0.03L;
  ExpectRelative(SumBx(t, x, y, z), 1.00361E-4L, 5e-6L);
  ExpectRelative(SumBy(t, x, y, z), 2.12950E-4L, 5e-6L);
  ExpectRelative(SumBz(t, x, y, z), 6.80590E-4L, 5e-6L);
  ExpectRelative(ModB(t, x, y, z), 7.20154E-4L, 5e-6L);
  ExpectRelative(AngleFi(t, x, y, z), 19.0804L, 5e-6L);
}

// Two 0.2 m square coils of 10 turns at dz = -0.1 and +0.1.
class TwoCoils : public ::testing::Test {
 protected:
  CoilTable Opposed() const {
    CoilTable t;
    AddCoil(t, 0.2L, 0.2L, 10, 1, -0.1L);
    AddCoil(t, 0.2L, 0.2L, 10, -1, 0.1L);
    return t;
  }
  CoilTable Equal() const {
    CoilTable t;
    AddCoil(t, 0.2L, 0.2L, 10, 1, -0.1L);
    AddCoil(t, 0.2L, 0.2L, 10, 1, 0.1L);
    return t;
  }
};

TEST_F(TwoCoils, OpposedCurrentsGiveHorizontalFieldInTheMidPlane) {
  const CoilTable t = Opposed();
  EXPECT_EQ(SumBz(t, 0.05L, 0.03L, 0), 0);
  EXPECT_EQ(AngleFi(t, 0.05L, 0.03L, 0), 90);
  EXPECT_EQ(ModB(t, 0, 0, 0), 0);
  EXPECT_EQ(AngleFi(t, 0, 0, 0), 360);
  ExpectRelative(AngleFi(t, 0.05L, 0.03L, 0.02L), 123.257L, 5e-6L);
  EXPECT_LT(SumBz(t, 0.05L, 0.03L, 0.02L), 0);
}

// A horizontal field lying exactly along X is horizontal like any other: 90,
// not the 360 that stands for the zero field.
TEST_F(TwoCoils, HorizontalFieldAlongAnAxisGetsNinety) {
  const CoilTable t = Opposed();
  EXPECT_EQ(SumBy(t, 0.05L, 0, 0), 0);
  EXPECT_EQ(SumBz(t, 0.05L, 0, 0), 0);
  EXPECT_NE(SumBx(t, 0.05L, 0, 0), 0);
  EXPECT_EQ(AngleFi(t, 0.05L, 0, 0), 90);
  EXPECT_EQ(AngleFi(t, 0, 0.05L, 0), 90);
}

TEST_F(TwoCoils, EqualCurrentsGiveAxialFieldInTheMidPlane) {
  const CoilTable t = Equal();
  EXPECT_EQ(SumBx(t, 0.05L, 0.03L, 0), 0);
  EXPECT_EQ(SumBy(t, 0.05L, 0.03L, 0), 0);
  EXPECT_GT(SumBz(t, 0.05L, 0.03L, 0), 0);
  EXPECT_EQ(AngleFi(t, 0.05L, 0.03L, 0), 0);
  EXPECT_LT(SumBz(t, 0.3L, 0, 0), 0);
  EXPECT_EQ(AngleFi(t, 0.3L, 0, 0), 180);
}

TEST(SystemField, OnTheAxisOfOneCoil) {
  CoilTable t;
  AddCoil(t, 0.3L, 0.1L, 7, 2, 0.5L);
  EXPECT_EQ(SumBx(t, 0, 0, 0.7L), 0);
  EXPECT_EQ(SumBy(t, 0, 0, 0.7L), 0);
  EXPECT_GT(SumBz(t, 0, 0, 0.7L), 0);
  EXPECT_EQ(AngleFi(t, 0, 0, 0.7L), 0);
  t.I[1] = -2;
  EXPECT_EQ(AngleFi(t, 0, 0, 0.7L), 180);
}

TEST(SystemField, NoCoils) {
  CoilTable t;
  for (int n : {0, -3}) {
    t.n = n;
    EXPECT_EQ(SumBx(t, 1, 2, 3), 0);
    EXPECT_EQ(SumBy(t, 1, 2, 3), 0);
    EXPECT_EQ(SumBz(t, 1, 2, 3), 0);
    EXPECT_EQ(ModB(t, 1, 2, 3), 0);
    EXPECT_EQ(AngleFi(t, 1, 2, 3), 360);
  }
}

TEST(SystemField, AngleBelowOneTenThousandthDegreeIsZero) {
  // Bz > 0 with a horizontal part so small that the angle is below 1E-4.
  EXPECT_EQ(literal::AngleOf<long double>(1E-7L, 0, 1), 0);
  EXPECT_GT(literal::AngleOf<long double>(1E-5L, 0, 1), 0);
  // A right angle converted with 3.1415926 reads a little above 90.
  const long double nearlyRight = literal::AngleOf<long double>(1, 0, 1E-30L);
  EXPECT_GT(nearlyRight, 90);
  EXPECT_LT(nearlyRight, 90.0000016L);
}

TEST(SystemField, ReversingEveryCurrentNegatesEveryComponentExactly) {
  CoilTable t;
  AddCoil(t, 0.2L, 0.1L, 100, 1.3L, -0.05L);
  AddCoil(t, 0.25L, 0.15L, 50, -0.7L, 0.08L);
  CoilTable r = t;
  r.I[1] = -r.I[1];
  r.I[2] = -r.I[2];
  const long double x = 0.031L, y = -0.047L, z = 0.019L;
  EXPECT_TRUE(SameBits(SumBx(r, x, y, z), -SumBx(t, x, y, z)));
  EXPECT_TRUE(SameBits(SumBy(r, x, y, z), -SumBy(t, x, y, z)));
  EXPECT_TRUE(SameBits(SumBz(r, x, y, z), -SumBz(t, x, y, z)));
  EXPECT_TRUE(SameBits(ModB(r, x, y, z), ModB(t, x, y, z)));
}

TEST(SystemField, SharedQuotientSumMatchesLiteralSumsBitForBit) {
  CoilTable t;
  AddCoil(t, 0.2L, 0.1L, 100, 1.3L, -0.05L);
  AddCoil(t, 0.25L, 0.15L, 50, -0.7L, 0.08L);
  AddCoil(t, 1.0L, 0.6L, 3, 11, 0.3L);
  CoilConstants<long double> consts[4];
  for (int i = 1; i <= t.n; ++i) consts[i] = CoilConstantsOf<long double>(t, i);
  for (long double x = -0.6L; x < 0.6L; x += 0.0731L) {
    for (long double z = -0.4L; z < 0.5L; z += 0.0577L) {
      const long double y = x * 0.37L - z;
      const FieldComponents f = SystemField3(t, consts, x, y, z);
      ASSERT_TRUE(SameBits(f.Bx, SumBx(t, x, y, z)));
      ASSERT_TRUE(SameBits(f.By, SumBy(t, x, y, z)));
      ASSERT_TRUE(SameBits(f.Bz, SumBz(t, x, y, z)));
    }
  }
}

}  // namespace
}  // namespace zelmar
