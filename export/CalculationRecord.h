// What an export needs of a finished calculation, apart from the export's
// interface (FieldExport.h), so that the writers of the files can name it.
#pragma once

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include <optional>

#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar {

// Taken when the calculation succeeds, so that later edits of the window do
// not change what is exported.
struct CalculationRecord {
  CoilTable coils;
  CalcRange range;
  FieldUnit unit = FieldUnit::Gauss;  // of the field values
  long double Bc = 0;      // mean modulus of the run, tesla
  long double power = 0;   // P, watts
  // A three-axis system's sets, currents scaled; `coils` is then its z set.
  std::optional<ThreeAxisCoils> threeAxis;
};

// How an export evaluates the field: Exact, the calculation's own 80-bit
// evaluation rounded once to double (the default); Double, the float64 field
// of calc/FastField.h, within 1e-12 of |B| of the exact values away from the
// wires and NaN at a point on the line of a coil's side, for quick
// exploration. The file records which.
enum class ExportPrecision { Exact, Double };

inline const char* PrecisionTextOf(ExportPrecision p) { return p == ExportPrecision::Double ? "double" : "exact"; }

}  // namespace zelmar
