/*
 * Lets Qt views read and edit a core text table, which is held by reference and must outlive the
 * model. Reads go straight to the table; setData writes to it, drops the cached list of skipped
 * rows, and then signals the change. Skipped fills that list from the check function when it is
 * first needed, and colours and tool tips use it until setData or Refresh drops it. Code that
 * changes the table directly has to call Refresh afterwards.
 */
#include "render/Translation.h"
#include "ui/TextTableModel.h"

#include <algorithm>

namespace zelmar::ui {

TextTableModel::TextTableModel(zelmar::TextTable& table, bool editable, QObject* parent)
    : QAbstractTableModel(parent), table_(table), editable_(editable) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  // Cells of a table have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : table_.RowCount();
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColumnCount();
}

QString TextTableModel::Cell(int column, int row) const {
  return QString::fromStdString(table_.Cell(column, row));
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::EditRole) return Cell(index.column(), index.row());
  if (role == Qt::DisplayRole) {
    // The column names (the fixed row) in the language shown; the cells as
    // they are.
    if (index.row() == 0) return CoreText(table_.Cell(index.column(), 0));
    return Cell(index.column(), index.row());
  }
  if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
    const zelmar::SkippedCoilRow* skipped = index.column() >= 1 ? Skipped(index.row()) : nullptr;
    if (skipped == nullptr) return {};
    if (role == Qt::ToolTipRole) return CoreText(skipped->Note());
    // The cells to correct take the stronger colour first; the rest of the row gets the paler one
    // if hasText is set, and otherwise keeps the normal background.
    if (skipped->Marks(index.column())) return SkippedCellColour();
    if (skipped->hasText) return SkippedRowColour();
  }
  return {};
}

// Returns false for a role or cell that cannot be written. An unchanged text returns true without
// any signal, so closing an editor without a change does not count as an edit.
bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const std::string text = value.toString().toStdString();
  if (table_.Cell(index.column(), index.row()) == text) return true;  // nothing changed
  table_.SetCell(index.column(), index.row(), text);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  if (check_) {
    // One cell can decide whether every row after it is read.
    skipped_.reset();
    emit dataChanged(this->index(1, 1), this->index(rowCount() - 1, columnCount() - 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole});
  }
  // Sent last, so that listeners find the table written and the old list of skipped rows gone.
  emit Edited();
  return true;
}

void TextTableModel::SetSkippedRowsCheck(SkippedRowsCheck check) {
  check_ = std::move(check);
  Refresh();
}

// The binary search needs check_ to return its rows in ascending order. With rows 2 and 5 listed,
// asking for 3 finds 5, which differs, and gives nullptr. The pointer leads into skipped_, so it
// must not be kept past the next edit or Refresh.
const zelmar::SkippedCoilRow* TextTableModel::Skipped(int row) const {
  if (!check_) return nullptr;
  if (!skipped_) skipped_ = check_();
  const auto found = std::lower_bound(skipped_->begin(), skipped_->end(), row,
                                      [](const zelmar::SkippedCoilRow& s, int r) { return s.row < r; });
  return found != skipped_->end() && found->row == row ? &*found : nullptr;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::ToolTipRole && orientation == Qt::Vertical) {
    const zelmar::SkippedCoilRow* skipped = Skipped(section);
    return skipped != nullptr ? QVariant(CoreText(skipped->Note())) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? CoreText(table_.Cell(section, 0)) : Cell(0, section);
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_ && index.row() >= 1 && index.column() >= 1) result |= Qt::ItemIsEditable;
  return result;
}

// Announces new contents, not a new size: no reset or row insertion is signalled, so views do not
// learn of a changed row or column count from here.
void TextTableModel::Refresh() {
  skipped_.reset();
  const int rows = table_.RowCount();
  const int columns = table_.ColumnCount();
  // With no rows or columns the ranges below would end at -1.
  if (rows == 0 || columns == 0) return;
  QList<int> roles = {Qt::DisplayRole, Qt::EditRole};
  if (check_) roles << Qt::BackgroundRole << Qt::ToolTipRole;
  emit dataChanged(index(0, 0), index(rows - 1, columns - 1), roles);
  emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

}  // namespace zelmar::ui
