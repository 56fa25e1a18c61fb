// Shared by the UI tests: the registry of test classes, the recorder that
// stands in for the error box, a file chooser the tests answer, and the
// three windows of the program, in a temporary folder where a test needs one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "ui/FileChooser.h"
#include "ui/Information.h"
#include "ui/Input.h"
#include "ui/TextTableModel.h"
#include "ui/Zelmar_V10.h"

namespace zelmar::ui::test {

std::vector<std::function<QObject*()>>& TestRegistry();

#define ZELMAR_UI_TEST(Class)                             \
  [[maybe_unused]] static const bool registered_##Class = \
      (::zelmar::ui::test::TestRegistry().push_back([] { return new Class; }), true)

// Every error box shown since the last Take().
struct ShownError {
  QString caption;
  QString text;
};
std::vector<ShownError> TakeErrors();

// Answers the Open and Save dialogs with what the test put here; a dialog
// nobody prepared an answer for counts as cancelled.
class ScriptedChooser : public FileChooser {
 public:
  // An answer moves the working directory to its folder, as a confirmed
  // dialog does.
  std::optional<std::string> ChooseOpenFile() override {
    auto answer = std::exchange(openAnswer, {});
    if (answer) EnterFolderOf(*answer);
    return answer;
  }
  std::optional<SaveChoice> ChooseSaveFile() override {
    auto answer = std::exchange(saveAnswer, {});
    if (answer) EnterFolderOf(answer->file);
    return answer;
  }

  std::optional<std::string> openAnswer;
  std::optional<SaveChoice> saveAnswer;
};

// Answers the next message box the program shows (the question before
// edits are lost or files are replaced) by pressing `answer`, and keeps what
// the box showed. The box is taken as it is shown, so the watchdog never
// sees it unexpected; the answer comes from the box's own event loop.
class NextMessageBox : public QObject {
 public:
  explicit NextMessageBox(QMessageBox::StandardButton answer) : answer_(answer) {
    QApplication::instance()->installEventFilter(this);
  }
  ~NextMessageBox() override { QApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show || shown) return false;
    box->setProperty("expectedByTest", true);
    shown = true;
    name = box->objectName();
    text = box->text();
    informative = box->informativeText();
    buttons = box->standardButtons();
    for (QAbstractButton* button : box->buttons()) buttonTexts << button->text();
    QMetaObject::invokeMethod(
        box,
        [box, answer = answer_] {
          if (QAbstractButton* button = box->button(answer)) {
            button->click();
          } else {
            box->reject();
          }
        },
        Qt::QueuedConnection);
    return false;
  }

  bool shown = false;
  QString name, text, informative;
  QMessageBox::StandardButtons buttons;
  QStringList buttonTexts;

 private:
  QMessageBox::StandardButton answer_;
};

// The windows as start-up creates them, with the dialogs scripted.
struct Program {
  Program() {
    auto scripted = std::make_unique<ScriptedChooser>();
    chooser = scripted.get();
    main.SetFileChooser(std::move(scripted));
    main.SetSecondaryWindows(&information, &input);
    main.show();
  }
  ~Program() {
    input.hide();
    information.hide();
    main.hide();
  }

  QString In(int column, int row) const { return main.InputModel()->Cell(column, row); }
  QString Out(int column, int row) const { return main.OutputModel()->Cell(column, row); }

  // A number text of the tests, written with ".", in the form the program
  // reads and writes under the locale the tests run in ("0,1" under
  // ru_RU.UTF-8): the suites run under C.UTF-8 and ru_RU.UTF-8 alike.
  QString Local(QString dotted) const {
    return dotted.replace(u'.', QString::fromStdString(main.workspace().decimalSeparator));
  }
  QStringList Local(QStringList dotted) const {
    for (QString& text : dotted) text = Local(text);
    return dotted;
  }

  // Types into sgInput through its model, as the cell editor does; the
  // text's "." is typed as the user's separator (Local).
  bool Type(int column, int row, const QString& text) {
    TextTableModel* model = main.InputModel();
    return model->setData(model->index(row, column), Local(text), Qt::EditRole);
  }
  void TypeCoil(int row, const QStringList& columns1to7) {
    for (int c = 0; c < columns1to7.size(); ++c) Type(c + 1, row, columns1to7[c]);
  }
  void TypeRange(const QStringList& nine) {
    for (int f = 0; f < nine.size(); ++f) main.RangeEdit(f)->setText(Local(nine[f]));
  }
  // Two coils and an 11 x 1 x 6 grid that misses their sides.
  void TypeTwoCoilsAndRange() {
    TypeCoil(1, {"0", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    TypeCoil(2, {"0.25", "0.4", "0.3", "100", "2", "1", "1.67E-8"});
    TypeRange({"-0.1", "0.1", "0.02", "0", "0", "0.1", "0", "0.25", "0.05"});
  }

  TfZelmar_V10 main;
  TfInformation information;
  TfInput input{main};
  ScriptedChooser* chooser = nullptr;
};

// A test's program in a fresh temporary folder: Start before each case
// (init), Finish after it (cleanup), which puts the working directory back,
// removes the folder and fails the case on any error box left unseen.
struct ProgramInFolder {
  std::unique_ptr<Program> program;
  std::unique_ptr<QTemporaryDir> folder;
  QString startFolder;

  void Start() {
    startFolder = QDir::currentPath();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    program = std::make_unique<Program>();
  }
  void Finish() {
    program.reset();
    QDir::setCurrent(startFolder);
    folder.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }
};

}  // namespace zelmar::ui::test
