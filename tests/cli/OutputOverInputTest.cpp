// zelmar-cli refusing an output file that is one of its inputs, however it
// is spelt: the input would be destroyed by the output replacing it.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

const std::string kExamples = ZELMAR_SOURCE_DIR "/examples";

// One command that must be refused, together with the file it would have overwritten.
struct OverInputCase {
  const char* name;
  // The order is fixed: command, input, output option, output. The test takes args[3] as the
  // output name, so a row with an extra option before it would check the wrong word.
  std::vector<std::string> args;
  const char* input;  // the input file named by the output, which must stay as it was
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OverInputCase; failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const OverInputCase& c, std::ostream* os) { *os << c.name; }

// The input column holds the name under which the program reads the file, not the alias given as
// output: hard.csv is a second name of helmholtz_square_Range.csv, so that is the name expected in
// the message. In the cage rows the coil and range files count as inputs although the command line
// names only cage.toml.
const OverInputCase kCases[] = {
    {"CalcResultsOnData", {"calc", "helmholtz_square.csv", "--results", "helmholtz_square.csv"}, "helmholtz_square.csv"},
    {"CalcResultsOnRange", {"calc", "helmholtz_square.csv", "--results", "helmholtz_square_Range.csv"},
     "helmholtz_square_Range.csv"},
    {"CalcResultsOnDataOtherSpelling", {"calc", "helmholtz_square.csv", "--results", "sub/../helmholtz_square.csv"},
     "helmholtz_square.csv"},
    {"CalcResultsOnSymbolicLink", {"calc", "helmholtz_square.csv", "--results", "link.csv"}, "helmholtz_square.csv"},
    {"CalcResultsOnHardLink", {"calc", "helmholtz_square.csv", "--results", "hard.csv"}, "helmholtz_square_Range.csv"},
    {"CalcResultsOnProjectFile", {"calc", "cage.toml", "--results", "cage.toml"}, "cage.toml"},
    {"CalcResultsOnProjectCoils", {"calc", "cage.toml", "--results", "cage_Y.csv"}, "cage_Y.csv"},
    {"CalcResultsOnProjectRange", {"calc", "cage.toml", "--results", "cage_Range.csv"}, "cage_Range.csv"},
    {"ExportOnData", {"export", "helmholtz_square.csv", "-o", "helmholtz_square.csv"}, "helmholtz_square.csv"},
    {"ExportOnRange", {"export", "helmholtz_square.csv", "-o", "helmholtz_square_Range.csv"},
     "helmholtz_square_Range.csv"},
    {"MapOnLinkedData", {"map", "helmholtz_square.csv", "-o", "map.png"}, "helmholtz_square.csv"},
};

// Prepares the aliases that the cases rely on: another spelling, symbolic links and a hard link. A
// failed ASSERT in SetUp makes GoogleTest skip the test body, so no case runs with an alias
// missing.
class OutputOverInput : public ::testing::TestWithParam<OverInputCase> {
 protected:
  void SetUp() override {
    test::CopyExampleSystem(kExamples, folder_.path());
    for (const char* name : {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"}) {
      test::WriteBytes(folder_ / name, test::ReadBytes(kExamples + "/" + name));
    }
    // The directory has to exist for sub/../helmholtz_square.csv to resolve to the data file.
    ASSERT_EQ(::mkdir((folder_ / "sub").c_str(), 0755), 0);
    // The target is relative, so it is looked up from the folder that holds the link and stays
    // inside the temporary folder.
    ASSERT_EQ(::symlink("helmholtz_square.csv", (folder_ / "link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("helmholtz_square.csv", (folder_ / "map.png").c_str()), 0);
    // Unlike a symbolic link, a hard link has no target to follow: resolving the path leaves
    // hard.csv as it is, and only the identity of the file ties it to the range file.
    ASSERT_EQ(::link((folder_ / "helmholtz_square_Range.csv").c_str(), (folder_ / "hard.csv").c_str()), 0);
  }
  test::TempFolder folder_;
};

TEST_P(OutputOverInput, IsRefusedBeforeAnythingIsWritten) {
  const OverInputCase& c = GetParam();
  // Taken before the run, as the reference for the unchanged check below.
  const std::string before = test::ReadBytes(folder_ / c.input);
  const test::ProgramRun r = test::RunProgram(ZELMAR_CLI_PATH, c.args, folder_.path());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  // The message names the output as given and the input it would replace.
  EXPECT_NE(r.err.find(c.args[3] + " names the input file "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.input), std::string::npos) << r.err;
  EXPECT_EQ(test::ReadBytes(folder_ / c.input), before);
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

// The name of each case becomes part of the test name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Outputs, OutputOverInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OverInputCase>& info) { return info.param.name; });

// The data read from standard input redirected from a file: that file is an
// input too.
TEST(OutputOverStandardInput, IsRefused) {
  test::TempFolder folder;
  test::CopyExampleSystem(kExamples, folder.path());
  ASSERT_EQ(::link((folder / "helmholtz_square.csv").c_str(), (folder / "h.csv").c_str()), 0);
  const std::string before = test::ReadBytes(folder / "helmholtz_square.csv");
  // The shell is needed for the redirection, and exec replaces it with the program, so the status
  // received is the program's own.
  const test::ProgramRun refused = test::RunProgram(
      "/bin/sh", {"-c", std::string("exec '") + ZELMAR_CLI_PATH + "' calc - --results h.csv < helmholtz_square.csv"},
      folder.path());
  EXPECT_EQ(refused.status, 2) << refused.err;
  // Standard input carries no file name, so the message says (stdin), although h.csv is a hard
  // link to the redirected file.
  EXPECT_EQ(refused.err,
            "zelmar-cli: --results h.csv names the input file (stdin): the output would replace it; give another "
            "name\n");
  EXPECT_EQ(test::ReadBytes(folder / "helmholtz_square.csv"), before);
}

// A new file beside the input, or standard output, is no input.
TEST(OutputOverInputNot, OtherNamesAreWritten) {
  // The counterpart of the refusals: it would fail if every --results file were turned down.
  test::TempFolder folder;
  test::CopyExampleSystem(kExamples, folder.path());
  const test::ProgramRun r =
      test::RunProgram(ZELMAR_CLI_PATH, {"calc", "helmholtz_square.csv", "--results", "other.csv"}, folder.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(test::Exists(folder / "other.csv"));
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
