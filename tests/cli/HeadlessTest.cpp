// zelmar-cli without Qt: every command but map runs with no Qt library in
// its process, as the dynamic loader itself reports (LD_DEBUG); map hands
// over to the helper that draws, and there Qt is loaded.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

struct HeadlessCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  bool loadsQt;
};

class Headless : public ::testing::TestWithParam<HeadlessCase> {
 protected:
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    for (const char* name : {"helmholtz_square.csv", "helmholtz_square_Range.csv"}) {
      test::WriteBytes(folder_ / name, test::ReadBytes(examples + "/" + name));
    }
  }

  // Every library the loader mapped into the process (and into the program
  // it became by exec), as its debug output names them.
  std::string LoadedLibraries(const std::vector<std::string>& args, int& status) {
    ::setenv("LD_DEBUG", "libs", 1);
    ::setenv("LD_DEBUG_OUTPUT", (log_ / "ld").c_str(), 1);
    const test::ProgramRun run = test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path());
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
    status = run.status;
    std::string all;
    DIR* dir = ::opendir(log_.path().c_str());
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind("ld.", 0) == 0) all += test::ReadBytes(log_ / name);
    }
    ::closedir(dir);
    return all;
  }

  test::TempFolder folder_;
  test::TempFolder log_;
};

TEST_P(Headless, QtIsLoadedOnlyToDraw) {
  const HeadlessCase& c = GetParam();
  int status = -1;
  const std::string libraries = LoadedLibraries(c.args, status);
  EXPECT_EQ(status, c.status);
  ASSERT_NE(libraries.find("libstdc++"), std::string::npos) << "no loader output";
  EXPECT_EQ(libraries.find("libQt6") != std::string::npos, c.loadsQt);
}

// A command added to zelmar-cli adds its line here.
INSTANTIATE_TEST_SUITE_P(
    Commands, Headless,
    ::testing::Values(
        HeadlessCase{"help", {"--help"}, 0, false},
        HeadlessCase{"calc", {"calc", "helmholtz_square.csv", "--results", "r.csv"}, 0, false},
        HeadlessCase{"calc_refused", {"calc", "absent.csv"}, 4, false},
        HeadlessCase{"point", {"point", "helmholtz_square.csv", "0", "0", "0.1"}, 0, false},
        HeadlessCase{"stats", {"stats", "helmholtz_square.csv"}, 0, false},
        HeadlessCase{"design", {"design", "--coils", "2", "-o", "pair.csv"}, 0, false},
        HeadlessCase{"map_usage_error", {"map", "helmholtz_square.csv"}, 2, false},
        HeadlessCase{"map", {"map", "helmholtz_square.csv", "-o", "m.svg"}, 0, true}),
    [](const ::testing::TestParamInfo<HeadlessCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar
