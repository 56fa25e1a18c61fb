// What an export needs of a finished calculation, apart from the export's
// interface (FieldExport.h), so that the writers of the files can name it.
#pragma once

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include "model/CoilTable.h"

namespace zelmar {

// Taken when the calculation succeeds, so that later edits of the window do
// not change what is exported.
struct CalculationRecord {
  CoilTable coils;
  CalcRange range;
  FieldUnit unit = FieldUnit::Gauss;  // of the field values
  long double Bc = 0;      // mean modulus of the run, tesla
  long double power = 0;   // P, watts
};

}  // namespace zelmar
