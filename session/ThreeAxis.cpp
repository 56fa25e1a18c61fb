/*
 * Runs one field calculation over three coil sets, each with its own table and current factor.
 * Reading fills each set's coils and puts scaled copies in w.coils; the calculation takes only
 * w.coils and w.results.calcRange, so it can also run on numbers put there directly. Unreadable
 * texts leave as exceptions, while failed checks end as a status in w.results.
 */
#include "session/ThreeAxis.h"

#include "calc/ThreeAxisCurrents.h"
#include "session/InputPanel.h"

namespace zelmar {

void InitialiseThreeAxis(ThreeAxisWorkspace& w) {
  for (Workspace& set : w.sets) InitialiseWorkspace(set);
  InitialiseWorkspace(w.results);
  w.scales = {1, 1, 1};
  w.coils = ThreeAxisCoils{};
}

void SetDecimalSeparator(ThreeAxisWorkspace& w, const std::string& separator) {
  for (Workspace& set : w.sets) SetDecimalSeparator(set, separator);
  SetDecimalSeparator(w.results, separator);
}

ThreeAxisCoils FileCoils(const ThreeAxisWorkspace& w) {
  ThreeAxisCoils coils;
  for (const SetAxis axis : kSetAxes) coils.Of(axis) = w.Set(axis).coils;
  return coils;
}

void ReadSetInput(ThreeAxisWorkspace& w, SetAxis axis) {
  try {
    ReadInputData(w.Set(axis));
  } catch (const CoilRowError& fault) {
    throw CoilRowError(fault, std::string("Набор катушек ") + NameOf(axis) + ": ");
  }
}

void ReadThreeAxisInput(ThreeAxisWorkspace& w) {
  for (const SetAxis axis : kSetAxes) {
    Workspace& set = w.Set(axis);
    ReadSetInput(w, axis);
    // Scaling into a copy keeps set.coils at the table's currents, which FileCoils returns.
    w.coils.Of(axis) = ScaledCoils(set.coils, w.scales[IndexOf(axis)]);
  }
  ReadRangeTexts(w.results);
}

void CalculateThreeAxisCommand(ThreeAxisWorkspace& w, const RunControl& control) {
  // Reading may throw: this status then stays, and so do the old results, which are cleared only
  // afterwards.
  w.results.eReady = kStatusReadyReading;
  ReadThreeAxisInput(w);
  CalculateThreeAxisTable(w, control);
}

void CalculateThreeAxisTable(ThreeAxisWorkspace& w, const RunControl& control) {
  Workspace& r = w.results;
  ClearOutputData(r);
  // ClearOutputData resets eReady but not errorCode.
  r.errorCode = kCheckPassed;
  if (w.coils.CoilCount() < 1) {
    r.eReady = kStatusNoInput;
    return;
  }
  for (Workspace& set : w.sets) {
    if (set.coils.n >= 1) ShowCoilTable(set);
  }
  const ThreeAxisCheck check = CheckThreeAxisInput(w.coils, r.calcRange);
  if (check.code != kCheckPassed) {
    r.errorCode = check.code;
    r.eReady = StatusTextOf(check);
    return;
  }
  r.coils = w.coils.Of(SetAxis::Z);
  CalculateField(FieldMapInput{r.coils, r.calcRange, UnitOf(r.tesla), r.decimalSeparator, &w.coils},
                 FieldMapOutput{r.sgOutput, r.eBav, r.eP, r.Bc, r.P}, control);
}

}  // namespace zelmar
