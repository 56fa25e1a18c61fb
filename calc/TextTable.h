// A table of text cells addressed (column, row), the store behind the
// window's grids. The core writes into it; the desktop program shows it
// through a Qt model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

 private:
  int columns_;
  int rows_;
  std::vector<std::string> cells_;
  std::uint64_t rowAfterLastFilled_ = 0;  // bit c: cell (c, rows_) non-empty
};

}  // namespace zelmar
