// zelmar-cli design run as a program: the design printed, its two files that
// calc reads back, and the refusals that write nothing.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

test::ProgramRun Design(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> all = {"design"};
  all.insert(all.end(), args.begin(), args.end());
  return test::RunProgram(ZELMAR_CLI_PATH, all, cwd);
}

TEST(DesignCommand, WritesTheDesignThatCalcReads) {
  test::TempFolder folder;
  const auto run = Design({"--coils", "4", "--free", "positions,currents", "--symmetric", "--turns", "1000",
                           "--round-turns", "--region", "box:0.1,0.1,0.1", "-o", "four.csv"},
                          folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("порядков: 2 4 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(test::InUserForm("  4: 0.505491948355979; 1; 1; 1000; 1; 1")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(test::InUserForm("  2: -0.128106515176124; 1; 1; 424; 1; ")), std::string::npos) << run.out;
  const auto files = test::Snapshot(folder.path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("four_Range.csv").substr(files.at("four_Range.csv").find("\r\n") + 2),
            "-0.1;0.1;0.01;-0.1;0.1;0.01;-0.1;0.1;0.01");
  const auto calc = test::RunProgram(ZELMAR_CLI_PATH, {"calc", "four.csv"}, folder.path());
  EXPECT_EQ(calc.status, 0) << calc.err;
  EXPECT_TRUE(test::Exists(folder / "four_Results.csv"));
}

TEST(DesignCommand, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--coils", "0"}, 2, "от 1 до 100"},
      {{"--coils", "101"}, 2, "от 1 до 100"},
      {{"--a", "one"}, 2, "Сторона a: 'one'"},
      {{"--goal", "best"}, 2, "flat, region, size, gradient или gradient-region"},
      {{"--region", "box:0.6,0.1,0.1", "--goal", "region"}, 3, "достигает провода"},
      {{"--min-gap", "0.5", "--max-length", "1"}, 3, "Противоречивые ограничения"},
      {{"--coils", "3", "--free", "positions"}, 3, "Не найдено решение"},
      {{"--max-time", "0"}, 2, "Наибольшее время подбора должно быть больше нуля"},
      {{"--max-time", "soon"}, 2, "Наибольшее время подбора, с: 'soon'"},
      {{"--coils", "2", "--goal", "region", "--symmetric", "--tolerance", "0.001"}, 3, "Допуск не достигнут"},
      {{"--goal", "size"}, 3, "нужен допуск"},
      {{"stray.csv"}, 2, "design takes no file name"},
      // Values the files would hold as 0, which calc refuses.
      {{"--coils", "2", "--symmetric", "--wire-diameter", "1e-4940"}, 3, "Введите D > 0"},
      {{"--coils", "2", "--symmetric", "--resistivity", "1e-4940"}, 3, "Введите Roe > 0"},
      // Turns and currents that no coil data file carries into a calculation
      // (1e-2470 turns: calc's "Invalid floating point operation"), refused
      // before the search, as zero turns are.
      {{"--coils", "2", "--turns", "0"}, 2, "Число витков N должно быть больше нуля"},
      {{"--coils", "2", "--current", "0"}, 2, "Ток I не может быть равен нулю"},
      {{"--coils", "2", "--turns", "1e-2470"}, 2, "от 1E-2000 до 1E2000, а не 1e-2470"},
      {{"--coils", "2", "--current", "1e-2470"}, 2, "от 1E-2000 до 1E2000 по модулю, а не 1e-2470"},
      {{"--coils", "2", "--current", "-1e-4940"}, 2, "от 1E-2000 до 1E2000 по модулю, а не -1e-4940"},
      {{"--coils", "2", "--turns", "1e2500"}, 2, "от 1E-2000 до 1E2000, а не 1e2500"},
      {{"--coils", "2", "--turns", "1e-1500", "--current", "1e-1500"}, 2, "N·I должны лежать"},
      {{"--coils", "2", "--turns", "1e1500", "--current", "-1e1500"}, 2, "N·I должны лежать"},
      {{"--cage", "--coils", "2", "--turns", "1e-2470"}, 2, "от 1E-2000 до 1E2000, а не 1e-2470"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    test::TempFolder folder;
    std::vector<std::string> args = c.args;
    const bool cage = c.args.front() == "--cage";
    args.insert(args.end(), {"-o", cage ? "out.toml" : "out.csv"});
    const auto run = Design(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(test::Snapshot(folder.path()).empty());
  }
}

// Turns and currents at the ends of what a design takes: the files written
// are calculated by calc.
TEST(DesignCommand, ExtremeCoilValuesWriteFilesThatCalcCalculates) {
  const std::vector<std::string> cases[] = {
      {"--turns", "1e-2000"}, {"--turns", "1e2000"}, {"--current", "-1e-2000"},
      {"--current", "1e2000"}, {"--turns", "1e-1000", "--current", "1e-1000"},
  };
  for (const auto& values : cases) {
    SCOPED_TRACE(values[0] + " " + values[1]);
    test::TempFolder folder;
    std::vector<std::string> args{"--coils", "2", "-o", "x.csv"};
    args.insert(args.end(), values.begin(), values.end());
    const auto run = Design(args, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto calc = test::RunProgram(ZELMAR_CLI_PATH, {"calc", "x.csv"}, folder.path());
    EXPECT_EQ(calc.status, 0) << calc.err;
  }
}

TEST(DesignCommand, WithNoOptionWritesTheClassicFourCoilSystem) {
  test::TempFolder folder;
  const auto run = Design({"-o", "x.csv", "--decimal-separator", "."}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("катушек 4, цель: плоский центр, симметричная"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("порядков: 2 4 6"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  4: 0.505491948355979; 1; 1; 1; 1; 1"), std::string::npos) << run.out;
  EXPECT_EQ(test::Snapshot(folder.path()).size(), 2u);
}

TEST(DesignCommand, ATimeLimitWritesTheBestDesignFoundAndSaysSo) {
  test::TempFolder folder;
  const auto run = Design({"--coils", "10", "--goal", "region", "--max-time", "0.001", "-o", "x.csv"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Поиск остановлен по истечении времени: лучшая найденная система"), std::string::npos)
      << run.out;
  EXPECT_EQ(test::Snapshot(folder.path()).size(), 2u);
  const auto calc = test::RunProgram(ZELMAR_CLI_PATH, {"calc", "x.csv"}, folder.path());
  EXPECT_EQ(calc.status, 0) << calc.err;
}

// A limit far beyond any search (a double holds 1e300, not 1e4000; neither
// fits the clock) is no limit: the design is written as without one.
TEST(DesignCommand, AnyLargeTimeLimitDesignsAsWithoutOne) {
  for (const char* limit : {"1e20", "1e300", "1e4000"}) {
    SCOPED_TRACE(limit);
    test::TempFolder folder;
    const auto run =
        Design({"--coils", "2", "--goal", "region", "--symmetric", "--max-time", limit, "-o", "x.csv"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Поиск остановлен"), std::string::npos) << run.out;
    EXPECT_EQ(test::Snapshot(folder.path()).size(), 2u);
  }
}

TEST(DesignCommand, EmptyOutputNameIsAUsageError) {
  test::TempFolder folder;
  const auto run = Design({"--coils", "2", "--symmetric", "-o", ""}, folder.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "zelmar-cli: -o needs a file name");
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

}  // namespace
}  // namespace zelmar

#endif
