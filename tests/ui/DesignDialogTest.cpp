// «Подбор системы»: the designer's dialog from the tool bar, a design run to
// its end, the goal chosen, a refusal, a cancelled run, and «Применить»
// filling the window.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "tests/ui/UiFixture.h"
#include "calc/NumberText.h"
#include "design/GridField.h"
#include "render/PlotRender.h"
#include "ui/Look.h"
#include "ui/DesignDialog.h"
#include "ui/PlotsWindow.h"

namespace zelmar::ui::test {

class DesignDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;

  DesignDialog& Dialog() {
    DesignDialog* dialog = program_->main.findChild<DesignDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (dialog != nullptr) return *dialog;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<DesignDialog*>(w)) return *d;
    qFatal("no design dialog");
  }
  void WaitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!Dialog().Running() && Dialog().bDesign->isEnabled(), 60000); }

 private slots:
  void init() {
    program_ = std::make_unique<Program>();
    program_->main.tbDesign->click();
  }
  void cleanup() {
    program_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void opensFromTheToolBar() {
    DesignDialog& d = Dialog();
    QVERIFY(d.isVisible());
    QVERIFY(!d.isModal());
    QCOMPARE(program_->main.tbDesign->text(), QString("Подбор системы"));
    QCOMPARE(d.windowTitle(), QString("Подбор системы катушек"));
    QVERIFY(!d.bApply->isEnabled());
    QVERIFY(!d.bCancel->isEnabled());
  }

  void eachGoalChoiceGivesItsGoal() {
    DesignDialog& d = Dialog();
    const char* labels[] = {"Плоский центр", "Однородная область", "Наибольшая область", "Плоский градиент",
                            "Однородный градиент"};
    const zelmar::design::Goal goals[] = {zelmar::design::Goal::FlatCentre, zelmar::design::Goal::UniformRegion,
                                          zelmar::design::Goal::LargestRegion, zelmar::design::Goal::FlatGradient,
                                          zelmar::design::Goal::GradientRegion};
    QCOMPARE(d.cbGoal->count(), 5);
    QCOMPARE(d.cbGoal->currentIndex(), 0);
    for (int i = 0; i < 5; ++i) {
      d.cbGoal->setCurrentIndex(i);
      QCOMPARE(d.cbGoal->currentText(), QString(labels[i]));
      QVERIFY(zelmar::design::ProblemFromTexts(d.Fields()).goal == goals[i]);
    }
  }

  void flatCentreDesignFillsTheWindow() {
    DesignDialog& d = Dialog();
    d.eN->setText("26");
    d.cbRoundTurns->setChecked(true);
    d.eHX->setText("0,1");  // a decimal comma is taken too
    d.bDesign->click();
    WaitForTheEnd();
    QVERIFY2(d.bApply->isEnabled(), qPrintable(d.lStatus->text()));
    QVERIFY(d.mReport->toPlainText().contains("порядков: 2 4 6"));
    d.bApply->click();
    QVERIFY(!d.isVisible());
    const Workspace& ws = program_->main.workspace();
    QCOMPARE(QString::fromStdString(ws.sgInput.Cell(4, 1)), QString("26"));
    QCOMPARE(QString::fromStdString(ws.sgInput.Cell(4, 2)), QString("11"));
    QCOMPARE(QString::fromStdString(ws.sgInput.Cell(1, 4)), program_->Local("0.505491948355979"));
    QCOMPARE(QString::fromStdString(ws.range[kXmin]), program_->Local("-0.1"));
    QCOMPARE(program_->main.RangeEdit(kZmax)->text(), program_->Local("0.2"));
    // Calculate works on it at once.
    program_->main.bCalc->click();
    QCOMPARE(program_->main.eReady->text(), QString("Готов ..."));
  }

  void aRefusalIsShownAndNothingChanges() {
    DesignDialog& d = Dialog();
    d.enn->setText("3");
    d.cbFree->setCurrentIndex(0);  // equal ampere-turns: no flat centre
    d.bDesign->click();
    WaitForTheEnd();
    QVERIFY(d.lStatus->text().contains("Не найдено решение"));
    QVERIFY(!d.bApply->isEnabled());
    d.enn->setText("101");
    d.bDesign->click();
    QVERIFY(d.lStatus->text().contains("от 1 до 100"));
    QVERIFY(program_->main.workspace().sgInput.Cell(1, 1).empty());
  }

  // The start texts, the report, the map and the profile's axes all use the
  // separator the program writes numbers with; the map is taken against B0,
  // as the report's figures are, and names it.
  void everyNumberUsesTheProgramsSeparatorAndTheMapB0() {
    DesignDialog& d = Dialog();
    const std::pair<QLineEdit*, const char*> starts[] = {
        {d.eHX, "0.2"}, {d.eTolerance, "0.1"}, {d.eRoe, "1.67E-8"}, {d.enn, "4"}};
    for (const auto& [edit, text] : starts) QCOMPARE(edit->text(), program_->Local(text));
    d.bDesign->click();
    WaitForTheEnd();
    QVERIFY2(d.bApply->isEnabled(), qPrintable(d.lStatus->text()));
    const QString separator = QString::fromStdString(program_->main.workspace().decimalSeparator);
    const QString other = separator == "." ? "," : ".";
    QVERIFY(d.mReport->toPlainText().contains(program_->Local("0.2 x 0.2 x 0.2")));

    const MapPicture& picture = d.mapView->Picture();
    QCOMPARE(picture.reference, DeviationReference::Centre);
    QVERIFY(MapTitle(picture).startsWith("(B-B0)/B0,% — плоскость XZ"));
    QVERIFY2(ReferenceCaption(picture).startsWith("Опорное поле: B0 = "), qPrintable(ReferenceCaption(picture)));
    QStringList labels;
    const PictureTicks ticks = PlaceTicks(picture, LayoutMap(picture, QSizeF(d.mapView->size())));
    for (const AxisTicks* axis : {&ticks.horizontal, &ticks.vertical, &ticks.colourBar}) {
      QVERIFY(axis->labels.size() >= 2);  // not a lone "0"
      for (const TickLabel& label : axis->labels) labels << label.text;
    }
    for (QAbstractAxis* axis : d.chartView->chart()->axes()) {
      auto* numbers = qobject_cast<QCategoryAxis*>(axis);
      QVERIFY(numbers != nullptr);
      QVERIFY(numbers->categoriesLabels().size() >= 3);
      labels << numbers->categoriesLabels();
    }
    for (const QString& label : labels) {
      long double value = 0;
      QVERIFY2(TryReadReal(label.toStdString(), separator.toStdString(), value), qPrintable(label));
      QVERIFY2(!label.contains(other) && !label.contains('e'), qPrintable(label));
    }
  }

  // «Применить» is enabled exactly while the dialog shows a design that
  // meets its tolerance: a refused number, a refused input, a refusal found
  // in the run (none of which shows a design) and a design short of its
  // tolerance leave it disabled.
  void applyIsEnabledOnlyWhileAValidDesignIsShown() {
    DesignDialog& d = Dialog();
    struct Step {
      const char* what;
      std::function<void()> act;
      bool apply, shown;
      QString says;  // in the status line
    };
    auto design = [&] {
      d.bDesign->click();
      WaitForTheEnd();
    };
    const Step steps[] = {
        {"a flat centre", [&] { design(); }, true, true, "Подбор закончен"},
        // The refused number quoted as typed, with the user's separator.
        {"a number refused", [&] { d.eHX->setText(program_->Local("0.2x")); design(); }, false, false,
         "'" + program_->Local("0.2x") + "'"},
        {"a flat centre again", [&] { d.eHX->setText(program_->Local("0.2")); design(); }, true, true,
         "Подбор закончен"},
        {"an input refused", [&] { d.enn->setText("101"); design(); }, false, false, "от 1 до 100"},
        {"a flat centre again", [&] { d.enn->setText("4"); design(); }, true, true, "Подбор закончен"},
        {"a refusal found in the run",
         [&] { d.enn->setText("3"); d.cbFree->setCurrentIndex(0); design(); }, false, false, "Не найдено решение"},
        {"a flat centre again", [&] { d.enn->setText("4"); d.cbFree->setCurrentIndex(1); design(); }, true, true,
         "Подбор закончен"},
        {"a uniform region short of its tolerance",
         [&] {
           d.enn->setText("2");
           d.cbFree->setCurrentIndex(0);
           d.cbGoal->setCurrentIndex(1);
           d.eTolerance->setText(program_->Local("0.000001"));
           design();
         },
         false, true, "Допуск не достигнут"},
        {"a flat centre again",
         [&] {
           d.enn->setText("4");
           d.cbFree->setCurrentIndex(1);
           d.cbGoal->setCurrentIndex(0);
           d.eTolerance->setText(program_->Local("0.1"));
           design();
         },
         true, true, "Подбор закончен"},
    };
    for (const Step& step : steps) {
      step.act();
      QVERIFY2(d.bApply->isEnabled() == step.apply, qPrintable(QString(step.what) + ": " + d.lStatus->text()));
      QVERIFY2(d.mapView->isVisible() == step.shown, step.what);
      QVERIFY2(d.mReport->toPlainText().isEmpty() == !step.shown, step.what);
      QVERIFY2(d.Result().has_value() == step.shown, step.what);
      QVERIFY2(d.lStatus->text().contains(step.says), qPrintable(d.lStatus->text()));
    }
  }

  void cancelStopsTheRun() {
    DesignDialog& d = Dialog();
    d.cbGoal->setCurrentIndex(2);
    d.bDesign->click();
    QVERIFY(d.bCancel->isEnabled());
    d.bCancel->click();
    WaitForTheEnd();
    QVERIFY(d.lStatus->text().contains("прерван"));
    // Stopped before any design: nothing to apply; after one: the best so
    // far is shown, said to be such, and may be applied.
    if (d.lStatus->text().contains("показана лучшая найденная система")) {
      QVERIFY(d.mReport->toPlainText().contains("Поиск остановлен: лучшая найденная система"));
      QVERIFY(d.bApply->isEnabled());
    } else {
      QVERIFY(!d.bApply->isEnabled());
    }
  }

  void cancelDuringTheSearchShowsTheBestDesignSoFar() {
    DesignDialog& d = Dialog();
    d.cbGoal->setCurrentIndex(1);
    d.enn->setText("12");
    // A tolerance every design the search keeps meets, however early it is
    // stopped.
    d.eTolerance->setText("50");
    d.bDesign->click();
    // Once the search has shown progress, a design has been found.
    QTRY_VERIFY_WITH_TIMEOUT(d.pbDesign->value() > 0, 60000);
    d.bCancel->click();
    WaitForTheEnd();
    QVERIFY2(d.lStatus->text().contains("Подбор прерван: показана лучшая найденная система"), qPrintable(d.lStatus->text()));
    QVERIFY(d.mReport->toPlainText().contains("Поиск остановлен: лучшая найденная система"));
    QVERIFY(d.bApply->isEnabled());
  }

  // On the 1024 x 768 screen the dialog opens wholly on it, and a design
  // shows its report, profile, map, buttons and status within it, in the
  // application's font; the dialog grows with a larger screen.
  void fitsTheSmallScreenAndGrowsWithALargerOne() {
    DesignDialog& d = Dialog();
    QScreen* small = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->geometry().size() == QSize(1024, 768)) small = screen;
    if (small == nullptr) QSKIP("needs the 1024 x 768 screen of tests/ui/Screens.json");
    QVERIFY(d.maximumWidth() > d.minimumSizeHint().width() && d.maximumHeight() > d.minimumSizeHint().height());
    const QRect room = small->availableGeometry();
    // Shown again on the small screen at the size it opens with on a large
    // one: the program makes it fit.
    d.hide();
    d.setGeometry(QRect(room.topLeft() + QPoint(20, 20), QSize(1200, 720)));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.bDesign->click();
    WaitForTheEnd();
    QVERIFY2(d.bApply->isEnabled(), qPrintable(d.lStatus->text()));
    QTRY_VERIFY2(room.contains(d.frameGeometry()),
                 qPrintable(QString("frame (%1, %2) %3 x %4, least %5 x %6")
                                .arg(d.frameGeometry().x()).arg(d.frameGeometry().y())
                                .arg(d.frameGeometry().width()).arg(d.frameGeometry().height())
                                .arg(d.minimumSizeHint().width()).arg(d.minimumSizeHint().height())));
    const QRect inside = d.rect();
    for (QWidget* w : std::initializer_list<QWidget*>{d.mReport, d.chartView, d.mapView, d.bDesign, d.bCancel,
                                                      d.bApply, d.bClose, d.lStatus, d.pbDesign}) {
      QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
      const auto at = [&] { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
      // The layout follows the new size when its posted request is handled.
      QTRY_VERIFY2(inside.contains(at()) && at().width() >= 60 && at().height() >= 16,
               qPrintable(QString("%1 at (%2, %3) %4 x %5").arg(w->objectName()).arg(at().x()).arg(at().y())
                              .arg(at().width()).arg(at().height())));
    }
    // The whole status and every report line's longest number fit.
    QVERIFY(d.lStatus->height() >= d.lStatus->heightForWidth(d.lStatus->width()));
    QCOMPARE(d.mReport->font(), TableFont());  // the desktop's own, not the narrowed window face
    QVERIFY(d.mapView->width() >= 300 && d.mapView->height() >= 200);
    // On the larger screen it takes more room.
    const QSize before = d.size();
    d.resize(1200, 900);
    QCOMPARE(d.size(), QSize(1200, 900));
    QVERIFY(d.mReport->width() > 0 && d.mapView->width() * d.mapView->height() > 0);
    QVERIFY(d.size().width() > before.width() || d.size().height() > before.height());
  }

  // A gradient design's map shows the gradient's deviation (G - G0)/G0,
  // named so, as the report's figures are; the tolerance's caption names it.
  void aGradientDesignMapsTheGradientsDeviation() {
    DesignDialog& d = Dialog();
    QVERIFY(d.lTolerance->text().contains("|B - B0|/|B0|"));
    d.enn->setText("2");
    d.cbGoal->setCurrentIndex(3);  // flat gradient
    QVERIFY2(d.lTolerance->text().contains("|G - G0|/|G0|"), qPrintable(d.lTolerance->text()));
    d.bDesign->click();
    WaitForTheEnd();
    QVERIFY2(d.Result().has_value(), qPrintable(d.lStatus->text()));
    QVERIFY(d.mReport->toPlainText().contains("|dBz/dz - G|/|G|"));
    const MapPicture& picture = d.mapView->Picture();
    QCOMPARE(picture.reference, DeviationReference::Gradient);
    QVERIFY2(MapTitle(picture).startsWith("(G-G0)/G0,% — плоскость XZ"), qPrintable(MapTitle(picture)));
    QVERIFY2(ReferenceCaption(picture).startsWith("Опорный градиент: G0 = dBz/dz = "),
             qPrintable(ReferenceCaption(picture)));
    // Not the flat ±1E-12 % of a field's deviation against B0 = 0: each cell
    // is the gradient's at its point against the centre's.
    const zelmar::design::Design& design = *d.Result();
    const std::vector<long double> G = zelmar::design::GridGradient(design.coils, design.range);
    const long double G0 = zelmar::design::GradientAt(design.coils, {{0, 0, 0}})[0];
    QCOMPARE(double(picture.referenceField), double(G0));
    const PlaneMap& map = picture.map;
    QVERIFY(map.maximum - map.minimum > 1e-3);
    const int ny = static_cast<int>((design.range.Ymax - design.range.Ymin) / design.range.StepY + 1.5L);
    const int nz = map.Height();
    const int j = nz - 1, i = map.Width() - 1, ky = (ny + 1) / 2;
    const std::size_t index = (static_cast<std::size_t>(i) * ny + (ky - 1)) * nz + j;
    QCOMPARE(map.ValueAt(i, j), double((G[index] - G0) * 100 / G0));
  }
};

ZELMAR_UI_TEST(DesignDialogTest);

}  // namespace zelmar::ui::test

#include "DesignDialogTest.moc"
