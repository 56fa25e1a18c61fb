// The coil-circuit figures (calc/CoilCircuit.h) as a report for people
// (Russian, numbers in the 15-digit general form with the decimal separator
// given). The batch tool writes them as JSON too.
#pragma once

#include <string>

#include "calc/CoilCircuit.h"

namespace zelmar {

std::string CircuitReport(const CircuitFigures& figures, const std::string& decimalSeparator);

}  // namespace zelmar
