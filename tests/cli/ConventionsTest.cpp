// What a user of other batch tools expects of zelmar-cli: --version, "-" for
// standard output, unit words in any letter case, the thread count from
// ZELMAR_THREADS, and a clear word when the map helper is not installed.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

// An environment variable set for the scope of a test, then as it was.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~Variable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Conventions : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CopyExampleSystem(ZELMAR_SOURCE_DIR "/examples", folder_.path());
  }
  test::ProgramRun Run(const std::vector<std::string>& args, const char* program = ZELMAR_CLI_PATH) {
    return test::RunProgram(program, args, folder_.path());
  }
  // The results file calc writes with `options`, read back.
  std::string ResultsFile(std::vector<std::string> options) {
    options.insert(options.begin(), {"calc", "helmholtz_square.csv", "--results", "file.csv"});
    const test::ProgramRun r = Run(options);
    EXPECT_EQ(r.status, 0) << r.err;
    return test::ReadBytes(folder_ / "file.csv");
  }

  test::TempFolder folder_;
};

TEST_F(Conventions, VersionPrintsTheNameAndTheProjectVersion) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"calc", "--version"}}) {
    const test::ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zelmar-cli " ZELMAR_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Conventions, ResultsDashWritesTheResultsFileToStandardOutput) {
  const struct {
    std::vector<std::string> options;
  } cases[] = {{{}}, {{"--comma"}}, {{"--unit", "tesla"}}, {{"--decimal-separator", ","}}};
  for (const auto& c : cases) {
    const std::string file = ResultsFile(c.options);
    std::vector<std::string> args = {"calc", "helmholtz_square.csv", "--results", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file) << testing::PrintToString(c.options);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(test::Exists(folder_ / "-"));
  EXPECT_FALSE(test::Exists(folder_ / "helmholtz_square_Results.csv"));
}

TEST_F(Conventions, ARefusedCalculationPrintsNothingOnStandardOutput) {
  std::string data = test::ReadBytes(folder_ / "helmholtz_square.csv");
  data.replace(data.find("100;1;1;"), 8, "100;1;0;");
  test::WriteBytes(folder_ / "helmholtz_square.csv", data);
  const test::ProgramRun r = Run({"calc", "helmholtz_square.csv", "--results", "-"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelmar-cli: helmholtz_square.csv: Введите D > 0\n");
}

TEST_F(Conventions, UnitWordsAreTakenInAnyLetterCase) {
  const std::string gauss = ResultsFile({"--unit", "gauss"});
  const std::string tesla = ResultsFile({"--unit", "tesla"});
  ASSERT_NE(gauss, tesla);
  for (const char* word : {"Gauss", "GAUSS", "gAuSs"}) EXPECT_EQ(ResultsFile({"--unit", word}), gauss) << word;
  for (const char* word : {"Tesla", "TESLA", "tEsLa"}) EXPECT_EQ(ResultsFile({"--unit", word}), tesla) << word;
  const test::ProgramRun point = Run({"point", "helmholtz_square.csv", "0", "0", "0", "--unit", "Tesla"});
  EXPECT_EQ(point.status, 0) << point.err;
  EXPECT_TRUE(point.out.starts_with("Bx, Тл = 0\n")) << point.out;
  const test::ProgramRun wrong = Run({"calc", "helmholtz_square.csv", "--unit", "Teslas"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(wrong.err.starts_with("zelmar-cli: --unit takes gauss or tesla, not 'Teslas'\n")) << wrong.err;
}

TEST_F(Conventions, ExportDashWritesTheCsvToStandardOutputOnceComplete) {
  const test::TempFolder scratch;
  const Variable tmpdir("TMPDIR", scratch.path().c_str());
  ASSERT_EQ(Run({"export", "helmholtz_square.csv", "-o", "field.csv"}).status, 0);
  const test::ProgramRun r = Run({"export", "helmholtz_square.csv", "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, test::ReadBytes(folder_ / "field.csv"));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(test::Snapshot(scratch.path()).empty()) << "the scratch file is left";
  EXPECT_FALSE(test::Exists(folder_ / "-"));

  // A failed export prints nothing and leaves nothing.
  std::string data = test::ReadBytes(folder_ / "helmholtz_square.csv");
  data.replace(data.find("100;1;1;"), 8, "100;1;0;");
  test::WriteBytes(folder_ / "helmholtz_square.csv", data);
  const test::ProgramRun refused = Run({"export", "helmholtz_square.csv", "-o", "-"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(test::Snapshot(scratch.path()).empty()) << "the scratch file is left";
}

TEST_F(Conventions, DesignRefusesDashForItsTwoFiles) {
  const test::ProgramRun r = Run({"design", "--coils", "2", "-o", "-"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("zelmar-cli: design writes two files, DATA.csv and DATA_Range.csv, so -o takes a "
                                "file name, not '-'\n"))
      << r.err;
}

TEST_F(Conventions, TheThreadCountChangesNoBitOfTheResults) {
  const std::string automatic = ResultsFile({});
  for (const char* threads : {"1", "2", "7"}) {
    const Variable variable("ZELMAR_THREADS", threads);
    EXPECT_EQ(ResultsFile({}), automatic) << threads;
    const test::ProgramRun r = Run({"export", "helmholtz_square.csv", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST_F(Conventions, AThreadCountThatIsNoNumberEndsTheCommandWithItsName) {
  const Variable variable("ZELMAR_THREADS", "many");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"calc", "helmholtz_square.csv"}, {"stats", "helmholtz_square.csv"},
        {"export", "helmholtz_square.csv", "-o", "field.csv"}}) {
    const test::ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 4) << args[0];
    EXPECT_EQ(r.err, "zelmar-cli: ZELMAR_THREADS must be a whole number from 1 to 1024, not 'many'\n") << args[0];
  }
  EXPECT_FALSE(test::Exists(folder_ / "helmholtz_square_Results.csv"));
  EXPECT_FALSE(test::Exists(folder_ / "field.csv"));
}

// zelmar-cli where its map helper is not installed (the package zelmar-cli
// without the package zelmar): map says which package brings it.
TEST_F(Conventions, MapWithoutItsHelperNamesThePackageThatBringsIt) {
  const test::TempFolder bin;
  test::WriteBytes(bin / "zelmar-cli", test::ReadBytes(ZELMAR_CLI_PATH));
  ASSERT_EQ(::chmod((bin / "zelmar-cli").c_str(), 0755), 0);
  const test::ProgramRun r = Run({"map", "helmholtz_square.csv", "-o", "map.svg"}, (bin / "zelmar-cli").c_str());
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.err.find("zelmar-cli: cannot start "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("which the package zelmar installs (apt-get install zelmar)\n"), std::string::npos) << r.err;
  EXPECT_FALSE(test::Exists(folder_ / "map.svg"));
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
