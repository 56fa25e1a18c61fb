// The Calculate command and the unit switch over the window's state.
#pragma once

#include "calc/FieldMap.h"
#include "session/Workspace.h"

namespace zelmar {

// The field-map run over the workspace's coils and range, in its unit and
// decimal separator, writing sgOutput, eBav, eP, Bc and P.
void CalculateField(Workspace& ws, const RunControl& control = {}, const engine::Options& options = {});

// bCalcClick: read, clear, check, run.
void CalculateCommand(Workspace& ws, const RunControl& control = {});

// The command after the reading: clear, check and run over ws.coils and
// ws.calcRange as they stand (the Python module gives them as numbers).
void CalculateTable(Workspace& ws, const RunControl& control = {});

// rbTeslaClick / rbGaussClick: when `tesla` differs from the selection, select
// it, write the unit headers, and recalculate when cell (1, 1) of sgOutput is
// not empty.
void SwitchUnit(Workspace& ws, bool tesla, const RunControl& control = {});

}  // namespace zelmar
