// A table of text cells addressed (column, row), the store behind the
// window's grids. The core writes into it; the desktop program shows it
// through a Qt model.
//
// A table costs only what has been written into it: rows are stored from the
// first up to the last one written (the space for all is reserved at once but
// touched only as rows are filled), and the row numbers of the first column
// are counted, not stored. A batch command that never fills the 10000-row
// result table therefore never pays for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/LargePages.h"

namespace zelmar {

class TextTable {
 public:
  TextTable(int columns, int rows);

  int ColumnCount() const { return columns_; }
  int RowCount() const { return rows_; }

  // Cells outside the table read as empty.
  const std::string& Cell(int column, int row) const;

  // Writing a cell outside the table is accepted. The only cells outside
  // that can ever be observed are those of the first row after the last:
  // whether each of them is empty (see IsEmpty). They are remembered as
  // such and never emptied; everything further out is dropped.
  void SetCell(int column, int row, std::string text);

  // True when the cell holds the empty text. Answers for the row after the
  // last row too.
  bool IsEmpty(int column, int row) const;

  // Empties rows first..last, columns first..last (inside the table).
  void Clear(int firstColumn, int lastColumn, int firstRow, int lastRow);

  // From now on column 0 of rows 1..RowCount()-1 reads as the row's number
  // ("1", "2", ...), as the grids number their rows; writes to those cells
  // are ignored.
  void NumberRows() { numberedRows_ = true; }

 private:
  bool IsCounted(int column, int row) const { return numberedRows_ && column == 0 && row >= 1; }
  std::string& Stored(int column, int row);

  int columns_;
  int rows_;
  // Rows 0..cells_.size() / columns_ - 1; the result table's 10001 rows fill
  // huge pages.
  std::vector<std::string, LargePageAllocator<std::string>> cells_;
  bool numberedRows_ = false;
  std::uint64_t rowAfterLastFilled_ = 0;  // bit c: cell (c, rows_) non-empty
};

}  // namespace zelmar
