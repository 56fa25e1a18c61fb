// What a builder sizes the power supply and the frame from: the coils'
// inductance matrix, the series circuit (inductance, resistance, time
// constant, voltage at a frequency), the stored energy and the axial forces
// between the coils. The pair formulas are in model/Inductance.h.
//
// Conventions: I is the current of one turn and its sign the sense of
// circulation, as in the field; M_ij = N_i N_j M_turn(i, j), the diagonal
// the coils' self-inductance (their winding cross-section W x H, the square
// bundle sqrt(N) D unless given). The coils in series carry one current
// whose sense in coil i is the sign of I_i (I_i = 0 counts as positive):
// L = sum s_i s_j M_ij, R = sum R_i (the program's R), tau = L/R; the
// series current is the largest |I_i| (the currents are equal when the coils
// really are in series). Energy W = 1/2 sum M_ij I_i I_j at the table's
// currents. Force on coil i along +Z: F_i = sum over j of N_i N_j I_i I_j
// dM_turn/dd at d = dz_i - dz_j. omega = 2 pi f with the program's pi.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/CoilTable.h"

namespace zelmar {

// A winding cross-section, m: width across the wire's run in the coil's
// plane, height along Z.
struct WindingSection {
  long double width = 0, height = 0;
};

// Every front end takes the winding's sizes in millimetres, as the program's
// table takes the wire diameter D; the core works in metres.
inline constexpr const char* kWindingUnit = "мм";
WindingSection WindingSectionOfMillimetres(long double width, long double height);

struct CircuitInput {
  std::optional<WindingSection> winding;  // every coil's; default the square bundle
  long double frequency = 0;              // Hz; 0: direct current
};

// The coils on either side of a gap between neighbours along Z (lower and
// upper, numbers of the table) and the pull across it: the net force on all
// the coils below the gap, along +Z, i.e. what the frame between the two
// holds; positive when the two groups attract.
struct GapForce {
  int lower = 0, upper = 0;
  long double pull = 0;
};

struct CircuitFigures {
  int n = 0;
  std::vector<long double> matrix;  // n x n, row by row, H
  long double seriesInductance = 0;  // H
  long double seriesResistance = 0;  // ohm
  long double timeConstant = 0;      // s
  long double seriesCurrent = 0;     // A
  bool equalCurrents = true;         // every |I_i| the same
  long double energy = 0;            // J
  long double frequency = 0;         // Hz
  long double reactance = 0;         // ohm, omega L
  long double impedance = 0;         // ohm, sqrt(R^2 + (omega L)^2)
  long double voltage = 0;           // V, |Z| times the series current
  std::vector<long double> forceZ;   // N, coil by coil
  long double netForce = 0;          // N, the sum of forceZ: zero to rounding
  std::vector<GapForce> gaps;        // from the lowest gap up
  std::optional<GapForce> largestPull;  // the gap with the largest positive pull
  std::optional<GapForce> largestLoad;  // the gap with the largest |pull|, attraction or repulsion

  // M_ij for coils i, j = 1..n.
  long double M(int i, int j) const { return matrix[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
};

// Calculate's checks of the coil values (D, a, b, N, Roe > 0): 0 or the
// code of the check that decided (StatusTextOf gives its text).
std::int32_t CheckCircuitInput(const CoilTable& coils);

// The figures of coils 1..n. Throws InputError, naming the coil, when two
// coils have sides on one line (M infinite), a given winding size is not
// positive, a coil's winding does not fit inside it (its width not below
// the coil's shorter side) or cannot hold its N turns of wire D, a coil's
// self-inductance comes out at 0 or less, or the matrix is not positive
// definite (a stored energy of 0 or less for some currents): figures no
// coil system can have. FloatingPointError when a figure overflows or is
// not a number.
CircuitFigures ComputeCircuit(const CoilTable& coils, const CircuitInput& input);

}  // namespace zelmar
