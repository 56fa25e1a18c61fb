// The field-map run computed the slow, literal way: two walks over the grid
// with the levels recomputed in the loops, every column evaluated on its own
// by the guarded system functions (each summing over all coils again), and
// each cell written just after its value. It is the reference the engine is
// compared with, cell by cell and error by error; the benchmarks time it too.
#pragma once

#include "session/Workspace.h"

namespace zelmar::reference {

// Fills the workspace's mean, power and result table from its coils, range
// and unit, as the engine does; the same errors end it at the same point.
void LiteralCalculateField(Workspace& ws);

}  // namespace zelmar::reference
