// zelmar-cli design --cage run as a program: the project's five files, which
// load and calculate as a three-axis system and hold the cage designed in
// this process; the JSON keys; the refusals, which write nothing.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "calc/ThreeAxisCurrents.h"
#include "design/CageDesigner.h"
#include "files/ThreeAxisProject.h"
#include "support/Checks.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

// Puts "design --cage" in front, so callers list only the options that vary. A command line
// without --cage has to call RunProgram itself.
test::ProgramRun Design(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> all = {"design", "--cage"};
  all.insert(all.end(), args.begin(), args.end());
  return test::RunProgram(ZELMAR_CLI_PATH, all, cwd);
}

// The cage of the options below, designed here.
design::Cage FourCoilCage() {
  // Must stay in step with the options given in WritesTheProjectThatLoadsAndCalculates: the two
  // designs are compared there for exact equality. The goal and the freedom are not among those
  // options, so the values here have to match the command's defaults.
  design::CageProblem p;
  p.set = design::EqualCoils(4, 1, 1, design::Goal::FlatCentre, design::Freedom::PositionsAndCurrents);
  // Listed from the outermost set to the innermost, as in "--order xzy".
  p.order = {SetAxis::X, SetAxis::Z, SetAxis::Y};
  // The L suffix matters here and below: the double nearest to 0.03 is not the long double nearest
  // to it, and a difference in the last bits would spoil the exact comparison.
  p.clearance = 0.03L;
  design::Region r;
  // Half-sizes: 0.1 means x from -0.1 to 0.1, as the range file in the test below shows.
  r.hx = 0.1L;
  r.hy = 0.12L;
  r.hz = 0.08L;
  p.region = r;
  return design::DesignCage(p);
}

TEST(CageCommand, WritesTheProjectThatLoadsAndCalculates) {
  test::TempFolder folder;
  const auto run = Design({"--coils", "4", "--order", "xzy", "--clearance", "0.03", "--region", "box:0.1,0.12,0.08",
                           "-o", "cage.toml"},
                          folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(test::InUserForm("снаружи внутрь x, z, y; зазор не меньше 0.03 м")), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Набор y (внутренний)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Матрица связи"), std::string::npos) << run.out;
  const auto files = test::Snapshot(folder.path());
  // The exact count also rules out temporary files left beside the project.
  ASSERT_EQ(files.size(), 5u);
  for (const char* name : {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"})
    EXPECT_TRUE(files.contains(name)) << name;
  // Skips the header line. The grid covers the region with a step of a tenth of its half-size,
  // 0.12 / 10 = 0.012 for y, which makes 21 points along an axis.
  EXPECT_EQ(files.at("cage_Range.csv").substr(files.at("cage_Range.csv").find("\r\n") + 2),
            "-0.1;0.1;0.01;-0.12;0.12;0.012;-0.08;0.08;0.008");

  ThreeAxisWorkspace w;
  // The workspace is set up before a project is loaded into it.
  InitialiseThreeAxis(w);
  ASSERT_NO_THROW(LoadAndCalculateThreeAxis(w, folder / "cage.toml"));
  EXPECT_GT(w.results.Bc, 0);
  // The files hold the cage as designed here, to the bit.
  const design::Cage cage = FourCoilCage();
  for (const SetAxis axis : kSetAxes) {
    SCOPED_TRACE(NameOf(axis));
    const CoilTable& loaded = w.coils.Of(axis);
    const CoilTable& designed = cage.coils.Of(axis);
    // Fatal, so that rows are not compared when the number of coils is already wrong. Coil rows
    // are numbered from 1.
    ASSERT_EQ(loaded.n, 4);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(loaded.dz[i], designed.dz[i]);
      EXPECT_EQ(loaded.a[i], designed.a[i]);
      EXPECT_EQ(loaded.b[i], designed.b[i]);
      EXPECT_EQ(loaded.I[i], designed.I[i]);
    }
  }
  // The matrix is worked out afresh from the loaded coils, so it agrees only if the files lost
  // nothing that it depends on.
  EXPECT_EQ(CouplingMatrix(w.coils), cage.coupling);
  EXPECT_EQ(w.results.calcRange.Ymax, cage.range.Ymax);
  EXPECT_EQ(w.results.calcRange.StepZ, cage.range.StepZ);
}

TEST(CageCommand, JsonGivesEverySetAndThePairs) {
  test::TempFolder folder;
  // Apart from the number of coils and the unit, the design runs on defaults, so the values
  // expected below also fix those: order zyx, clearance 0.01, goal flat.
  const auto run = Design({"--coils", "2", "--json", "--unit", "tesla"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t at = 0;
  for (const char* key : {"\"order\": \"zyx\"", "\"clearance\": 0.01", "\"goal\": \"flat\"", "\"symmetric\": true",
                          "\"n\": 2", "\"region\": {\"shape\": \"box\", \"hx\": 0.2", "\"scale\": 1",
                          "\"unit\": \"T\"", "\"tolerance\": 0.1", "\"sets\": [{\"axis\": \"z\", \"level\": \"outer\"",
                          "\"clearances\": [{\"outer\": \"z\", \"inner\": \"y\"", "\"coupling\": [[", "\"P\"",
                          "\"meets_tolerance\": true", "\"stopped\": null", "\"evaluations\"", "\"seconds\""}) {
    // The search resumes where the previous key was found, so these keys must come in this order.
    // A missing key leaves `at` where it was, and the later ones are still looked for.
    const std::size_t found = run.out.find(key, at);
    EXPECT_NE(found, std::string::npos) << key << "\n" << run.out;
    if (found != std::string::npos) at = found;
  }
  // These are looked for from the start each time, so their order does not matter.
  for (const char* key : {"\"side\"", "\"coils\"", "\"B0\"", "\"worst\"", "\"worst_angle\"", "\"share\"",
                          "\"grid_points\"", "\"flat_orders\"", "\"designs\"", "{\"axis\": \"y\", \"level\": \"middle\"",
                          "{\"axis\": \"x\", \"level\": \"inner\""})
    EXPECT_NE(run.out.find(key), std::string::npos) << key;
  // Without -o the design is only printed, and no file may appear.
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

TEST(CageCommand, ReportIsEnglishWithLangEn) {
  test::TempFolder folder;
  const auto run = Design({"--coils", "2", "--goal", "region", "--free", "positions", "--lang", "en"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // One Cyrillic letter anywhere fails the test, so a line left untranslated in this report is
  // caught without listing its text.
  EXPECT_FALSE(test::HasCyrillic(run.out)) << run.out;
  EXPECT_NE(run.out.find("Set x (inner): side"), std::string::npos) << run.out;
}

TEST(CageCommand, RefusalsWriteNothing) {
  // Status 2 is for an option that cannot be read or does not apply, 3 for one that is understood
  // but gives no acceptable cage. So "--clearance wide" ends with 2 and "--clearance -0.01" with
  // 3.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--region", "box:0.5,0.1,0.1"}, 3, "не помещается внутри набора катушек z"},
      {{"--clearance", "0.3"}, 3, "не оставляет места для набора катушек x внутри набора y"},
      {{"--clearance", "-0.01"}, 3, "не может быть отрицательным"},
      {{"--clearance", "wide"}, 2, "Зазор между наборами, м: 'wide'"},
      {{"--order", "zzx"}, 2, "Порядок наборов"},
      {{"--b", "1"}, 2, "сторона b не задается"},
      {{"--coils", "2", "--goal", "region", "--free", "positions", "--tolerance", "0.001"}, 3, "Допуск не достигнут"},
      {{"--a", "0"}, 3, "Сторона внешнего набора"},
      {{"stray.toml"}, 2, "design takes no file name"},
      // A wire the files would hold as 0, which Calculate refuses.
      {{"--coils", "2", "--wire-diameter", "1e-4940"}, 3, "Набор катушек x: Введите D > 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new folder for each case, so that a file found in it can only come from that run.
    test::TempFolder folder;
    std::vector<std::string> args = c.args;
    // Asks for an output file in each case. Without -o the folder would stay empty anyway and the
    // check at the end would prove nothing.
    args.insert(args.end(), {"-o", "out.toml"});
    const auto run = Design(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(test::Snapshot(folder.path()).empty());
  }
  // The names the project takes, and the options that need --cage.
  const std::vector<std::string> usage[] = {
      {"design", "--cage", "-o", "cage.csv"},
      {"design", "--cage", "-o", "-"},
      {"design", "--order", "zyx", "-o", "one.csv"},
      {"design", "--clearance", "0.1", "-o", "one.csv"},
  };
  for (const auto& args : usage) {
    SCOPED_TRACE(args[2]);
    test::TempFolder folder;
    // Does not go through Design, which would add --cage: the last two cases must be run without
    // it.
    const auto run = test::RunProgram(ZELMAR_CLI_PATH, args, folder.path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(test::Snapshot(folder.path()).empty());
  }
}

TEST(CageCommand, CtrlCStopsTheCageAndWritesNothing) {
  test::TempFolder folder;
  // Eight coils and a limit of 600 s give the search time enough to be still running when the
  // signal arrives. The callback is handed the child's process number.
  const auto run = test::RunProgram(ZELMAR_CLI_PATH,
                                    {"design", "--cage", "--coils", "8", "--goal", "region", "--max-time", "600", "-o",
                                     "cage.toml"},
                                    folder.path(), false, [](pid_t pid) {
                                      // Leaves the program time to start and get to work. A signal
                                      // sent at once could reach it before it is ready to handle
                                      // one.
                                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                      ::kill(pid, SIGINT);
                                    });
  // An exit status of its own together with a message shows that the program dealt with SIGINT and
  // ended in order, and was not simply killed by it.
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("Расчет прерван"), std::string::npos) << run.err;
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

}  // namespace
}  // namespace zelmar

#endif
