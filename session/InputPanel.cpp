#include "session/InputPanel.h"

#include <algorithm>

#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"
#include "calc/NumberText.h"

namespace zelmar {

namespace {

// The columns of a coil row the user fills in: dz, a, b, N, I, D (mm), Roe.
constexpr int kFirstInputColumn = kCoilDz;
constexpr int kLastInputColumn = kCoilInputColumns;

long double MillimetresToMetres(long double mm) {
  return Evaluate([]<class T>(T v) { return v * T(0.001L); }, mm);
}

long double MetresToMillimetres(long double m) {
  return Evaluate([]<class T>(T v) { return v * T(1000); }, m);
}

int CoilsInUse(const CoilTable& coils) { return std::min<int>(coils.n, kMaxCoils); }

// The number of leading rows whose seven input cells all read as numbers.
// The first rejected cell ends the scan.
int CountCompleteRows(const TextTable& table, std::string_view sep) {
  const int rows = std::min(table.RowCount() - 1, kMaxCoils);
  for (int r = 1; r <= rows; ++r) {
    for (int c = kFirstInputColumn; c <= kLastInputColumn; ++c) {
      long double ignored;
      if (!TryReadReal(table.Cell(c, r), sep, ignored)) return r - 1;
    }
  }
  return rows;
}

}  // namespace

void ReadInputData(Workspace& ws) {
  const std::string_view sep = ws.decimalSeparator;
  const TextTable& table = ws.sgInput;
  const int n = CountCompleteRows(table, sep);
  CoilTable& coils = ws.coils;
  coils.n = n;
  if (n < 1) return;

  for (int i = 1; i <= n; ++i) {
    coils.dz[i] = ReadReal(table.Cell(kCoilDz, i), sep);
    coils.a[i] = ReadReal(table.Cell(kCoilA, i), sep);
    coils.b[i] = ReadReal(table.Cell(kCoilB, i), sep);
    coils.N[i] = ReadReal(table.Cell(kCoilN, i), sep);
    coils.I[i] = ReadReal(table.Cell(kCoilI, i), sep);
    coils.D[i] = MillimetresToMetres(ReadReal(table.Cell(kCoilD, i), sep));
    coils.Roe[i] = ReadReal(table.Cell(kCoilRoe, i), sep);
    DeriveResistance(coils, i);
    DeriveVoltage(coils, i);
  }

  // Each field is stored as soon as it is read: a field that is not a number
  // leaves the fields before it stored and the rest as they were.
  CalcRange& range = ws.calcRange;
  range.Xmin = ReadReal(ws.range[kXmin], sep);
  range.Ymin = ReadReal(ws.range[kYmin], sep);
  range.Zmin = ReadReal(ws.range[kZmin], sep);
  range.Xmax = ReadReal(ws.range[kXmax], sep);
  range.Ymax = ReadReal(ws.range[kYmax], sep);
  range.Zmax = ReadReal(ws.range[kZmax], sep);
  range.StepX = ReadReal(ws.range[kStepX], sep);
  range.StepY = ReadReal(ws.range[kStepY], sep);
  range.StepZ = ReadReal(ws.range[kStepZ], sep);
}

void ShowCoilTable(Workspace& ws) {
  const std::string_view sep = ws.decimalSeparator;
  CoilTable& coils = ws.coils;
  TextTable& table = ws.sgInput;
  const int n = CoilsInUse(coils);
  for (int i = 1; i <= n; ++i) {
    table.SetCell(kCoilDz, i, WriteGeneral15(coils.dz[i], sep));
    table.SetCell(kCoilA, i, WriteGeneral15(coils.a[i], sep));
    table.SetCell(kCoilB, i, WriteGeneral15(coils.b[i], sep));
    table.SetCell(kCoilN, i, WriteGeneral15(coils.N[i], sep));
    table.SetCell(kCoilI, i, WriteGeneral15(coils.I[i], sep));
    table.SetCell(kCoilD, i, WriteGeneral15(MetresToMillimetres(coils.D[i]), sep));
    table.SetCell(kCoilRoe, i, WriteGeneral15(coils.Roe[i], sep));
    // R is derived again; U is shown as stored.
    DeriveResistance(coils, i);
    table.SetCell(kCoilR, i, WriteGeneral4(coils.R[i], sep));
    table.SetCell(kCoilU, i, WriteGeneral4(coils.U[i], sep));
  }
}

void FillIdenticalCoils(Workspace& ws, const IdenticalCoilsTexts& fields) {
  // More coils than the tables hold are refused before anything changes. A
  // count that is not an integer fails below, after the input is cleared.
  {
    std::int32_t count = 0;
    bool isInteger = true;
    try {
      count = ReadInteger(fields.nn);
    } catch (const ConversionError&) {
      isInteger = false;
    }
    if (isInteger && count > kMaxCoils) {
      throw InputError("Число катушек n не может быть больше 100");
    }
  }

  const std::string_view sep = ws.decimalSeparator;
  ClearInputData(ws);
  CoilTable& coils = ws.coils;
  coils.n = ReadInteger(fields.nn);
  const long double spacing = ReadReal(fields.dz, sep);
  for (int i = 1; i <= coils.n; ++i) {
    coils.dz[i] = Evaluate([]<class T>(T before, T s) { return before * s; },
                           static_cast<long double>(i - 1), spacing);
    coils.a[i] = ReadReal(fields.a, sep);
    coils.b[i] = ReadReal(fields.b, sep);
    coils.N[i] = ReadReal(fields.N, sep);
    coils.I[i] = ReadReal(fields.I, sep);
    coils.D[i] = MillimetresToMetres(ReadReal(fields.D, sep));
    coils.Roe[i] = ReadReal(fields.Roe, sep);
    DeriveResistance(coils, i);
    DeriveVoltage(coils, i);
  }
  ShowCoilTable(ws);
  ClearOutputData(ws);
}

}  // namespace zelmar
