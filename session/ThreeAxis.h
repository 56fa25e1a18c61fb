// The state and the Calculate command of a three-axis system
// (model/ThreeAxis.h): three coil tables as the window holds one, the
// current scale of each set, and one range and one result table for the
// total field.
#pragma once

#include <array>

#include "calc/FieldMap.h"
#include "model/ThreeAxis.h"
#include "session/Workspace.h"

namespace zelmar {

struct ThreeAxisWorkspace {
  // Each set's coil table (sgInput and, once read, its coils at the file's
  // currents), in the order x, y, z. Their range texts are not used.
  std::array<Workspace, 3> sets;
  // The factor each set's currents are multiplied by in the calculation.
  std::array<long double, 3> scales{1, 1, 1};
  // The range texts and the results of the last run: sgOutput, eBav, eP,
  // Bc, P, errorCode, eReady, the unit and the decimal separator.
  Workspace results;
  // The three sets as the last command read them, currents scaled.
  ThreeAxisCoils coils;

  Workspace& Set(SetAxis axis) { return sets[IndexOf(axis)]; }
  const Workspace& Set(SetAxis axis) const { return sets[IndexOf(axis)]; }
};

// A new one: every table empty, the start range, status "Готов ...".
void InitialiseThreeAxis(ThreeAxisWorkspace& w);

// The decimal separator of every part (SetDecimalSeparator on each).
void SetDecimalSeparator(ThreeAxisWorkspace& w, const std::string& separator);

// The sets at their tables' currents, as the last reading left them.
ThreeAxisCoils FileCoils(const ThreeAxisWorkspace& w);

// One set's coil table read (ReadInputData); a CoilRowError comes out with
// the set named ("Набор катушек y: Катушка 5, ...").
void ReadSetInput(ThreeAxisWorkspace& w, SetAxis axis);

// The three coil tables read (ReadSetInput on each set), scaled into
// w.coils, and the range texts into w.results.calcRange. Throws
// CoilRowError for a set whose rows cannot all be read, ConversionError
// for a range text that is not a number.
void ReadThreeAxisInput(ThreeAxisWorkspace& w);

// Calculate over the three sets: read, clear the results, refuse with the
// status text when no set has a coil ("Нет входных данных для расчета") or a
// check fails (CheckThreeAxisInput: "Набор катушек y: Введите D > 0"), else
// the field-map run of the total field into w.results. The coil tables show
// R and U as Calculate shows them, at the files' currents.
void CalculateThreeAxisCommand(ThreeAxisWorkspace& w, const RunControl& control = {});

// The same over w.coils and w.results.calcRange as they stand (the Python
// module gives them as numbers).
void CalculateThreeAxisTable(ThreeAxisWorkspace& w, const RunControl& control = {});

}  // namespace zelmar
