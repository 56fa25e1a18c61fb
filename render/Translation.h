// The texts of the windows and pictures: written in Russian, the program's own
// language, and shown in the language whose translation the application has
// installed (i18n/zelmar_en.ts, compiled into the program). With none
// installed, the Russian text itself.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

#include "numeric/Messages.h"

namespace zelmar {

// A text marked with QT_TRANSLATE_NOOP("Zelmar", ...) where it is written.
inline QString Tr(const char* russian) { return QCoreApplication::translate("Zelmar", russian); }

// The language the application shows: English when its translation is
// installed (render/Translation.cpp).
Language ShownLanguage();
void SetShownLanguage(Language language);

// A message of the core (a status, a refusal, a report) in the shown
// language, from the core's message table.
inline QString CoreText(const std::string& russian) {
  return QString::fromStdString(TranslateLines(russian, ShownLanguage()));
}

}  // namespace zelmar
