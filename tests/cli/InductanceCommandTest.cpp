// zelmar-cli inductance run as a program: the figures of the example pair in
// both forms, the winding option, and the refusals with their statuses.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <cstdlib>
#include <string>
#include <vector>

#include "model/Inductance.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

class InductanceCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    test::CopyExampleSystem(examples, folder_.path());
  }

  test::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "inductance");
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path());
  }

  // The number after `key` in JSON output.
  static long double JsonValue(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    const char* start = json.c_str() + at + key.size() + 4;
    if (*start == '[') ++start;
    while (*start == '[') ++start;
    return std::strtold(start, nullptr);
  }

  test::TempFolder folder_;
};

TEST_F(InductanceCommand, PrintsTheSameFiguresAsReportAndAsJson) {
  const auto json = Run({"helmholtz_square.csv", "--json", "--frequency", "50"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto text = Run({"helmholtz_square.csv", "--frequency", "50", "--decimal-separator", ","});
  ASSERT_EQ(text.status, 0) << text.err;
  // Two 0.5 m squares of 100 turns of 1 mm wire: the square bundle of side 10 mm.
  const long double self = WindingInductance(0.5L, 0.5L, 100, 0.001L, 0.01L, 0.01L);
  EXPECT_EQ(JsonValue(json.out, "self_inductance"), self);
  EXPECT_NE(text.out.find("  1: " + std::string("0,0157779099515113")), std::string::npos) << text.out;
  EXPECT_EQ(JsonValue(json.out, "frequency"), 50);
  EXPECT_GT(JsonValue(json.out, "voltage"), JsonValue(json.out, "series_resistance"));
  EXPECT_NE(json.out.find("\"largest_pull\": {\"lower\": 1, \"upper\": 2, \"pull\": "), std::string::npos);
  EXPECT_NE(json.out.find("\"largest_load\": {\"lower\": 1, \"upper\": 2, \"pull\": "), std::string::npos);
  EXPECT_NE(text.out.find("Наибольшая нагрузка через зазор: притяжение между катушками 1 и 2, Н = "),
            std::string::npos);
}

TEST_F(InductanceCommand, WindingIsGivenInMillimetres) {
  const auto run = Run({"helmholtz_square.csv", "--json", "--winding", "20,5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(JsonValue(run.out, "self_inductance"), WindingInductance(0.5L, 0.5L, 100, 0.001L, 0.02L, 0.005L));
}

TEST_F(InductanceCommand, RefusesWhatItCannotCompute) {
  test::WriteBytes(folder_ / "same_plane.csv",
                   "dz, \xEC;a, \xEC;b, \xEC;N;I, \xC0;D, \xEC\xEC;Roe, \xCE\xEC*\xEC;R, \xCE\xEC;U, \xC2\r\n"
                   "0;0.5;0.5;100;1;1;1.72E-8;4.38;4.38\r\n0;0.5;0.3;100;1;1;1.72E-8;4.38;4.38");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"helmholtz_square.csv", "--winding", "20"}, 2, "--winding takes WIDTH,HEIGHT in mm"},
      {{"helmholtz_square.csv", "--winding", "20,0"}, 2, "--winding takes WIDTH,HEIGHT in mm"},
      {{"helmholtz_square.csv", "--frequency", "-1"}, 2, "--frequency takes a frequency"},
      {{"helmholtz_square.csv", "extra.csv"}, 2, "inductance takes one coil data file"},
      {{"same_plane.csv"}, 3, "Стороны катушек 1 и 2 лежат на одной прямой"},
      // A 10 m winding on 0.5 m coils once printed a negative self-inductance.
      {{"helmholtz_square.csv", "--winding", "10000,10000"}, 3, "Обмотка катушки 1 не помещается в катушке"},
      {{"helmholtz_square.csv", "--winding", "0.01,0.01"}, 3, "Сечение обмотки катушки 1 меньше сечения ее витков"},
      {{"absent.csv"}, 4, "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

}  // namespace
}  // namespace zelmar

#endif
