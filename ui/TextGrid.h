// The view of a text table: fixed header row and column in their colour,
// grid lines, selection of one range of cells, and Ctrl+C to copy that range
// as tab-separated lines, the form spreadsheets paste; in a table that may
// be typed into, Ctrl+V pastes such a block at the current cell and Delete
// empties the selected cells. Columns start 64
// pixels wide and widen by dragging a header edge; a cell whose text is cut
// shows the whole text as its tool tip, and a cell with a tool tip of the
// model's (a coil row left out) shows that too.
#pragma once

#include <QColor>
#include <QTableView>

namespace zelmar::ui {

class TextGrid : public QTableView {
  Q_OBJECT

 public:
  TextGrid(const QColor& fixedColor, QWidget* parent = nullptr);

  // Shows the model; its row 0 and column 0 become the fixed headers.
  void setModel(QAbstractItemModel* model) override;

  // The selected range as text: cells separated by tabs, each row ending
  // with a line break. Empty when nothing is selected.
  QString SelectedText() const;
  void CopySelection() const;

  // Writes a block of tab-separated lines into the editable cells from the
  // current cell rightward and downward; what falls outside the table is
  // dropped, and lines below its last row are told by rowsLeftOut. Returns
  // whether anything was written.
  bool PasteText(const QString& text);
  void PasteClipboard();
  // Empties the selected editable cells.
  void ClearSelection();

  // The text of a cell does not fit the room the cell gives it.
  bool TextCut(const QModelIndex& index) const;
  // A cell's tool tip: its whole text when the cell cuts it, then the
  // model's tool tip; empty when there is neither.
  QString ToolTipOf(const QModelIndex& index) const;

 signals:
  // A paste had `count` lines more than the rows below its start.
  void rowsLeftOut(int lastRow, int count);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* corner_ = nullptr;
};

}  // namespace zelmar::ui
