// The batch tool's JSON: the writer's texts (escapes, numbers that read back
// to their extended values, null where JSON has no number), and each
// command's object with its keys in order and its values in the units the
// manual states. The commands themselves run in CommandJsonRun below.
#include "cli/CommandJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "calc/CoilCircuit.h"
#include "cli/JsonWriter.h"
#include "numeric/Errors.h"
#include "support/ChildProcess.h"
#include "support/Coils.h"
#include "support/Files.h"

namespace zelmar::cli {
namespace {

TEST(JsonWriter, WritesTextsNumbersAndObjectsAsJsonReadsThem) {
  const struct {
    std::string got, want;
  } cases[] = {
      {JsonString("Гс \"B\"\\\n\t\x01"), "\"Гс \\\"B\\\"\\\\\\n\\t\\u0001\""},
      {JsonNumber(0.1L), "0.1"},
      {JsonNumber(-0.0L), "-0"},
      {JsonNumber(1e-4000L), "1e-4000"},
      {JsonNumber(std::numeric_limits<long double>::infinity()), "null"},
      {JsonNumber(std::numeric_limits<long double>::quiet_NaN()), "null"},
      {JsonList(3, [](std::size_t k) { return std::to_string(k); }), "[0, 1, 2]"},
      {JsonList(0, [](std::size_t k) { return std::to_string(k); }), "[]"},
      {JsonObject().Integer("n", 2).Bool("ok", false).Text("unit", "G").Document(),
       "{\n  \"n\": 2,\n  \"ok\": false,\n  \"unit\": \"G\"\n}\n"},
      {JsonObject().Number("x", 1).Json("y", "null").Inline(), "{\"x\": 1, \"y\": null}"},
      {JsonObject().Document(), "{}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(JsonWriter, NumbersReadBackToTheirExtendedValues) {
  // 0.1 and 1/3 have no exact binary form, so a writer that printed too few digits would fail the
  // exact comparison. The product is -1e308, still inside a double's range of about 1.8e308, so it
  // must be written and not refused.
  for (const long double v : {0.1L, 1.0L / 3, 3.25924141859518e-4L, -1e300L * 1e8L, 6.02214076e23L}) {
    EXPECT_EQ(std::strtold(JsonNumber(v).c_str(), nullptr), v) << JsonNumber(v);
  }
}

// A JSON reader takes a number beyond a double's range for an infinity: such
// a value is never written, and the refusal names it (and its key).
TEST(JsonWriter, RefusesNumbersBeyondTheRangeOfADouble) {
  // Held as long double so that the product below is formed in extended precision. kMost * (1 +
  // 1e-15) lies about nine double steps above the largest double: it is still finite here, but
  // would round to infinity as a double.
  constexpr long double kMost = std::numeric_limits<double>::max();
  const struct {
    const char* what;
    long double value;
  } beyond[] = {{"1e312", 1e312L}, {"-1e312", -1e312L}, {"just above the largest double", kMost * (1 + 1e-15L)},
                {"1e4000", 1e4000L}};
  for (const auto& c : beyond) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(JsonNumber(c.value), Error);
    // EXPECT_THROW above discards the message, so the call is repeated through JsonObject, which
    // knows the key, and its text is examined in the handler.
    try {
      JsonObject().Number("Bz", c.value);
      // Without this, a call that threw nothing would skip the handler and its checks, and the
      // case would pass.
      ADD_FAILURE() << "written";
    } catch (const Error& e) {
      // rfind with position 0 can match only at the start, so this tests a prefix: the message
      // must open with the key.
      EXPECT_EQ(std::string(e.what()).rfind("Значение Bz = ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("не записывается в JSON"), std::string::npos) << e.what();
    }
  }
  // The ends of the range, and the values too small for a double, are written.
  EXPECT_EQ(std::strtod(JsonNumber(kMost).c_str(), nullptr), std::numeric_limits<double>::max());
  EXPECT_EQ(std::strtod(JsonNumber(-kMost).c_str(), nullptr), -std::numeric_limits<double>::max());
  EXPECT_EQ(JsonObject().Number("B", 1e-4000L).Inline(), "{\"B\": 1e-4000}");
}

TEST(CommandJson, CircuitHoldsEveryFigureWithTheExtendedValues) {
  CoilTable t;
  test::AddCoil(t, 0.5L, 0.5L, 100, 1, -0.136L);
  test::AddCoil(t, 0.5L, 0.5L, 100, 1, 0.136L);
  // Coils are numbered from 1 to n inclusive. The JSON keeps that numbering: with two coils the
  // only pair is lower 1, upper 2.
  for (int i = 1; i <= t.n; ++i) {
    t.D[i] = 0.001L;
    t.Roe[i] = 1.67E-8L;
    DeriveResistance(t, i);
    DeriveVoltage(t, i);
  }
  const CircuitFigures f = ComputeCircuit(t, {});
  const std::string json = CircuitJson(f);
  // Each key is searched for separately, so this proves presence but not order.
  for (const char* key : {"\"matrix\": [[", "\"series_inductance\": ", "\"time_constant\": ", "\"energy\": ",
                          "\"force_z\": [", "\"largest_pull\": {\"lower\": 1, \"upper\": 2, \"pull\": "}) {
    EXPECT_NE(json.find(key), std::string::npos) << key;
  }
  // Each number reads back to its extended value.
  const std::size_t at = json.find("\"energy\": ") + 10;
  EXPECT_EQ(std::strtold(json.c_str() + at, nullptr), f.energy);
}

TEST(CommandJson, PointKeysInOrderInTheUnitAsked) {
  // The figures are handed in ready-made. B and Fi come back with the digits given, so PointJson
  // prints them and does not derive them from the components.
  const PointFigures p{0, 0, 0.1L, 1e-4L, -2e-4L, 3.5e-4L, 0.00040311288741492746L, 29.7448812969422L};
  // Comparing the whole text fixes key order, spacing and number form together; a new or moved key
  // has to be changed here too.
  EXPECT_EQ(PointJson(p, true),
            "{\n  \"unit\": \"T\",\n  \"x\": 0,\n  \"y\": 0,\n  \"z\": 0.1,\n  \"Bx\": 1e-04,\n  \"By\": -2e-04,\n"
            "  \"Bz\": 0.00035,\n  \"B\": 0.00040311288741492746,\n  \"Fi\": 29.7448812969422\n}\n");
  EXPECT_NE(PointJson(p, false).find("\"unit\": \"G\""), std::string::npos);
}

// Only the fields set here differ from the defaults, which stand for the mean as reference. Fields
// are held in tesla and shares as fractions: 2e-4 prints as 2 G and 0.25 as 25 %. The spread of
// 100 % is (3 - 1) / 2, the range over Bc.
TEST(CommandJson, UniformityAgainstTheMeanLeavesTheCentreNull) {
  UniformityFigures f;
  f.points = 27;
  f.Bc = 2e-4L;
  f.Bmin = 1e-4L;
  f.Bmax = 3e-4L;
  f.share = {0.25, 0.5, 1.0};
  const std::string json = UniformityJson(f, false);
  // The commas after the numbers matter: without one, "Bc": 2 would also match 2.5 or 20.
  for (const char* part : {"\"unit\": \"G\"", "\"points\": 27", "\"reference\": \"mean\"", "\"Bc\": 2,",
                           "\"B0\": null", "\"centre\": null", "\"Bmin\": 1,", "\"Bmax\": 3,", "\"spread\": 100,",
                           "\"within\": [{\"limit\": 0.1, \"share\": 25}, {\"limit\": 1, \"share\": 50}, "
                           "{\"limit\": 5, \"share\": 100}]"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

// The commands run as programs: each prints one object, with the values the
// text form prints to 15 digits (tests/python/test_cli_json.py reads them
// with Python's json module).
#ifdef ZELMAR_CLI_PATH
class CommandJsonRun : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so every test has its own folder and copy of
  // the example, and no files pass between tests.
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    test::CopyExampleSystem(examples, folder_.path());
  }
  // The folder is the program's working directory, which is why tests can name their files without
  // a path.
  test::ProgramRun Run(const std::vector<std::string>& args) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path());
  }
  test::TempFolder folder_;
};

TEST_F(CommandJsonRun, PointPrintsTheValuesOfItsTextForm) {
  // The separator is fixed to a point because the text form otherwise follows the user's settings,
  // and the line built below with snprintf has to match it.
  const auto json = Run({"point", "helmholtz_square.csv", "0.01", "0", "0.02", "--json", "--unit", "tesla",
                         "--decimal-separator", "."});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto text = Run({"point", "helmholtz_square.csv", "0.01", "0", "0.02", "--unit", "tesla",
                         "--decimal-separator", "."});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(json.out.rfind("{\n  \"unit\": \"T\",\n  \"x\": 0.01,\n  \"y\": 0,\n  \"z\": 0.02,\n", 0), 0u) << json.out;
  const std::size_t at = json.out.find("\"Bz\": ") + 6;
  const long double bz = std::strtold(json.out.c_str() + at, nullptr);
  char printed[64];
  // The JSON value is rounded to the text form's 15 digits before comparing. The closing newline
  // makes the match cover the whole number, so extra digits in the text would fail.
  std::snprintf(printed, sizeof printed, "Bz, Тл = %.15Lg\n", bz);
  EXPECT_NE(text.out.find(printed), std::string::npos) << text.out << printed;
}

// A field beyond a double's range: the text form prints it, --json refuses
// (status 4) and prints nothing.
TEST_F(CommandJsonRun, PointBeyondTheRangeOfADoubleIsRefused) {
  // One square coil of side 1 with N = 1e312 and a current of 1. Its centre field is 2 * sqrt(2) *
  // mu0 * N * I / (pi * a), about 1.13e306 T. That would fit a double, but in gauss, the unit used
  // here, it is 1.13e310 and does not.
  test::WriteBytes(folder_ / "big.csv",
                   "dz, \xEC;a, \xEC;b, \xEC;N;I, \xC0;D, \xEC\xEC;Roe, \xCE\xEC*\xEC;R, \xCE\xEC;U, \xC2\r\n"
                   "0;1;1;1e312;1;1;1.67E-8;0;0\r\n");
  const auto text = Run({"point", "big.csv", "0", "0", "0", "--decimal-separator", "."});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Bz, Гс = 1.13137084989848E310\n"), std::string::npos) << text.out;
  const auto json = Run({"point", "big.csv", "0", "0", "0", "--json"});
  EXPECT_EQ(json.status, 4);
  EXPECT_EQ(json.out, "");
  // The refusal shows more digits than the text form, which rounds ...98476 up to ...9848. The
  // prefix therefore ends in ...9847, the unrounded digits.
  EXPECT_EQ(json.err.rfind("zelmar-cli: Значение Bz = 1.13137084989847", 0), 0u) << json.err;
}

TEST_F(CommandJsonRun, StatsAndDesignPrintOneObjectEach) {
  const auto stats = Run({"stats", "helmholtz_square.csv", "--json", "--reference", "centre"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("\"reference\": \"centre\""), std::string::npos) << stats.out;
  // With the centre as reference this is a list, where the mean gives null. The third coordinate
  // is left open.
  EXPECT_NE(stats.out.find("\"centre\": [0, 0, "), std::string::npos) << stats.out;
  const auto design = Run({"design", "--coils", "2", "--goal", "flat", "--json"});
  ASSERT_EQ(design.status, 0) << design.err;
  // The coil positions come from a search, so only the start of the first dz is fixed: negative
  // and less than 1 in size.
  for (const char* part : {"{\n  \"goal\": \"flat\",\n  \"symmetric\": true,\n  \"n\": 2,\n  \"coils\": [{\"dz\": -0.",
                           "\"D\": 0.001,", "\"tolerance\": 0.1,",
                           "\"region\": {\"shape\": \"box\", \"hx\": 0.2, \"hy\": 0.2, \"hz\": 0.2}",
                           "\"unit\": \"G\"", "\"G\": null", "\"flat_orders\": [2]", "\"stopped\": null"}) {
    EXPECT_NE(design.out.find(part), std::string::npos) << part << "\n" << design.out;
  }
  EXPECT_EQ(design.out.back(), '\n');
  EXPECT_EQ(design.out.find("Подбор системы"), std::string::npos) << "the report is left out";
}
#endif

}  // namespace
}  // namespace zelmar::cli
