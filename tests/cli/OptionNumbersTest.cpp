// zelmar-cli's numbers on the command line: whole-number options read one
// way in every command (as every number argument is: 1e1 is 10; no
// hexadecimal), and the same kind of wrong option value given the same
// status.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <ostream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

const std::string kExamples = ZELMAR_SOURCE_DIR "/examples";

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // in standard error; "" for a success
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

const OptionCase kCases[] = {
    // Whole numbers: hexadecimal refused everywhere, an exponent or a zero
    // fraction taken everywhere, a fraction refused.
    {"CoilsHexadecimal", {"design", "--coils", "0x4"}, 2, "Число катушек n: '0x4' не является целым числом"},
    {"CoilsExponent", {"design", "--coils", "2e0"}, 0, ""},
    {"CoilsFraction", {"design", "--coils", "2.5"}, 2, "Число катушек n: '2.5' не является целым числом"},
    {"SamplesHexadecimal", {"tolerance", "helmholtz_square.csv", "--samples", "0x10"}, 2, "--samples takes a whole number"},
    {"SamplesExponent", {"tolerance", "helmholtz_square.csv", "--samples", "1e1"}, 0, ""},
    {"LevelHexadecimal", {"map", "helmholtz_square.csv", "--level", "0x2", "-o", "m.png"}, 2, "--level takes a level number"},
    {"LevelExponent", {"map", "helmholtz_square.csv", "--level", "2e0", "-o", "m.png"}, 0, ""},
    {"SizeHexadecimal", {"map", "helmholtz_square.csv", "--size", "0x190x300", "-o", "m.png"}, 2, "--size takes WxH"},
    {"SizeFraction", {"map", "helmholtz_square.csv", "--size", "400.5x300", "-o", "m.png"}, 2, "--size takes WxH"},
    {"SizeExponent", {"map", "helmholtz_square.csv", "--size", "4e2x3e2", "-o", "m.png"}, 0, ""},
    // A winding size that is 0: written 0, or vanishing in metres.
    {"WindingZero", {"inductance", "helmholtz_square.csv", "--winding", "0,0"}, 2, "--winding takes WIDTH,HEIGHT"},
    {"WindingVanishingWidth", {"inductance", "helmholtz_square.csv", "--winding", "1e-4950,1"}, 2,
     "(1e-4950 mm is 0 in metres)"},
    {"WindingVanishingHeight", {"inductance", "helmholtz_square.csv", "--winding", "1,1e-4950"}, 2,
     "(1e-4950 mm is 0 in metres)"},
};

class OptionNumbers : public ::testing::TestWithParam<OptionCase> {
 protected:
  void SetUp() override { test::CopyExampleSystem(kExamples, folder_.path()); }
  test::TempFolder folder_;
};

TEST_P(OptionNumbers, AreReadAlikeInEveryCommand) {
  const OptionCase& c = GetParam();
  const test::ProgramRun r = test::RunProgram(ZELMAR_CLI_PATH, c.args, folder_.path());
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.status == 0) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionNumbers, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
