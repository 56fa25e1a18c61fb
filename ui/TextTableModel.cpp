#include "ui/TextTableModel.h"

namespace zelmar::ui {

TextTableModel::TextTableModel(zelmar::TextTable& table, bool editable, QObject* parent)
    : QAbstractTableModel(parent), table_(table), editable_(editable) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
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
  if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(index.column(), index.row());
  return {};
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  table_.SetCell(index.column(), index.row(), value.toString().toStdString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? Cell(section, 0) : Cell(0, section);
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_ && index.row() >= 1 && index.column() >= 1) result |= Qt::ItemIsEditable;
  return result;
}

void TextTableModel::Refresh() {
  const int rows = table_.RowCount();
  const int columns = table_.ColumnCount();
  if (rows == 0 || columns == 0) return;
  emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::DisplayRole, Qt::EditRole});
  emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

}  // namespace zelmar::ui
