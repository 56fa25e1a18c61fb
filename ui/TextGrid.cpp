/*
 * Shows a text table as a Qt table view whose row 0 and column 0 appear as headers, and moves
 * blocks of cells to and from the clipboard as tab-separated lines. Keys arrive in keyPressEvent,
 * which hands copy, paste and Delete to methods that work through the model, so the model's flags
 * decide which cells change. The constructor keeps a pointer to the table's corner button, and
 * eventFilter paints cell (0, 0) there. Tool tips go from the delegate through ToolTipOf to
 * TextCut, which compares a text's width with the room the style leaves for it.
 */
#include "ui/TextGrid.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "ui/Look.h"

namespace zelmar::ui {

namespace {
// Lower limits in pixels for the default column width and row height: a larger table font raises
// them, a smaller one does not reduce them.
constexpr int kColumnWidth = 64;
constexpr int kRowHeight = 20;
constexpr int kMinimumColumnWidth = 20;

// Draws cells as the styled delegate does; the tool tip of a cell is its
// whole text when the cell cuts it, followed by the model's tool tip (why a
// coil row is left out).
class CellDelegate : public QStyledItemDelegate {
 public:
  // The grid is the delegate's parent as well as its source of tool tips, so it also deletes the
  // delegate.
  explicit CellDelegate(TextGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    // Only tool tips are taken over here; other help events keep the behaviour of the base class.
    if (event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString tip = index.isValid() ? grid_->ToolTipOf(index) : QString();
    if (!tip.isEmpty()) {
      QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    } else {
      // An empty tip hides the one shown for the cell the pointer has left, which could otherwise
      // linger.
      QToolTip::hideText();
    }
    return true;
  }

 private:
  TextGrid* grid_;
};

}  // namespace

TextGrid::TextGrid(const QColor& fixedColor, QWidget* parent) : QTableView(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  // Tab moves on to the next control of the window instead of walking through the cells.
  setTabKeyNavigation(false);
  setFont(TableFont());
  setItemDelegate(new CellDelegate(this));

  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
  }
  // Columns as wide as the longest number text the program writes and rows
  // as high as the font asks, in whatever font the desktop gives.
  const QFontMetrics metrics(TableFont());
  // The 12 pixels are room beside the text: a sample 70 pixels wide gives max(64, 82) = 82, one of
  // 40 gives max(64, 52) = 64.
  const int columnWidth = std::max(kColumnWidth, metrics.horizontalAdvance(QStringLiteral("-4,137E-0005")) + 12);
  const int rowHeight = std::max(kRowHeight, metrics.height() + 6);
  horizontalHeader()->setDefaultSectionSize(columnWidth);
  horizontalHeader()->setMinimumSectionSize(kMinimumColumnWidth);
  // Replaces the Fixed mode set in the loop above, for the columns alone: their edges can be
  // dragged while the rows keep their height.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setFixedHeight(rowHeight);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setFixedWidth(std::max(kColumnWidth, metrics.horizontalAdvance(QStringLiteral("10000")) + 16));

  const QString fixed = fixedColor.name();
  setStyleSheet(QStringLiteral("QHeaderView::section, QTableCornerButton::section {"
                               " background-color: %1; color: black; padding-left: 2px;"
                               " border: none; border-right: 1px solid #808080;"
                               " border-bottom: 1px solid #808080; }")
                    .arg(fixed));
  // The headers in the cells' narrow face too: styled by the sheet, they
  // would take the application's wider font, and the result table's
  // "By(x,y,z), Гс" would run into its neighbour.
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) header->setFont(TableFont());

  // The corner shows the text of cell (0, 0), which a table view has no
  // place for otherwise.
  corner_ = findChild<QAbstractButton*>();
  // The filter lets this class paint on a button it does not subclass. Without a button corner_
  // stays null, which the repaint in setModel tests for.
  if (corner_ != nullptr) corner_->installEventFilter(this);
}

// Row 0 and column 0 are hidden after the base class has taken the model, since the headers have
// no sections to hide before that. The connection repaints the corner when header texts change,
// because the corner's text is cell (0, 0) and no header draws it.
void TextGrid::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  if (model == nullptr) return;
  setRowHidden(0, true);
  setColumnHidden(0, true);
  connect(model, &QAbstractItemModel::headerDataChanged, this, [this] {
    if (corner_ != nullptr) corner_->update();
  });
}

bool TextGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint && model() != nullptr) {
    // Calling event() directly, and not through the application, keeps this filter from being
    // entered again for the same paint event. The cast to QObject is needed because event() is
    // protected in QWidget but public there.
    static_cast<QObject*>(corner_)->event(event);  // the button's own face first
    QPainter painter(corner_);
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(corner_->rect().adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     model()->index(0, 0).data().toString());
    // Returning true ends the event here; passed on, the button would paint its face over the
    // text.
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

// Builds the style option an item view would use for this cell and asks the style for the text's
// rectangle, so the answer follows the current column width. With a rectangle 64 pixels wide and a
// margin of 3, a text wider than 64 - 6 = 58 pixels counts as cut.
bool TextGrid::TextCut(const QModelIndex& index) const {
  const QString text = index.data().toString();
  if (text.isEmpty()) return false;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.text = text;
  option.features |= QStyleOptionViewItem::HasDisplay;
  const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  // Qt's common style insets an item's text on both sides by this metric plus one pixel.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return QFontMetrics(font()).horizontalAdvance(text) > textRect.width() - 2 * margin;
}

QString TextGrid::ToolTipOf(const QModelIndex& index) const {
  QStringList lines;
  if (TextCut(index)) lines << index.data().toString();
  const QString note = index.data(Qt::ToolTipRole).toString();
  if (!note.isEmpty()) lines << note;
  return lines.join(u'\n');
}

QString TextGrid::SelectedText() const {
  if (selectionModel() == nullptr || model() == nullptr) return {};
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return {};
  // One range: the bounding box of what is selected.
  int top = selection.first().top(), bottom = selection.first().bottom();
  int left = selection.first().left(), right = selection.first().right();
  for (const QItemSelectionRange& range : selection) {
    top = std::min(top, range.top());
    bottom = std::max(bottom, range.bottom());
    left = std::min(left, range.left());
    right = std::max(right, range.right());
  }
  QString text;
  for (int row = top; row <= bottom; ++row) {
    // A selection such as Select All can span the hidden header row and column; they are left out
    // of the text.
    if (isRowHidden(row)) continue;
    QStringList cells;
    for (int column = left; column <= right; ++column) {
      if (isColumnHidden(column)) continue;
      cells << model()->index(row, column).data().toString();
    }
    text += cells.join(u'\t');
    text += u'\n';
  }
  return text;
}

void TextGrid::CopySelection() const {
  const QString text = SelectedText();
  // An empty text leaves the clipboard alone, so that copying without a selection does not wipe
  // what was there.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool TextGrid::PasteText(const QString& text) {
  if (model() == nullptr) return false;
  const QModelIndex start = currentIndex();
  if (!start.isValid()) return false;
  QStringList lines = text.split(u'\n');
  // SelectedText ends its last row with a line break, for which split gives an empty last line;
  // pasted, it would empty a cell below the block. An empty text splits into one empty line, which
  // goes here too, so nothing is pasted.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the last line break
  bool written = false;
  int row = start.row();
  // Five lines pasted at row 3 of a model with 6 rows find 6 - 3 = 3 rows, so beyond is 2:
  // rowsLeftOut(5, 2) is sent and the loop fills rows 3 to 5.
  if (const int beyond = static_cast<int>(lines.size()) - (model()->rowCount() - row); beyond > 0) {
    emit rowsLeftOut(model()->rowCount() - 1, beyond);
  }
  for (QString line : lines) {
    if (row >= model()->rowCount()) break;
    // Text with CR LF line ends still carries the CR after the split, and it would end up in the
    // last cell.
    if (line.endsWith(u'\r')) line.chop(1);
    int column = start.column();
    for (const QString& cell : line.split(u'\t')) {
      if (column >= model()->columnCount()) break;
      const QModelIndex index = model()->index(row, column);
      // A read-only cell is passed over but still uses up its column, so the rest of the line
      // keeps its place.
      if (model()->flags(index) & Qt::ItemIsEditable) written |= model()->setData(index, cell);
      ++column;
    }
    ++row;
  }
  return written;
}

void TextGrid::PasteClipboard() { PasteText(QApplication::clipboard()->text()); }

void TextGrid::ClearSelection() {
  if (model() == nullptr || selectionModel() == nullptr) return;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    // Cells that are empty already are skipped, so that no write is sent to the model for them.
    if ((model()->flags(index) & Qt::ItemIsEditable) && !index.data().toString().isEmpty()) {
      model()->setData(index, QString());
    }
  }
}

bool TextGrid::event(QEvent* event) {
  // A view that starts editing on any key claims Ctrl+letter as typing; the
  // window's shortcuts (Ctrl+O, Ctrl+S, ...) go first, except the keys the
  // table handles itself.
  if (event->type() == QEvent::ShortcutOverride && state() != EditingState) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool own = key == QKeySequence::Copy || key == QKeySequence::Paste || key == QKeySequence::SelectAll;
    if ((key->modifiers() & Qt::ControlModifier) && !own) {
      // An ignored ShortcutOverride lets Qt go on to the window's shortcuts, and returning at once
      // keeps the base class from claiming the key.
      event->ignore();
      return true;
    }
  }
  return QTableView::event(event);
}

void TextGrid::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    CopySelection();
    event->accept();
    return;
  }
  // In a table whose edit triggers are off the paste key goes on to the base class.
  if (event == QKeySequence::Paste && editTriggers() != NoEditTriggers) {
    PasteClipboard();
    event->accept();
    return;
  }
  // While a cell's editor is open, Delete belongs to the text in it and not to the selected cells.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
      state() != EditingState) {
    ClearSelection();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace zelmar::ui
