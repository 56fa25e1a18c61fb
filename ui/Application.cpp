#include "ui/Application.h"

#include <QLibraryInfo>
#include <QSettings>

#include "ui/ErrorBox.h"
#include "ui/Look.h"

namespace zelmar::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The language first: the title is one of the texts it translates.
  const Language language = ChosenLanguage();
  SetShownLanguage(language);
  if (language == Language::English && texts_.load(QStringLiteral(":/i18n/zelmar_en.qm"))) {
    installTranslator(&texts_);
  }
  // The title names the program and captions its error boxes.
  setApplicationName(ApplicationTitle());
  setDesktopFileName(QStringLiteral("zelmar"));
  KeepDesktopFont(font());
  setFont(WindowFont());
  // Qt's own dialogs (the file dialogs, the question before a file is
  // replaced) speak the program's language: Russian where Qt's translations
  // are installed; English is their own.
  if (language == Language::Russian && qtTexts_.load(QStringLiteral("qtbase_ru"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
}

namespace {
// ~/.config/zelmar/zelmar.conf
#define ZELMAR_SETTINGS QStringLiteral("zelmar"), QStringLiteral("zelmar")
constexpr const char* kLanguageKey = "language";
}  // namespace

Language ChosenLanguage() {
  const QString code = QSettings(ZELMAR_SETTINGS).value(QLatin1String(kLanguageKey)).toString();
  if (const std::optional<Language> chosen = LanguageOfCode(code.toStdString())) return *chosen;
  return LanguageOfEnvironment();
}

void ChooseLanguage(Language language) {
  QSettings(ZELMAR_SETTINGS).setValue(QLatin1String(kLanguageKey), QLatin1String(CodeOfLanguage(language)));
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
