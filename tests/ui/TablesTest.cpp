// The two tables as a user reads and edits them: every text the program
// writes fits its column (64 pixels or wider), columns widen by dragging a header edge,
// a cell that still cuts its text shows it whole as a tool tip; a block of
// cells pastes into the coil table, Delete empties the selected cells, and a
// new result table is shown from its first row.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRadioButton>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QtTest>

#include "tests/ui/UiFixture.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"

namespace zelmar::ui::test {

class TablesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  TfZelmar_V10& Main() { return program_->main; }

  // Room for a cell's text: the column less the grid line and the item
  // view's text margins on both sides.
  static int CellRoom(const TextGrid* grid, int column) {
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->columnWidth(column) - 1 - 2 * margin;
  }
  // Room for a header's text: the section less its 2-pixel padding, its
  // 1-pixel border and a pixel of air.
  static int HeaderRoom(const TextGrid* grid, int column) {
    return grid->horizontalHeader()->sectionSize(column) - 4;
  }
  static int Width(const TextGrid* grid, const QString& text) {
    return QFontMetrics(grid->font()).horizontalAdvance(text);
  }

  // The tool tip shown for a cell, or an empty text when none shows.
  QString Tip(TextGrid* grid, int column, int row) {
    // hideText lets a tip fade for a while: hide the earlier tip at once.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "qtooltip_label") widget->hide();
    }
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

 private slots:
  void init() { program_ = std::make_unique<Program>(); }
  void cleanup() {
    program_.reset();
    QToolTip::hideText();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  // The longest texts of the 4-digit form (results, R, U, Bc), with either
  // separator, measured in the tables' own font, and every header in the
  // font its header row is drawn in.
  void theLongestTextsFitA64PixelColumn() {
    const char* values[] = {"-4.137E-0005", "-4,137E-0005", "-8.888E-0008", "-0.0001235",
                            "-1.235E0014",  "-123.5",       "1.67E-8",      "-4.137E-4931"};
    for (TextGrid* grid : {Main().sgInput, Main().sgOutput}) {
      QVERIFY(grid->columnWidth(1) >= 64);
      for (const char* value : values) {
        const QString text = QString::fromUtf8(value);
        QVERIFY2(Width(grid, text) <= CellRoom(grid, 1),
                 qPrintable(QString("%1: %2 px, room %3 px")
                                .arg(text)
                                .arg(Width(grid, text))
                                .arg(CellRoom(grid, 1))));
      }
    }
    for (bool tesla : {false, true}) {
      (tesla ? Main().rbTesla : Main().rbGauss)->click();
      for (TextGrid* grid : {Main().sgInput, Main().sgOutput}) {
        for (int c = 1; c <= 9; ++c) {
          // Measured in the face the header is drawn in.
          const QString header = grid->model()->index(0, c).data().toString();
          const int width = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(header);
          QVERIFY2(width <= HeaderRoom(grid, c),
                   qPrintable(QString("%1: %2 px, room %3 px").arg(header).arg(width).arg(HeaderRoom(grid, c))));
        }
      }
    }
  }

  // Every cell of a run in tesla fits, and none offers a tool tip.
  void aRunInTeslaIsReadableInFull() {
    program_->TypeTwoCoilsAndRange();
    Main().rbTesla->click();
    Main().bCalc->click();
    QVERIFY(!program_->Out(4, 1).isEmpty());
    for (TextGrid* grid : {Main().sgInput, Main().sgOutput}) {
      for (int r = 1; r <= 66; ++r) {
        for (int c = 1; c <= 9; ++c) {
          const QString text = grid->model()->index(r, c).data().toString();
          if (text.isEmpty()) continue;
          QVERIFY2(Width(grid, text) <= CellRoom(grid, c),
                   qPrintable(QString("(%1, %2) %3").arg(c).arg(r).arg(text)));
          QVERIFY(!grid->TextCut(grid->model()->index(r, c)));
        }
      }
    }
  }

  void aColumnWidensByDraggingItsHeaderEdge() {
    for (TextGrid* grid : {Main().sgInput, Main().sgOutput}) {
      QHeaderView* header = grid->horizontalHeader();
      QCOMPARE(header->sectionResizeMode(3), QHeaderView::Interactive);
      const int start = grid->columnWidth(3);
      const int edge = header->sectionViewportPosition(3) + header->sectionSize(3) - 1;
      const int y = header->height() / 2;
      QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
      QTest::mouseMove(header->viewport(), QPoint(edge + 20, y));
      QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
      QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
      QCOMPARE(grid->columnWidth(3), start + 40);
      QCOMPARE(grid->columnWidth(4), start);  // its neighbour as it was
    }
  }

  // A cell that cuts its text shows it whole as its tool tip; a cell that
  // shows all of it has none, and neither has an empty cell.
  void aCutCellShowsItsTextAsToolTip() {
    const QString longText = program_->Local("0.333333333333333");
    program_->TypeCoil(1, {"0", "0.333333333333333", "0.25", "100", "2", "1", "1.67E-8"});
    TextGrid* grid = Main().sgInput;
    QCOMPARE(Tip(grid, 2, 1), longText);
    QCOMPARE(Tip(grid, 3, 1), QString());
    QCOMPARE(Tip(grid, 8, 1), QString());
    // Widened until the text fits, the cell has no tip any more.
    grid->setColumnWidth(2, Width(grid, longText) + grid->columnWidth(2) - CellRoom(grid, 2));
    QCOMPARE(Tip(grid, 2, 1), QString());
  }

  // A coil row that the calculation leaves out says so: the cells to fill
  // in turn light red, the rest of the row paler (D and Roe are scrolled out
  // of view at first), and every cell of the row and its number tell why as
  // their tool tip.
  void aRowLeftOutIsMarkedWithWhatIsMissing() {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    program_->TypeCoil(2, {"0.25", "0.4", "0.3", "100", "2"});
    TextGrid* grid = Main().sgInput;
    const QAbstractItemModel* model = grid->model();
    auto colour = [&](int column, int row) { return model->index(row, column).data(Qt::BackgroundRole); };
    auto marked = [&](int column, int row) {
      return colour(column, row).value<QColor>() == TextTableModel::SkippedCellColour();
    };
    const QString missing = "Строка не учитывается: не заполнены D, Roe";
    for (int c = 1; c <= 9; ++c) {
      QVERIFY2(colour(c, 1).isNull(), qPrintable(QString::number(c)));
      QCOMPARE(marked(c, 2), c == 6 || c == 7);
      if (!marked(c, 2)) QCOMPARE(colour(c, 2).value<QColor>(), TextTableModel::SkippedRowColour());
      QCOMPARE(model->index(2, c).data(Qt::ToolTipRole).toString(), missing);
    }
    QCOMPARE(model->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(), missing);
    QVERIFY(model->headerData(1, Qt::Vertical, Qt::ToolTipRole).isNull());
    QCOMPARE(Tip(grid, 1, 2), missing);
    QCOMPARE(Tip(grid, 1, 1), QString());
    // Drawn so: the empty D cell of row 2 is light red where it shows.
    grid->scrollTo(model->index(2, 6));
    const QRect cell = grid->visualRect(model->index(2, 6));
    const QImage shown = grid->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(cell.center()), TextTableModel::SkippedCellColour());
    // Calculate refuses the table and points at the first cell to fill in.
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Катушка 2, столбец D: не заполнено"));
    QCOMPARE(grid->currentIndex(), model->index(2, 6));

    // A row below an empty one is left out too, and says why.
    program_->TypeCoil(4, {"0.5", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    program_->TypeCoil(2, {"0.25", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    QVERIFY(!marked(6, 2));
    QVERIFY(model->index(2, 1).data(Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(marked(1, 3) && marked(7, 3));
    QCOMPARE(Tip(grid, 1, 4), QString("Строка не учитывается: выше нее не заполнена строка 3"));
    QCOMPARE(colour(1, 4).value<QColor>(), TextTableModel::SkippedRowColour());
    // Filled in, every row is read and nothing is marked.
    program_->TypeCoil(3, {"0.4", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    for (int r = 1; r <= 5; ++r) {
      for (int c = 1; c <= 9; ++c) QVERIFY(colour(c, r).isNull() && model->index(r, c).data(Qt::ToolTipRole).isNull());
    }
    Main().bCalc->click();
    QCOMPARE(Main().workspace().coils.n, 4);
  }

  // Ctrl+V writes a block copied from a spreadsheet (tab-separated cells,
  // CRLF or LF line ends) from the current cell on; what falls outside the
  // table is dropped.
  void aBlockPastesIntoTheCoilTable() {
    struct Case {
      const char* name;
      int column, row;  // the current cell
      QString clip;
      QList<std::tuple<int, int, QString>> expected;  // column, row, text
    };
    const Case cases[] = {
        {"two rows from a spreadsheet", 1, 1,
         "0\t0.4\t0.3\t100\t2\t1\t1.67E-8\r\n0.25\t0.4\t0.3\t100\t2\t1\t1.67E-8\r\n",
         {{1, 1, "0"}, {7, 1, "1.67E-8"}, {1, 2, "0.25"}, {6, 2, "1"}, {8, 2, ""}}},
        {"a column without a last line break", 4, 3, "50\n60\n70",
         {{4, 3, "50"}, {4, 4, "60"}, {4, 5, "70"}, {4, 6, ""}, {5, 3, ""}}},
        {"past the last column and row", 8, 100, "a\tb\tc\nd",
         {{8, 100, "a"}, {9, 100, "b"}, {7, 100, ""}}},
        {"an empty cell in the block", 2, 7, "1\t\t3",
         {{2, 7, "1"}, {3, 7, ""}, {4, 7, "3"}}},
    };
    for (const Case& c : cases) {
      program_ = std::make_unique<Program>();
      TextGrid* grid = Main().sgInput;
      program_->Type(3, 7, "x");  // overwritten by an empty cell of a block
      grid->setFocus();
      grid->setCurrentIndex(grid->model()->index(c.row, c.column));
      QApplication::clipboard()->setText(c.clip);
      QTest::keySequence(grid, QKeySequence::Paste);
      for (const auto& [column, row, text] : c.expected) {
        QVERIFY2(program_->In(column, row) == text,
                 qPrintable(QString("%1: (%2, %3) is '%4'")
                                .arg(c.name)
                                .arg(column)
                                .arg(row)
                                .arg(program_->In(column, row))));
      }
    }
    // The result table is not typed into.
    const QString before = program_->Out(1, 1);
    Main().sgOutput->setCurrentIndex(Main().sgOutput->model()->index(1, 1));
    QApplication::clipboard()->setText("9");
    QTest::keySequence(Main().sgOutput, QKeySequence::Paste);
    QCOMPARE(program_->Out(1, 1), before);
  }

  void deleteEmptiesTheSelectedCells() {
    program_->TypeTwoCoilsAndRange();
    TextGrid* grid = Main().sgInput;
    const QAbstractItemModel* model = grid->model();
    grid->selectionModel()->select(QItemSelection(model->index(1, 2), model->index(2, 3)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_Delete);
    for (int row : {1, 2}) {
      QCOMPARE(program_->In(2, row), QString());
      QCOMPARE(program_->In(3, row), QString());
      QCOMPARE(program_->In(1, row), row == 1 ? QString("0") : program_->Local("0.25"));
      QCOMPARE(program_->In(4, row), QString("100"));
    }
    // Result cells stay.
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    const QString value = program_->Out(7, 1);
    QVERIFY(!value.isEmpty());
    Main().sgOutput->selectAll();
    QTest::keyClick(Main().sgOutput, Qt::Key_Delete);
    QCOMPARE(program_->Out(7, 1), value);
  }

  void aNewResultTableShowsItsFirstRow() {
    program_->TypeTwoCoilsAndRange();
    program_->TypeRange({"-0.1", "0.1", "0.01", "0", "0", "0.1", "0", "0.25", "0.05"});
    Main().bCalc->click();
    QScrollBar* bar = Main().sgOutput->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    program_->TypeRange({"-0.1", "0.1", "0.02", "0", "0", "0.1", "0", "0.25", "0.05"});
    Main().bCalc->click();
    QCOMPARE(bar->value(), 0);
    // The unit switch rewrites the same rows: the place is kept.
    bar->setValue(bar->maximum() / 2);
    const int kept = bar->value();
    Main().rbTesla->click();
    QCOMPARE(bar->value(), kept);
  }
};

ZELMAR_UI_TEST(TablesTest);

}  // namespace zelmar::ui::test

#include "TablesTest.moc"
