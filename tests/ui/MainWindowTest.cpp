// The main window: start-up state, typing, Calculate with each outcome, the
// unit switch, Clear, Enter, copying cells and the decimal separator.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "session/InputPanel.h"
#include "session/Calculate.h"
#include "tests/ui/UiFixture.h"
#include "ui/ErrorBox.h"
#include "ui/TextGrid.h"
#include "ui/PlotsWindow.h"

namespace zelmar::ui::test {

// Drives the main window through its own widgets and compares what it then shows with literal
// texts, with an earlier snapshot, or with a second workspace run through the core's commands.
// Each test gets a fresh program from init and loses it in cleanup, so no typed text or result
// passes from one test to the next. Error boxes are collected by the fixture: a test that provokes
// one has to drain it with TakeErrors, or cleanup reports it as a failure. Cells are addressed
// column first by In, Out and Type, but row first by the model's index, and row 0 and column 0
// hold headers, so the data starts at 1.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  TfZelmar_V10& Main() { return program_->main; }

  // Every cell of both tables, Bc and P, as shown.
  struct Shown {
    std::vector<QString> output;
    QString eBav, eP;
    bool operator==(const Shown&) const = default;
  };
  // Cells are stored row by row with the header row and column included, so cell (c, r) lies at r
  // * 10 + c. The unit's captions in row 0 take part in the comparison as well, which makes a
  // gauss snapshot differ from a tesla one even where the numbers agree.
  Shown Snapshot() {
    Shown shown;
    for (int r = 0; r <= zelmar::kOutputRows; ++r) {
      for (int c = 0; c < zelmar::kTableColumns; ++c) shown.output.push_back(program_->Out(c, r));
    }
    shown.eBav = Main().eBav->text();
    shown.eP = Main().eP->text();
    return shown;
  }
  // Starts at 1 in both directions because the captions in row 0 and the row numbers in column 0
  // remain after a Clear.
  bool OutputRowsEmpty() {
    for (int r = 1; r <= zelmar::kOutputRows; ++r) {
      for (int c = 1; c < zelmar::kTableColumns; ++c) {
        if (!program_->Out(c, r).isEmpty()) return false;
      }
    }
    return true;
  }

 private slots:
  void init() {
    // The locale the tests run under (C.UTF-8 or ru_RU.UTF-8); a test below
    // changes it.
    QLocale::setDefault(QLocale::system());
    // Built after the default locale is reset, because the window takes its decimal separator from
    // the locale; built earlier, it could start with the one a previous test had set.
    program_ = std::make_unique<Program>();
  }
  void cleanup() {
    // The program goes first, so an error box raised while its windows are destroyed is still
    // found by the check below.
    program_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void startUpState() {
    TfZelmar_V10& w = Main();
    QCOMPARE(w.objectName(), QString("fZelmar_V10"));
    // windowTitle returns the text with its [*] placeholder. Qt draws an asterisk there while the
    // window is marked modified, and nothing otherwise.
    QCOMPARE(w.windowTitle(), QString("Zelmar V1.0[*]"));  // no file yet
    QVERIFY(!w.isWindowModified());
    // Laid out and resizable, with a maximize button.
    QVERIFY(w.minimumSize() != w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    QCOMPARE(program_->In(0, 0), QString("INDEX"));
    const char* inputHeaders[] = {"INDEX", "dz, м", "a, м",      "b, м",  "N",
                                  "I, А",  "D, мм", "Roe, Ом*м", "R, Ом", "U, В"};
    for (int c = 0; c < 10; ++c) QCOMPARE(program_->In(c, 0), QString(inputHeaders[c]));
    QCOMPARE(w.InputModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("b, м"));
    QCOMPARE(w.InputModel()->headerData(100, Qt::Vertical, Qt::DisplayRole).toString(),
             QString("100"));
    const char* outputHeaders[] = {"",
                                   "x, м",
                                   "y, м",
                                   "z, м",
                                   "Bx(x,y,z), Гс",
                                   "By(x,y,z), Гс",
                                   "Bz(x,y,z), Гс",
                                   "(B-Bc)/Bc,%",
                                   "B(x,y,z), Гс",
                                   "Fi, градусов"};
    for (int c = 0; c < 10; ++c) QCOMPARE(program_->Out(c, 0), QString(outputHeaders[c]));
    QCOMPARE(program_->Out(0, 10000), QString("10000"));
    // 10000 result rows and the header row 0, so the last row has index 10000.
    QCOMPARE(w.OutputModel()->rowCount(), 10001);
    QVERIFY(OutputRowsEmpty());

    const char* range[] = {"0", "0", "0.1", "0", "0", "0.1", "0", "0", "0.1"};
    // Local writes the number with the separator in use: "0.1" is expected as "0,1" under a locale
    // with a decimal comma.
    for (int f = 0; f < 9; ++f) QCOMPARE(w.RangeEdit(f)->text(), program_->Local(range[f]));
    QCOMPARE(w.eStepZ->objectName(), QString("eStepZ"));
    QCOMPARE(w.eReady->text(), QString("Готов ..."));
    QCOMPARE(w.eBav->text(), QString());
    QCOMPARE(w.eP->text(), QString());
    QVERIFY(w.rbGauss->isChecked());
    QVERIFY(!w.rbTesla->isChecked());
    QCOMPARE(w.lBav->text(), QString("Средняя индукция Bc, Гс"));
    QCOMPARE(w.lP->text(), QString("Потребляемая мощность P, Вт"));
    QVERIFY(w.bCalc->isDefault());
    QVERIFY(!program_->input.isVisible());
    QVERIFY(!program_->information.isVisible());
  }

  // Laid out, the window fits a 1024 x 768 screen with every control whole
  // (the title bar and frame aside), and a larger window gives the result
  // table more rows.
  void fitsTheSmallScreenAndGrowsOnALargerOne_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024 x 768 less the frame") << QSize(1010, 700);
    QTest::newRow("1366 x 768 less the frame") << QSize(1352, 700);
    QTest::newRow("1280 x 1000 less the frame") << QSize(1266, 930);
  }
  void fitsTheSmallScreenAndGrowsOnALargerOne() {
    QFETCH(QSize, size);
    TfZelmar_V10& w = Main();
    // A layout does not let its window become smaller than the minimum it needs. One that needed
    // more than 1010 x 700 would be enlarged by the resize below, and the size comparison after it
    // would fail too.
    QVERIFY(w.minimumSizeHint().width() <= 1010 && w.minimumSizeHint().height() <= 700);
    w.resize(size);
    QCOMPARE(w.size(), size);
    // The new size reaches the nested layouts through posted events; measured before they are
    // handled, the controls could still have their old places.
    QApplication::processEvents();
    const QRect inside = w.rect();
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.ToolBar1, w.gbInput, w.sgInput, w.eXmin, w.eStepZ, w.gbOutput, w.sgOutput, w.rbTesla, w.rbGauss,
             w.bbClear, w.eBav, w.lBav, w.eP, w.lP, w.bCalc, w.eReady, w.bbExit}) {
      QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
      // Many of the controls sit inside group boxes, so their own position is relative to the box.
      // mapTo turns it into the window's coordinates, in which the rectangle is tested.
      const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
      QVERIFY2(inside.contains(at), qPrintable(control->objectName()));
    }
    // Every label and button shows its whole text.
    for (QLabel* label : w.findChildren<QLabel*>()) {
      if (label->isVisible()) QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
      if (button->isVisible() && !button->text().isEmpty()) {
        // Either hint is enough, since a style may ask for more than the text needs in sizeHint
        // and keep the bare need in minimumSizeHint.
        QVERIFY2(button->width() >= button->sizeHint().width() || button->width() >= button->minimumSizeHint().width(),
                 qPrintable(button->text()));
      }
    }
    // Every tool-bar button on the bar itself, none in its overflow menu.
    for (QToolButton* button : w.ToolBar1->findChildren<QToolButton*>()) {
      // The tool bar's own extension button is a QToolButton as well and is rightly hidden while
      // everything fits, so the name's prefix picks out the program's buttons.
      if (button->objectName().startsWith("tb")) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
      }
    }
    // The Fi column is reached by scrolling the table.
    w.sgOutput->scrollTo(w.OutputModel()->index(1, 9));
    // It is enough that part of the cell is in view: the test is whether the last column can be
    // reached at all, not how wide it is.
    QVERIFY(w.sgOutput->viewport()->rect().intersects(w.sgOutput->visualRect(w.OutputModel()->index(1, 9))));
  }
  void aLargerWindowShowsMoreResultRows() {
    TfZelmar_V10& w = Main();
    w.resize(1010, 700);
    QApplication::processEvents();
    const int small = w.sgOutput->viewport()->height();
    w.resize(1266, 930);
    QApplication::processEvents();
    // The window grows by 930 - 700 = 230 pixels in height, and more than 200 of them have to
    // reach the table. The other rows of the layout may take less than 30 between them.
    QVERIFY(w.sgOutput->viewport()->height() > small + 200);
  }

  void toolBarButtonsShowTheirHints() {
    const QStringList names = {"tbNewInputFile", "tbOpenInputFile", "tbSaveInputFile",
                               "tbInformation"};
    const QStringList captions = {"Новый расчет", "Открыть файл", " Сохранить файл ", "Информация"};
    // Each hint names the button's key.
    const QStringList hints = {"Новый расчет (Ctrl+N)", "Открыть файл (Ctrl+O)", "Сохранить файл (Ctrl+S)",
                               "Информация (F1)"};
    // Below any valid position, so a first button at x = 0 still passes the order check.
    int left = -1;
    for (int i = 0; i < names.size(); ++i) {
      auto* button = Main().ToolBar1->findChild<QToolButton*>(names[i]);
      QVERIFY(button != nullptr);
      QCOMPARE(button->text(), captions[i]);
      QCOMPARE(button->toolTip(), hints[i]);
      QVERIFY(button->width() >= button->sizeHint().width());  // the whole caption
      QVERIFY(button->x() > left);  // in this order from the left
      left = button->x();
    }
  }

  void tabOrderFollowsTheLayout() {
    TfZelmar_V10& w = Main();
    // The order of the work: coils, range, Calculate, results, then the
    // commands, the tool bar's buttons among them.
    QWidget* expected[] = {w.sgInput, w.eXmin,   w.eXmax,   w.eStepX,  w.eYmin,   w.eYmax,
                           w.eStepY,  w.eZmin,   w.eZmax,   w.eStepZ,  w.bCalc,   w.sgOutput,
                           w.rbTesla, w.rbGauss, w.bbClear, w.eBav,    w.eP,      w.eReady,
                           w.bbExit,  w.tbNewInputFile, w.tbOpenInputFile, w.tbSaveInputFile,
                           w.tbInformation, w.tbPlots, w.tbDesign, w.tbExport, w.tbInductance,
                           w.tbThreeAxis, w.tbLanguage};
    // focusPolicy is a set of bits; this one is set for widgets reached by Tab, while those
    // focused by click alone lack it.
    for (QWidget* widget : expected) QVERIFY2(widget->focusPolicy() & Qt::TabFocus, qPrintable(widget->objectName()));
    // Walk the focus chain; widgets inside the controls (viewports, headers)
    // are passed over.
    const QSet<QWidget*> listed(std::begin(expected), std::end(expected));
    QWidget* current = w.sgInput;
    for (std::size_t i = 1; i < std::size(expected); ++i) {
      QWidget* next = current->nextInFocusChain();
      // The focus chain is a ring, so a search that met no listed widget would never end; the
      // guard stops it after 1000 steps and the name comparison then fails. The walk halts at the
      // first listed widget, whichever it is, so two controls in swapped places are caught instead
      // of skipped.
      for (int guard = 0; !listed.contains(next) && guard < 1000; ++guard)
        next = next->nextInFocusChain();
      QCOMPARE(next->objectName(), expected[i]->objectName());
      current = next;
    }
  }

  // The desktop's keys: each does what its button does.
  void shortcutsPressTheirButtons_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("button");
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "tbNewInputFile";
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "tbOpenInputFile";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "tbSaveInputFile";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "tbInformation";
    QTest::newRow("F9") << QKeySequence(Qt::Key_F9) << "bCalc";
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "bbExit";
  }
  void shortcutsPressTheirButtons() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, button);
    auto* target = Main().findChild<QAbstractButton*>(button);
    QVERIFY(target != nullptr);
    QCOMPARE(target->shortcut(), keys);
    Main().activateWindow();
    // Shortcuts act in the active window, and activation is answered by the window system some
    // time after the request.
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    Main().sgInput->setFocus();  // from the table too
    QTest::keySequence(Main().windowHandle(), keys);
    QTRY_COMPARE(clicked.count(), 1);  // a shortcut's click comes from the event loop
    // The Ctrl+N and F1 rows press buttons that open other windows; they are hidden so that they
    // don't stay over the main one. For the remaining rows this does nothing.
    program_->input.hide();
    program_->information.hide();
  }

  void onlyCoilCellsAreEditable() {
    TextTableModel* input = Main().InputModel();
    QVERIFY(!(input->flags(input->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(input->flags(input->index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(input->flags(input->index(1, 1)) & Qt::ItemIsEditable);
    QVERIFY(input->flags(input->index(100, 9)) & Qt::ItemIsEditable);
    // Type reports whether the model took the text. Column 0 refuses it, and row 5 keeps its
    // number.
    QVERIFY(!program_->Type(0, 5, "x"));
    QCOMPARE(program_->In(0, 5), QString("5"));

    TextTableModel* output = Main().OutputModel();
    QVERIFY(!(output->flags(output->index(1, 1)) & Qt::ItemIsEditable));
    // The model itself refuses the edit, so the table is protected even from a caller that doesn't
    // look at the flags first.
    QVERIFY(!output->setData(output->index(1, 1), "1", Qt::EditRole));
    // The header row and column are shown as headers, not as cells.
    QVERIFY(Main().sgInput->isRowHidden(0));
    QVERIFY(Main().sgOutput->isColumnHidden(0));
  }

  void typedCoilRowsAreReadAndShownBack() {
    program_->TypeCoil(1, {"0", "1", "1", "1", "1", "0.5", "1.67E-8"});
    program_->TypeCoil(2, {"0.5", "1", "1", "1", "1", "0", "1.67E-8"});
    // Column 8 is R, which is computed and not read from the user. The text typed here has to
    // disappear when ShowCoilTable writes the table back, and the comparison with "0" below shows
    // that it did.
    program_->Type(8, 2, "anything");
    QTest::keyClicks(Main().eXmax, "1");  // "01" reads as 1
    Main().ReadInputData();
    QCOMPARE(Main().workspace().coils.n, 2);
    // The range is kept as the text typed, not as a number: the field held "0", the key added "1",
    // and "01" is stored without being rewritten.
    QCOMPARE(Main().workspace().range[zelmar::kXmax], std::string("01"));
    Main().ShowCoilTable();
    QCOMPARE(program_->In(6, 1), program_->Local("0.5"));
    QVERIFY(!program_->In(8, 1).isEmpty());
    // D of 0: no resistance, no voltage.
    QCOMPARE(program_->In(8, 2), QString("0"));
    QCOMPARE(program_->In(9, 2), QString("0"));
  }

  void calculateShowsResults() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    // 11 x 1 x 6 points, z fastest.
    QCOMPARE(program_->Out(1, 1), program_->Local("-0.1"));
    QCOMPARE(program_->Out(3, 2), program_->Local("0.05"));
    QVERIFY(!program_->Out(9, 66).isEmpty());
    QVERIFY(program_->Out(1, 67).isEmpty());
    QVERIFY(!Main().eBav->text().isEmpty());
    QVERIFY(!Main().eP->text().isEmpty());
    // The coils are shown back with R and U.
    QVERIFY(!program_->In(8, 1).isEmpty());
    QVERIFY(!program_->In(9, 2).isEmpty());

    // The window shows what the core computes from the same texts.
    zelmar::Workspace expected;
    zelmar::InitialiseWorkspace(expected);
    // The separator must be the window's, because the copied texts were typed with it and the core
    // both reads and writes numbers by it.
    expected.decimalSeparator = Main().workspace().decimalSeparator;
    expected.sgInput = Main().workspace().sgInput;
    expected.range = Main().workspace().range;
    zelmar::CalculateCommand(expected);
    for (int r = 1; r <= 66; ++r) {
      for (int c = 1; c <= 9; ++c)
        QCOMPARE(program_->Out(c, r), QString::fromStdString(expected.sgOutput.Cell(c, r)));
    }
    QCOMPARE(Main().eBav->text(), QString::fromStdString(expected.eBav));
  }

  // resultsKept says whether the earlier run's rows survive the attempt. They do where it stops
  // before the result table is emptied, as for an incomplete coil row or an unreadable range
  // field, and they don't where a check of the values refuses.
  void calculateOutcomes_data() {
    QTest::addColumn<QStringList>("coil");
    QTest::addColumn<QStringList>("range");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("resultsKept");
    const QStringList coil = {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"};
    const QStringList range = {"-0.1", "0.1", "0.1", "0", "0", "0.1", "0", "0", "0.1"};
    // The range holds "abc" on purpose: if it were read first, an error box would appear in place
    // of this status.
    QTest::newRow("an incomplete row is refused before the range is read")
        << QStringList{"0", "0.4"} << QStringList{"abc"} << "Катушка 1, столбец b: не заполнено"
        << "" << true;
    QTest::newRow("a check refuses")
        << QStringList{"0", "0.4", "0.3", "100", "2", "0", "1.67E-8"} << range << "Введите D > 0"
        << "" << false;
    QTest::newRow("a step of zero")
        << coil << QStringList{"-0.1", "0.1", "0"} << "Введите StepX <> 0"
        << "" << false;
    // The coil is 0.4 wide along x, so its sides lie at -0.2 and 0.2, and the grid -0.2, -0.1, 0,
    // 0.1, 0.2 meets both. The grid from -0.1 to 0.1 used by the other rows stays between them.
    QTest::newRow("the grid on a side of the coil")
        << coil << QStringList{"-0.2", "0.2", "0.1"}
        << "Расчетная сетка совпадает с рамкой по абсциссе x"
        << "" << false;
    // This status ends with a space, unlike the one after a completed run, and the comparison is
    // exact.
    QTest::newRow("a range field that is not a number")
        << coil << QStringList{"-0.1", "abc"} << "Готов ... "
        << "Xmax: 'abc' is not a valid floating point value." << true;
    QTest::newRow("an empty range field") << coil << QStringList{"-0.1", ""} << "Готов ... "
                                          << "Xmax: '' is not a valid floating point value." << true;
    QTest::newRow("no current: the deviation is 0/0")
        << QStringList{"0", "0.4", "0.3", "100", "0", "1", "1.67E-8"} << range << "Готов ..."
        << "Invalid floating point operation." << false;
  }
  void calculateOutcomes() {
    QFETCH(QStringList, coil);
    QFETCH(QStringList, range);
    QFETCH(QString, status);
    QFETCH(QString, error);
    QFETCH(bool, resultsKept);

    // Results of an earlier run.
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    const QString earlierFirst = program_->Out(1, 1);
    QVERIFY(!earlierFirst.isEmpty());

    // Both coils of the earlier run are wiped first. Otherwise a row given with two values would
    // be completed by the old b, N and I, and coil 2 would still join the calculation.
    for (int c = 1; c <= 9; ++c) {
      for (int r = 1; r <= 2; ++r) program_->Type(c, r, "");
    }
    program_->TypeCoil(1, coil);
    program_->TypeRange(range);
    Main().bCalc->click();

    QCOMPARE(Main().eReady->text(), status);
    const auto errors = TakeErrors();
    if (error.isEmpty()) {
      QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
    } else {
      QCOMPARE(errors.size(), std::size_t{1});
      QCOMPARE(errors.front().text, error);
      QCOMPARE(errors.front().caption, ApplicationTitle());
    }
    // A range text that is not a number: the field named is focused.
    if (error.startsWith("Xmax:")) QCOMPARE(Main().focusWidget(), Main().eXmax);
    // With an error and resultsKept false, as in the row without current, the run broke off part
    // way and neither branch applies; faultInTheRunKeepsWhatWasWritten checks what the table holds
    // then.
    if (resultsKept) {
      QCOMPARE(program_->Out(1, 1), earlierFirst);
    } else if (error.isEmpty()) {
      QVERIFY(OutputRowsEmpty());
    }
  }

  // A current of 0 gives a field of 0 and a mean of 0, so the deviation is 0/0 and raises the
  // error at the first point. By then Bc, P and the columns up to 6 of row 1 have been written;
  // column 7, the deviation itself, stays empty.
  void faultInTheRunKeepsWhatWasWritten() {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "0", "1", "1.67E-8"});
    program_->TypeRange({"-0.1", "0.1", "0.1", "0", "0", "0.1", "0", "0", "0.1"});
    Main().bCalc->click();
    QCOMPARE(TakeErrors().size(), std::size_t{1});
    QCOMPARE(Main().eBav->text(), QString("0"));
    QCOMPARE(Main().eP->text(), QString("0"));
    QCOMPARE(program_->Out(1, 1), program_->Local("-0.1"));
    QCOMPARE(program_->Out(6, 1), QString("0"));
    QVERIFY(program_->Out(7, 1).isEmpty());
  }

  void enterPressesCalculate() {
    program_->TypeTwoCoilsAndRange();
    Main().eZmax->setFocus();
    QTest::keyClick(Main().eZmax, Qt::Key_Return);
    QCOMPARE(program_->Out(1, 1), program_->Local("-0.1"));

    // Typed into a cell, Enter ends the editing only.
    Main().bbClear->click();
    TextGrid* grid = Main().sgInput;
    Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    grid->setFocus();
    grid->setCurrentIndex(Main().InputModel()->index(2, 4));
    // A digit typed on the current cell opens its editor and becomes the first character, so the
    // focus is on the editor when the 5 follows and the text reads 25.
    QTest::keyClick(grid, Qt::Key_2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QTest::keyClick(editor, Qt::Key_5);
    QCOMPARE(editor->text(), QString("25"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(program_->In(4, 2), QString("25"));  // the editor commits from the event loop
    QVERIFY(program_->Out(1, 1).isEmpty());

    // With no cell being edited, Enter in the table calculates.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(program_->Out(1, 1), program_->Local("-0.1"));
  }

  // With no results there is nothing to recalculate, and just the captions change. Columns 4, 5, 6
  // and 8 carry the unit; column 7 is a percentage and keeps its caption.
  void unitSwitchWithoutResultsRelabelsOnly() {
    Main().rbTesla->click();
    QVERIFY(Main().rbTesla->isChecked());
    QCOMPARE(program_->Out(4, 0), QString("Bx(x,y,z), Тл"));
    QCOMPARE(program_->Out(5, 0), QString("By(x,y,z), Тл"));
    QCOMPARE(program_->Out(6, 0), QString("Bz(x,y,z), Тл"));
    QCOMPARE(program_->Out(7, 0), QString("(B-Bc)/Bc,%"));
    QCOMPARE(program_->Out(8, 0), QString("B(x,y,z), Тл"));
    QCOMPARE(Main().lBav->text(), QString("Средняя индукция Bc, Тл"));
    QCOMPARE(Main().OutputModel()->headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("B(x,y,z), Тл"));
    QVERIFY(OutputRowsEmpty());
    QCOMPARE(Main().eBav->text(), QString());

    Main().rbGauss->click();
    QCOMPARE(program_->Out(4, 0), QString("Bx(x,y,z), Гс"));
    QCOMPARE(Main().lBav->text(), QString("Средняя индукция Bc, Гс"));
  }

  void unitSwitchWithResultsRecalculates() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    const Shown gauss = Snapshot();

    // Edited cells are not read again: the run uses the coils as last read.
    program_->Type(5, 1, "1000");
    Main().rbTesla->click();
    const Shown tesla = Snapshot();
    QVERIFY(!(tesla == gauss));

    zelmar::Workspace expected;
    zelmar::InitialiseWorkspace(expected);
    expected.decimalSeparator = Main().workspace().decimalSeparator;
    expected.sgInput = Main().workspace().sgInput;
    // The copied table has the 1000 typed after Calculate. The window's switch works with the
    // coils as last read, so the expected run needs the current of 2 back.
    expected.sgInput.SetCell(5, 1, "2");
    expected.range = Main().workspace().range;
    zelmar::CalculateCommand(expected);
    zelmar::SwitchUnit(expected, true);
    for (int r = 1; r <= 66; ++r) {
      for (int c = 1; c <= 9; ++c) {
        QCOMPARE(program_->Out(c, r), QString::fromStdString(expected.sgOutput.Cell(c, r)));
      }
    }
    QCOMPARE(Main().eBav->text(), QString::fromStdString(expected.eBav));
    // Coordinates, deviation, angle and power do not depend on the unit.
    for (int c : {1, 2, 3, 7, 9}) QCOMPARE(program_->Out(c, 5), gauss.output[5 * 10 + c]);
    QCOMPARE(Main().eP->text(), gauss.eP);

    Main().rbGauss->click();
    // The way back has to give identical texts in each cell, which a conversion of already rounded
    // tesla figures would not guarantee.
    QVERIFY(Snapshot() == gauss);
  }

  void clickingTheSelectedUnitDoesNothing() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    program_->Type(5, 1, "1000");
    // Now the coils read differ from those behind the results, so any recalculation would change
    // the snapshot. Without this line a needless run would give the same figures and pass
    // unnoticed.
    Main().ReadInputData();  // coils as typed now; a run would show them
    const Shown before = Snapshot();
    Main().rbGauss->click();
    QVERIFY(Snapshot() == before);
  }

  void clearEmptiesResultsOnly() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    Main().rbTesla->click();
    Main().bbClear->click();
    QVERIFY(OutputRowsEmpty());
    QCOMPARE(Main().eBav->text(), QString());
    QCOMPARE(Main().eP->text(), QString());
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QCOMPARE(program_->In(3, 2), program_->Local("0.3"));
    QCOMPARE(Main().eXmin->text(), program_->Local("-0.1"));
    // Clear leaves the unit alone, so the caption is still in tesla and agrees with the button.
    QCOMPARE(program_->Out(4, 0), QString("Bx(x,y,z), Тл"));
    QCOMPARE(program_->Out(0, 7), QString("7"));
    QVERIFY(Main().rbTesla->isChecked());
    // With the result table empty, a unit switch relabels only.
    Main().rbGauss->click();
    QVERIFY(OutputRowsEmpty());
  }

  void copiesTheSelectedRangeAsTabSeparatedText() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    TextGrid* grid = Main().sgOutput;
    const QItemSelection range(Main().OutputModel()->index(1, 1),
                               Main().OutputModel()->index(2, 3));
    grid->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    // Cells are parted by tabs and each row ends with a newline, the last one included: two rows
    // of three cells give four tabs and two newlines.
    const QString expected =
        QStringList({program_->Out(1, 1), program_->Out(2, 1), program_->Out(3, 1)}).join('\t') +
        "\n" +
        QStringList({program_->Out(1, 2), program_->Out(2, 2), program_->Out(3, 2)}).join('\t') +
        "\n";
    QCOMPARE(grid->SelectedText(), expected);
    // Emptied first, so that a text left from before cannot pass for the copied one.
    QApplication::clipboard()->clear();
    grid->setFocus();
    QTest::keySequence(grid, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), expected);
  }

  // The separator is taken again when the locale changes. The texts that
  // still show their start texts (the range fields, the identical-coils
  // dialog's fields) follow it; the user's own texts stay as typed.
  void decimalSeparatorFollowsTheLocale() {
    QEvent change(QEvent::LocaleChange);
    QLocale::setDefault(QLocale::c());
    // setDefault tells no window about the change; the event does, and the window takes the
    // separator again on receiving it. The same event object can be sent repeatedly because
    // sendEvent delivers it at once and doesn't take ownership.
    QApplication::sendEvent(&Main(), &change);
    QCOMPARE(Main().workspace().decimalSeparator, std::string("."));
    QCOMPARE(Main().eStepX->text(), QString("0.1"));
    QCOMPARE(program_->input.eRoe->text(), QString("1.67E-8"));
    // From here this field no longer shows its start text. The next change of locale must leave
    // "0.05" alone while its neighbours turn from "0.1" to "0,1".
    Main().eStepY->setText("0.05");
    program_->input.ea->setText("0.5");
    program_->Type(2, 1, "0.4");

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication::sendEvent(&Main(), &change);
    QCOMPARE(Main().workspace().decimalSeparator, std::string(","));
    QCOMPARE(Main().eXmin->text(), QString("0"));
    QCOMPARE(Main().eStepX->text(), QString("0,1"));
    QCOMPARE(Main().eStepY->text(), QString("0.05"));
    QCOMPARE(Main().eStepZ->text(), QString("0,1"));
    // The workspace's copy of the range has to change together with the field, since the
    // calculation reads its numbers by the new separator.
    QCOMPARE(QString::fromStdString(Main().workspace().range[kStepZ]), QString("0,1"));
    QCOMPARE(program_->input.eRoe->text(), QString("1,67E-8"));
    QCOMPARE(program_->input.ea->text(), QString("0.5"));
    QCOMPARE(program_->input.enn->text(), QString("1"));
    QCOMPARE(program_->In(2, 1), QString("0.4"));

    QLocale::setDefault(QLocale::c());
    QApplication::sendEvent(&Main(), &change);
    QCOMPARE(Main().workspace().decimalSeparator, std::string("."));
    // A second change shows that a field rewritten by the first one still counts as showing its
    // start text.
    QCOMPARE(Main().eStepX->text(), QString("0.1"));
    QCOMPARE(Main().eStepY->text(), QString("0.05"));
    QCOMPARE(program_->input.eRoe->text(), QString("1.67E-8"));
  }

  // A coil typed or pasted into a new window calculates with the start
  // range, whatever the separator: the start texts are written with it.
  void theStartRangeIsReadAsItIs() {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    Main().bCalc->click();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QCOMPARE(program_->Out(1, 1), QString("0"));
    QVERIFY(!program_->Out(6, 1).isEmpty());
    // The start range runs from 0 to 0 on each axis, so the grid is the single point (0, 0, 0):
    // row 1 is filled and row 2 is empty.
    QVERIFY(program_->Out(1, 2).isEmpty());
    // So does a fill of the identical-coils dialog with its start texts
    // (the typed table let go).
    NextMessageBox discard(QMessageBox::Discard);
    Main().tbNewInputFile->click();
    QVERIFY(discard.shown);
    program_->input.bInput->click();
    QVERIFY(TakeErrors().empty());
    QVERIFY(!program_->input.isVisible());
    QCOMPARE(program_->In(7, 1), program_->Local("1.67E-8"));
    Main().bCalc->click();
    QVERIFY(TakeErrors().empty());
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QVERIFY(!program_->Out(6, 1).isEmpty());
  }

  void plotsFollowTheResultTable() {
    QVERIFY(!Main().tbPlots->isEnabled());
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    QVERIFY(Main().tbPlots->isEnabled());
    // One sample for each grid point: 11 x 1 x 6.
    QCOMPARE(Main().LastRun().samples->size(), std::size_t{66});
    QVERIFY(!Main().LastRun().tesla);
    Main().tbPlots->click();
    auto* plots = qobject_cast<PlotsWindow*>(Main().Plots());
    QVERIFY(plots != nullptr);
    QVERIFY(plots->isVisible());
    QVERIFY(plots->HasRun());

    Main().rbTesla->click();
    QVERIFY(Main().LastRun().tesla);
    QVERIFY(plots->HasRun());

    // A failed run leaves no run to plot.
    program_->Type(5, 1, "0");
    program_->Type(5, 2, "0");
    Main().bCalc->click();
    QCOMPARE(TakeErrors().size(), std::size_t{1});
    QVERIFY(!Main().tbPlots->isEnabled());
    QVERIFY(!plots->HasRun());

    // One coil with a current is enough for a mean other than 0, so the run completes although
    // coil 2 still has none.
    program_->Type(5, 1, "2");
    Main().bCalc->click();
    QVERIFY(plots->HasRun());
    Main().bbClear->click();
    QVERIFY(!Main().tbPlots->isEnabled());
    QVERIFY(!plots->HasRun());
  }

  // Nothing has been typed, so no question about saving stands in the way. The information window
  // is opened first to show that leaving the main window takes the others with it.
  void exitClosesTheWindows() {
    Main().tbInformation->click();
    QVERIFY(program_->information.isVisible());
    Main().bbExit->click();
    QVERIFY(!Main().isVisible());
    QVERIFY(!program_->information.isVisible());
  }
};

ZELMAR_UI_TEST(MainWindowTest);

}  // namespace zelmar::ui::test

#include "MainWindowTest.moc"
