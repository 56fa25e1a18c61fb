/*
 * Sets up, clears and relabels the texts held in a Workspace. Start range texts are kept once with
 * a point and written out in the current separator, so a field still at its start is recognised by
 * comparing strings. Clearing begins at row 1 and column 1, so the headers and the first column
 * stay.
 */
#include "session/Workspace.h"

#include "numeric/Errors.h"

namespace zelmar {

namespace {

// The start texts of the range fields as written in the source.
constexpr std::array<std::string_view, kRangeFieldCount> kStartRange = {
    // Minimum, maximum and step per axis, in the order of the fields.
    "0", "0", "0.1", "0", "0", "0.1", "0", "0", "0.1"};
// kStartRange is filled by position, so a reordered RangeField could give a limit the step's 0.1;
// this stops the build for the positions it names.
static_assert(kXmin == 0 && kXmax == 1 && kStepX == 2 && kYmin == 3 && kStepZ == 8);

}  // namespace

std::string StartText(std::string_view text, std::string_view decimalSeparator) {
  std::string written(text);
  const std::size_t point = written.find('.');
  if (point != std::string::npos) written.replace(point, 1, decimalSeparator);
  return written;
}

void FollowSeparator(std::string& text, std::string_view start, std::string_view before,
                     std::string_view after) {
  // For a change from "." to ",", 0.1 becomes 0,1, while 0.10 differs from the start text and
  // stays.
  if (text == StartText(start, before)) text = StartText(start, after);
}

int RangeFieldOfError(std::string_view message, const RangeTexts& texts) {
  for (int f = 0; f < kRangeFieldCount; ++f) {
    // Rebuilds the message each text would give, so nothing has to be parsed out of the message.
    if (message == ConversionError::NotFloat(texts[f]).what()) return f;
  }
  return -1;
}

RangeTexts StartRangeTexts(std::string_view decimalSeparator) {
  RangeTexts texts;
  for (int i = 0; i < kRangeFieldCount; ++i) texts[i] = StartText(kStartRange[i], decimalSeparator);
  return texts;
}

void SetDecimalSeparator(Workspace& ws, const std::string& separator) {
  for (int i = 0; i < kRangeFieldCount; ++i) {
    FollowSeparator(ws.range[i], kStartRange[i], ws.decimalSeparator, separator);
  }
  // Stored last, since the loop needs the old separator to recognise start texts.
  ws.decimalSeparator = separator;
}

void SetInputHeaders(Workspace& ws) {
  static const char* const kHeaders[kTableColumns] = {
      "INDEX", "dz, м", "a, м", "b, м", "N", "I, А", "D, мм", "Roe, Ом*м", "R, Ом", "U, В"};
  for (int c = 0; c < kTableColumns; ++c) ws.sgInput.SetCell(c, 0, kHeaders[c]);
  ws.sgInput.NumberRows();
}

void SetOutputHeaders(Workspace& ws) {
  static const char* const kHeaders[kTableColumns] = {
      "", "x, м", "y, м", "z, м", nullptr, nullptr, nullptr, "(B-Bc)/Bc,%", nullptr, "Fi, градусов"};
  for (int c = 1; c < kTableColumns; ++c) {
    // Null marks a header that carries the unit, left to SetUnitHeaders.
    if (kHeaders[c] != nullptr) ws.sgOutput.SetCell(c, 0, kHeaders[c]);
  }
  SetUnitHeaders(ws);
  ws.sgOutput.NumberRows();
}

void SetUnitHeaders(Workspace& ws) {
  const std::string unit = UnitNameOf(UnitOf(ws.tesla));
  ws.sgOutput.SetCell(kResultBx, 0, "Bx(x,y,z), " + unit);
  ws.sgOutput.SetCell(kResultBy, 0, "By(x,y,z), " + unit);
  ws.sgOutput.SetCell(kResultBz, 0, "Bz(x,y,z), " + unit);
  ws.sgOutput.SetCell(kResultB, 0, "B(x,y,z), " + unit);
}

std::string BavCaption(bool tesla) {
  return std::string("Средняя индукция Bc, ") + UnitNameOf(UnitOf(tesla));
}

void ClearInputData(Workspace& ws) {
  ws.sgInput.Clear(1, ws.sgInput.ColumnCount() - 1, 1, ws.sgInput.RowCount() - 1);
  ws.range = StartRangeTexts(ws.decimalSeparator);
  ws.eReady = kStatusReady;
}

void ClearOutputData(Workspace& ws) {
  // Texts written beyond the last row (a grid larger than the table) stay.
  ws.sgOutput.Clear(1, ws.sgOutput.ColumnCount() - 1, 1, ws.sgOutput.RowCount() - 1);
  ws.eBav.clear();
  ws.eP.clear();
  ws.eReady = kStatusReady;
}

// Input cells, range and separator are not touched; their start state comes from the member
// initialisers of a fresh Workspace.
void InitialiseWorkspace(Workspace& ws) {
  SetInputHeaders(ws);
  SetOutputHeaders(ws);
  ClearOutputData(ws);
}

}  // namespace zelmar
