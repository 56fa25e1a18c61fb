// Edits are never lost unasked: «Выход», closing the window, «Открыть» and
// «Новый расчет» over an edited table ask Save / Discard / Cancel, in the main
// window and the three-axis window; Save asks once before replacing files,
// naming each of them, reports itself in the status line and names the file
// in the title bar.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "files/Commands.h"
#include "session/InputPanel.h"
#include "render/Translation.h"
#include "files/ThreeAxisProject.h"
#include "tests/ui/UiFixture.h"
#include "ui/TextGrid.h"
#include "ui/ThreeAxisWindow.h"

namespace zelmar::ui::test {

namespace {

enum class Action { ExitButton, CloseWindow, Open, New };
const char* NameOf(Action action) {
  switch (action) {
    case Action::ExitButton: return "exit button";
    case Action::CloseWindow: return "closing the window";
    case Action::Open: return "Open";
    case Action::New: return "New";
  }
  return "";
}
const char* NameOf(QMessageBox::StandardButton answer) {
  switch (answer) {
    case QMessageBox::Save: return "Save";
    case QMessageBox::Discard: return "Discard";
    default: return "Cancel";
  }
}

bool HasCyrillic(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x400 && c.unicode() < 0x500) return true;
  }
  return false;
}

}  // namespace
}  // namespace zelmar::ui::test

Q_DECLARE_METATYPE(zelmar::ui::test::Action)

namespace zelmar::ui::test {

class UnsavedEditsTest : public QObject, private ProgramInFolder {
  Q_OBJECT

 private:
  TfZelmar_V10& Main() { return program->main; }
  std::string PathOf(const char* name) const { return QDir(folder->path()).filePath(name).toStdString(); }
  bool Exists(const char* name) const { return QFile::exists(QString::fromStdString(PathOf(name))); }

  // The two coils saved as "other.csv" (for Open), then the table edited.
  void SaveOtherThenEdit() {
    program->TypeTwoCoilsAndRange();
    program->chooser->saveAnswer = SaveChoice{PathOf("other.csv"), SaveFormat::Point};
    Main().tbSaveInputFile->click();
    QVERIFY(!Main().Modified());
    program->Type(2, 1, "0.5");
    QVERIFY(Main().Modified());
  }

  void Do(Action action) {
    switch (action) {
      case Action::ExitButton: Main().bbExit->click(); break;
      case Action::CloseWindow: Main().close(); break;
      case Action::Open:
        program->chooser->openAnswer = PathOf("other.csv");
        Main().tbOpenInputFile->click();
        break;
      case Action::New: Main().tbNewInputFile->click(); break;
    }
  }
  // Whether the action went on (the window closed, the file opened, the
  // identical-coils dialog shown).
  bool WentOn(Action action) {
    switch (action) {
      case Action::ExitButton:
      case Action::CloseWindow: return !Main().isVisible();
      case Action::Open: return !program->chooser->openAnswer.has_value();
      case Action::New: return program->input.isVisible();
    }
    return false;
  }
  QString ExpectedQuestion() const {
    return QCoreApplication::translate("Zelmar", "Таблица катушек или диапазон расчета изменены. Сохранить изменения?");
  }

 private slots:
  void init() {
    QLocale::setDefault(QLocale::system());
    Start();
  }
  void cleanup() { Finish(); }

  void editedTableAsksBeforeItIsLost_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    for (const Action action : {Action::ExitButton, Action::CloseWindow, Action::Open, Action::New}) {
      for (const QMessageBox::StandardButton answer : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
        QTest::addRow("%s, answered %s", NameOf(action), NameOf(answer)) << action << answer;
      }
    }
  }
  void editedTableAsksBeforeItIsLost() {
    QFETCH(Action, action);
    QFETCH(QMessageBox::StandardButton, answer);
    SaveOtherThenEdit();
    const QString edited = program->In(2, 1);
    if (answer == QMessageBox::Save) {
      program->chooser->saveAnswer = SaveChoice{PathOf("edited.csv"), SaveFormat::Point};
    }
    NextMessageBox box(answer);
    Do(action);
    QVERIFY(box.shown);
    QCOMPARE(box.name, QString("saveChangesBox"));
    QCOMPARE(box.text, ExpectedQuestion());
    QCOMPARE(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Qt's standard buttons, in the windows' language.
    for (const QString& text : box.buttonTexts) {
      QVERIFY2(HasCyrillic(text) == (ShownLanguage() == Language::Russian), qPrintable(text));
    }
    QCOMPARE(WentOn(action), answer != QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
      QVERIFY(Main().Modified());
      QCOMPARE(program->In(2, 1), edited);
      QVERIFY(!Exists("edited.csv"));
    }
    if (answer == QMessageBox::Save) {
      QVERIFY(!program->chooser->saveAnswer.has_value());
      QFile saved(QString::fromStdString(PathOf("edited.csv")));
      QVERIFY(saved.open(QIODevice::ReadOnly));
      QVERIFY(saved.readAll().contains("\r\n0;0.5;"));
    } else {
      QVERIFY(!Exists("edited.csv"));
    }
    if (action == Action::Open && answer != QMessageBox::Cancel) {
      // The file as it was saved, with nothing left to save.
      QCOMPARE(program->In(2, 1), program->Local("0.4"));
      QVERIFY(!Main().Modified());
      QCOMPARE(Main().windowTitle(), QString("other.csv[*] — Zelmar V1.0"));
    }
  }

  void uneditedTableAsksNothing_data() {
    QTest::addColumn<Action>("action");
    for (const Action action : {Action::ExitButton, Action::CloseWindow, Action::Open, Action::New}) {
      QTest::newRow(NameOf(action)) << action;
    }
  }
  void uneditedTableAsksNothing() {
    QFETCH(Action, action);
    SaveOtherThenEdit();
    // Calculate writes the results, not the coils: still as saved after a
    // second Save.
    program->chooser->saveAnswer = SaveChoice{PathOf("other.csv"), SaveFormat::Point};
    {
      NextMessageBox replace(QMessageBox::Yes);
      Main().tbSaveInputFile->click();
      QVERIFY(replace.shown);
    }
    Main().bCalc->click();
    QVERIFY(!Main().Modified());
    NextMessageBox box(QMessageBox::Cancel);
    Do(action);
    QVERIFY(WentOn(action));
    QVERIFY(!box.shown);
  }

  // Typing into a range field counts as an edit; the program's own writing
  // of the fields and the table (Open, Calculate, New) does not.
  void rangeFieldTypedIntoIsAnEdit() {
    QVERIFY(!Main().Modified());
    QCOMPARE(Main().windowTitle(), QString("Zelmar V1.0[*]"));
    Main().bCalc->click();
    QVERIFY(!Main().Modified());
    QTest::keyClicks(Main().eXmax, "5");
    QVERIFY(Main().Modified());
    NextMessageBox box(QMessageBox::Discard);
    Main().tbNewInputFile->click();
    QVERIFY(box.shown);
    program->input.bInput->click();
    QVERIFY(!Main().Modified());
  }

  // Save asks once, naming every file it replaces (the range and results
  // files too), and writes nothing when told not to.
  void saveAsksOnceForEveryFileItReplaces_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::newRow("the results file alone") << QStringList{"coils_Results.csv"};
    QTest::newRow("the range file and the data file") << QStringList{"coils.csv", "coils_Range.csv"};
    QTest::newRow("all three") << QStringList{"coils.csv", "coils_Range.csv", "coils_Results.csv"};
    QTest::newRow("none") << QStringList{};
  }
  void saveAsksOnceForEveryFileItReplaces() {
    QFETCH(QStringList, existing);
    for (const QString& name : existing) {
      QFile file(QDir(folder->path()).filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    program->TypeTwoCoilsAndRange();
    QStringList full;
    for (const QString& name : existing) full << QDir(folder->path()).filePath(name);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      program->chooser->saveAnswer = SaveChoice{PathOf("coils.csv"), SaveFormat::Point};
      NextMessageBox box(answer);
      Main().tbSaveInputFile->click();
      QCOMPARE(box.shown, !existing.isEmpty());
      if (box.shown) {
        QCOMPARE(box.name, QString("replaceFilesBox"));
        // Each existing file named, the others not.
        for (const char* name : {"coils.csv", "coils_Range.csv", "coils_Results.csv"}) {
          const QString path = QDir(folder->path()).filePath(QString::fromLatin1(name));
          QCOMPARE(box.text.contains(path + u'\n'), full.contains(path));
        }
      }
      const bool written = existing.isEmpty() || answer == QMessageBox::Yes;
      QFile data(QString::fromStdString(PathOf("coils.csv")));
      // A data file not there yet counts as unwritten too.
      const QByteArray bytes = data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray("old");
      QCOMPARE(bytes != "old", written);
      QCOMPARE(Main().Modified(), !written);
      if (written) {
        QCOMPARE(Main().eReady->text(), QCoreApplication::translate("Zelmar", "Сохранено: %1").arg("coils.csv"));
        QCOMPARE(Main().windowTitle(), QString("coils.csv[*] — Zelmar V1.0"));
        break;
      }
    }
  }

  // The save dialog leaves the question to the window (it would ask about
  // the chosen file alone).
  void saveDialogDoesNotAskOnItsOwn() {
    DialogFileChooser chooser(&Main());
    QVERIFY(chooser.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
  }

  // A new table offers no name of the file before it.
  void newTableForgetsTheFile() {
    SaveOtherThenEdit();
    QCOMPARE(Main().DocumentFile(), PathOf("other.csv"));
    NextMessageBox box(QMessageBox::Discard);
    Main().tbNewInputFile->click();
    program->input.bInput->click();
    QCOMPARE(Main().DocumentFile(), std::string());
    QCOMPARE(Main().windowTitle(), QString("Zelmar V1.0[*]"));
  }

  // An incomplete coil row followed by rows with text: Calculate and Save
  // refuse the table with the core's message in the status line (in the
  // windows' language) and the cell to correct selected and focused;
  // nothing is calculated and nothing saved.
  void badCoilRowIsRefusedWithItsCell_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("a word in a") << int{kCoilA} << "abc";
    QTest::newRow("an emptied I") << int{kCoilI} << "";
    QTest::newRow("a stray letter in N") << int{kCoilN} << "100x";
  }
  void badCoilRowIsRefusedWithItsCell() {
    QFETCH(int, column);
    QFETCH(QString, text);
    for (int row = 1; row <= 5; ++row) {
      program->TypeCoil(row, {QString::number(row - 3) + ".1", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    }
    program->TypeRange({"0", "0", "0.1", "0", "0", "0.1", "-0.05", "0.05", "0.05"});
    Main().bCalc->click();
    QCOMPARE(Main().workspace().coils.n, 5);
    const QStringList before = {program->Out(4, 1), Main().eBav->text(), Main().eP->text()};
    program->Type(column, 2, text);

    // The core's own refusal of the same table.
    zelmar::Workspace core = Main().workspace();
    QString expected;
    try {
      zelmar::ReadInputData(core);
      QFAIL("the core read the table");
    } catch (const zelmar::CoilRowError& fault) {
      QCOMPARE(fault.row(), 2);
      QCOMPARE(fault.column(), column);
      expected = CoreText(fault.what());
    }
    QVERIFY(HasCyrillic(expected) == (ShownLanguage() == Language::Russian));

    Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    Main().bCalc->setFocus();
    Main().bCalc->click();
    QCOMPARE(Main().eReady->text(), expected);
    QCOMPARE(Main().sgInput->currentIndex(), Main().InputModel()->index(2, column));
    QVERIFY(Main().sgInput->hasFocus());
    QCOMPARE((QStringList{program->Out(4, 1), Main().eBav->text(), Main().eP->text()}), before);

    // Save writes nothing and says the same.
    Main().eReady->clear();
    program->chooser->saveAnswer = SaveChoice{PathOf("bad.csv"), SaveFormat::Point};
    Main().tbSaveInputFile->click();
    QVERIFY(!Exists("bad.csv") && !Exists("bad_Range.csv") && !Exists("bad_Results.csv"));
    QCOMPARE(Main().eReady->text(), expected);
    QCOMPARE(Main().sgInput->currentIndex(), Main().InputModel()->index(2, column));
    QVERIFY(Main().Modified());
  }

  // The same in the three-axis window, in the set that holds the row.
  void badCoilRowOfAThreeAxisSetIsRefusedWithItsCell() {
    Main().tbThreeAxis->click();
    ThreeAxisWindow& w = *Main().ThreeAxis();
    auto scripted = std::make_unique<ScriptedChooser>();
    ScriptedChooser* chooser = scripted.get();
    w.SetFileChooser(std::move(scripted));
    for (const SetAxis axis : kSetAxes) {
      TextTableModel* m = w.InputModel(axis);
      for (int row = 1; row <= 3; ++row) {
        const QStringList coil = {QString::number(row - 2), "0.8", "0.8", "100", "1", "1", "1.67E-8"};
        for (int c = kCoilDz; c <= kCoilRoe; ++c) m->setData(m->index(row, c), program->Local(coil[c - 1]), Qt::EditRole);
      }
    }
    TextTableModel* y = w.InputModel(SetAxis::Y);
    y->setData(y->index(2, kCoilN), "", Qt::EditRole);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.bCalc->click();
    QVERIFY2(w.eReady->text().contains(": "), qPrintable(w.eReady->text()));
    QVERIFY(HasCyrillic(w.eReady->text()) == (ShownLanguage() == Language::Russian));
    QVERIFY(w.OutputModel()->Cell(1, 1).isEmpty());  // nothing calculated
    QCOMPARE(w.sgSet[IndexOf(SetAxis::Y)]->currentIndex(), y->index(2, kCoilN));
    QVERIFY(w.sgSet[IndexOf(SetAxis::Y)]->hasFocus());
    const QString refusal = w.eReady->text();
    chooser->saveAnswer = SaveChoice{PathOf("bad.toml"), SaveFormat::Point};
    w.bSaveProject->click();
    QVERIFY(!Exists("bad.toml") && !Exists("bad_X.csv"));
    QCOMPARE(w.eReady->text(), refusal);
    // Closing the program: the edits are let go.
    NextMessageBox discard(QMessageBox::Discard);
    Main().close();
  }

  // A paste of more rows than the table has below the current cell: the
  // rows that fit are written, and the status says the rest were left out.
  void aPasteLongerThanTheTableSaysWhatWasLeftOut_data() {
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("101 lines from row 1") << 1 << 101 << 1;
    QTest::newRow("10 lines from row 95") << 95 << 10 << 4;
    QTest::newRow("100 lines from row 1 fit") << 1 << 100 << 0;
  }
  void aPasteLongerThanTheTableSaysWhatWasLeftOut() {
    QFETCH(int, startRow);
    QFETCH(int, lines);
    QFETCH(int, leftOut);
    QString block;
    for (int i = 0; i < lines; ++i) block += program->Local(QString("%1\t0.4\t0.3\t100\t2\t1\t1.67E-8\r\n").arg(i));
    Main().sgInput->setCurrentIndex(Main().InputModel()->index(startRow, kCoilDz));
    const QString before = Main().eReady->text();
    QVERIFY(Main().sgInput->PasteText(block));
    QCOMPARE(program->In(kCoilDz, 100), QString::number(100 - startRow));
    if (leftOut == 0) {
      QCOMPARE(Main().eReady->text(), before);
      return;
    }
    const QString expected = QCoreApplication::translate(
        "Zelmar", "Строки после %1-й не вставлены: в таблице %1 строк (не вставлено строк: %2)").arg(100).arg(leftOut);
    QCOMPARE(Main().eReady->text(), expected);
    QVERIFY(expected.contains(QString::number(leftOut)));
    QVERIFY(HasCyrillic(expected) == (ShownLanguage() == Language::Russian));
  }

  // The three-axis window: Open over edited tables and the end of the
  // program ask; its Save asks once for the five files.
  void threeAxisWindowAsksToo() {
    Main().tbThreeAxis->click();
    ThreeAxisWindow& w = *Main().ThreeAxis();
    auto scripted = std::make_unique<ScriptedChooser>();
    ScriptedChooser* chooser = scripted.get();
    w.SetFileChooser(std::move(scripted));
    // Its keys, named in the tool tips.
    QCOMPARE(w.bOpenProject->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(w.bSaveProject->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(w.bCalc->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(w.bCalc->toolTip().endsWith("(F9)"));
    TextTableModel* x = w.InputModel(SetAxis::X);
    const QString local = program->Local("0.8");
    QVERIFY(x->setData(x->index(1, kCoilDz), "0", Qt::EditRole));
    for (int c = kCoilA; c <= kCoilRoe; ++c) {
      QVERIFY(x->setData(x->index(1, c), c == kCoilRoe ? program->Local("1.7E-8") : local, Qt::EditRole));
    }
    QVERIFY(w.Modified());
    chooser->saveAnswer = SaveChoice{PathOf("cage.toml"), SaveFormat::Point};
    w.bSaveProject->click();
    QVERIFY(Exists("cage.toml") && Exists("cage_X.csv"));
    QVERIFY(!w.Modified());
    QCOMPARE(w.windowTitle(), QString("cage.toml[*] — ") + QCoreApplication::translate("Zelmar", "Трехосная система катушек"));

    // Saved again over the five: one question naming each.
    {
      chooser->saveAnswer = SaveChoice{PathOf("cage.toml"), SaveFormat::Point};
      NextMessageBox box(QMessageBox::No);
      w.bSaveProject->click();
      QVERIFY(box.shown);
      for (const std::string& name : ThreeAxisProjectFiles(PathOf("cage.toml"))) {
        QVERIFY2(box.text.contains(QString::fromStdString(name)), name.c_str());
      }
    }

    // Edited, then Open: cancelled keeps the table.
    QTest::keyClicks(w.RangeEdit(kXmax), "1");
    QVERIFY(w.Modified());
    {
      chooser->openAnswer = PathOf("cage.toml");
      NextMessageBox box(QMessageBox::Cancel);
      w.bOpenProject->click();
      QVERIFY(box.shown);
      QVERIFY(chooser->openAnswer.has_value());
    }
    // Closing the program asks for the three-axis tables as well.
    {
      NextMessageBox box(QMessageBox::Cancel);
      Main().close();
      QVERIFY(box.shown);
      QVERIFY(Main().isVisible());
    }
    {
      NextMessageBox box(QMessageBox::Discard);
      Main().close();
      QVERIFY(box.shown);
      QVERIFY(!Main().isVisible());
    }
  }
};

ZELMAR_UI_TEST(UnsavedEditsTest);

}  // namespace zelmar::ui::test

#include "UnsavedEditsTest.moc"
