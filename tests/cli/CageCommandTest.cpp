// zelmar-cli with three-axis projects, run as a program: the total field of
// `point` against the sets' own files evaluated in their frames, `calc` of a
// z set alone byte for byte the single-set file's, the currents of `cage`
// for a target and against an ambient field, the export of the total field,
// and the refusals with their statuses.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/ThreeAxisProject.h"
#include "session/ThreeAxis.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Workspaces.h"
#include "support/Locales.h"

namespace zelmar {
namespace {


class CageCommand : public ::testing::Test {
 protected:
  // Three nested pairs (z outermost) on a 5 x 5 x 5 grid of +-0.1 m. Written
  // with "." whatever the locale: the files keep what they are given.
  void SaveCage(const std::string& name, bool onlyZ = false) {
    ThreeAxisWorkspace w;
    InitialiseThreeAxis(w);
    if (!onlyZ) {
      test::FillSquarePair(w.Set(SetAxis::X), "0.84", "0.2287", "1.5");
      test::FillSquarePair(w.Set(SetAxis::Y), "0.92", "0.2505", "-0.5");
    }
    test::FillSquarePair(w.Set(SetAxis::Z), "1", "0.27225", "1");
    w.results.range = {"-0.1", "0.1", "0.05", "-0.1", "0.1", "0.05", "-0.1", "0.1", "0.05"};
    SaveThreeAxisProject(w, folder_.path() + "/" + name, SaveFormat::Point);
  }

  void SetUp() override { SaveCage("cage.toml"); }

  test::ProgramRun Run(std::vector<std::string> args) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path());
  }

  // The number after `key` in JSON output (the first of a list).
  static long double JsonValue(const std::string& json, const std::string& key, int index = 0) {
    std::size_t at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    const char* p = json.c_str() + at + key.size() + 4;
    while (*p == '[') ++p;
    for (int k = 0; k < index; ++k) {
      p = std::strchr(p, ',');
      if (!p) return -1;
      p += 2;
      while (*p == '[') ++p;
    }
    return std::strtold(p, nullptr);
  }

  test::TempFolder folder_;
};

// The total field at a point is the sum, x set first, of each set's own
// file evaluated by `point` at the point's coordinates in its frame, its
// components moved back: the x set's frame is (y, z, x), the y set's (z, x, y).
TEST_F(CageCommand, PointIsTheSumOfTheSetsInTheirFrames) {
  // Coordinates in the user's form of numbers, as point reads them.
  const std::string at[3] = {test::InUserForm("0.031"), test::InUserForm("-0.047"), test::InUserForm("0.0625")};
  const auto total = Run({"point", "cage.toml", at[0], at[1], at[2], "--json", "--unit", "tesla"});
  ASSERT_EQ(total.status, 0) << total.err;
  const auto x = Run({"point", "cage_X.csv", at[1], at[2], at[0], "--json", "--unit", "tesla"});
  const auto y = Run({"point", "cage_Y.csv", at[2], at[0], at[1], "--json", "--unit", "tesla"});
  const auto z = Run({"point", "cage_Z.csv", at[0], at[1], at[2], "--json", "--unit", "tesla"});
  ASSERT_EQ(x.status + y.status + z.status, 0) << x.err << y.err << z.err;
  // Own (Bu, Bv, Bw) -> cage: x set (Bw, Bu, Bv), y set (Bv, Bw, Bu).
  const long double bx = (JsonValue(x.out, "Bz") + JsonValue(y.out, "By")) + JsonValue(z.out, "Bx");
  const long double by = (JsonValue(x.out, "Bx") + JsonValue(y.out, "Bz")) + JsonValue(z.out, "By");
  const long double bz = (JsonValue(x.out, "By") + JsonValue(y.out, "Bx")) + JsonValue(z.out, "Bz");
  EXPECT_EQ(JsonValue(total.out, "Bx"), bx);
  EXPECT_EQ(JsonValue(total.out, "By"), by);
  EXPECT_EQ(JsonValue(total.out, "Bz"), bz);
}

// With the x and y sets empty the project is the program's own system: the
// results file is the z set's file's, byte for byte (its range beside it).
TEST_F(CageCommand, CalcOfTheZSetAloneIsTheSingleSetFile) {
  SaveCage("alone.toml", true);
  test::WriteBytes(folder_.path() + "/alone_Z_Range.csv", test::ReadBytes(folder_.path() + "/alone_Range.csv"));
  for (const char* unit : {"gauss", "tesla"}) {
    const auto cage = Run({"calc", "alone.toml", "--results", "cage.out", "--unit", unit});
    const auto single = Run({"calc", "alone_Z.csv", "--results", "single.out", "--unit", unit});
    ASSERT_EQ(cage.status, 0) << cage.err;
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(test::ReadBytes(folder_.path() + "/cage.out"), test::ReadBytes(folder_.path() + "/single.out"));
  }
}

// The scales for a target give it at the centre, column by column from the
// sets' own centre fields; an ambient field is cancelled there, and the
// residual over the grid is small beside it.
TEST_F(CageCommand, ScalesGiveTheTargetAndCancelTheAmbientField) {
  const auto run = Run({"cage", "cage.toml", "--target", "2e-5,-3e-5,4e-5", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto z = Run({"point", "cage_Z.csv", "0", "0", "0", "--json", "--unit", "tesla"});
  // Row z, column z of the coupling is the z set's own centre field.
  EXPECT_EQ(JsonValue(run.out, "coupling", 8), JsonValue(z.out, "Bz"));
  const long double target[3] = {2e-5L, -3e-5L, 4e-5L};
  for (int k = 0; k < 3; ++k) {
    // The nested cage's coupling is diagonal: each scale is target / C(k, k).
    for (int j = 0; j < 3; ++j) {
      if (j != k) {
        EXPECT_EQ(JsonValue(run.out, "coupling", 3 * k + j), 0) << k << ", " << j;
      }
    }
    const long double diagonal = JsonValue(run.out, "coupling", 4 * k);
    EXPECT_NEAR(static_cast<double>(JsonValue(run.out, "scales", k) * diagonal / target[k]), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(JsonValue(run.out, "centre", k) / target[k]), 1.0, 1e-15);
  }

  const auto cancel = Run({"cage", "cage.toml", "--cancel", "1.8e-5,2e-6,-4.4e-5", "--json"});
  ASSERT_EQ(cancel.status, 0) << cancel.err;
  EXPECT_EQ(JsonValue(cancel.out, "points"), 125);
  const long double earth = 4.76e-5L;
  EXPECT_LT(JsonValue(cancel.out, "largest"), 0.02L * earth);
  EXPECT_GT(JsonValue(cancel.out, "largest"), JsonValue(cancel.out, "mean"));
  EXPECT_NE(cancel.out.find("\"uniformity\": {\"x\": "), std::string::npos) << cancel.out;
}

// The report in the user's form of numbers, in both languages.
TEST_F(CageCommand, ReportFollowsTheLocale) {
  const auto run = Run({"cage", "cage.toml", "--cancel", "1.8e-5,2e-6,-4.4e-5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Остаточное поле |B + Bвнеш| по сетке (125 точек), Тл:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(test::InUserForm("Внешнее поле, Тл: 1.8E-5; 2E-6; -4.4E-5")), std::string::npos)
      << run.out;
  const auto english = Run({"--lang", "en", "cage", "cage.toml"});
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_NE(english.out.find("Coupling matrix"), std::string::npos) << english.out;
  EXPECT_EQ(english.out.find("Матрица"), std::string::npos) << english.out;
}

// Every grid point of the total field, as point gives it there.
TEST_F(CageCommand, ExportWritesTheTotalField) {
  const auto run = Run({"export", "cage.toml", "-o", "cage.csv", "--unit", "tesla"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string csv = test::ReadBytes(folder_.path() + "/cage.csv");
  // The first point, (-0.1, -0.1, -0.1), rounded once to double.
  const std::string corner = test::InUserForm("-0.1");
  const auto point = Run({"point", "cage.toml", corner, corner, corner, "--json", "--unit", "tesla"});
  const std::size_t line = csv.find('\n') + 1;
  const std::string first = csv.substr(line, csv.find('\n', line) - line);
  char* p = const_cast<char*>(first.c_str());
  for (int k = 0; k < 3; ++k) p = std::strchr(p, ',') + 1;
  EXPECT_EQ(std::strtod(p, nullptr), static_cast<double>(JsonValue(point.out, "Bx"))) << first;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 126);
}

// The centre of a three-axis system is the origin, where its sets are centred
// (the z set alone would put it midway between its own coils).
TEST_F(CageCommand, StatsTakeTheCentreAtTheOrigin) {
  const auto run = Run({"stats", "cage.toml", "--reference", "centre", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"centre\": [0, 0, 0]"), std::string::npos) << run.out;
  EXPECT_EQ(JsonValue(run.out, "points"), 125);
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // a part of standard error
};

class CageRefusal : public CageCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CageRefusal, SaysWhyAndWritesNothing) {
  test::WriteBytes(folder_.path() + "/typo.toml", "[x]\ncoils = \"cage_X.csv\"\nscael = 2\n[y]\ncoils = \"cage_Y.csv\"\n"
                                                  "[z]\ncoils = \"cage_Z.csv\"\n");
  test::WriteBytes(folder_.path() + "/broken.toml", "[x]\ncoils = \"cage_X.csv\n");
  test::WriteBytes(folder_.path() + "/missing.toml", "[x]\ncoils = \"none.csv\"\n[y]\ncoils = \"cage_Y.csv\"\n"
                                                     "[z]\ncoils = \"cage_Z.csv\"\n");
  test::WriteBytes(folder_.path() + "/twosets.toml", "[x]\ncoils = \"cage_X.csv\"\n[z]\ncoils = \"cage_Z.csv\"\n");
  test::WriteBytes(folder_.path() + "/empty.csv", test::ReadBytes(folder_.path() + "/cage_X.csv").substr(0, 49));
  test::WriteBytes(folder_.path() + "/flat.toml", "[x]\ncoils = \"empty.csv\"\n[y]\ncoils = \"cage_Y.csv\"\n"
                                                  "[z]\ncoils = \"cage_Z.csv\"\n");
  const auto before = test::Snapshot(folder_.path());
  const auto run = Run(GetParam().args);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(test::Snapshot(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CageRefusal,
    ::testing::Values(
        Refusal{"two_values", {"cage", "cage.toml", "--target", "1,2"}, 2, "three finite numbers"},
        Refusal{"both", {"cage", "cage.toml", "--target", "1,2,3", "--cancel", "1,2,3"}, 2, "exclude"},
        Refusal{"not_a_project", {"cage", "cage_X.csv"}, 2, ".toml"},
        Refusal{"unknown_key", {"cage", "typo.toml"}, 3, "неизвестный ключ x.scael"},
        Refusal{"toml_syntax", {"calc", "broken.toml"}, 3, "строка 2"},
        Refusal{"missing_set", {"point", "twosets.toml", "0", "0", "0"}, 3, "нет набора [y]"},
        Refusal{"missing_file", {"stats", "missing.toml"}, 4, "none.csv"},
        Refusal{"inductance", {"inductance", "cage.toml"}, 2, "not a three-axis project"},
        Refusal{"singular", {"cage", "flat.toml", "--target", "1e-5,0,0"}, 3, "Матрица связи вырождена"},
        Refusal{"on_a_wire", {"point", "cage.toml", test::InUserForm("0.2287"), test::InUserForm("0.42"), "0"}, 3,
                "Набор катушек x: Расчетная сетка совпадает с рамкой по ординате y"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
