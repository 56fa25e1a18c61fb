// Long runs: the progress dialog blocks the program's input until the run
// ends, Cancel stops it and returns the window to its state before the
// command, closing the window cancels the run, and the window is usable
// afterwards.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>
#include <QWindow>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "session/Calculate.h"
#include "tests/ui/UiFixture.h"
#include "ui/Controls.h"
#include "ui/TextGrid.h"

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

  // Everything the main window shows, as text.
  QStringList Snapshot() {
    QStringList all;
    for (int r = 0; r <= 12; ++r) {
      for (int c = 0; c <= 9; ++c) all << program_->In(c, r);
    }
    for (int r = 0; r <= 80; ++r) {
      for (int c = 0; c <= 9; ++c) all << program_->Out(c, r);
    }
    for (int f = 0; f < zelmar::kRangeFieldCount; ++f) all << Main().RangeEdit(f)->text();
    all << Main().eBav->text() << Main().lBav->text() << Main().eP->text()
        << (Main().rbTesla->isChecked() ? "Тл" : "") << (Main().rbGauss->isChecked() ? "Гс" : "");
    return all;
  }

  // Runs `start` with Cancel pressed as soon as the progress dialog shows
  // (before the run has begun); returns the status shown while it ran.
  QString RunCancelled(const std::function<void()>& start) {
    QString statusDuringRun;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      statusDuringRun = Main().eReady->text();
      dialog->bCancel->click();
    });
    start();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);
    return statusDuringRun;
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
    bool blocked = false;
    bool shown = false;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      shown = true;
      // The rest of the program takes no input: a click on Clear does nothing.
      Main().eBav->setText("1");
      QTest::mouseClick(Main().bbClear, Qt::LeftButton);
      blocked = dialog->isVisible() && Main().eBav->text() == "1";
      QCOMPARE(dialog->bCancel->text(), QString("Отмена"));
      dialog->bCancel->click();
    });
    Main().bCalc->click();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);

    QVERIFY(shown);
    QVERIFY(blocked);
    QCOMPARE(Main().eReady->text(), QString("Расчет прерван"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!Main().Runner()->Running());

    // Usable again: Clear, then a small calculation to its end.
    Main().bbClear->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    program_->TypeRange({"-0.1", "0.1", "0.1", "0", "0", "0.1", "0", "0", "0.1"});
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QCOMPARE(program_->Out(1, 3), program_->Local("0.1"));
  }

  // A cancelled unit switch or Calculate leaves tables, unit, captions, Bc
  // and P exactly as they were before the click; the status says the run was
  // cancelled, and while the run went on it said "Готов ...".
  void aCancelledCommandLeavesTheWindowAsItWas() {
    struct Case {
      const char* name;
      std::function<void(Program&)> prepare;  // after a first run
      std::function<void(Program&)> command;  // cancelled
    };
    const auto none = [](Program&) {};
    const Case cases[] = {
        {"switch to tesla", none, [](Program& p) { p.main.rbTesla->click(); }},
        {"switch back to gauss", [](Program& p) { p.main.rbTesla->click(); },
         [](Program& p) { p.main.rbGauss->click(); }},
        {"calculate a new range",
         [](Program& p) {
           p.TypeCoil(1, {"0.01", "0.5", "0.3", "100", "2", "1", "1.67E-8"});
           p.main.RangeEdit(zelmar::kStepZ)->setText(p.Local("0.01"));
         },
         [](Program& p) { p.main.bCalc->click(); }},
    };
    for (const Case& c : cases) {
      program_ = std::make_unique<Program>();
      Main().Runner()->SetDelay(std::chrono::milliseconds(0));
      program_->TypeTwoCoilsAndRange();
      Main().bCalc->click();
      c.prepare(*program_);
      QVERIFY(!program_->Out(7, 1).isEmpty());
      Main().eReady->setText("Введите StepZ <> 0");  // a message of an earlier command
      const QStringList before = Snapshot();
      const bool tesla = Main().workspace().tesla;

      const QString during = RunCancelled([&] { c.command(*program_); });

      QCOMPARE(during, QString("Готов ..."));
      QCOMPARE(Main().eReady->text(), QString("Расчет прерван"));
      const QStringList after = Snapshot();
      for (int i = 0; i < before.size(); ++i) {
        QVERIFY2(before[i] == after[i],
                 qPrintable(QString("%1: item %2 was '%3', is '%4'")
                                .arg(c.name)
                                .arg(i)
                                .arg(before[i], after[i])));
      }
      QCOMPARE(Main().workspace().tesla, tesla);
      QVERIFY(Main().tbPlots == nullptr || Main().tbPlots->isEnabled());
    }
  }

  // Closing the main window during a run cancels the run and then closes.
  // Nothing blocks the window the modal way, so the window manager's close
  // request reaches it.
  void closingDuringARunCancelsAndCloses() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    const QStringList before = Snapshot();
    bool unblocked = false;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog*) {
      unblocked = QGuiApplication::modalWindow() == nullptr;
      QCloseEvent close;
      QCoreApplication::sendEvent(Main().windowHandle(), &close);
    });
    // The typed table is not saved: the question that follows the run is
    // answered.
    NextMessageBox discard(QMessageBox::Discard);
    Main().rbTesla->click();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);

    QVERIFY(unblocked);
    QVERIFY(discard.shown);
    QVERIFY(!Main().isVisible());
    QVERIFY(!Main().Runner()->Running());
    QCOMPARE(Main().eReady->text(), QString("Расчет прерван"));
    QCOMPARE(Snapshot(), before);
  }

  // A change of the locale announced during a run is taken when the run has
  // ended: the run works on a copy of the workspace that replaces the
  // window's, which would undo a change made meanwhile.
  void aSeparatorChangeDuringARunIsTakenAfterIt() {
    QEvent change(QEvent::LocaleChange);
    QLocale::setDefault(QLocale::c());
    QApplication::sendEvent(&Main(), &change);
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    std::string during;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog*) {
      QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
      QApplication::sendEvent(&Main(), &change);
      during = Main().workspace().decimalSeparator;
    });
    Main().bCalc->click();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);
    QLocale::setDefault(QLocale::system());
    QCOMPARE(during, std::string("."));
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
    QCOMPARE(Main().workspace().decimalSeparator, std::string(","));
    QCOMPARE(Main().eStepX->text(), QString("0,1"));
    QCOMPARE(program_->input.eRoe->text(), QString("1,67E-8"));
    QCOMPARE(program_->Out(1, 1), QString("0"));
    QCOMPARE(program_->In(2, 1), QString("0.4"));  // typed: stays as it is
  }

  void aRunWithTheDialogGivesTheResultsOfAPlainRun() {
    program_->TypeTwoCoilsAndRange();
    program_->TypeRange({"-0.1", "0.1", "0.001", "0", "0", "0.1", "0", "0.25", "0.005"});
    Main().bCalc->click();
    // 201 x 51 points, more than the table's rows: the status says so.
    QCOMPARE(Main().eReady->text(), TableLimitStatus(201 * 51).value());

    zelmar::Workspace expected;
    zelmar::InitialiseWorkspace(expected);
    expected.decimalSeparator = Main().workspace().decimalSeparator;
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

  // A grid larger than the result table: the status says how many points
  // the table shows of how many, and where the whole grid goes.
  void aGridLargerThanTheTableSaysSo() {
    program_->TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    // 101 x 101 x 2 = 20402 points.
    program_->TypeRange({"-0.05", "0.05", "0.001", "-0.05", "0.05", "0.001", "0.01", "0.02", "0.01"});
    Main().Runner()->SetDelay(std::chrono::milliseconds(60000));
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(),
             QCoreApplication::translate("Zelmar", "Готов: в таблице %1 точек из %2; вся сетка — «Экспорт»")
                 .arg(10000)
                 .arg(20402));
    QVERIFY(Main().eReady->text().contains("20402"));
    QVERIFY(!program_->Out(1, 10000).isEmpty());
    // A grid that fits says only "Готов ...".
    program_->TypeRange({"-0.05", "0.05", "0.05", "0", "0", "0.1", "0", "0", "0.1"});
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), QString("Готов ..."));
  }

  // Cancel in the middle of a run (the progress bar has moved): the result
  // table keeps the earlier run's rows, Bc and P.
  void cancelInTheMiddleKeepsTheEarlierResults() {
    program_->TypeTwoCoilsAndRange();
    Main().bCalc->click();
    const QStringList before = Snapshot();
    QVERIFY(!program_->Out(1, 1).isEmpty());
    TypeLargeGrid();
    bool inside = false;
    QTimer poll;
    connect(Main().Runner(), &LongRun::progressShown, this, [&](ProgressDialog* dialog) {
      connect(&poll, &QTimer::timeout, this, [&, dialog] {
        if (dialog->pbProgress->value() <= dialog->pbProgress->minimum()) return;
        inside = true;
        poll.stop();
        dialog->bCancel->click();
      });
      poll.start(1);
    });
    Main().bCalc->click();
    disconnect(Main().Runner(), &LongRun::progressShown, this, nullptr);
    QVERIFY(inside);
    QCOMPARE(Main().eReady->text(), QString("Расчет прерван"));
    // The tables as before, less the range typed for the cancelled run.
    QStringList after = Snapshot();
    QStringList expected = before;
    const int rangeAt = static_cast<int>(before.size()) - zelmar::kRangeFieldCount - 5;
    for (int f = 0; f < zelmar::kRangeFieldCount; ++f) expected[rangeAt + f] = after[rangeAt + f];
    for (int i = 0; i < 11 * 10; ++i) expected[i] = after[i];  // the coil table typed anew
    QCOMPARE(after, expected);
  }
};

ZELMAR_UI_TEST(LongRunTest);

}  // namespace zelmar::ui::test

#include "LongRunTest.moc"
