// The columns of the coil and result tables and the field units, named once:
// the engine, the session, the files, the plots and the windows all address
// cells and units through these names.
#pragma once

#include <string>

namespace zelmar {

inline constexpr int kInputRows = 100;      // coil rows of sgInput (plus the header row)
inline constexpr int kOutputRows = 10000;   // result rows of sgOutput (plus the header row)
inline constexpr int kTableColumns = 10;    // column 0 holds the row numbers

// Columns of the coil table (sgInput). R and U are derived, never read.
enum CoilColumn : int {
  kCoilDz = 1, kCoilA, kCoilB, kCoilN, kCoilI, kCoilD, kCoilRoe, kCoilR, kCoilU
};
inline constexpr int kCoilInputColumns = kCoilRoe;  // columns the user fills in

// Columns of the result table (sgOutput) and of the results file.
enum ResultColumn : int {
  kResultX = 1, kResultY, kResultZ, kResultBx, kResultBy, kResultBz, kResultDeviation, kResultB, kResultFi
};
inline constexpr int kResultColumnCount = kResultFi;

// The field columns, shown in the selected unit.
inline constexpr bool IsFieldColumn(int column) {
  return column == kResultBx || column == kResultBy || column == kResultBz || column == kResultB;
}

// Field values are computed in tesla and shown in gauss or tesla.
enum class FieldUnit { Gauss, Tesla };

inline constexpr FieldUnit UnitOf(bool tesla) { return tesla ? FieldUnit::Tesla : FieldUnit::Gauss; }

// Shown value = tesla value * factor.
inline constexpr long double kGaussPerTesla = 10000;
inline constexpr long double UnitFactorOf(FieldUnit unit) {
  return unit == FieldUnit::Tesla ? 1 : kGaussPerTesla;
}

// "Тл" or "Гс", as the captions and file headers write the unit.
inline const char* UnitNameOf(FieldUnit unit) { return unit == FieldUnit::Tesla ? "Тл" : "Гс"; }

}  // namespace zelmar
