// The coil-circuit figures (calc/CoilCircuit.h) as text: a report for people
// (Russian, numbers in the 15-digit general form with the decimal separator
// given) and JSON for programs (numbers as the shortest texts that read back
// to the same extended values, "." as the decimal separator).
#pragma once

#include <string>

#include "calc/CoilCircuit.h"

namespace zelmar {

std::string CircuitReport(const CircuitFigures& figures, const std::string& decimalSeparator);

// Keys: n, matrix (H, n rows of n), self_inductance (H, the diagonal),
// series_inductance (H), series_resistance (ohm), time_constant (s),
// series_current (A), equal_currents, energy (J), frequency (Hz), reactance,
// impedance (ohm), voltage (V), force_z (N, coil by coil), net_force (N),
// gaps ([{lower, upper, pull}], N), largest_pull (one gap, or null).
std::string CircuitJson(const CircuitFigures& figures);

}  // namespace zelmar
