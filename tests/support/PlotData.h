// Plot data for the tests, made without a run.
#pragma once

#include "calc/CalcRange.h"
#include "model/CoilTable.h"
#include "plots/FieldPlots.h"

namespace zelmar::test {

// The samples a run keeps, made here point by point from the system field.
FieldPlotData Computed(const CoilTable& coils, const CalcRange& range, bool tesla = false);

}  // namespace zelmar::test
