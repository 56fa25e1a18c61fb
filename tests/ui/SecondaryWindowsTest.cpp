// The identical-coils dialog and the information window.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "tests/ui/UiFixture.h"
#include "ui/ErrorBox.h"

namespace zelmar::ui::test {

// Each test drives the identical-coils dialog through its own widgets and then reads the main
// window's coil table, results and range. A fresh program with the dialog already open is set up
// before every test, so no typed text or result carries over. A test that provokes an error
// message has to take it itself, because cleanup fails on one that is left.
class InputDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  TfInput& Dialog() { return program_->input; }

  // Submits the dialog with a new count and spacing; the other six fields keep whatever they hold.
  // The spacing is written with "." and converted to the separator in use, while the count goes in
  // unchanged. An accepted submission hides the dialog, so it must be opened again before a second
  // call.
  void Fill(const QString& nn, const QString& dz) {
    Dialog().enn->setText(nn);
    Dialog().edz->setText(program_->Local(dz));
    Dialog().bInput->click();
  }

 private slots:
  // QtTest runs this before each test function and also before each data row, so rows cannot
  // affect one another.
  void init() {
    program_ = std::make_unique<Program>();
    program_->main.tbNewInputFile->click();
  }
  void cleanup() {
    // Destroyed before the errors are taken, so that a message raised while the windows close
    // counts as well.
    program_.reset();
    const auto errors = TakeErrors();
    // The conditional keeps front() from being called on an empty list, whether or not the macro
    // evaluates its message when the check passes.
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void looksAsDesigned() {
    TfInput& d = Dialog();
    QVERIFY(d.isVisible());
    QVERIFY(!d.isModal());
    QCOMPARE(d.objectName(), QString("fInput"));
    QCOMPARE(d.windowTitle(), QString("Ввод входных данных для n одинаковых катушек"));
    // As designed, widened only for the window manager to show the whole title.
    QCOMPARE(d.height(), 243);
    QVERIFY(d.width() >= 392);
    QLineEdit* fields[] = {d.enn, d.edz, d.ea, d.eb, d.eN, d.eI, d.eD, d.eRoe};
    const char* starts[] = {"1", "1", "1", "1", "1", "1", "1", "1.67E-8"};
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(fields[i]->text(), program_->Local(starts[i]));
      // Rows are 24 pixels apart and 21 high. The last field, i = 7, starts at 8 + 24 * 7 = 176
      // and ends above the buttons at 208.
      QCOMPARE(fields[i]->geometry(), QRect(16, 8 + 24 * i, 73, 21));
    }
    QCOMPARE(d.lRoe->text(), QString("Удельное сопротивление провода Roe, Ом*м"));
    QCOMPARE(d.lInput_nn->pos(), QPoint(104, 16));
    QCOMPARE(d.bInput->text(), QString("Ввод-Выход"));
    QCOMPARE(d.bInput->geometry(), QRect(16, 208, 75, 25));
    QVERIFY(d.bInput->isDefault());
    QCOMPARE(d.bInputClose->text(), QString("Закрыть"));
    QCOMPARE(d.bInputClose->geometry(), QRect(104, 208, 75, 25));
  }

  void startTextsGiveOneCoil() {
    // Results and a range that the fill clears and resets.
    program_->TypeTwoCoilsAndRange();
    program_->main.bCalc->click();
    // Nothing is typed first, so the row below comes purely from the dialog's start texts.
    Dialog().bInput->click();
    QVERIFY(!Dialog().isVisible());
    // Seven typed values followed by the calculated resistance and voltage. One turn of a 1 m
    // square is 4 m of wire; at 1 mm diameter its section is 7.854E-7 m², so R = 1.67E-8 * 4 /
    // 7.854E-7 = 0.08505 Ohm. With a current of 1 A the voltage is the same number.
    const char* row[] = {"0", "1", "1", "1", "1", "1", "1.67E-8", "0.08505", "0.08505"};
    for (int c = 1; c <= 9; ++c) QCOMPARE(program_->In(c, 1), program_->Local(row[c - 1]));
    // The table held two coils before the fill, so an empty second row shows that the old rows are
    // removed and not just overwritten from the top.
    QVERIFY(program_->In(1, 2).isEmpty());
    QVERIFY(program_->Out(1, 1).isEmpty());
    QCOMPARE(program_->main.eXmin->text(), QString("0"));
    QCOMPARE(program_->main.eStepX->text(), program_->Local("0.1"));
    QCOMPARE(program_->main.eReady->text(), QString("Готов ..."));
    QCOMPARE(program_->main.workspace().coils.n, 1);
  }

  // Coil r is expected at (r - 1) * spacing, so ten coils at 0.05 end at 9 * 0.05 = 0.45. A
  // negative spacing stacks downwards, zero puts the coils in one place, and a count of 0 is
  // accepted and leaves the table empty.
  void coilsAreStackedAtTheSpacing_data() {
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QStringList>("dz");
    QTest::newRow("three at 0.5") << "3"
                                  << "0.5" << QStringList{"0", "0.5", "1"};
    QTest::newRow("downward") << "2"
                              << "-0.25" << QStringList{"0", "-0.25"};
    QTest::newRow("all at zero") << "3"
                                 << "0" << QStringList{"0", "0", "0"};
    QTest::newRow("ten") << "10"
                         << "0.05" << QStringList{"0",    "0.05", "0.1",  "0.15", "0.2",
                                                  "0.25", "0.3",  "0.35", "0.4",  "0.45"};
    QTest::newRow("none") << "0"
                          << "1" << QStringList{};
  }
  void coilsAreStackedAtTheSpacing() {
    QFETCH(QString, count);
    QFETCH(QString, spacing);
    QFETCH(QStringList, dz);
    Fill(count, spacing);
    QVERIFY(!Dialog().isVisible());
    // Texts are compared, not numbers: 0.05 has no exact double, so a position such as 0.15 must
    // still be shown in its short form.
    for (int r = 1; r <= dz.size(); ++r) QCOMPARE(program_->In(1, r), program_->Local(dz[r - 1]));
    // The row after the last coil must be blank. For a count of 0 the loop above does not run and
    // this checks row 1.
    QVERIFY(program_->In(1, dz.size() + 1).isEmpty());
  }

  void aCountAbove100IsRefused() {
    Fill("3", "0.5");
    // The accepted fill hid the dialog; it is opened again for the refused one.
    program_->main.tbNewInputFile->click();
    program_->main.bCalc->click();  // leaves results to keep
    const QString firstResult = program_->Out(1, 1);
    Fill("101", "0.5");
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().text, QString("Число катушек n не может быть больше 100."));
    QCOMPARE(errors.front().caption, ApplicationTitle());
    QVERIFY(Dialog().isVisible());
    // Still the third coil of the first fill, at 2 * 0.5 = 1, with nothing in row 4.
    QCOMPARE(program_->In(1, 3), QString("1"));
    QVERIFY(program_->In(1, 4).isEmpty());
    QCOMPARE(program_->Out(1, 1), firstResult);
    QCOMPARE(program_->main.workspace().coils.n, 3);
  }

  void aFailingFieldLeavesTheDialogOpen_data() {
    // The object name of the edit, by which the test finds it in the dialog.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("otherSeparator");  // the text's "." written as the separator not in use
    QTest::newRow("count") << "enn" << "2.5" << false;
    QTest::newRow("spacing") << "edz" << "x" << false;
    QTest::newRow("side b") << "eb" << "" << false;
    QTest::newRow("the other separator") << "eRoe" << "1.67E-8" << true;
  }
  // Every field is read before the window is touched: the coil table, the
  // range and the results stay as they were, so that a typing mistake in the
  // dialog loses nothing.
  void aFailingFieldLeavesTheDialogOpen() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, otherSeparator);
    // Makes the row fail under either locale: with "," in use the text stays "1.67E-8", with "."
    // in use it becomes "1,67E-8".
    if (otherSeparator) text.replace('.', program_->main.workspace().decimalSeparator == "," ? "." : ",");
    // The count is read as an integer and the other fields as floating point, so "2.5" fails only
    // in the count. The message quotes the text as typed, which for an empty field gives ''.
    const QString message = field == "enn" ? "'" + text + "' is not a valid integer value."
                                           : "'" + text + "' is not a valid floating point value.";
    program_->TypeTwoCoilsAndRange();
    program_->main.bCalc->click();
    QVERIFY(!program_->Out(1, 1).isEmpty());
    // Collects the window's visible texts in a fixed order, so that two snapshots compare as plain
    // lists. Three coil rows are read although two are filled, so a stray third coil would show
    // up.
    auto shown = [&] {
      QStringList texts;
      for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 9; ++c) texts << program_->In(c, r);
      }
      for (int f = 0; f < kRangeFieldCount; ++f) texts << program_->main.RangeEdit(f)->text();
      for (int r = 1; r <= 66; ++r) {
        for (int c = 1; c <= 9; ++c) texts << program_->Out(c, r);
      }
      texts << program_->main.eBav->text() << program_->main.eP->text() << program_->main.eReady->text();
      return texts;
    };
    const QStringList before = shown();
    // The workspace's count is not among the collected texts, so it is kept separately.
    const int coils = program_->main.workspace().coils.n;
    Dialog().findChild<QLineEdit*>(field)->setText(text);
    Dialog().bInput->click();
    const auto errors = TakeErrors();
    QCOMPARE(errors.size(), std::size_t{1});
    QCOMPARE(errors.front().text, message);
    QVERIFY(Dialog().isVisible());
    QCOMPARE(shown(), before);
    QCOMPARE(program_->main.workspace().coils.n, coils);
    // The results are still there, so the buttons that use them have to stay enabled.
    QVERIFY(program_->main.tbPlots->isEnabled());
    QVERIFY(program_->main.tbExport->isEnabled());
    // Corrected, the same dialog fills the window.
    Dialog().findChild<QLineEdit*>(field)->setText(field == "enn" ? "2" : program_->Local("0.5"));
    Dialog().bInput->click();
    QVERIFY(!Dialog().isVisible());
    QVERIFY(program_->Out(1, 1).isEmpty());
    QCOMPARE(program_->main.eStepX->text(), program_->Local("0.1"));
  }

  // Closing, unlike submitting, must leave the coil table alone, and opening the dialog again must
  // not reset its fields.
  void closeHidesAndKeepsTheTexts() {
    Dialog().ea->setText("0.7");
    Dialog().bInputClose->click();
    QVERIFY(!Dialog().isVisible());
    QVERIFY(program_->In(1, 1).isEmpty());
    program_->main.tbNewInputFile->click();
    QVERIFY(Dialog().isVisible());
    QCOMPARE(Dialog().ea->text(), QString("0.7"));
  }
};

class InformationTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  TfInformation& Window() { return program_->information; }

 private slots:
  void init() { program_ = std::make_unique<Program>(); }
  void cleanup() { program_.reset(); }

  void shownTwiceIsOneWindowInFront() {
    program_->main.tbInformation->click();
    program_->main.tbInformation->click();
    QVERIFY(Window().isVisible());
    QVERIFY(!Window().isModal());
    int count = 0;
    // topLevelWidgets also lists hidden windows, so a second instance would be counted even if it
    // were not on screen. Each successful cast adds 1.
    for (QWidget* w : QApplication::topLevelWidgets())
      count += qobject_cast<TfInformation*>(w) != nullptr;
    QCOMPARE(count, 1);
    // The main window still calculates while it is shown.
    program_->TypeTwoCoilsAndRange();
    program_->main.bCalc->click();
    QVERIFY(!program_->Out(1, 1).isEmpty());
    Window().bClose->click();
    QVERIFY(!Window().isVisible());
    program_->main.tbInformation->click();
    QVERIFY(Window().isVisible());
  }

  // Lower than its contents (a 768-pixel screen less the title bar and a
  // panel), the window scrolls them: the close button is reached.
  void aLowScreenScrollsTheContents() {
    TfInformation& w = Window();
    // Qt does not resize a widget below its minimum size, so a large minimum would defeat the
    // resize to 680 that is checked below.
    QVERIFY(w.minimumSize().height() <= 700);
    w.show();
    w.resize(942, 680);
    QCOMPARE(w.height(), 680);
    auto* scroll = w.findChild<QScrollArea*>("informationScroll");
    QVERIFY(scroll != nullptr);
    // A maximum above 0 means the contents are taller than the visible area, so there is something
    // to scroll.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    scroll->ensureWidgetVisible(w.bClose);
    // mapTo takes the scroll offset into account. In the contents the button starts at y = 704,
    // beyond a 680-pixel window, so it can lie inside the window's rectangle only after scrolling.
    const QRect button(w.bClose->mapTo(&w, QPoint(0, 0)), w.bClose->size());
    QVERIFY(w.rect().contains(button));
    w.hide();
  }

  void layoutAndTexts() {
    TfInformation& w = Window();
    QCOMPARE(w.objectName(), QString("fInformation"));
    QCOMPARE(w.windowTitle(), QString("Справочная информация"));
    QCOMPARE(w.size(), QSize(942, 753));
    QCOMPARE(w.pos(), QPoint(18, 6));
    QCOMPARE(w.gbFiles->geometry(), QRect(328, 136, 313, 353));
    QCOMPARE(w.gbInform->title(), QString("Справочные данные:"));
    QCOMPARE(w.bClose->geometry(), QRect(768, 704, 75, 25));  // in the scrolled contents
    QVERIFY(w.bClose->isDefault());
    QCOMPARE(w.iSystem_01->geometry(), QRect(648, 8, 281, 305));
    QCOMPARE(w.iSystem_01->pixmap().size(), QSize(277, 293));
    // pixelColor returns an invalid colour for a point outside the image, so this holds only if
    // the picture has really been loaded.
    QCOMPARE(w.iSystem_01->pixmap().toImage().pixelColor(100, 150).isValid(), true);

    const std::pair<const char*, const char*> labels[] = {
        {"l2", "n прямоугольных катушек в приближении тонкого витка."},
        {"lInput8_1", "Напряжение на i-катушке U, В"},
        {"lFiles2", "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В"},
        {"Label2", "x; y; z; Bx(x,y,z); By(x,y,z); Bz(x,y,z); Отклонение; B(x,y,z); Fi"},
        {"lCalc13", "в зоне расчета Bcp, Гс (Тл)"},
        {"lTl_Gs", "1 Тл = 10000 Гс (магнитная индукция в СИ и СГС)"},
        {"lMu", "μ"},
        {"lMu_03", "π"},
        {"lMu_05", "-7"},
        {"lMu_06", "Гн/м (магнитная постоянная)"},
    };
    for (const auto& [name, text] : labels) {
      auto* label = w.findChild<QLabel*>(name);
      // Checked before the label is used; a failure names the missing label and leaves the test.
      QVERIFY2(label != nullptr, name);
      QCOMPARE(label->text(), QString(text));
    }
    QCOMPARE(w.findChild<QLabel*>("lMu_05")->pos(), QPoint(72, 16));

    // The tool bar's buttons beyond the files, each named, every line whole
    // in its box beside the picture.
    QString tools;
    for (const QLabel* label : w.gbTools->findChildren<QLabel*>()) {
      // The texts are joined because the button names looked for below may stand in any of the
      // box's labels.
      tools += label->text() + '\n';
      QVERIFY2(label->geometry().right() < w.gbTools->width() - 2, qPrintable(label->text()));
    }
    for (const char* button : {"«Графики»", "«Подбор системы»", "«Экспорт»", "«Индуктивность»"}) {
      QVERIFY2(tools.contains(button), button);
    }
    QVERIFY(!w.gbTools->geometry().intersects(w.iSystem_01->geometry()));
    QVERIFY(!w.gbTools->geometry().intersects(w.bClose->geometry()));
    QCOMPARE(w.findChild<QLabel*>("lCalc14")->pos(), QPoint(8, 224));
  }
};

ZELMAR_UI_TEST(InputDialogTest);
ZELMAR_UI_TEST(InformationTest);

}  // namespace zelmar::ui::test

#include "SecondaryWindowsTest.moc"
