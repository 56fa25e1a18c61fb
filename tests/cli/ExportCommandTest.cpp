// zelmar-cli export run as a program: the file of every grid point, and the
// command lines it refuses before anything is written.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <algorithm>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"helmholtz_square.csv", "helmholtz_square_Range.csv"}) {
      test::WriteBytes(folder_ / name, test::ReadBytes(std::string(ZELMAR_SOURCE_DIR "/examples/") + name));
    }
  }
  test::ProgramRun Run(const std::vector<std::string>& args) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path(), false);
  }
  test::TempFolder folder_;
};

TEST_F(ExportCommand, WritesEveryGridPointInTheUnitChosen) {
  for (const char* unit : {"gauss", "tesla"}) {
    const test::ProgramRun r = Run({"export", "helmholtz_square.csv", "-o", "map.csv", "--unit", unit});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string text = test::ReadBytes(folder_ / "map.csv");
    const std::string u = std::string(unit) == "tesla" ? "T" : "G";
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "x [m],y [m],z [m],Bx [" + u + "],By [" + u + "],Bz [" + u + "],|B| [" + u + "],(B-Bc)/Bc [%],Fi [deg]");
    // The example's grid: 3 x 1 x 5 points.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
  }
  EXPECT_EQ(Run({"export", "helmholtz_square.csv", "-o", "map.hdf"}).status, 0);
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

TEST_F(ExportCommand, RefusesWhatItCannotWriteAndWritesNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"export", "helmholtz_square.csv"}, 2, "zelmar-cli: export needs -o FILE.hdf or -o FILE.csv"},
      {{"export", "helmholtz_square.csv", "-o", "map.txt"},
       2,
       "zelmar-cli: -o takes a file name ending in .hdf, .vtkhdf, .h5 or .csv, not 'map.txt'"},
      {{"export", "-o", "map.csv"}, 2, "zelmar-cli: export takes one coil data file"},
      {{"export", "helmholtz_square.csv", "-o", "missing/map.hdf"}, 4, "Invalid filename"},
  };
  const auto before = test::Snapshot(folder_.path());
  for (const auto& c : cases) {
    const test::ProgramRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(test::Snapshot(folder_.path()), before) << c.message;
  }
}

}  // namespace
}  // namespace zelmar

#endif
