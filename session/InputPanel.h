// The input panel's exchange with the core: the coil table and range texts
// read into numbers, the coils written back with R and U, and the
// identical-coils fill.
#pragma once

#include <string>

#include "session/Workspace.h"

namespace zelmar {

// Counts the leading complete coil rows, converts them into ws.coils with R
// and U derived and, when n >= 1, the range texts into ws.calcRange.
// Throws ConversionError for a range text that is not a number.
void ReadInputData(Workspace& ws);
// Writes coils 1..n back into sgInput with R (derived again) and U.
void ShowCoilTable(Workspace& ws);

// The identical-coils dialog's fields, in its order.
struct IdenticalCoilsTexts {
  std::string nn = "1", dz = "1", a = "1", b = "1", N = "1", I = "1", D = "1", Roe = "1.67E-8";
};
// bInputClick without the closing of the dialog. Throws ConversionError on a
// field that is not a number, InputError on a count above 100 (then
// nothing is changed).
void FillIdenticalCoils(Workspace& ws, const IdenticalCoilsTexts& fields);

}  // namespace zelmar
