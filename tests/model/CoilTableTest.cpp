#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "model/CoilTable.h"
#include "support/Checks.h"

namespace zelmar {
namespace {

using test::ExpectRelative;

CoilTable ExampleCoil() {
  CoilTable t;
  t.n = 1;
  t.a[1] = 0.1L;
  t.b[1] = 0.2L;
  t.N[1] = 100;
  t.D[1] = 0.001L;
  t.Roe[1] = 1.7E-8L;
  t.I[1] = 2;
  return t;
}

TEST(CoilTable, ResistanceVoltageAndPowerOfTheExampleCoil) {
  CoilTable t = ExampleCoil();
  DeriveResistance(t, 1);
  DeriveVoltage(t, 1);
  ExpectRelative(t.R[1], 1.29870L);
  ExpectRelative(t.U[1], 2.59741L);
  ExpectRelative(SystemPower(t), 5.19482L);
}

TEST(CoilTable, ZeroDiameterGivesNoResistanceWhateverTheCurrent) {
  CoilTable t = ExampleCoil();
  for (long double d : {0.0L, -0.0L}) {
    t.D[1] = d;
    t.R[1] = 123;
    DeriveResistance(t, 1);
    DeriveVoltage(t, 1);
    EXPECT_EQ(t.R[1], 0);
    EXPECT_EQ(t.U[1], 0);
    EXPECT_EQ(SystemPower(t), 0);
  }
}

TEST(CoilTable, NegativeDiameterGivesTheResistanceOfItsMagnitude) {
  CoilTable t = ExampleCoil();
  DeriveResistance(t, 1);
  const long double positive = t.R[1];
  t.D[1] = -0.001L;
  DeriveResistance(t, 1);
  EXPECT_EQ(t.R[1], positive);
}

TEST(CoilTable, FractionalTurnsEnterInProportion) {
  CoilTable t = ExampleCoil();
  t.N[1] = 10;
  DeriveResistance(t, 1);
  const long double ten = t.R[1];
  t.N[1] = 10.5L;
  DeriveResistance(t, 1);
  ExpectRelative(t.R[1] / ten, 1.05L);
}

TEST(CoilTable, PowerSumsCoilsInOrderAndIsZeroWithoutCoils) {
  CoilTable t;
  EXPECT_EQ(SystemPower(t), 0);
  t.n = 2;
  t.I[1] = 2;
  t.U[1] = 3;
  t.I[2] = -1;
  t.U[2] = 4;
  EXPECT_EQ(SystemPower(t), 2);
  t.n = -1;
  EXPECT_EQ(SystemPower(t), 0);
}

TEST(CoilTable, DerivationFaultsCarryTheirMessages) {
  struct Case {
    const char* what;
    long double D, Roe, N, I;
    const char* message;
  } cases[] = {
      {"diameter so small its square underflows", 1E-3000L, 1.7E-8L, 100, 1,
       "Floating point division by zero"},
      {"no resistivity and a vanishing cross-section", 1E-3000L, 0, 100, 1,
       "Invalid floating point operation"},
      {"resistivity beyond the range", 0.001L, 1E4930L, 100, 1, "Floating point overflow"},
  };
  for (const Case& c : cases) {
    CoilTable t = ExampleCoil();
    t.D[1] = c.D;
    t.Roe[1] = c.Roe;
    try {
      DeriveResistance(t, 1);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const FloatingPointError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
  CoilTable t = ExampleCoil();
  t.R[1] = 1E4000L;
  t.I[1] = 1E4000L;
  EXPECT_THROW(DeriveVoltage(t, 1), FloatingPointError);
}

}  // namespace
}  // namespace zelmar
