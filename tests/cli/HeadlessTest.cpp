// zelmar-cli without Qt and HDF5: every command but map runs with no Qt
// library in its process, and every command but export without HDF5 (and the
// thirty libraries it pulls in), as the dynamic loader itself reports
// (LD_DEBUG); map and export hand over to the helpers that load them.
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
  bool loadsHdf5;
};

class Headless : public ::testing::TestWithParam<HeadlessCase> {
 protected:
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    test::CopyExampleSystem(examples, folder_.path());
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

TEST_P(Headless, QtIsLoadedOnlyToDrawAndHdf5OnlyToExport) {
  const HeadlessCase& c = GetParam();
  int status = -1;
  const std::string libraries = LoadedLibraries(c.args, status);
  EXPECT_EQ(status, c.status);
  ASSERT_NE(libraries.find("libstdc++"), std::string::npos) << "no loader output";
  EXPECT_EQ(libraries.find("libQt6") != std::string::npos, c.loadsQt);
  EXPECT_EQ(libraries.find("libhdf5") != std::string::npos, c.loadsHdf5);
}

// A command added to zelmar-cli adds its line here.
INSTANTIATE_TEST_SUITE_P(
    Commands, Headless,
    ::testing::Values(
        HeadlessCase{"help", {"--help"}, 0, false, false},
        HeadlessCase{"calc", {"calc", "helmholtz_square.csv", "--results", "r.csv"}, 0, false, false},
        HeadlessCase{"calc_refused", {"calc", "absent.csv"}, 4, false, false},
        HeadlessCase{"point", {"point", "helmholtz_square.csv", "0", "0", "1E-1"}, 0, false, false},
        HeadlessCase{"stats", {"stats", "helmholtz_square.csv"}, 0, false, false},
        HeadlessCase{"design", {"design", "--coils", "2", "-o", "pair.csv"}, 0, false, false},
        HeadlessCase{"map_usage_error", {"map", "helmholtz_square.csv"}, 2, false, false},
        HeadlessCase{"map", {"map", "helmholtz_square.csv", "-o", "m.svg"}, 0, true, false},
        HeadlessCase{"export_usage_error", {"export", "helmholtz_square.csv", "-o", "e.txt"}, 2, false, false},
        HeadlessCase{"export", {"export", "helmholtz_square.csv", "-o", "e.hdf"}, 0, false, true},
        HeadlessCase{"inductance", {"inductance", "helmholtz_square.csv", "--json"}, 0, false, false},
        HeadlessCase{"tolerance", {"tolerance", "helmholtz_square.csv", "--position", "0.001", "--samples", "50"}, 0,
                     false, false}),
    [](const ::testing::TestParamInfo<HeadlessCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar
