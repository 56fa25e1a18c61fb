// The application object of the desktop program.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace zelmar::ui {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  // Any error that an event handler lets escape ends that handler and is
  // shown in the error box; the program goes on with the next event.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qtTexts_;
};

}  // namespace zelmar::ui
