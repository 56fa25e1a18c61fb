#include "session/InputPanel.h"
#include "session/Calculate.h"

namespace zelmar {

void CalculateField(Workspace& ws, const RunControl& control, const engine::Options& options) {
  CalculateField(FieldMapInput{ws.coils, ws.calcRange, UnitOf(ws.tesla), ws.decimalSeparator},
                 FieldMapOutput{ws.sgOutput, ws.eBav, ws.eP, ws.Bc, ws.P}, control, options);
}

void CalculateCommand(Workspace& ws, const RunControl& control) {
  ws.eReady = kStatusReadyReading;
  ReadInputData(ws);
  CalculateTable(ws, control);
}

void CalculateTable(Workspace& ws, const RunControl& control) {
  ClearOutputData(ws);
  if (ws.coils.n < 1) {
    ws.eReady = kStatusNoInput;
    return;
  }
  ShowCoilTable(ws);
  ws.errorCode = CheckInputData(ws.coils, ws.calcRange);
  if (ws.errorCode != kCheckPassed) {
    ws.eReady = StatusTextOf(ws.errorCode);
    return;
  }
  CalculateField(ws, control);
}

void SwitchUnit(Workspace& ws, bool tesla, const RunControl& control) {
  if (ws.tesla == tesla) return;  // the selected button does not notify
  ws.tesla = tesla;
  SetUnitHeaders(ws);
  if (!ws.sgOutput.Cell(kResultX, 1).empty()) CalculateField(ws, control);
}

}  // namespace zelmar
