#include "ui/Application.h"

#include "ui/ErrorBox.h"
#include "ui/Look.h"

namespace zelmar::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The title names the program and captions its error boxes.
  setApplicationName(ApplicationTitle());
  setDesktopFileName(QStringLiteral("zelmar"));
  setFont(WindowFont());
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
