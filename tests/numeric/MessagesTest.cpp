// The message table: the Russian texts stay as they are, every message the
// core writes has its English wording, and the patterns put the texts of
// their places where the English wording has them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calc/CalcRange.h"
#include "calc/FieldMap.h"
#include "numeric/Messages.h"
#include "session/Workspace.h"
#include "support/Checks.h"

namespace zelmar {
namespace {

// Counts the "{}" marks of a pattern. The search goes on two characters after each find, past the
// mark just counted, and ends at once on a text without marks.
int Places(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++count;
  return count;
}

TEST(Messages, EveryEntryHasAnEnglishWordingWithTheSamePlaces) {
  std::set<std::string> seen;
  // The second member of the insert result is false for a text already in the set, which is how a
  // duplicate Russian entry shows.
  for (const MessageEntry& entry : MessageTable()) {
    EXPECT_TRUE(seen.insert(entry.russian).second) << "listed twice: " << entry.russian;
    EXPECT_FALSE(test::HasCyrillic(entry.english)) << entry.russian << " -> " << entry.english;
    // Unequal counts would leave a text with no place to go, or a place with no text to fill it.
    EXPECT_EQ(Places(entry.russian), Places(entry.english)) << entry.russian;
  }
}

TEST(Messages, EveryStatusTextOfTheChecksAndTheStatusLineIsEnglishInEnglish) {
  std::vector<std::string> statuses = {kStatusReady, kStatusReadyReading, kStatusNoInput, kStatusBadFormat,
                                       kStatusCancelled};
  // Walks the codes as consecutive integers, so a check code added after the last one named here
  // is tested only once this bound moves.
  for (std::int32_t code = kCheckD; code <= kCheckGridTooLarge; ++code) statuses.push_back(StatusTextOf(code));
  for (const std::string& russian : statuses) {
    const std::string english = Translate(russian, Language::English);
    // A text missing from the table comes back unchanged, still in Russian, so looking for
    // Cyrillic letters finds missing entries as well as half-translated ones.
    EXPECT_FALSE(test::HasCyrillic(english)) << russian << " -> " << english;
    EXPECT_EQ(Translate(russian, Language::Russian), russian);
  }
}

TEST(Messages, RussianTextsComeBackByteForByte) {
  for (const MessageEntry& entry : MessageTable()) {
    // Patterns go in with their "{}" unfilled and must come out the same.
    EXPECT_EQ(Translate(entry.russian, Language::Russian), entry.russian);
  }
  EXPECT_EQ(TranslateLines("Готов ...\nВведите D > 0\n", Language::Russian), "Готов ...\nВведите D > 0\n");
}

// One whole text as the program writes it, its places already filled, and the English expected for
// it.
struct TranslationCase {
  const char* russian;
  const char* english;
};

// The rows cover plain texts, filled patterns, names translated inside a pattern, competing
// patterns and unknown texts. Carried text is otherwise kept: 0,2 stays 0,2 and does not become
// 0.2.
TEST(Messages, PatternsCarryTheirTextsOver) {
  const TranslationCase cases[] = {
      {"Введите D > 0", "Enter D > 0"},
      {"Стороны катушек 1 и 2 лежат на одной прямой: взаимная индуктивность бесконечна",
       "Sides of coils 1 and 2 lie on one line: the mutual inductance is infinite"},
      // A name put into a message is translated with it.
      {"Для цели «наибольшая область» нужен допуск", "The goal \"largest region\" needs a tolerance"},
      {"Не найдено решение уравнений плоского центра при заданных ограничениях (поиск остановлен по истечении "
       "времени)",
       "No solution of the equations of the flat centre was found under the constraints given (the search "
       "stopped at the time limit)"},
      // The pattern with the most fixed text wins over a shorter one that matches too.
      {"Средняя индукция Bc, Гс: 0,01795", "Mean induction Bc, G: 0,01795"},
      {"Средняя индукция Bc, Тл", "Mean induction Bc, T"},
      {"  Ток I, А = 2 (наибольший |I|: токи катушек различны)",
       "  Current I, A = 2 (the largest |I|: the coils' currents differ)"},
      {"Bz, Гс = 3.25924141859518", "Bz, G = 3.25924141859518"},
      // Numbers keep the separator they were written with.
      {"Область: шар радиуса 0,2 м", "Region: sphere of radius 0,2 m"},
      // A text the table does not hold comes back unchanged.
      {"File not found", "File not found"},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value"},
      {"", ""},
  };
  for (const TranslationCase& c : cases) EXPECT_EQ(Translate(c.russian, Language::English), c.english) << c.russian;
}

TEST(Messages, ReportsAreTranslatedLineByLineKeepingTheirLineEnds) {
  // Each line is matched on its own, so two different patterns can serve one report. Both line
  // ends must survive, and in the next check none may be added to a text that has none.
  EXPECT_EQ(TranslateLines("Число точек: 9261\nМножитель области = 1,5\n", Language::English),
            "Points: 9261\nRegion factor = 1,5\n");
  EXPECT_EQ(TranslateLines("Нет катушек", Language::English), "No coils");
}

TEST(Messages, LanguageOfTheLocaleNameIsRussianForRussianAndCElseEnglish) {
  // The language part has to match as a whole: "rue_UA.UTF-8" begins with "ru" but is English. The
  // country does not matter, so "ru_UA.UTF-8" is Russian, and the character set after the dot does
  // not change "C".
  const std::pair<const char*, Language> cases[] = {
      {"", Language::Russian},          {"C", Language::Russian},
      {"POSIX", Language::Russian},     {"C.UTF-8", Language::Russian},
      {"ru_RU.UTF-8", Language::Russian}, {"ru", Language::Russian},
      {"ru_UA.UTF-8", Language::Russian}, {"en_US.UTF-8", Language::English},
      {"en_GB", Language::English},     {"en", Language::English},
      {"de_DE.UTF-8", Language::English}, {"rue_UA.UTF-8", Language::English},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(LanguageOfLocaleName(name), language) << name;
}

TEST(Messages, LanguageCodesAreRuAndEn) {
  EXPECT_EQ(LanguageOfCode("ru"), Language::Russian);
  EXPECT_EQ(LanguageOfCode("en"), Language::English);
  // Codes are case-sensitive, and an unknown one yields no value rather than a default language,
  // so the caller has to decide what to do with it.
  EXPECT_EQ(LanguageOfCode("EN"), std::nullopt);
  EXPECT_EQ(LanguageOfCode("de"), std::nullopt);
  EXPECT_STREQ(CodeOfLanguage(Language::English), "en");
  EXPECT_STREQ(CodeOfLanguage(Language::Russian), "ru");
}

}  // namespace
}  // namespace zelmar
