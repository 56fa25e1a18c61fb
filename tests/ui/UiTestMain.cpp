// Runs every registered UI test class on the offscreen platform, with the
// screens of Screens.json unless QT_QPA_PLATFORM says otherwise. The error
// box is replaced by a recorder, and a modal dialog that nobody expected is
// closed and fails the run instead of hanging it.
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "numeric/FloatingPoint.h"
#include "tests/ui/UiFixture.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"

namespace zelmar::ui::test {

std::vector<std::function<QObject*()>>& TestRegistry() {
  static std::vector<std::function<QObject*()>> registry;
  return registry;
}

namespace {
std::vector<ShownError>& Errors() {
  static std::vector<ShownError> errors;
  return errors;
}
}  // namespace

std::vector<ShownError> TakeErrors() { return std::exchange(Errors(), {}); }

}  // namespace zelmar::ui::test

int main(int argc, char** argv) {
  using namespace zelmar::ui;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", ZELMAR_UI_TEST_PLATFORM);
  zelmar::ResetFloatingPointControl();
  // Settings of the tests' own (the language menu's choice), not the user's:
  // the windows speak the language of the locale the suite runs under.
  QTemporaryDir settingsHome;
  qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
  Application application(argc, argv);
  SetErrorPresenter([](const QString& caption, const QString& text) {
    test::Errors().push_back({caption, text});
  });

  bool unexpectedModal = false;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->property("expectedByTest").toBool()) return;
    if (qobject_cast<QMessageBox*>(modal) != nullptr ||
        qobject_cast<QFileDialog*>(modal) != nullptr) {
      qWarning("Unexpected modal dialog: %s", qPrintable(modal->windowTitle()));
      unexpectedModal = true;
      modal->close();
    }
  });
  watchdog.start(1000);

  // A first argument naming a suite (MainWindowTest, FilesTest, ...) runs that
  // suite alone, with the rest of the arguments (test functions, -v2, ...).
  QString only;
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1 && argv[1][0] != '-') {
    only = QString::fromLocal8Bit(argv[1]);
    args.erase(args.begin() + 1);
  }
  int failed = 0;
  bool found = only.isEmpty();
  for (const auto& make : test::TestRegistry()) {
    std::unique_ptr<QObject> suite(make());
    const QString name = QString::fromLatin1(suite->metaObject()->className()).section("::", -1);
    if (!only.isEmpty() && name != only) continue;
    found = true;
    failed += QTest::qExec(suite.get(), static_cast<int>(args.size()), args.data());
  }
  if (!found) {
    qWarning("No test suite %s", qPrintable(only));
    return 1;
  }
  return failed + (unexpectedModal ? 1 : 0);
}
