// The program's messages in its two languages. The core writes every message
// in Russian, the program's own language; a front end that speaks English
// passes the text through Translate on its way to the user. The English
// wording of each message is in one table (Messages.cpp), which the batch
// tool, the Python module and the desktop program all read. The data files
// never pass through it: they are the same in both languages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelmar {

enum class Language { Russian, English };

// "ru" or "en" (the batch tool's --lang, the Python module's set_language).
std::optional<Language> LanguageOfCode(std::string_view code);
const char* CodeOfLanguage(Language language);

// The language of a locale name such as "en_GB.UTF-8": Russian for C, POSIX,
// an empty name and Russian ("ru..."), English for every other language.
Language LanguageOfLocaleName(std::string_view name);

// The language of the user's messages locale: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, as setlocale reads them.
// Reads the environment only; changes nothing.
Language LanguageOfEnvironment();

// A Russian message in `language`. A message the table holds, whole or as a
// pattern whose {} places take any text (a number, a name, a file), comes
// back in English with the texts of those places, themselves translated when
// the table holds them; any other text comes back unchanged, as does every
// text in Russian.
std::string Translate(std::string_view message, Language language);

// Translate applied to each line of a report of several lines.
std::string TranslateLines(std::string_view text, Language language);

// Every entry of the table, for the tests: the Russian text or pattern and
// its English wording.
struct MessageEntry {
  const char* russian;
  const char* english;
};
std::span<const MessageEntry> MessageTable();

}  // namespace zelmar
