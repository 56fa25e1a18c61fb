#include "calc/TextTable.h"

#include <algorithm>
#include <stdexcept>

#include "calc/Columns.h"
#include "calc/NumberText.h"

namespace zelmar {

namespace {

const std::string kEmpty;

// The texts of the row numbers, made once for the largest table the program
// has, on the first read of a counted cell.
const std::string& RowNumberText(int row) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t(static_cast<std::size_t>(std::max(kInputRows, kOutputRows)) + 1);
    for (std::size_t r = 1; r < t.size(); ++r) t[r] = WriteInteger(static_cast<std::int64_t>(r));
    return t;
  }();
  if (row < 0 || static_cast<std::size_t>(row) >= texts.size()) {
    throw std::logic_error("TextTable: no row number text for row " + std::to_string(row));
  }
  return texts[static_cast<std::size_t>(row)];
}

}  // namespace

TextTable::TextTable(int columns, int rows) : columns_(columns), rows_(rows) {
  // Reserved, not filled: the pages are touched only as rows are written.
  cells_.reserve(static_cast<std::size_t>(columns) * rows);
}

const std::string& TextTable::Cell(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return kEmpty;
  if (IsCounted(column, row)) return RowNumberText(row);
  const std::size_t at = static_cast<std::size_t>(row) * columns_ + column;
  return at < cells_.size() ? cells_[at] : kEmpty;
}

std::string& TextTable::Stored(int column, int row) {
  const std::size_t at = static_cast<std::size_t>(row) * columns_ + column;
  if (at >= cells_.size()) cells_.resize(static_cast<std::size_t>(row + 1) * columns_);
  return cells_[at];
}

void TextTable::SetCell(int column, int row, std::string text) {
  if (column < 0 || column >= columns_ || row < 0) return;
  if (row < rows_) {
    if (IsCounted(column, row)) return;
    // An empty text into a row not stored yet changes nothing.
    if (text.empty() && static_cast<std::size_t>(row) * columns_ + column >= cells_.size()) return;
    Stored(column, row) = std::move(text);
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
  if (columns_ <= 0) return;
  const int storedRows = static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_));
  for (int r = std::max(firstRow, 0); r <= lastRow && r < storedRows; ++r) {
    for (int c = std::max(firstColumn, 0); c <= lastColumn && c < columns_; ++c) {
      if (!IsCounted(c, r)) cells_[static_cast<std::size_t>(r) * columns_ + c].clear();
    }
  }
}

}  // namespace zelmar
