// zelmar-cli in English: --lang and the user's locale choose the language of
// its messages and reports, and the files it writes are the same bytes in
// both languages.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <string>
#include <vector>

#include "support/Checks.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

class CliLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    test::CopyExampleSystem(examples, folder_.path());
  }

  // The folder is passed along with the arguments so that relative names, both read and written,
  // resolve inside it.
  test::ProgramRun Run(const std::vector<std::string>& args) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path());
  }

  test::TempFolder folder_;
};

// In a locale whose character set is not UTF-8 the messages and reports
// come in that set (windows-1251 for ru_RU.CP1251); JSON stays UTF-8, and
// under UTF-8 and the C locale the bytes are UTF-8.
TEST_F(CliLanguage, MessagesComeInTheCharacterSetOfTheLocale) {
  // Stops here if the locale is absent, so that the failure names the missing locale instead of
  // showing up as mismatched text in the cases below.
  ASSERT_TRUE(test::LocaleInstalled("ru_RU.CP1251")) << "ru_RU.CP1251 is not generated (tools/zelmar.sh test)";
  // Each expected text is searched for inside the output, not compared with the whole of it. The
  // rows also pin the decimal separator: the same field value has a comma under both ru_RU locales
  // and a point under C.
  const struct {
    const char* locale;
    std::vector<std::string> args;
    bool error;             // the text is in standard error
    std::string expected;   // a part of the text
  } cases[] = {
      {"ru_RU.CP1251", {"point", "helmholtz_square.csv", "0", "0", "0"}, false, "Bz, \xC3\xF1 = 3,25924141859518\n"},
      {"ru_RU.CP1251", {"point", "helmholtz_square.csv", "0", "0", "0", "--json"}, false, "\"unit\": \"G\""},
      {"ru_RU.CP1251", {"design", "--turns", "0"}, true,
       "zelmar-cli: \xD7\xE8\xF1\xEB\xEE \xE2\xE8\xF2\xEA\xEE\xE2 N"},
      {"ru_RU.CP1251", {"--help"}, false, "\"\xC2\xE2\xE5\xE4\xE8\xF2\xE5 D > 0\""},
      {"ru_RU.UTF-8", {"point", "helmholtz_square.csv", "0", "0", "0"}, false, "Bz, Гс = 3,25924141859518\n"},
      {"C", {"point", "helmholtz_square.csv", "0", "0", "0"}, false, "Bz, Гс = 3.25924141859518\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.args.front());
    // Must be a named object created before Run: a temporary would be destroyed at the end of its
    // own statement, before the program starts. As a loop local it is gone before the next case
    // sets another locale.
    const test::LocaleEnvironment locale(c.locale);
    const test::ProgramRun r = Run(c.args);
    // The refused case, a design with 0 turns, must exit with 2; the others must succeed.
    EXPECT_EQ(r.status, c.error ? 2 : 0) << r.err;
    const std::string& text = c.error ? r.err : r.out;
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}

TEST_F(CliLanguage, EveryReportIsEnglishWithLangEn) {
  // One command for each kind of report, with the options that add text to it, such as a unit, a
  // reference, a goal or a tolerance. A new report needs its row here to be covered.
  const std::vector<std::vector<std::string>> commands = {
      {"point", "helmholtz_square.csv", "0", "0", "0", "--lang", "en"},
      {"point", "helmholtz_square.csv", "0", "0", "0", "--unit", "tesla", "--lang", "en"},
      {"stats", "helmholtz_square.csv", "--lang", "en"},
      {"stats", "helmholtz_square.csv", "--reference", "centre", "--lang", "en"},
      {"inductance", "helmholtz_square.csv", "--frequency", "50", "--lang", "en"},
      {"design", "--coils", "4", "--lang", "en"},
      {"design", "--coils", "4", "--goal", "region", "--region", "sphere:0.1", "--max-time", "5", "--lang", "en"},
      {"design", "--coils", "2", "--goal", "gradient", "--round-turns", "--lang", "en"},
      {"tolerance", "helmholtz_square.csv", "--samples", "20", "--position", "0.001", "--lang", "en"},
      // The help quotes the program's messages in the language of the others.
      {"--help", "--lang", "en"},
      {"calc", "--help", "--lang", "en"},
      {"point", "--help", "--lang", "en"},
      {"design", "--help", "--lang", "en"},
  };
  for (const auto& args : commands) {
    const test::ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    // Needed beside the next check, because empty output holds no Cyrillic and would pass it.
    EXPECT_FALSE(run.out.empty()) << args[0];
    // Looking for any Cyrillic letter finds a text left in Russian without this test having to
    // list the English wording of each report.
    EXPECT_FALSE(test::HasCyrillic(run.out)) << args[0] << ":\n" << run.out;
  }
}

TEST_F(CliLanguage, RefusalsAndErrorsAreEnglishWithLangEn) {
  test::WriteBytes(folder_ / "bad.csv", test::ReadBytes(folder_ / "helmholtz_square.csv"));
  const std::vector<std::vector<std::string>> commands = {
      {"design", "--coils", "3", "--goal", "size", "--lang", "en"},
      {"design", "--coils", "x", "--lang", "en"},
      {"design", "--goal", "flatter", "--lang", "en"},
      {"design", "--coils", "3", "--goal", "gradient", "--lang", "en"},
  };
  for (const auto& args : commands) {
    const test::ProgramRun run = Run(args);
    // Any failure status will do here; that the status does not depend on the language is checked
    // for one refusal at the end of the test.
    EXPECT_NE(run.status, 0) << args[0];
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(test::HasCyrillic(run.err)) << run.err;
  }
  // The same refused command is run in both languages and compared with its whole text, so a
  // message that is merely free of Cyrillic is not enough. The goal "size" is given without a
  // tolerance, which is what both texts complain of.
  const test::ProgramRun russian = Run({"design", "--coils", "3", "--goal", "size", "--lang", "ru"});
  EXPECT_EQ(russian.err, "zelmar-cli: Для цели «наибольшая область» нужен допуск\n");
  const test::ProgramRun english = Run({"design", "--coils", "3", "--goal", "size", "--lang", "en"});
  EXPECT_EQ(english.err, "zelmar-cli: The goal \"largest region\" needs a tolerance\n");
  EXPECT_EQ(english.status, russian.status);
}

TEST_F(CliLanguage, TheLocaleChoosesTheLanguageAndLangOverridesIt) {
  struct Case {
    const char* locale;
    std::vector<std::string> extra;
    const char* firstLine;
  };
  // C.UTF-8 gives Russian, while en_US and de_DE give English, so a language that is neither of
  // the two falls to English. The last two rows set --lang against the choice the locale would
  // make, and --lang wins.
  const Case cases[] = {
      {"C.UTF-8", {}, "Bx, Гс = 0\n"},
      {"en_US.UTF-8", {}, "Bx, G = 0\n"},
      {"de_DE.UTF-8", {}, "Bx, G = 0\n"},
      {"en_US.UTF-8", {"--lang", "ru"}, "Bx, Гс = 0\n"},
      {"C.UTF-8", {"--lang", "en"}, "Bx, G = 0\n"},
  };
  for (const Case& c : cases) {
    test::LocaleEnvironment locale(c.locale);
    std::vector<std::string> args = {"point", "helmholtz_square.csv", "0", "0", "0", "--decimal-separator", "."};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const test::ProgramRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Cuts out the first line with its newline: in "Bx, G = 0\n" the newline is at 9, so 10
    // characters are taken. If there is no newline, npos + 1 wraps to 0 and the empty result fails
    // the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.firstLine) << c.locale;
  }
}

TEST_F(CliLanguage, FilesWrittenAreTheSameBytesInBothLanguages) {
  // The languages are compared once without --comma and once with it. The vector is created anew
  // for each setting, so files of different settings are never compared with each other.
  for (const char* comma : {"", "--comma"}) {
    std::vector<std::string> bytes;
    for (const char* language : {"ru", "en"}) {
      std::vector<std::string> args = {"calc", "helmholtz_square.csv", "--unit", "tesla", "--lang", language,
                                       "--results", std::string("r_") + language + ".csv"};
      // The empty string stands for "no option" and must not be passed on, since it would reach
      // the program as an argument of its own.
      if (*comma != '\0') args.push_back(comma);
      const test::ProgramRun run = Run(args);
      ASSERT_EQ(run.status, 0) << run.err;
      // Read straight after the run, because the second setting writes to the same two names
      // again.
      bytes.push_back(test::ReadBytes(folder_ / (std::string("r_") + language + ".csv")));
    }
    EXPECT_EQ(bytes[0], bytes[1]) << comma;
    // Two empty files would also be equal, so the comparison alone would not show that results
    // were written.
    EXPECT_FALSE(bytes[0].empty());
  }
  std::vector<std::string> designs;
  for (const char* language : {"ru", "en"}) {
    const std::string name = std::string("d_") + language + ".csv";
    const test::ProgramRun run = Run({"design", "--coils", "4", "--lang", language, "-o", name});
    ASSERT_EQ(run.status, 0) << run.err;
    // The design is written as two files, for example d_ru.csv and d_ru_Range.csv. Joining their
    // bytes lets one comparison per language cover both.
    designs.push_back(test::ReadBytes(folder_ / name) + test::ReadBytes(folder_ / (std::string("d_") + language + "_Range.csv")));
  }
  EXPECT_EQ(designs[0], designs[1]);
}

TEST_F(CliLanguage, MapCaptionsFollowLang) {
  for (const char* language : {"ru", "en"}) {
    const std::string name = std::string("map_") + language + ".svg";
    const test::ProgramRun run =
        Run({"map", "helmholtz_square.csv", "--plane", "xz", "--lang", language, "-o", name});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = test::ReadBytes(folder_ / name);
    const bool english = std::string(language) == "en";
    // Comparing with the flag checks both directions: for "en" the English caption must be found,
    // and for "ru" it must be missing. The next line does the reverse for the Russian caption, so
    // a map carrying both captions fails.
    EXPECT_EQ(svg.find("plane XZ, y = 0 m") != std::string::npos, english) << language;
    EXPECT_EQ(svg.find("плоскость XZ, y = 0 м") != std::string::npos, !english) << language;
  }
}

// A German locale falls to English, but an explicit --lang de is refused with status 2 and a
// message that quotes the value.
TEST_F(CliLanguage, LangTakesRuOrEnOnly) {
  const test::ProgramRun run = Run({"point", "helmholtz_square.csv", "0", "0", "0", "--lang", "de"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "zelmar-cli: --lang takes ru or en, not 'de'\nTry 'zelmar-cli --help'.\n");
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
