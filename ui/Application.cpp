#include "ui/Application.h"

#include <QLibraryInfo>

#include "ui/ErrorBox.h"
#include "ui/Look.h"

namespace zelmar::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The title names the program and captions its error boxes.
  setApplicationName(ApplicationTitle());
  setDesktopFileName(QStringLiteral("zelmar"));
  setFont(WindowFont());
  // The program speaks Russian whatever the locale: Qt's own dialogs (the
  // file dialogs, the question before a file is replaced) too, where Qt's
  // translations are installed.
  if (qtTexts_.load(QStringLiteral("qtbase_ru"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowErrorBox(std::current_exception());
    return false;
  }
}

}  // namespace zelmar::ui
