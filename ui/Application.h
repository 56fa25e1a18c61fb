// The application object of the desktop program.
#pragma once

#include <QApplication>
#include <QTranslator>

#include "render/Translation.h"

namespace zelmar::ui {

// The language of the windows: the one chosen in the «Язык / Language» menu
// (kept in the user's settings, ~/.config/zelmar/zelmar.conf), else the
// user's locale (LanguageOfEnvironment). A choice takes effect at the next
// start.
Language ChosenLanguage();
void ChooseLanguage(Language language);

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  // Any error that an event handler lets escape ends that handler and is
  // shown in the error box; the program goes on with the next event.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator texts_;    // the program's texts in English (i18n/zelmar_en.ts)
  QTranslator qtTexts_;  // Qt's own texts in Russian
};

}  // namespace zelmar::ui
