// zelmar-cli export run as a program: the file of every grid point, and the
// command lines it refuses before anything is written.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CopyExampleSystem(ZELMAR_SOURCE_DIR "/examples", folder_.path());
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

// --precision double writes the float64 field: the same grid and header,
// every number within 1e-12 of |B| of the exact export's (the example's
// points lie away from the wires); the word in any letter case.
TEST_F(ExportCommand, PrecisionDoubleWritesTheFloat64FieldCloseToTheExactOne) {
  ASSERT_EQ(Run({"export", "helmholtz_square.csv", "-o", "exact.csv"}).status, 0);
  for (const char* word : {"double", "Double"}) {
    const test::ProgramRun r =
        Run({"export", "helmholtz_square.csv", "-o", "double.csv", "--precision", word});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream exact(test::ReadBytes(folder_ / "exact.csv")), fast(test::ReadBytes(folder_ / "double.csv"));
    std::string e, f;
    std::getline(exact, e);
    std::getline(fast, f);
    EXPECT_EQ(f, e);
    int rows = 0;
    while (std::getline(exact, e)) {
      ASSERT_TRUE(std::getline(fast, f));
      ++rows;
      double ev[9], fv[9];
      ASSERT_EQ(std::sscanf(e.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &ev[0], &ev[1], &ev[2], &ev[3], &ev[4],
                            &ev[5], &ev[6], &ev[7], &ev[8]), 9);
      ASSERT_EQ(std::sscanf(f.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &fv[0], &fv[1], &fv[2], &fv[3], &fv[4],
                            &fv[5], &fv[6], &fv[7], &fv[8]), 9);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(fv[c], ev[c]) << e;
      for (int c = 3; c < 7; ++c) EXPECT_NEAR(fv[c], ev[c], 1e-12 * ev[6]) << e;
    }
    EXPECT_EQ(rows, 15);
    EXPECT_FALSE(std::getline(fast, f));
  }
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
      {{"export", "helmholtz_square.csv", "-o", "map.hdf", "--precision", "float"},
       2,
       "zelmar-cli: --precision takes exact or double, not 'float'"},
  };
  const auto before = test::Snapshot(folder_.path());
  for (const auto& c : cases) {
    const test::ProgramRun r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.message;
    // "zelmar-cli: ", the file the failure is about, and the message.
    const std::string line = r.err.substr(0, r.err.find('\n'));
    EXPECT_TRUE(line.starts_with("zelmar-cli: ") && line.ends_with(c.message)) << line;
    EXPECT_EQ(test::Snapshot(folder_.path()), before) << c.message;
  }
}

// What HDF5 cannot write ends with the program's one-line message on
// standard error (HDF5's own error stack once came first, and a link to
// /dev/null crashed the export): a device or a pipe, and a disk too small,
// filled at the data or at the last metadata written as the file is closed.
TEST_F(ExportCommand, FailuresOfTheFileAreOneMessageAndLeaveNothing) {
  ASSERT_EQ(::symlink("/dev/null", (folder_ / "null.hdf").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder_ / "pipe.h5").c_str(), 0644), 0);
  const auto before = test::Snapshot(folder_.path());
  for (const char* name : {"null.hdf", "pipe.h5"}) {
    const test::ProgramRun r = Run({"export", "helmholtz_square.csv", "-o", name});
    EXPECT_EQ(r.status, 4) << name;
    EXPECT_EQ(r.err, "zelmar-cli: Файл VTKHDF нельзя записать в устройство или канал\n") << name;
  }
  EXPECT_EQ(test::Snapshot(folder_.path()), before);

  test::SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  // A grid of 40401 points (about 2 MB of VTKHDF) on a disk of 64 kB, and of
  // 4 points (a few kB, mostly HDF5's metadata) on a disk with no room left.
  const std::string range = test::ReadBytes(folder_ / "helmholtz_square_Range.csv");
  test::WriteBytes(folder_ / "big.csv", test::ReadBytes(folder_ / "helmholtz_square.csv"));
  test::WriteBytes(folder_ / "big_Range.csv", range.substr(0, range.find("\r\n") + 2) + "-0.1;0.1;0.001;-0.1;0.1;0.001;0;0;0.1");
  test::WriteBytes(folder_ / "tiny.csv", test::ReadBytes(folder_ / "helmholtz_square.csv"));
  test::WriteBytes(folder_ / "tiny_Range.csv", range.substr(0, range.find("\r\n") + 2) + "0;0.1;0.1;0;0.1;0.1;0;0;0.1");
  for (const char* data : {"big.csv", "tiny.csv"}) {
    if (std::string(data) == "tiny.csv") disk.Fill();
    const auto onDisk = test::Snapshot(disk.path());
    const test::ProgramRun r = Run({"export", data, "-o", disk / "map.hdf"});
    EXPECT_EQ(r.status, 4) << data;
    EXPECT_EQ(r.err, "zelmar-cli: " + (disk / "map.hdf") + ": Disk full\n") << data;
    EXPECT_EQ(test::Snapshot(disk.path()), onDisk) << data;
  }
}

}  // namespace
}  // namespace zelmar

#endif
