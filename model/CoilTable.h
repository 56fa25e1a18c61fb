// The coil table: the one description of the coil system every calculation
// works from, and the three derivation rules (resistance, voltage, power).
#pragma once

#include <array>
#include <cstdint>

namespace zelmar {

inline constexpr int kMaxCoils = 100;

// n and, for coils 1..100, the entered and derived quantities in SI units
// (D in metres although entered in millimetres). Element 0 of every array is
// unused so that coil i is element i. Loops over coils run 1..n; n below 1
// means no coil is in use.
struct CoilTable {
  using Column = std::array<long double, kMaxCoils + 1>;
  std::int32_t n = 0;
  Column N{};    // turns (need not be whole)
  Column a{};    // side along X, m
  Column b{};    // side along Y, m
  Column I{};    // current, A; its sign sets the sense of circulation
  Column dz{};   // height of the coil's plane, m
  Column D{};    // wire diameter, m
  Column R{};    // resistance, ohm (derived)
  Column Roe{};  // wire resistivity, ohm*m
  Column U{};    // voltage, V (derived)
};

// R[i] = ((Roe*2)*N)*(a+b) / (((3.1415926*D)*D)/4); 0 when D is 0.
// Throws FloatingPointError on overflow or division by zero.
void DeriveResistance(CoilTable& table, int i);

// U[i] = I[i] * R[i].
void DeriveVoltage(CoilTable& table, int i);

// P = sum over i = 1..n of I[i]*U[i], accumulated as P <- I*U + P.
long double SystemPower(const CoilTable& table);

}  // namespace zelmar
