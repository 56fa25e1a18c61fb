// The input panel's exchange with the core: the coil table and range texts
// read into numbers, the coils written back with R and U, and the
// identical-coils fill.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numeric/Errors.h"
#include "session/Workspace.h"

namespace zelmar {

// A coil table whose rows cannot all be read: an incomplete row (a cell of
// dz..Roe empty or not a number) with text in it or in a row below it. The
// coils are the leading complete rows, and only wholly empty rows may follow
// them; anything else would leave coils out of the calculation unseen.
// row() is the table row (the coil's number), column() the sgInput column
// (kCoilDz..kCoilRoe) of the cell to correct.
class CoilRowError : public InputError {
 public:
  CoilRowError(int row, int column, const std::string& message) : InputError(message), row_(row), column_(column) {}
  // The same fault told with a prefix (the coil set it belongs to, say).
  CoilRowError(const CoilRowError& fault, const std::string& prefix)
      : InputError(prefix + fault.message()), row_(fault.row_), column_(fault.column_) {}
  int row() const noexcept { return row_; }
  int column() const noexcept { return column_; }

 private:
  int row_;
  int column_;
};

// Counts the leading complete coil rows, converts them into ws.coils with R
// and U derived and, when n >= 1, the range texts into ws.calcRange.
// Throws CoilRowError, before anything is stored, when rows after the
// complete ones are not all wholly empty; ConversionError for a range text
// that is not a number.
void ReadInputData(Workspace& ws);
// The leading complete coil rows of sgInput, with R and U derived, whatever
// follows them: what a picture of the table as typed shows while the user is
// still filling it in. Never throws.
CoilTable LeadingCompleteCoils(const TextTable& sgInput, std::string_view decimalSeparator);
// The range texts into ws.calcRange alone, as ReadInputData converts them.
void ReadRangeTexts(Workspace& ws);
// Writes coils 1..n back into sgInput with R (derived again) and U.
void ShowCoilTable(Workspace& ws);

// A row of sgInput that ReadInputData does not take as a coil, told so that
// the window can show it. The coils are the leading complete rows: the first
// row with an input cell (dz..Roe) that is empty or not a number ends them,
// and every row after it is left out too. Listed are that first incomplete
// row when some row from it on holds text, and every later row that holds
// text.
struct SkippedCoilRow {
  int row = 0;
  bool hasText = false;         // some cell of columns dz..U holds text
  std::vector<int> empty;       // input columns left empty (or blank)
  std::vector<int> notNumbers;  // input columns whose text is not a number
  int belowRow = 0;             // the first incomplete row above it; 0 for that row itself

  // The cells to fill in or correct: the empty and not-number input cells.
  bool Marks(int column) const;
  // What the row's tool tip says, e.g.
  // "Строка не учитывается: не заполнены D, Roe".
  std::string Note() const;
};
std::vector<SkippedCoilRow> SkippedCoilRows(const TextTable& sgInput, std::string_view decimalSeparator);

// The identical-coils dialog's fields, in its order; a new one holds the
// start texts written with ".".
struct IdenticalCoilsTexts {
  std::string nn = "1", dz = "1", a = "1", b = "1", N = "1", I = "1", D = "1", Roe = "1.67E-8";
};
// The dialog's start texts written with `decimalSeparator` ("1,67E-8").
IdenticalCoilsTexts StartIdenticalCoilsTexts(std::string_view decimalSeparator);
// The fields for a change of the decimal separator: those that still show
// their start texts follow it, the others stay as typed.
void FollowSeparator(IdenticalCoilsTexts& fields, std::string_view before, std::string_view after);

// bInputClick without the closing of the dialog. Every field it uses is read
// first, in the dialog's order: a field that is not a number throws
// ConversionError, a count above 100 InputError, and then nothing has
// changed (the coil table, the window's texts and the results are as they
// were). Otherwise the input is cleared, the coils are filled and shown and
// the results are cleared. With a count of 0 or below no coil parameter is
// read.
void FillIdenticalCoils(Workspace& ws, const IdenticalCoilsTexts& fields);

}  // namespace zelmar
