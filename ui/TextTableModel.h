// A Qt model over one of the core's text tables. Model row r, column c is
// cell (c, r) of the table, so row 0 and column 0 are the table's header
// cells; the view shows them in its headers and hides them as cells.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>

#include "calc/TextTable.h"
#include "session/InputPanel.h"

namespace zelmar::ui {

class TextTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `editable`: cells of rows 1.. and columns 1.. may be typed into.
  TextTableModel(zelmar::TextTable& table, bool editable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Cell (column, row) of the table, as text.
  QString Cell(int column, int row) const;

  // Tells the views that the core rewrote the table.
  void Refresh();

  // The coil rows the reading leaves out (sgInput): their cells to fill in
  // or correct get a light red background, the row's other cells a paler
  // one (D and Roe start scrolled out of view), and every cell of such a row
  // and its number tell why as their tool tip. The check runs again after
  // each change.
  using SkippedRowsCheck = std::function<std::vector<zelmar::SkippedCoilRow>()>;
  void SetSkippedRowsCheck(SkippedRowsCheck check);
  // The skipped row `row`, or nullptr when it is read (or not checked).
  const zelmar::SkippedCoilRow* Skipped(int row) const;

  static QColor SkippedCellColour() { return {255, 204, 204}; }
  static QColor SkippedRowColour() { return {255, 236, 236}; }

 signals:
  // A cell was written through setData (typed, pasted, emptied); not sent
  // when the core rewrote the table (Refresh).
  void Edited();

 private:
  zelmar::TextTable& table_;
  bool editable_;
  SkippedRowsCheck check_;
  mutable std::optional<std::vector<zelmar::SkippedCoilRow>> skipped_;  // by row; empty until asked
};

}  // namespace zelmar::ui
