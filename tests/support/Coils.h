// Coil tables for the tests, built coil by coil.
#pragma once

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

}  // namespace zelmar::test
