// zelmar-cli tolerance run as a program: the gradient's deviation for a
// gradient system, the refusal that names it when the field's is asked of
// one, and the drawn systems it cannot analyse refused with exit status 3
// rather than reported as a deviation of 0.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

// The example pair (square coils of side 0.5 m at +-0.136 m, 100 turns,
// 1 A) and the same pair with the upper coil's current reversed: a gradient
// pair, whose field at the centre is zero.
void WriteSystems(const test::TempFolder& folder) {
  test::CopyExampleSystem(std::string(ZELMAR_TEST_DATA_DIR) + "/../examples", folder.path());
  std::string pair = test::ReadBytes(folder / "helmholtz_square.csv");
  const std::string upper = "\r\n0.136;0.5;0.5;100;1;";
  const std::size_t at = pair.find(upper);
  ASSERT_NE(at, std::string::npos) << pair;
  pair.replace(at, upper.size(), "\r\n0.136;0.5;0.5;100;-1;");
  test::WriteBytes(folder / "gradient_pair.csv", pair);
  test::WriteBytes(folder / "gradient_pair_Range.csv", test::ReadBytes(folder / "helmholtz_square_Range.csv"));
}

struct ToleranceRun {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::vector<const char*> out;  // in the order given, in the user's form
  const char* err;               // a part of standard error, or nullptr for none
};

void PrintTo(const ToleranceRun& c, std::ostream* out) { *out << c.name; }

class ToleranceCommand : public testing::TestWithParam<ToleranceRun> {};

TEST_P(ToleranceCommand, PrintsOrRefuses) {
  const ToleranceRun& c = GetParam();
  test::TempFolder folder;
  WriteSystems(folder);
  std::vector<std::string> args{"tolerance"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const test::ProgramRun run = test::RunProgram(ZELMAR_CLI_PATH, args, folder.path());
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  std::size_t from = 0;
  for (const char* part : c.out) {
    const std::size_t found = run.out.find(test::InUserForm(part), from);
    EXPECT_NE(found, std::string::npos) << part << "\n" << run.out;
    if (found != std::string::npos) from = found;
  }
  if (c.err == nullptr) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ToleranceCommand,
    testing::Values(
        ToleranceRun{"GradientPairsFieldDeviationNamesGradient",
                     {"gradient_pair.csv", "--samples", "20"},
                     3,
                     {},
                     "zelmar-cli: gradient_pair.csv: Поле в центре системы равно нулю; для градиентной системы "
                     "укажите --gradient"},
        ToleranceRun{"GradientPairsFieldDeviationNamesGradientInEnglish",
                     {"gradient_pair.csv", "--samples", "20", "--lang", "en"},
                     3,
                     {},
                     "zelmar-cli: gradient_pair.csv: The field at the centre of the system is zero; for a gradient "
                     "system give --gradient"},
        ToleranceRun{"GradientPairsGradientDeviation",
                     {"gradient_pair.csv", "--gradient", "--position", "0.001", "--samples", "50"},
                     0,
                     {"Наибольшее отклонение |G - G0|/|G0| без ошибок, % = ", "Медиана наибольшего отклонения"},
                     nullptr},
        ToleranceRun{"GradientPairsGradientDeviationInEnglish",
                     {"gradient_pair.csv", "--gradient", "--samples", "20", "--lang", "en"},
                     0,
                     {"Largest deviation |G - G0|/|G0| without errors, % = "},
                     nullptr},
        ToleranceRun{"JsonNamesTheGradientMode",
                     {"gradient_pair.csv", "--gradient", "--samples", "20", "--json"},
                     0,
                     {"\"region\": ", "\"mode\": \"gradient\",", "\"nominal\": "},
                     nullptr},
        ToleranceRun{"JsonNamesTheFieldMode",
                     {"helmholtz_square.csv", "--samples", "20", "--json"},
                     0,
                     {"\"region\": ", "\"mode\": \"field\",", "\"nominal\": "},
                     nullptr},
        ToleranceRun{"HelmholtzPairHasNoGradientToAnalyse",
                     {"helmholtz_square.csv", "--gradient", "--samples", "20"},
                     3,
                     {},
                     "zelmar-cli: helmholtz_square.csv: Градиент в центре системы равен нулю"},
        // Coils drawn 1e300 m away: 0/0 once printed a median of 0.
        ToleranceRun{"CoilsDrawnFarAwayAreRefused",
                     {"helmholtz_square.csv", "--position", "1e300", "--samples", "200"},
                     3,
                     {},
                     "zelmar-cli: helmholtz_square.csv: Ошибки катушек слишком велики для анализа"},
        ToleranceRun{"GradientOfCoilsDrawnFarAwayIsRefused",
                     {"gradient_pair.csv", "--gradient", "--position", "1e300", "--samples", "200", "--json"},
                     3,
                     {},
                     "zelmar-cli: gradient_pair.csv: Ошибки катушек слишком велики для анализа"},
        // Counts read as every number argument is: 1e3 is 1000; a count
        // that is not whole, or written in hexadecimal, is a usage error.
        ToleranceRun{"SamplesWithAnExponent",
                     {"helmholtz_square.csv", "--samples", "1e3", "--seed", "2.0", "--json"},
                     0,
                     {"\"samples\": 1000,"},
                     nullptr},
        ToleranceRun{"SamplesInHexadecimalAreRefused",
                     {"helmholtz_square.csv", "--samples", "0x10"},
                     2,
                     {},
                     "--samples takes a whole number from 1 to 10000000, not '0x10'"},
        ToleranceRun{"SamplesNotWholeAreRefused",
                     {"helmholtz_square.csv", "--samples", "2.5"},
                     2,
                     {},
                     "--samples takes a whole number from 1 to 10000000, not '2.5'"},
        ToleranceRun{"SidesShrunkOntoTheRegionAreRefusedInEnglish",
                     {"helmholtz_square.csv", "--size", "0.3", "--samples", "200", "--lang", "en"},
                     3,
                     {},
                     "zelmar-cli: helmholtz_square.csv: The coils' errors are too large to analyse"}),
    [](const testing::TestParamInfo<ToleranceRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar

#endif
