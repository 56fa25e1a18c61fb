// «Подбор системы»: the designer's dialog from the tool bar, a design run to
// its end, the goal chosen, a refusal, a cancelled run, and «Применить»
// filling the window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "tests/ui/UiFixture.h"
#include "ui/DesignDialog.h"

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
    d.bDesign->click();
    // Once the search has shown progress, a design has been found.
    QTRY_VERIFY_WITH_TIMEOUT(d.pbDesign->value() > 0, 60000);
    d.bCancel->click();
    WaitForTheEnd();
    QVERIFY(d.lStatus->text().contains("Подбор прерван: показана лучшая найденная система"));
    QVERIFY(d.mReport->toPlainText().contains("Поиск остановлен: лучшая найденная система"));
    QVERIFY(d.bApply->isEnabled());
  }
};

ZELMAR_UI_TEST(DesignDialogTest);

}  // namespace zelmar::ui::test

#include "DesignDialogTest.moc"
