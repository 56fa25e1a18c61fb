// Long runs: the progress dialog blocks the program until the run ends, Cancel
// stops it with what was written kept, and the window is usable afterwards.
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "session/Calculate.h"
#include "tests/ui/UiFixture.h"

namespace zelmar::ui::test {

class LongRunTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Program> program_;
  TfZelmar_V10& Main() { return program_->main; }

  // One coil and a grid of about 4 * 10^6 points: seconds of work.
  void TypeLargeGrid() {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    program_->TypeRange(
        {"-0.0999", "0.0999", "0.0001", "-0.0999", "0.0999", "0.0001", "0.01", "0.01", "0.1"});
  }

 private slots:
  void init() {
    program_ = std::make_unique<Program>();
    // Every run shows its dialog at once.
    Main().Runner()->SetDelay(std::chrono::milliseconds(0));
  }
  void cleanup() {
    program_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void cancelEndsTheRunAndTheWindowGoesOn() {
    TypeLargeGrid();
    bool modal = false;
    bool shown = false;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      shown = true;
      modal = dialog->isVisible() && dialog->windowModality() == Qt::ApplicationModal &&
              QApplication::activeModalWidget() == dialog;
      QCOMPARE(dialog->bCancel->text(), QString("Отмена"));
      dialog->bCancel->click();
    });
    Main().bCalc->click();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);

    QVERIFY(shown);
    QVERIFY(modal);
    QCOMPARE(Main().eReady->text(), QString("Расчет прерван"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The coils were read and shown back before the run started.
    QVERIFY(!program_->In(8, 1).isEmpty());

    // Usable again: Clear, then a small calculation to its end.
    Main().bbClear->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    program_->TypeRange({"-0.1", "0.1", "0.1", "0", "0", "0.1", "0", "0", "0.1"});
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QCOMPARE(program_->Out(1, 3), QString("0.1"));
  }

  void aRunWithTheDialogGivesTheResultsOfAPlainRun() {
    program_->TypeTwoCoilsAndRange();
    program_->TypeRange({"-0.1", "0.1", "0.001", "0", "0", "0.1", "0", "0.25", "0.005"});
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));

    zelmar::Workspace expected;
    zelmar::InitialiseWorkspace(expected);
    expected.sgInput = Main().workspace().sgInput;
    expected.range = Main().workspace().range;
    zelmar::CalculateCommand(expected);
    for (int r : {1, 2, 51, 5000, 10000}) {
      for (int c = 1; c <= 9; ++c) {
        QCOMPARE(program_->Out(c, r), QString::fromStdString(expected.sgOutput.Cell(c, r)));
      }
    }
    QCOMPARE(Main().eBav->text(), QString::fromStdString(expected.eBav));

    // The unit switch runs the same way.
    Main().rbTesla->click();
    zelmar::SwitchUnit(expected, true);
    QCOMPARE(program_->Out(8, 10000), QString::fromStdString(expected.sgOutput.Cell(8, 10000)));
    QCOMPARE(Main().eBav->text(), QString::fromStdString(expected.eBav));
  }
};

ZELMAR_UI_TEST(LongRunTest);

}  // namespace zelmar::ui::test

#include "LongRunTest.moc"
