// The program's state in one place: the texts of the main window's controls,
// the coil table, the calculation range, the error code, the stored file
// names and the decimal separator. The desktop program holds one Workspace
// and shows its texts; the batch tool and the tests make their own.
//
// Every command of the program is a function over a Workspace (declared in
// the headers of session/ and files/); the window's handlers call them and
// repaint. The calculation below takes only the parts it uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include "calc/FieldMap.h"
#include "calc/TextTable.h"
#include "model/CoilTable.h"

namespace zelmar {

// The nine range fields, in the order of the window and of the range file.
enum RangeField : int {
  kXmin, kXmax, kStepX, kYmin, kYmax, kStepY, kZmin, kZmax, kStepZ, kRangeFieldCount
};
using RangeTexts = std::array<std::string, kRangeFieldCount>;

// The fields' names, as the windows label them and messages name them.
inline constexpr std::array<const char*, kRangeFieldCount> kRangeFieldNames = {
    "Xmin", "Xmax", "StepX", "Ymin", "Ymax", "StepY", "Zmin", "Zmax", "StepZ"};

// The range field whose text a conversion message (ConversionError::NotFloat)
// quotes, the first in the order of the fields; -1 when none does.
int RangeFieldOfError(std::string_view message, const RangeTexts& texts);

// Start texts of the range fields: "0", "0", "0.1" per axis, the step
// written with `decimalSeparator` ("0,1" when it is ",") so that the
// program can read its own start texts.
RangeTexts StartRangeTexts(std::string_view decimalSeparator);

// A start text of a field, written with "." in the source, in the decimal
// separator `decimalSeparator`.
std::string StartText(std::string_view text, std::string_view decimalSeparator);
// For a change of the decimal separator from `before` to `after`: a field
// that still shows its start text `start` (as written with `before`) gets
// that start text written with `after`. Any other text is the user's, typed,
// loaded or calculated, and stays as it is.
void FollowSeparator(std::string& text, std::string_view start, std::string_view before,
                     std::string_view after);

inline constexpr const char* kStatusReady = "Готов ...";
inline constexpr const char* kStatusReadyReading = "Готов ... ";
inline constexpr const char* kStatusNoInput = "Нет входных данных для расчета";
inline constexpr const char* kStatusBadFormat = "Неправильный формат файла";

struct Workspace {
  // Texts of the main window.
  TextTable sgInput{kTableColumns, kInputRows + 1};
  RangeTexts range = StartRangeTexts(".");
  TextTable sgOutput{kTableColumns, kOutputRows + 1};
  std::string eBav;
  std::string eP;
  std::string eReady = kStatusReady;
  // With eReady at kStatusBadFormat: which file, which line and what was
  // expected there ("coils.csv, строка 1: ожидается заголовок «...»"), for
  // the front ends that name them.
  std::string formatFault;
  bool tesla = false;  // rbTesla selected; rbGauss otherwise (the start)

  // Numbers read from the texts when a command needs them.
  CoilTable coils;
  CalcRange calcRange;
  std::int32_t errorCode = 0;
  long double P = 0;
  long double Bc = 0;  // mean modulus of the last run, tesla

  // Stored file names (bare companions, full data file name).
  std::string DataFileName;
  std::string RangeFileName;
  std::string ResultsFileName;

  // The user's decimal separator, one character as UTF-8. A new workspace
  // has "."; SetDecimalSeparator changes it with the start texts.
  std::string decimalSeparator = ".";
};

// Takes a new decimal separator. The range fields that still show their
// start texts are written anew with it; the coil and result tables and the
// range texts the user typed or loaded stay as they are.
void SetDecimalSeparator(Workspace& ws, const std::string& separator);

// --- Main window operations (session/Workspace.cpp) ---------------------------

// Header row and row numbers of sgInput / sgOutput; unit-dependent headers
// follow ws.tesla.
void SetInputHeaders(Workspace& ws);
void SetOutputHeaders(Workspace& ws);
// The four unit-dependent headers of sgOutput and the lBav caption text.
void SetUnitHeaders(Workspace& ws);
std::string BavCaption(bool tesla);

// Empties coil cells, resets the range texts to their start texts in the
// current separator, status "Готов ...".
void ClearInputData(Workspace& ws);
// Empties result rows 1..10000, eBav and eP, status "Готов ...".
void ClearOutputData(Workspace& ws);
// A new workspace in the state of the window right after start-up.
void InitialiseWorkspace(Workspace& ws);

}  // namespace zelmar
