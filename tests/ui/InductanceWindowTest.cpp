// «Индуктивность и силы»: the window from the tool bar shows calc/CoilCircuit's
// figures of the main window's coil table as the program's texts, the sense of
// each force in its text and its bar, a refusal's message with no figures
// left from before, the winding section in use, the decimal comma, and a
// note when the table changed after «Обновить».
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "calc/CoilCircuit.h"
#include "calc/NumberText.h"
#include "tests/ui/UiFixture.h"
#include "ui/InductanceWindow.h"
#include "ui/TextGrid.h"

namespace zelmar::ui::test {

namespace {

// The fixture's two coils (TypeCoil rows) as numbers: 0.4 m x 0.3 m, 100
// turns, 1 mm wire, 0.25 m apart, with the currents given.
CircuitFigures TwoCoilFigures(long double current1, long double current2, const CircuitInput& input = {}) {
  // Rows count from 1, as in the window's grid, so slot 0 stays unused and n is the index of the
  // last row filled.
  CoilTable t;
  t.n = 2;
  for (int i = 1; i <= 2; ++i) {
    // Lengths are in metres here, while the window's D column is typed in millimetres: "1" there
    // is 0.001 here. The L suffixes keep long double precision, so that rounding a literal to
    // double cannot creep into the 15 digits compared.
    t.a[i] = 0.4L, t.b[i] = 0.3L, t.N[i] = 100, t.D[i] = 0.001L, t.Roe[i] = 1.67E-8L;
    // The resistance is not given but derived, so the call comes after this row's sides, turns,
    // wire diameter and resistivity are in place.
    DeriveResistance(t, i);
  }
  // dz is a position along the axis, not a distance to the coil before: the four-coil set below is
  // typed as -0.3, -0.05, 0.05, 0.3.
  t.dz[1] = 0, t.dz[2] = 0.25L;
  t.I[1] = current1, t.I[2] = current2;
  return ComputeCircuit(t, input);
}

// Expected numbers go through the same 15-digit writer and are compared as strings, so a wrong
// digit, format or separator fails alike. Pass "," when the window runs under a comma locale.
QString Text(long double value, const char* separator = ".") {
  return QString::fromStdString(WriteGeneral15(value, separator));
}

}  // namespace

// The expected figures come from calling ComputeCircuit directly, so these tests check how the
// window reads the table, passes its input on and shows the result, not the formulas themselves.
// QtTest runs init and cleanup around each slot, which gives every test a Program of its own.
class InductanceWindowTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that init can build it after setting the locale and cleanup can destroy it
  // before collecting errors.
  std::unique_ptr<Program> program_;
  TfZelmar_V10& Main() { return program_->main; }
  // Use it only after tbInductance was clicked: the pointer is dereferenced unchecked, and the
  // click is what the tests rely on for the window to exist.
  InductanceWindow& Window() { return *Main().Inductance(); }

  // Row 0 and column 0 of the grids are headings, so coil numbers serve as indices unchanged: two
  // coils make a 3 by 3 model.
  QString Matrix(int i, int j) { return Window().sgMatrix->model()->index(i, j).data().toString(); }
  // Column 2 holds the force as text; column 3 beside it holds the bar that BarColour samples.
  QString Force(int i) { return Window().sgForces->model()->index(i, 2).data().toString(); }
  // Gap k lies between coils k and k + 1. Column 1 names the pair, column 2 gives the load and
  // column 3 its sense in words.
  QString Gap(int k, int column) { return Window().sgGaps->model()->index(k, column).data().toString(); }

  // The columns are dz, a, b, N, I, D and Roe. Both rows are written in full, so a call also
  // undoes whatever a test did to these cells; only the second current can differ.
  void TypeTwoCoils(const QString& current2 = "2") {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    program_->TypeCoil(2, {"0.25", "0.4", "0.3", "100", current2, "1", "1.67E-8"});
  }

  // The colour at the middle height of coil i's bar cell, a quarter of the
  // cell's width right (side > 0) or left (side < 0) of its middle.
  QColor BarColour(int i, int side) {
    TextGrid* grid = Window().sgForces;
    const QRect cell = grid->visualRect(grid->model()->index(i, 3));
    // The viewport is rendered to an image and one pixel is read. In a cell 100 pixels wide
    // starting at 0 the middle is 49, so the samples lie at 74 and 24; a bar must reach past half
    // of its side to be seen there.
    const QImage picture = grid->viewport()->grab().toImage();
    return picture.pixelColor(cell.center().x() + side * cell.width() / 4, cell.center().y());
  }

  // Nothing of a former calculation is shown.
  void VerifyNoFigures() {
    // A failing check returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next statement.
    InductanceWindow& w = Window();
    QVERIFY(!w.Figures().has_value());
    // One row is the heading row alone, which is what an empty grid keeps.
    QCOMPARE(w.sgMatrix->model()->rowCount(), 1);
    QCOMPARE(w.sgForces->model()->rowCount(), 1);
    QCOMPARE(w.sgGaps->model()->rowCount(), 1);
    QVERIFY(w.ForceBars().empty());
    for (QLineEdit* e : {w.eL, w.eR, w.eTau, w.eI, w.eEnergy, w.eReactance, w.eImpedance, w.eVoltage,
                         w.eNetForce, w.eLargestLoad}) {
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName() + ": " + e->text()));
    }
  }

 private slots:
  void init() {
    // The locale is set before the Program is built, because the tests type "0.4" and expect
    // points in the texts unless they switch the locale themselves.
    QLocale::setDefault(QLocale::c());
    program_ = std::make_unique<Program>();
  }
  void cleanup() {
    // The Program goes first, so that an error reported while its windows close is still among
    // those taken below. The locale is process-wide and is put back even when a test stopped
    // halfway.
    program_.reset();
    QLocale::setDefault(QLocale::c());
    const auto errors = TakeErrors();
    // The message tests for an empty list itself, since front() on an empty list would be
    // undefined if the argument is evaluated on success too.
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void opensFromTheToolBarWithoutModality() {
    QCOMPARE(Main().tbInductance->text(), QString("Индуктивность"));
    QVERIFY(Main().tbInductance->toolTip().startsWith("Индуктивность и силы"));
    QVERIFY(Main().tbInductance->isEnabled());
    Main().tbInductance->click();
    QVERIFY(Main().Inductance() != nullptr);
    QVERIFY(Window().isVisible());
    QVERIFY(!Window().isModal());
    QCOMPARE(Window().windowTitle(), QString("Индуктивность и силы"));
    // The empty table is refused as «Расчет» refuses it.
    QCOMPARE(Window().lStatus->text(), QString("Нет входных данных для расчета"));
    VerifyNoFigures();
    // A second click brings the same window.
    InductanceWindow* first = Main().Inductance();
    // Comparing pointers shows that the click reuses the window instead of building a second one,
    // which would lose what was entered in the first.
    Main().tbInductance->click();
    QCOMPARE(Main().Inductance(), first);
  }

  void showsTheFiguresOfCoilCircuitAsTheProgramsTexts() {
    TypeTwoCoils();
    Main().tbInductance->click();
    const CircuitFigures expected = TwoCoilFigures(2, 2);
    InductanceWindow& w = Window();
    QVERIFY2(w.Figures().has_value(), qPrintable(w.lStatus->text()));
    QCOMPARE(w.sgMatrix->model()->rowCount(), 3);
    QCOMPARE(w.sgMatrix->model()->columnCount(), 3);
    for (int i = 1; i <= 2; ++i) {
      QCOMPARE(w.sgMatrix->model()->headerData(i, Qt::Horizontal).toString(), QString::number(i));
      QCOMPARE(w.sgMatrix->model()->headerData(i, Qt::Vertical).toString(), QString::number(i));
      for (int j = 1; j <= 2; ++j) QCOMPARE(Matrix(i, j), Text(expected.M(i, j)));
      // forceZ, gaps and ForceBars count from 0 while coils and grid rows count from 1, hence the
      // i - 1 here and in the tests below.
      QCOMPARE(Force(i), Text(expected.forceZ[static_cast<std::size_t>(i - 1)]));
      // A model returns its full text even when the column is too narrow to show it, so the fit of
      // the long numbers is checked separately.
      QVERIFY(!w.sgMatrix->TextCut(w.sgMatrix->model()->index(i, 1)));
      QVERIFY(!w.sgForces->TextCut(w.sgForces->model()->index(i, 2)));
    }
    QCOMPARE(w.eL->text(), Text(expected.seriesInductance));
    QCOMPARE(w.eR->text(), Text(expected.seriesResistance));
    QCOMPARE(w.eTau->text(), Text(expected.timeConstant));
    QCOMPARE(w.eI->text(), QString("2"));
    // Both coils carry 2 A, so one current describes the circuit and the note stays away. It
    // appears once the currents differ, as the test of a changed table shows.
    QVERIFY(w.lCurrentNote->isHidden());
    QCOMPARE(w.eEnergy->text(), Text(expected.energy));
    // No frequency was entered, so the reactance is zero and the impedance comes down to the
    // resistance.
    QCOMPARE(w.eReactance->text(), QString("0"));
    QCOMPARE(w.eImpedance->text(), Text(expected.impedance));
    QCOMPARE(w.eVoltage->text(), Text(expected.voltage));
    QCOMPARE(w.eNetForce->text(), Text(expected.netForce));
    QCOMPARE(w.eLargestLoad->text(), Text(expected.largestLoad->pull));
    QCOMPARE(w.lLargestLoad->text(), QString("Наибольшая нагрузка через зазор: катушки 1 и 2, притяжение, Н"));
    QCOMPARE(w.sgGaps->model()->rowCount(), 2);
    QCOMPARE(Gap(1, 1), QString("1 – 2"));
    QCOMPARE(Gap(1, 2), Text(expected.gaps[0].pull));
    QCOMPARE(Gap(1, 3), QString("притяжение"));
    // The main window's table is read, not rewritten.
    QCOMPARE(program_->In(1, 2), QString("0.25"));
    // Typing fills columns 1 to 7 only, so text in column 8 would mean that the calculation wrote
    // back into the main window.
    QVERIFY(program_->In(8, 1).isEmpty());
  }

  void eachForceShowsItsSenseInTextAndBar() {
    // Currents in one sense attract: the lower coil is pulled up (+z), the
    // upper one down. Opposite currents repel.
    const struct {
      const char* current2;
      int sense1;  // sign of the force on coil 1
      const char* load;
    } cases[] = {
        {"2", +1, "притяжение"},
        {"-2", -1, "отталкивание"},
    };
    // The window opens on an empty table here, so each case needs bUpdate to bring its currents
    // in.
    Main().tbInductance->click();
    for (const auto& c : cases) {
      TypeTwoCoils(c.current2);
      Window().bUpdate->click();
      const CircuitFigures expected = TwoCoilFigures(2, QString(c.current2).toInt());
      InductanceWindow& w = Window();
      QVERIFY2(w.Figures().has_value(), qPrintable(w.lStatus->text()));
      for (int i = 1; i <= 2; ++i) {
        // The two forces are equal and opposite, so coil 2 has the reverse sign of coil 1: with
        // "-2", sense1 is -1 and coil 2 gets +1.
        const int sense = i == 1 ? c.sense1 : -c.sense1;
        QCOMPARE(Force(i).startsWith('-'), sense < 0);
        QCOMPARE(Force(i), Text(expected.forceZ[static_cast<std::size_t>(i - 1)]));
        // Bars are signed fractions of full length. With two forces of equal size both reach the
        // full 1 or -1, which also guarantees that BarColour's sample point is covered.
        QCOMPARE(w.ForceBars()[static_cast<std::size_t>(i - 1)], double(sense));
        // The bar runs from the middle of its cell towards its sense only.
        QCOMPARE(BarColour(i, sense), sense > 0 ? QColor(31, 119, 180) : QColor(214, 39, 40));
        // The other half of the cell must stay background; a bar drawn from the cell's edge would
        // colour it.
        QCOMPARE(BarColour(i, -sense), QColor(Qt::white));
      }
      // The gap's load and the largest load carry the sense, a push too.
      QCOMPARE(Gap(1, 3), QString(c.load));
      QCOMPARE(w.eLargestLoad->text(), Text(expected.gaps[0].pull));
      QCOMPARE(w.lLargestLoad->text(),
               QString("Наибольшая нагрузка через зазор: катушки 1 и 2, %1, Н").arg(c.load));
    }
  }

  void aRefusedTableShowsItsMessageAndNoFormerFigures() {
    // Each spoil makes one input invalid in an otherwise good state. Type takes the column first,
    // then the row: Type(6, 2, "0") sets the wire diameter of coil 2.
    const struct {
      const char* what;
      std::function<void(Program&, InductanceWindow&)> spoil;
      QString message;
    } cases[] = {
        {"wire diameter 0", [](Program& p, InductanceWindow&) { p.Type(6, 2, "0"); }, "Введите D > 0"},
        {"side a negative", [](Program& p, InductanceWindow&) { p.Type(2, 1, "-0.4"); }, "Введите a > 0"},
        {"turns 0", [](Program& p, InductanceWindow&) { p.Type(4, 1, "0"); }, "Введите N > 0"},
        {"first row incomplete", [](Program& p, InductanceWindow&) { p.Type(3, 1, ""); },
         "Катушка 1, столбец b: не заполнено"},
        {"two coils in one plane", [](Program& p, InductanceWindow&) { p.Type(1, 2, "0"); },
         "Стороны катушек 1 и 2 лежат на одной прямой: взаимная индуктивность бесконечна"},
        {"frequency not a number", [](Program&, InductanceWindow& w) { w.eFrequency->setText("50 Гц"); },
         "Введите частоту f, Гц: число не меньше 0"},
        {"frequency negative", [](Program&, InductanceWindow& w) { w.eFrequency->setText("-1"); },
         "Введите частоту f, Гц: число не меньше 0"},
        {"winding width alone", [](Program&, InductanceWindow& w) { w.eWindingWidth->setText("10"); },
         "Введите и ширину, и высоту обмотки или оставьте оба поля пустыми"},
        {"winding height 0",
         [](Program&, InductanceWindow& w) {
           // The width is valid here, so that the refusal is about the height and not about a
           // field left empty.
           w.eWindingWidth->setText("10");
           w.eWindingHeight->setText("0");
         },
         "Введите высоту обмотки, мм: число больше 0"},
    };
    Main().tbInductance->click();
    for (const auto& c : cases) {
      InductanceWindow& w = Window();
      // The fields keep what the former case left in them, so they are reset along with the table
      // before the next one.
      w.eFrequency->setText("50");
      w.eWindingWidth->clear();
      w.eWindingHeight->clear();
      TypeTwoCoils();
      w.bUpdate->click();
      // A successful calculation first proves that the refusal comes from the spoiled input, and
      // leaves figures on show that the refusal then has to clear.
      QVERIFY2(w.Figures().has_value(), c.what);
      c.spoil(*program_, w);
      w.bUpdate->click();
      QVERIFY2(w.lStatus->text() == c.message, qPrintable(QString(c.what) + ": " + w.lStatus->text()));
      VerifyNoFigures();
    }
  }

  void theWindingSectionIsStatedAndUsed() {
    TypeTwoCoils();
    Main().tbInductance->click();
    InductanceWindow& w = Window();
    QVERIFY(w.lWinding->text().contains("квадратный пучок витков со стороной √N·D"));
    QCOMPARE(Matrix(1, 1), Text(TwoCoilFigures(2, 2).M(1, 1)));
    // The default bundle for 100 turns of 1 mm wire is √100 · 1 = 10 mm square, so these entries
    // change only the height, from 10 to 12.5 mm.
    w.eWindingWidth->setText("10");
    w.eWindingHeight->setText("12.5");
    w.bUpdate->click();
    QCOMPARE(w.lWinding->text(), QString("Сечение обмотки каждой катушки: 10 × 12.5 мм (ширина × высота)"));
    CircuitInput input;
    // The window takes millimetres and the calculation metres: 10 and 12.5 become 0.010 and
    // 0.0125.
    input.winding = WindingSection{0.010L, 0.0125L};
    const CircuitFigures expected = TwoCoilFigures(2, 2, input);
    QCOMPARE(Matrix(1, 1), Text(expected.M(1, 1)));
    QCOMPARE(Matrix(1, 2), Text(expected.M(1, 2)));
    // Without this check the test could pass with a section that has no effect on the digits
    // shown.
    QVERIFY(Matrix(1, 1) != Text(TwoCoilFigures(2, 2).M(1, 1)));
  }

  void aDecimalCommaIsReadAndWrittenUnderTheCommaSeparator() {
    // The main window was built under the C locale, and changing the default does not tell it so.
    // The event is sent by hand; sendEvent returns after delivery, so the separator can be checked
    // at once.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&Main(), &change);
    QCOMPARE(Main().workspace().decimalSeparator, std::string(","));
    program_->TypeCoil(1, {"0", "0,4", "0,3", "100", "2", "1", "1,67E-8"});
    program_->TypeCoil(2, {"0,25", "0,4", "0,3", "100", "2", "1", "1,67E-8"});
    Main().tbInductance->click();
    InductanceWindow& w = Window();
    w.eFrequency->setText("50,5");
    w.bUpdate->click();
    QVERIFY2(w.Figures().has_value(), qPrintable(w.lStatus->text()));
    CircuitInput input;
    input.frequency = 50.5L;
    const CircuitFigures expected = TwoCoilFigures(2, 2, input);
    QCOMPARE(w.eReactance->text(), Text(expected.reactance, ","));
    // Makes sure that the value has a fractional part, as a whole number would read the same under
    // either separator.
    QVERIFY(w.eReactance->text().contains(','));
    QCOMPARE(w.eVoltage->text(), Text(expected.voltage, ","));
    QCOMPARE(Matrix(1, 2), Text(expected.M(1, 2), ","));
    QVERIFY(w.lStatus->text().contains("Частота 50,5 Гц"));
    // A point typed out of habit is the same number.
    w.eFrequency->setText("50.5");
    w.bUpdate->click();
    // The point is accepted on input only; the output keeps the comma.
    QCOMPARE(w.eReactance->text(), Text(expected.reactance, ","));
  }

  void aChangedTableIsNotedAndUpdateComputesIt() {
    TypeTwoCoils();
    Main().tbInductance->click();
    InductanceWindow& w = Window();
    QVERIFY(!w.SourceChanged());
    // The main window is made active first, so that activating the other one later is a real
    // change of focus. The note is looked for only after that, while SourceChanged is already true
    // right after the typing.
    Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    program_->Type(5, 2, "1");  // coil 2 now carries 1 A
    QVERIFY(w.SourceChanged());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.lStatus->text().startsWith("Таблица катушек изменилась"));
    // The figures still are the former table's until «Обновить».
    QCOMPARE(w.eI->text(), QString("2"));
    QCOMPARE(w.eEnergy->text(), Text(TwoCoilFigures(2, 2).energy));
    w.bUpdate->click();
    QVERIFY(!w.SourceChanged());
    const CircuitFigures expected = TwoCoilFigures(2, 1);
    QCOMPARE(w.eEnergy->text(), Text(expected.energy));
    QCOMPARE(w.eI->text(), QString("2"));
    // The currents are now 2 A and 1 A, which the single field eI cannot express, so the note has
    // to be visible.
    QVERIFY(!w.lCurrentNote->isHidden());
    QCOMPARE(Force(2), Text(expected.forceZ[1]));
  }

  void everyGapsForceIsShownAndTheLargestLoadOfEitherSign() {
    // A gradient set: the push between the inner coils is 20 times the pull
    // of the outer ones, and the largest load is that push.
    program_->TypeCoil(1, {"-0.3", "0.5", "0.5", "10", "1", "1", "1.67E-8"});
    // The inner coils have ten times the turns of the outer ones, and the current reverses between
    // coils 2 and 3, so the middle gap is the one under a push.
    program_->TypeCoil(2, {"-0.05", "0.5", "0.5", "100", "1", "1", "1.67E-8"});
    program_->TypeCoil(3, {"0.05", "0.5", "0.5", "100", "-1", "1", "1.67E-8"});
    program_->TypeCoil(4, {"0.3", "0.5", "0.5", "10", "-1", "1", "1.67E-8"});
    Main().tbInductance->click();
    InductanceWindow& w = Window();
    QVERIFY2(w.Figures().has_value(), qPrintable(w.lStatus->text()));
    const CircuitFigures& f = *w.Figures();
    // Four coils have three gaps, and the heading makes the fourth row.
    QCOMPARE(w.sgGaps->model()->rowCount(), 4);
    const char* coils[] = {"1 – 2", "2 – 3", "3 – 4"};
    for (int k = 1; k <= 3; ++k) {
      const GapForce& g = f.gaps[static_cast<std::size_t>(k - 1)];
      QCOMPARE(Gap(k, 1), QString(coils[k - 1]));
      QCOMPARE(Gap(k, 2), Text(g.pull));
      QCOMPARE(Gap(k, 3), QString(g.pull > 0 ? "притяжение" : "отталкивание"));
      QVERIFY(!w.sgGaps->TextCut(w.sgGaps->model()->index(k, 2)));
    }
    // Guards the choice of coils: the load of largest size must be negative, since otherwise a
    // plain signed maximum would pass the two checks that follow.
    QVERIFY(f.gaps[1].pull < 0 && -f.gaps[1].pull > std::fabs(f.gaps[0].pull));
    QCOMPARE(w.eLargestLoad->text(), Text(f.gaps[1].pull));
    QCOMPARE(w.lLargestLoad->text(), QString("Наибольшая нагрузка через зазор: катушки 2 и 3, отталкивание, Н"));
  }

  void anImpossibleWindingIsRefusedNamingTheCoil() {
    TypeTwoCoils();
    Main().tbInductance->click();
    InductanceWindow& w = Window();
    // 10000 mm is a valid positive number, so the entry is accepted as such, but 10 m cannot fit a
    // coil whose smaller side is 0.3 m. Both coils are too small, and the message names the first.
    w.eWindingWidth->setText("10000");
    w.eWindingHeight->setText("10000");
    w.bUpdate->click();
    QCOMPARE(w.lStatus->text(), QString("Обмотка катушки 1 не помещается в катушке: ширина сечения обмотки должна "
                                        "быть меньше меньшей стороны катушки"));
    QVERIFY(!w.Figures().has_value());
  }
};

ZELMAR_UI_TEST(InductanceWindowTest);

}  // namespace zelmar::ui::test

#include "InductanceWindowTest.moc"
