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

const std::string kExamples = ZELMAR_SOURCE_DIR "/examples";

constexpr int kCannotBecomeNobody = test::kCannotBecomeOrdinaryUser;

using CliResult = test::ProgramRun;

// Runs zelmar-cli with `args` in the folder `cwd`; as the user nobody when
// asked (and the tests run as root).
CliResult RunCli(const std::vector<std::string>& args, const std::string& cwd,
                 bool asOrdinaryUser = false) {
  return test::RunProgram(ZELMAR_CLI_PATH, args, cwd, asOrdinaryUser);
}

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
    ASSERT_NE(at, std::string::npos) << from;
    test::WriteBytes(folder_ / name, bytes.replace(at, from.size(), to));
  }

  test::TempFolder folder_;
};

TEST_F(ZelmarCli, ExampleGivesTheResultsFileOfTheDesktopProgram) {
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // Written with the user's decimal separator, as the program's Save would.
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"),
            test::InUserForm(test::ReadBytes(kExamples + "/helmholtz_square_Results.csv")));
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

TEST_F(ZelmarCli, ResultsPathIsTakenFromTheFolderItWasStartedIn) {
  ASSERT_EQ(::mkdir((folder_ / "data").c_str(), 0755), 0);
  ASSERT_EQ(::rename((folder_ / "helmholtz_square.csv").c_str(), (folder_ / "data/h.csv").c_str()), 0);
  ASSERT_EQ(::rename((folder_ / "helmholtz_square_Range.csv").c_str(), (folder_ / "data/h_Range.csv").c_str()), 0);
  const CliResult r = Run({"calc", "data/h.csv", "--results", "out.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(test::ReadBytes(folder_ / "out.csv"),
            test::InUserForm(test::ReadBytes(kExamples + "/helmholtz_square_Results.csv")));
  EXPECT_FALSE(test::Exists(folder_ / "data/h_Results.csv"));
}

TEST_F(ZelmarCli, UnitCommaAndSeparatorOptionsShapeTheTexts) {
  const CliResult tesla = Run({"calc", "helmholtz_square.csv", "--unit", "tesla", "--comma", "--results", "t.csv"});
  ASSERT_EQ(tesla.status, 0) << tesla.err;
  const std::string t = test::ReadBytes(folder_ / "t.csv");
  EXPECT_EQ(t.substr(0, 28), "x, \xEC;y, \xEC;z, \xEC;Bx(x,y,z), \xD2\xEB");
  EXPECT_NE(t.find("\r\n0;0;0;0;0;0,0003259;0;0,0003259;0\r\n"), std::string::npos);
  EXPECT_EQ(t.find('.'), std::string::npos);

  // With "," as the separator the point file is read with commas, and the
  // point format still writes points (Save's «с точкой»).
  const CliResult comma = Run({"calc", "helmholtz_square.csv", "--decimal-separator", ",", "--results", "c.csv"});
  ASSERT_EQ(comma.status, 0) << comma.err;
  const std::string c = test::ReadBytes(folder_ / "c.csv");
  EXPECT_NE(c.find("\r\n0.05;0;-0.1;-0.0475;0;3.236;-1;3.236;0.841\r\n"), std::string::npos);
}

TEST_F(ZelmarCli, MissingRangeFileLeavesTheStartRange) {
  ASSERT_EQ(::unlink((folder_ / "helmholtz_square_Range.csv").c_str()), 0);
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string results = test::ReadBytes(folder_ / "helmholtz_square_Results.csv");
  EXPECT_EQ(results.substr(97), test::InUserForm("\r\n0;0;0;0;0;3.259;0;3.259;0"));
}

// The start range is written with the locale's separator, so that a user
// whose separator is "," gets the same results (in his form) as one whose
// separator is ".".
TEST_F(ZelmarCli, MissingRangeFileGivesTheSameResultsUnderACommaLocale) {
  ASSERT_TRUE(test::LocaleInstalled("ru_RU.UTF-8")) << "ru_RU.UTF-8 is not generated (tools/install-packages.sh)";
  ASSERT_EQ(::unlink((folder_ / "helmholtz_square_Range.csv").c_str()), 0);
  const struct {
    const char* locale;
    const char* results;
  } runs[] = {{"C.UTF-8", "c.csv"}, {"ru_RU.UTF-8", "ru.csv"}};
  for (const auto& run : runs) {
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
  EXPECT_EQ(r.out, test::InUserForm("Bx, Гс = -0.0475025158201315\n"
                                    "By, Гс = 0\n"
                                    "Bz, Гс = 3.23588101410334\n"
                                    "B, Гс = 3.23622966219082\n"
                                    "Fi, градусов = 0.841037795848677\n"));
  EXPECT_EQ(r.err, "");
  const CliResult negative =
      Run({"point", "helmholtz_square.csv", test::InUserForm("-0.05"), "0", "0", "--unit", "tesla"});
  EXPECT_EQ(negative.status, 0) << negative.err;
  EXPECT_TRUE(negative.out.starts_with("Bx, Тл = 0\n")) << negative.out;
}

TEST_F(ZelmarCli, HelpExplainsAndSucceeds) {
  const CliResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("zelmar-cli calc DATA.csv"), std::string::npos);
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST_F(ZelmarCli, UsageErrorsExitWithTwo) {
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
  EXPECT_FALSE(test::Exists(folder_ / "helmholtz_square_Results.csv"));
}

struct FailureCase {
  const char* what;
  const char* file;  // edited file; nullptr: none
  const char* from;
  const char* to;
  int status;
  const char* message;
};

class ZelmarCliFailure : public ZelmarCli, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZelmarCliFailure, StatusAndMessageAndNoResultsWritten) {
  const FailureCase& c = GetParam();
  if (c.file != nullptr) Edit(c.file, c.from, c.to);
  test::WriteBytes(folder_ / "helmholtz_square_Results.csv", "earlier results");
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, std::string(c.message) + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"), "earlier results");
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZelmarCliFailure,
    ::testing::Values(
        FailureCase{"refused check", "helmholtz_square.csv", "100;1;1;", "100;1;0;", 3, "Введите D > 0"},
        FailureCase{"no coil", "helmholtz_square.csv", "\r\n-0.136", "\r\n\r\n-0.136", 3,
                    "Нет входных данных для расчета"},
        FailureCase{"data header", "helmholtz_square.csv", "dz,", "Dz,", 3, "Неправильный формат файла"},
        FailureCase{"range header", "helmholtz_square_Range.csv", "Xmin", "xmin", 3,
                    "Неправильный формат файла"},
        FailureCase{"range text", "helmholtz_square_Range.csv", ";0.1;0.05;", ";abc;0.05;", 4,
                    "'abc' is not a valid floating point value"},
        FailureCase{"short range", "helmholtz_square_Range.csv", "0;0.1;0.05;0;0;0.1;-0.1;0.1;0.05", "0;0.1", 4,
                    "List index out of bounds (2)"},
        FailureCase{"zero field", "helmholtz_square.csv", "100;1;1;1.72E-8;4.38;4.38\r\n0.136;0.5;0.5;100;1;",
                    "100;0;1;1.72E-8;4.38;4.38\r\n0.136;0.5;0.5;100;0;", 4, "Invalid floating point operation"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// A NUL or another control byte in a value is shown, not cut at.
TEST_F(ZelmarCli, ConversionMessageShowsControlBytes) {
  Edit("helmholtz_square_Range.csv", ";0.1;0.05;", std::string(";0.1\0\x01;0.05;", 12));
  const CliResult r = Run({"calc", "helmholtz_square.csv"});
  EXPECT_EQ(r.status, 4);
  // The range file's texts are read in the user's form.
  EXPECT_EQ(r.err, test::InUserForm("'0.1") + "\\x00\\x01' is not a valid floating point value\n");
}

TEST_F(ZelmarCli, MissingDataFileIsFileNotFound) {
  const CliResult r = Run({"calc", "none.csv"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "File not found\n");
}

TEST_F(ZelmarCli, UnwritableResultsAreReportedAndLeaveTheOldFile) {
  const CliResult full = Run({"calc", "helmholtz_square.csv", "--results", "/dev/full"});
  EXPECT_EQ(full.status, 4);
  EXPECT_EQ(full.err, "Disk full\n");

  test::WriteBytes(folder_ / "helmholtz_square_Results.csv", "earlier results");
  ASSERT_EQ(::chmod((folder_ / "helmholtz_square_Results.csv").c_str(), 0666), 0);
  const test::FolderMode readOnly(folder_.path(), 0555);
  const CliResult denied = Run({"calc", "helmholtz_square.csv"}, /*asOrdinaryUser=*/true);
  if (denied.status == kCannotBecomeNobody) GTEST_SKIP() << test::kNoOrdinaryUser;
  EXPECT_EQ(denied.status, 4);
  EXPECT_EQ(denied.err, "File access denied\n");
  EXPECT_EQ(test::ReadBytes(folder_ / "helmholtz_square_Results.csv"), "earlier results");
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
