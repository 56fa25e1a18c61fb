// zelmar-cli run as a program: its output files, texts and exit statuses.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

// The macro must expand to a string literal, since it is joined to "/examples" at compile time.
const std::string kExamples = ZELMAR_SOURCE_DIR "/examples";

// The status that stands for "could not switch user". A test that asks for the ordinary user must
// compare with it first and skip, or it would take this for the program's own exit status.
constexpr int kCannotBecomeNobody = test::kCannotBecomeOrdinaryUser;

using CliResult = test::ProgramRun;

// Runs zelmar-cli with `args` in the folder `cwd`; as the user nobody when
// asked (and the tests run as root).
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 bool asOrdinaryUser = false) {
  return test::RunProgram(ZELMAR_CLI_PATH, args, cwd, asOrdinaryUser);
}

// GoogleTest makes a new fixture object for each test, so each has its own folder with a fresh
// copy of the example and may edit, rename or delete files freely.
class ZelmarCli : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CopyExampleSystem(kExamples, folder_.path());
  }
  CliResult Run(const std::vector<std::string>& args, bool asOrdinaryUser = false) {
    return RunCli(args, folder_.path(), asOrdinaryUser);
  }
  // Replaces the first occurrence of `from` in a file of the folder.
  void Edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string bytes = test::ReadBytes(folder_ / name);
    const auto at = bytes.find(from);
    // Without this check a text no longer present in the example would leave the file unedited,
    // and the test would go on to judge an intact file. A fatal assertion leaves only Edit itself,
    // not the test that called it.
    ASSERT_NE(at, std::string::npos) << from;
    test::WriteBytes(folder_ / name, bytes.replace(at, from.size(), to));
  }

  test::TempFolder folder_;
};

TEST_F(ZelmarCli, ExampleGivesTheResultsFileOfTheDesktopProgram) {
  // No --results is given, so the file is named after the data file, with "_Results" added, and
  // written beside it.
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // Written with points in every locale, as the program's Save "с точкой" writes it.
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"),
            test::ReadBytes(kExamples + "/helmholtz_square_Results.csv"));
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

TEST_F(ZelmarCli, ResultsPathIsTakenFromTheFolderItWasStartedIn) {
  ASSERT_EQ(::mkdir((folder_ / "data").c_str(), 0755), 0);
  ASSERT_EQ(::rename((folder_ / "helmholtz_square.csv").c_str(), (folder_ / "data/h.csv").c_str()), 0);
  // The range file has to follow the data file's new name, h, or it would not be found.
  ASSERT_EQ(::rename((folder_ / "helmholtz_square_Range.csv").c_str(), (folder_ / "data/h_Range.csv").c_str()), 0);
  const CliResult r = Run({"calc", "data/h.csv", "--results", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Equal bytes also prove that data/h_Range.csv was read: with no range file the results would
  // hold a single point.
  EXPECT_EQ(test::ReadBytes(folder_ / "out.csv"), test::ReadBytes(kExamples + "/helmholtz_square_Results.csv"));
  // --results replaces the default place; the file must not be written there as well.
  EXPECT_FALSE(test::Exists(folder_ / "data/h_Results.csv"));
}

TEST_F(ZelmarCli, UnitCommaAndSeparatorOptionsShapeTheTexts) {
  const CliResult tesla = Run({"calc", "helmholtz_square.csv", "--unit", "tesla", "--comma", "--results", "t.csv"});
  ASSERT_EQ(tesla.status, 0) << tesla.err;
  const std::string t = test::ReadBytes(folder_ / "t.csv");
  // 28 bytes: three columns of 5 bytes ("x, ", the unit and ";"), 11 for "Bx(x,y,z), " and 2 for
  // its unit. The count works because a Cyrillic letter is one byte in windows-1251.
  EXPECT_EQ(t.substr(0, 28), "x, \xEC;y, \xEC;z, \xEC;Bx(x,y,z), \xD2\xEB");
  // The field at the origin is 3.259 Gs, and 1 T is 10000 Gs, so it reads 0,0003259 here.
  EXPECT_NE(t.find("\r\n0;0;0;0;0;0,0003259;0;0,0003259;0\r\n"), std::string::npos);
  // Searching for a point over the whole file catches a number in any column that escaped --comma.
  EXPECT_EQ(t.find('.'), std::string::npos);

  // With "," as the separator the point file is read with commas, and the
  // point format still writes points (Save's «с точкой»).
  const CliResult comma = Run({"calc", "helmholtz_square.csv", "--decimal-separator", ",", "--results", "c.csv"});
  ASSERT_EQ(comma.status, 0) << comma.err;
  const std::string c = test::ReadBytes(folder_ / "c.csv");
  // The same point as in PointPrintsTheFieldInFifteenDigits, with shorter numbers: -0.0475025...
  // becomes -0.0475, 3.23588... becomes 3.236 and 0.841037... becomes 0.841.
  EXPECT_NE(c.find("\r\n0.05;0;-0.1;-0.0475;0;3.236;-1;3.236;0.841\r\n"), std::string::npos);
}

TEST_F(ZelmarCli, MissingRangeFileLeavesTheStartRange) {
  ASSERT_EQ(::unlink((folder_ / "helmholtz_square_Range.csv").c_str()), 0);
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string results = test::ReadBytes(folder_ / "helmholtz_square_Results.csv");
  // The header takes 97 bytes without its line end. After it comes one row, for the origin, and no
  // final line break: the start range is that single point. On a file shorter than 97 bytes substr
  // throws, which also fails the test.
  EXPECT_EQ(results.substr(97), "\r\n0;0;0;0;0;3.259;0;3.259;0");
}

// The start range is written with the locale's separator, so that a user
// whose separator is "," gets the same results (in his form) as one whose
// separator is ".".
TEST_F(ZelmarCli, MissingRangeFileGivesTheSameResultsUnderACommaLocale) {
  // A missing locale must fail here, because the second run would otherwise not be under a comma
  // locale and the comparison would prove nothing.
  ASSERT_TRUE(test::LocaleInstalled("ru_RU.UTF-8")) << "ru_RU.UTF-8 is not generated (tools/install-packages.sh)";
  ASSERT_EQ(::unlink((folder_ / "helmholtz_square_Range.csv").c_str()), 0);
  // The two runs write to different files, so that the second does not overwrite the first before
  // they are compared.
  const struct {
    const char* locale;
    const char* results;
  } runs[] = {{"C.UTF-8", "c.csv"}, {"ru_RU.UTF-8", "ru.csv"}};
  for (const auto& run : runs) {
    // Has to be alive while Run starts the child, which takes its locale from the environment it
    // inherits.
    const test::LocaleEnvironment locale(run.locale);
    const CliResult r = Run({"calc", "helmholtz_square.csv", "--results", run.results});
    EXPECT_EQ(r.status, 0) << run.locale << ": " << r.err;
    EXPECT_EQ(r.err, "");
  }
  // Both in the point format: the same bytes.
  const std::string point = test::ReadBytes(folder_ / "c.csv");
  EXPECT_EQ(point.substr(97), "\r\n0;0;0;0;0;3.259;0;3.259;0");
  EXPECT_EQ(test::ReadBytes(folder_ / "ru.csv"), point);
}

TEST_F(ZelmarCli, PointPrintsTheFieldInFifteenDigits) {
  // The point is typed and the field printed in the user's form.
  const CliResult r =
      Run({"point", "helmholtz_square.csv", test::InUserForm("0.05"), "0", test::InUserForm("-0.1")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so the order of the lines, the captions and the digits are all
  // fixed by this test.
  EXPECT_EQ(r.out, test::InUserForm("Bx, Гс = -0.0475025158201315\n"
                                    "By, Гс = 0\n"
                                    "Bz, Гс = 3.23588101410334\n"
                                    "B, Гс = 3.23622966219082\n"
                                    "Fi, градусов = 0.841037795848677\n"));
  EXPECT_EQ(r.err, "");
  // A coordinate that begins with "-" must be read as a number, not as an option.
  const CliResult negative =
      Run({"point", "helmholtz_square.csv", test::InUserForm("-0.05"), "0", "0", "--unit", "tesla"});
  EXPECT_EQ(negative.status, 0) << negative.err;
  // The point lies in the plane z = 0, midway between two equal coils, where their x components
  // cancel. The line end is part of the text, so neither "-0" nor a small remainder such as 1E-20
  // passes.
  EXPECT_TRUE(negative.out.starts_with("Bx, Тл = 0\n")) << negative.out;
}

TEST_F(ZelmarCli, HelpExplainsAndSucceeds) {
  const CliResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("zelmar-cli calc DATA.csv"), std::string::npos);
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);
  // Help that was asked for is ordinary output: it goes to standard output, and standard error
  // stays empty.
  EXPECT_EQ(r.err, "");
}

TEST_F(ZelmarCli, UsageErrorsExitWithTwo) {
  // Covers no command, an unknown one, too few and too many names, a bad or absent option value,
  // an unknown option, and an option of another command (--comma with point). Neither a.csv nor
  // b.csv exists, yet status 2 is expected and not the 4 of a missing file, so the surplus name
  // must be reported first.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"bogus"},
      {"calc"},
      {"calc", "a.csv", "b.csv"},
      {"calc", "helmholtz_square.csv", "--unit", "kelvin"},
      {"calc", "helmholtz_square.csv", "--unit"},
      {"calc", "helmholtz_square.csv", "--decimal-separator", "ab"},
      {"calc", "helmholtz_square.csv", "--frobnicate"},
      {"point", "helmholtz_square.csv", "0", "0"},
      {"point", "helmholtz_square.csv", "0", "0", "0", "--comma"},
  };
  for (const auto& args : cases) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(r.err.rfind("zelmar-cli: ", 0), 0u) << r.err;
  }
  // Several of the cases name the real data file, so a calculation started in spite of the error
  // would show up here.
  EXPECT_FALSE(test::Exists(folder_ / "helmholtz_square_Results.csv"));
}

// Numbers on the command line read the same in every locale: "." always,
// "," where no list is split at it; anything else is a usage error that
// names the argument.
TEST_F(ZelmarCli, PointCoordinatesReadTheSameInEveryLocale) {
  const CliResult dot = Run({"point", "helmholtz_square.csv", "0", "0", "0.05", "--json"});
  ASSERT_EQ(dot.status, 0) << dot.err;
  const CliResult comma = Run({"point", "helmholtz_square.csv", "0", "0", "0,05", "--json"});
  ASSERT_EQ(comma.status, 0) << comma.err;
  // JSON output is compared whole, so "0,05" must give the very same number as "0.05".
  EXPECT_EQ(dot.out, comma.out);
  // Two points, both separators at once, no number at all, and an empty argument, which must not
  // be read as 0.
  for (const char* bad : {"0.0.5", "0,0.5", "abc", ""}) {
    const CliResult r = Run({"point", "helmholtz_square.csv", "0", "0", bad});
    EXPECT_EQ(r.status, 2) << bad;
    // Only the first line is compared, as more text may follow it. The argument is quoted as
    // typed, so the empty one shows as ''.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("zelmar-cli: point: Z takes a number, not '") + bad + "'");
  }
}

// Each command's --help is its own part of the help.
TEST_F(ZelmarCli, CommandHelpIsTheCommandsOwn) {
  // `has` is the command's own usage line and `hasNot` that of another command, so printing the
  // full help in place of one part fails the second check.
  const struct {
    const char* command;
    const char* has;
    const char* hasNot;
  } cases[] = {
      {"calc", "zelmar-cli calc DATA.csv", "zelmar-cli point"},
      {"point", "zelmar-cli point DATA.csv X Y Z", "zelmar-cli calc"},
      {"stats", "zelmar-cli stats DATA.csv", "zelmar-cli map"},
      {"map", "zelmar-cli map DATA.csv", "zelmar-cli stats"},
  };
  for (const auto& c : cases) {
    const CliResult r = Run({c.command, "--help"});
    EXPECT_EQ(r.status, 0) << c.command;
    EXPECT_TRUE(r.out.starts_with("Usage:\n")) << r.out;
    EXPECT_NE(r.out.find(c.has), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(c.hasNot), std::string::npos) << r.out;
    // The exit statuses belong to the general --help, where HelpExplainsAndSucceeds looks for
    // them.
    EXPECT_EQ(r.out.find("Exit status"), std::string::npos) << c.command;
  }
}

// A coil data file and its range file saved in UTF-8, as an editor saves
// them, with or without a byte-order mark, read as the windows-1251 ones.
TEST_F(ZelmarCli, Utf8FilesReadAsTheProgramsOwn) {
  // The windows-1251 files give the output that the UTF-8 copies must reproduce.
  const CliResult own = Run({"calc", "helmholtz_square.csv", "--results", "-"});
  ASSERT_EQ(own.status, 0) << own.err;
  // Converts just what the example files contain: ASCII and the letters А to я, which windows-1251
  // keeps at 0xC0 to 0xFF in Unicode order.
  const auto toUtf8 = [](const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned because a signed char would make the bytes from 0x80 up
    // negative, and they would pass as ASCII.
    for (const unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c >= 0xC0) {  // А..я
        // For example 0xEC gives 0x410 + 0x2C = 0x43C, written below as the two bytes 0xD0 0xBC.
        // The highest letter is 0x44F, well under the 0x7FF that two UTF-8 bytes can hold.
        const unsigned code = 0x410 + (c - 0xC0);
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        // A byte from 0x80 to 0xBF does not follow the formula above. It fails the test instead of
        // being dropped, which would change the text without notice.
        ADD_FAILURE() << "unexpected byte " << int(c);
      }
    }
    return out;
  };
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    test::WriteBytes(folder_ / "u.csv", mark + toUtf8(test::ReadBytes(folder_ / "helmholtz_square.csv")));
    // The range file is converted too and keeps the matching name. If it were not recognised, the
    // output would differ from the one above.
    test::WriteBytes(folder_ / "u_Range.csv", mark + toUtf8(test::ReadBytes(folder_ / "helmholtz_square_Range.csv")));
    const CliResult r = Run({"calc", "u.csv", "--results", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, own.out) << "mark " << mark.size();
  }
}

// "-" reads the coil data file from standard input (with the start range).
TEST_F(ZelmarCli, DashReadsTheCoilFileFromStandardInput) {
  // A shell is used for the "<" redirection. It also splits the command into words, so the
  // arguments and the program's path must be ones that need no quoting.
  const auto throughInput = [this](const std::string& command, const std::string& file) {
    return test::RunProgram("/bin/sh", {"-c", std::string(ZELMAR_CLI_PATH) + " " + command + " < " + file},
                            folder_.path());
  };
  // The copy has no alone_Range.csv beside it, so it falls back to the start range just as
  // standard input does. Comparing with helmholtz_square.csv would bring in its 15 points.
  test::WriteBytes(folder_ / "alone.csv", test::ReadBytes(folder_ / "helmholtz_square.csv"));
  const CliResult file = Run({"point", "alone.csv", "0", "0", "0.05"});
  const CliResult input = throughInput("point - 0 0 0.05", "helmholtz_square.csv");
  ASSERT_EQ(input.status, 0) << input.err;
  EXPECT_EQ(input.out, file.out);
  const CliResult results = throughInput("calc - --results -", "helmholtz_square.csv");
  EXPECT_EQ(results.status, 0) << results.err;
  EXPECT_EQ(results.out, Run({"calc", "alone.csv", "--results", "-"}).out) << "the start range, as without a range file";

  // The default results name is made from the data file's name, and "-" gives none, so calc needs
  // --results here.
  EXPECT_EQ(throughInput("calc -", "helmholtz_square.csv").status, 2) << "no file to write the results beside";
  // An empty input has no header line. It is refused as a wrong format, under the name (stdin),
  // and not as a missing file.
  const CliResult refused = throughInput("point - 0 0 0", "/dev/null");
  EXPECT_EQ(refused.status, 3);
  EXPECT_TRUE(refused.err.starts_with("zelmar-cli: Неправильный формат файла: (stdin), строка 1:")) << refused.err;
}

struct FailureCase {
  // Becomes the name of the test, so it must differ from case to case and hold only letters,
  // digits, spaces and underscores.
  const char* what;
  const char* file;  // edited file; nullptr: none
  // Must occur in `file`, or Edit fails. Only its first occurrence is replaced, so longer texts
  // are used to reach a later row.
  const char* from;
  const char* to;
  int status;
  // All of standard error except the final newline. "{folder}" stands for the temporary folder,
  // whose path is known only at run time.
  const char* message;
};

// Takes WithParamInterface and not TestWithParam, because ZelmarCli already derives from
// ::testing::Test and a second such base would be ambiguous.
class ZelmarCliFailure : public ZelmarCli, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZelmarCliFailure, StatusAndMessageAndNoResultsWritten) {
  const FailureCase& c = GetParam();
  if (c.file != nullptr) Edit(c.file, c.from, c.to);
  // Results from before the run are put in place, so the test can tell "left alone" from
  // "removed", "emptied" or "overwritten".
  test::WriteBytes(folder_ / "helmholtz_square_Results.csv", "earlier results");
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, c.status);
  std::string message = c.message;
  // 8 is the length of "{folder}".
  if (const auto at = message.find("{folder}"); at != std::string::npos) message.replace(at, 8, folder_.path());
  EXPECT_EQ(r.err, message + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"), "earlier results");
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

// Status 3 is for data that a check or the file format refuses, 4 for an error met while reading
// or calculating. In "refused check" the row's N;I;D go from 100;1;1 to 100;1;0, a zero wire
// diameter. "short range" leaves two values, so the third, index 2 counted from 0, is missing.
// "zero field" sets the current of both coils to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZelmarCliFailure,
    ::testing::Values(
        FailureCase{"refused check", "helmholtz_square.csv", "100;1;1;", "100;1;0;", 3,
                    "zelmar-cli: helmholtz_square.csv: Введите D > 0"},
        FailureCase{"no coil", "helmholtz_square.csv", "\r\n-0.136;0.5;0.5;100;1;1;1.72E-8;4.38;4.38\r\n0.136;0.5;0.5;100;1;1;1.72E-8;4.38;4.38",
                    "", 3, "zelmar-cli: helmholtz_square.csv: Нет входных данных для расчета"},
        FailureCase{"an empty row before a coil", "helmholtz_square.csv", "\r\n-0.136", "\r\n\r\n-0.136", 3,
                    "zelmar-cli: helmholtz_square.csv: Катушка 1: строка пуста, а ниже заполнена строка 2"},
        FailureCase{"a text that is not a number in row 2", "helmholtz_square.csv", "\r\n0.136;0.5;", "\r\n0.136;abc;", 3,
                    "zelmar-cli: helmholtz_square.csv: Катушка 2, столбец a: 'abc' - не число"},
        FailureCase{"data header", "helmholtz_square.csv", "dz,", "Dz,", 3,
                    "zelmar-cli: Неправильный формат файла: {folder}/helmholtz_square.csv, строка 1: ожидается заголовок "
                    "\"dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В\""},
        FailureCase{"range header", "helmholtz_square_Range.csv", "Xmin", "xmin", 3,
                    "zelmar-cli: Неправильный формат файла: helmholtz_square_Range.csv, строка 1: ожидается заголовок "
                    "\"Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м\""},
        FailureCase{"range text", "helmholtz_square_Range.csv", ";0.1;0.05;", ";abc;0.05;", 4,
                    "zelmar-cli: 'abc' is not a valid floating point value"},
        FailureCase{"short range", "helmholtz_square_Range.csv", "0;0.1;0.05;0;0;0.1;-0.1;0.1;0.05", "0;0.1", 4,
                    "zelmar-cli: List index out of bounds (2)"},
        FailureCase{"zero field", "helmholtz_square.csv", "100;1;1;1.72E-8;4.38;4.38\r\n0.136;0.5;0.5;100;1;",
                    "100;0;1;1.72E-8;4.38;4.38\r\n0.136;0.5;0.5;100;0;", 4,
                    "zelmar-cli: Invalid floating point operation"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name.
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// A NUL or another control byte in a value is shown, not cut at.
TEST_F(ZelmarCli, ConversionMessageShowsControlBytes) {
  // The length is given because a string built from the literal alone would end at the NUL. It
  // counts ";0.1" (4), the two control bytes (2) and ";0.05;" (6).
  Edit("helmholtz_square_Range.csv", ";0.1;0.05;", std::string(";0.1\0\x01;0.05;", 12));
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 4);
  // The range file's texts are read in the user's form.
  EXPECT_EQ(r.err, "zelmar-cli: " + test::InUserForm("'0.1") + "\\x00\\x01' is not a valid floating point value\n");
}

// A field so small that the squares of its components leave the numbers:
// its modulus would be printed as 0 beside a component that is not, so the
// point is refused. A small field still within them is printed.
TEST_F(ZelmarCli, PointRefusesAFieldWhoseModulusIsLost) {
  // The field grows in proportion to the turns. With 1e-2400 it is about 1.1E-2402, whose square,
  // near 1E-4804, is still an ordinary long double. With 1e-2470 the square falls to about
  // 1E-4944, under the smallest normal value of about 3.4E-4932.
  const struct {
    const char* turns;
    int status;
    const char* text;  // in standard output or standard error
  } cases[] = {
      {"1e-2470", 3, "d.csv: Поле в точке слишком мало: его модуль B не вычисляется"},
      {"1e-2400", 0, "B, Гс = 1.13137084989848E-2402\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    // Written by hand: one coil at dz = 0 with sides of 1 m, the given turns and 1 A, under the
    // header the program requires.
    test::WriteBytes(folder_ / "d.csv",
                     "dz, \xEC;a, \xEC;b, \xEC;N;I, \xC0;D, \xEC\xEC;Roe, \xCE\xEC*\xEC;R, \xCE\xEC;U, \xC2\r\n0;1;1;" +
                         std::string(c.turns) + ";1;1;1.67E-8;0;0\r\n");
    for (const bool json : {false, true}) {
      // The separator is set to "." so that the numbers in the file above are read alike in any
      // locale.
      std::vector<std::string> args{"point", "d.csv", "0", "0", "0", "--decimal-separator", "."};
      if (json) args.push_back("--json");
      const CliResult r = Run(args);
      EXPECT_EQ(r.status, c.status) << r.err;
      if (c.status != 0) {
        // A refusal must come before anything is printed, in the text and the JSON form, or a
        // caller would get half a report.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
      } else if (!json) {
        // The caption belongs to the text form. For JSON only the status is checked.
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
      }
    }
  }
}

TEST_F(ZelmarCli, MissingDataFileIsFileNotFound) {
  const CliResult r = Run({"calc", "none.csv"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "zelmar-cli: none.csv: File not found\n");
}

TEST_F(ZelmarCli, UnwritableResultsAreReportedAndLeaveTheOldFile) {
  // Writing to /dev/full fails with "no space left", which stands in for a full disk.
  const CliResult full = Run({"calc", "helmholtz_square.csv", "--results", "/dev/full"});
  EXPECT_EQ(full.status, 4);
  EXPECT_EQ(full.err, "zelmar-cli: /dev/full: Disk full\n");

  test::WriteBytes(folder_ / "helmholtz_square_Results.csv", "earlier results");
  // Anyone may write the old file itself, so the refusal below can only come from the folder,
  // where nothing may be created or replaced.
  ASSERT_EQ(::chmod((folder_ / "helmholtz_square_Results.csv").c_str(), 0666), 0);
  const test::FolderMode readOnly(folder_.path(), 0555);
  // Permission bits do not stop root, so the child has to run as an ordinary user to be refused at
  // all.
  const CliResult denied = Run({"calc", "helmholtz_square.csv"}, /*asOrdinaryUser=*/true);
  // Comes before the other checks: this status means the program never ran as intended, which says
  // nothing about its behaviour.
  if (denied.status == kCannotBecomeNobody) GTEST_SKIP() << test::kNoOrdinaryUser;
  EXPECT_EQ(denied.status, 4);
  EXPECT_EQ(denied.err, "zelmar-cli: " + (folder_ / "helmholtz_square_Results.csv") + ": File access denied\n");
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"), "earlier results");
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
