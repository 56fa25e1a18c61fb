#include "calc/TextTable.h"

namespace zelmar {

namespace {
const std::string kEmpty;
}

TextTable::TextTable(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

const std::string& TextTable::Cell(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return kEmpty;
  return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

void TextTable::SetCell(int column, int row, std::string text) {
  if (column < 0 || column >= columns_ || row < 0) return;
  if (row < rows_) {
    cells_[static_cast<std::size_t>(row) * columns_ + column] = std::move(text);
  } else if (row == rows_ && column < 64 && !text.empty()) {
    rowAfterLastFilled_ |= std::uint64_t{1} << column;
  }
}

bool TextTable::IsEmpty(int column, int row) const {
  if (row == rows_ && column >= 0 && column < columns_ && column < 64) {
    return (rowAfterLastFilled_ & (std::uint64_t{1} << column)) == 0;
  }
  return Cell(column, row).empty();
}

void TextTable::Clear(int firstColumn, int lastColumn, int firstRow, int lastRow) {
  for (int r = firstRow; r <= lastRow && r < rows_; ++r) {
    if (r < 0) continue;
    for (int c = firstColumn; c <= lastColumn && c < columns_; ++c) {
      if (c >= 0) cells_[static_cast<std::size_t>(r) * columns_ + c].clear();
    }
  }
}

}  // namespace zelmar
