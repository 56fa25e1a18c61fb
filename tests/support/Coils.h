// Coil tables for the tests, built coil by coil.
#pragma once

#include <random>

#include "model/CoilTable.h"

namespace zelmar::test {

// Appends a coil of sides a x b, N turns, current I, at height dz; its other
// columns stay 0.
void AddCoil(CoilTable& t, long double a, long double b, long double N, long double I, long double dz);

// A table of one such coil; by default 0.2 m x 0.1 m, 100 turns, 1 A, at 0.
CoilTable OneCoil(long double a = 0.2L, long double b = 0.1L, long double N = 100, long double I = 1,
                  long double dz = 0);

// Two equal 0.2 m square coils of 100 turns, 1 A, on the Z axis at +-d/2.
CoilTable TwoSquareCoils(long double d);

// n random coils as typed in: sides of 0.050 to 1.050 m and heights within
// +-0.5 m in millimetres, whole turns, currents of either sign in hundredths
// of an ampere. Such decimals are not doubles: a kernel's constants must
// carry their long double values.
CoilTable RandomTypedCoils(std::mt19937_64& rng, int n);

// The distance from the point p (x, y, z) to the nearest line through a
// side, over the a of that side's coil.
long double NearestSideLineOverA(const CoilTable& t, const double* p);

}  // namespace zelmar::test
