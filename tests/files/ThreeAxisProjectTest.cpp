// The three-axis project file: what is read from it and refused in it, the
// round trip through Save and Open, names taken from the project's folder,
// and a Save that fails leaving every file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/Batch.h"
#include "files/ThreeAxisProject.h"
#include "numeric/Errors.h"
#include "session/ThreeAxis.h"
#include "support/Checks.h"
#include "support/Files.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {


// The nested cage with scales that are not all 1.
ThreeAxisWorkspace NestedCage() {
  ThreeAxisWorkspace w = test::NestedCage();
  w.scales = {2, -0.5L, 1};
  return w;
}

TEST(ThreeAxisProject, SaveWritesFiveFilesThatOpenAsTheyWereAndEachCoilFileAsTheProgramsOwn) {
  test::TempFolder folder;
  ThreeAxisWorkspace saved = NestedCage();
  SaveThreeAxisProject(saved, folder / "cage.toml", SaveFormat::Point);
  const auto files = test::Snapshot(folder.path());
  EXPECT_EQ(files.size(), 5u);
  for (const char* name : {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"}) {
    EXPECT_TRUE(files.count(name)) << name;
  }
  // The names a window asks about before replacing them are those written.
  std::vector<std::string> named;
  for (const char* name : {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"}) {
    named.push_back(folder / name);
  }
  EXPECT_EQ(ThreeAxisProjectFiles(folder / "cage.toml"), named);
  // Each set's file is a coil data file the single-set program opens.
  Workspace single;
  InitialiseWorkspace(single);
  LoadDataFile(single, folder / "cage_Y.csv");
  EXPECT_EQ(single.sgInput.Cell(2, 1), "0.92");

  ThreeAxisWorkspace opened;
  InitialiseThreeAxis(opened);
  LoadThreeAxisProject(opened, folder / "cage.toml");
  for (const SetAxis axis : kSetAxes) {
    for (int c = 1; c <= 7; ++c) {
      EXPECT_EQ(opened.Set(axis).sgInput.Cell(c, 2), saved.Set(axis).sgInput.Cell(c, 2)) << NameOf(axis) << c;
    }
    EXPECT_EQ(opened.scales[IndexOf(axis)], saved.scales[IndexOf(axis)]);
  }
  EXPECT_EQ(opened.results.range, saved.results.range);
  // The scales multiply the files' currents in the calculation.
  CalculateThreeAxisCommand(opened);
  EXPECT_EQ(opened.results.eReady, kStatusReady);
  EXPECT_EQ(opened.coils.Of(SetAxis::X).I[1], 2);
  EXPECT_EQ(opened.coils.Of(SetAxis::Y).I[2], -0.5L);
  EXPECT_EQ(opened.Set(SetAxis::X).coils.I[1], 1);
}

// Names are the project folder's, whatever the working directory; an
// absolute name stays as it is; without a range the start range.
TEST(ThreeAxisProject, NamesAreTakenFromTheProjectsFolder) {
  test::TempFolder folder;
  ThreeAxisWorkspace saved = NestedCage();
  ASSERT_EQ(::mkdir((folder / "sets").c_str(), 0755), 0);
  SaveThreeAxisProject(saved, folder / "sets/cage.toml", SaveFormat::Point);
  test::WriteBytes(folder / "p.toml", "[x]\ncoils = \"sets/cage_X.csv\"\n[y]\ncoils = \"" + folder.path() +
                                          "/sets/cage_Y.csv\"\n[z]\ncoils = \"sets/../sets/cage_Z.csv\"\n");
  ThreeAxisWorkspace opened;
  InitialiseThreeAxis(opened);
  LoadThreeAxisProject(opened, folder / "p.toml");  // the working directory is elsewhere
  EXPECT_EQ(opened.Set(SetAxis::Y).sgInput.Cell(2, 1), "0.92");
  EXPECT_EQ(opened.scales[0], 1);
  EXPECT_EQ(opened.results.range, StartRangeTexts("."));
}

struct BadProject {
  const char* name;
  const char* text;
  const char* refusal;  // after "Файл проекта <path>: "; a TOML syntax error goes on in the library's words
};

class ThreeAxisProjectRefusal : public ::testing::TestWithParam<BadProject> {};

TEST_P(ThreeAxisProjectRefusal, NamesTheFileAndWhatIsWrong) {
  test::TempFolder folder;
  test::WriteBytes(folder / "p.toml", GetParam().text);
  try {
    ReadThreeAxisProject(folder / "p.toml");
    ADD_FAILURE() << "read";
  } catch (const Refused& e) {
    const std::string expected = "Файл проекта " + (folder / "p.toml") + ": " + GetParam().refusal;
    if (std::string(GetParam().name) == "syntax") {
      EXPECT_EQ(e.message().substr(0, expected.size()), expected);
    } else {
      EXPECT_EQ(e.message(), expected);
    }
  }
}

#define SETS "[x]\ncoils = \"a.csv\"\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeAxisProjectRefusal,
    ::testing::Values(
        BadProject{"empty", "", "нет набора [x]"},
        BadProject{"set_missing", "[x]\ncoils = \"a.csv\"\n[z]\ncoils = \"c.csv\"\n", "нет набора [y]"},
        BadProject{"coils_missing", "[x]\nscale = 2\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "в наборе [x] нет ключа coils"},
        BadProject{"unknown_top_key", "rnage = \"r.csv\"\n" SETS, "неизвестный ключ rnage"},
        BadProject{"unknown_set_key", "[x]\ncoils = \"a.csv\"\nscael = 2\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "неизвестный ключ x.scael"},
        BadProject{"coils_a_number", "[x]\ncoils = 3\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "ключ x.coils должен быть текстом"},
        BadProject{"coils_empty", "[x]\ncoils = \"\"\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "ключ x.coils пуст"},
        BadProject{"scale_a_text", "[x]\ncoils = \"a.csv\"\n[y]\ncoils = \"b.csv\"\nscale = \"2\"\n[z]\ncoils = \"c.csv\"\n",
                   "ключ y.scale должен быть конечным числом"},
        BadProject{"scale_infinite", "[x]\ncoils = \"a.csv\"\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\nscale = inf\n",
                   "ключ z.scale должен быть конечным числом"},
        BadProject{"range_a_table", "[range]\n" SETS, "ключ range должен быть текстом"},
        BadProject{"scale_below_float64", "[x]\ncoils = \"a.csv\"\nscale = 1e-400\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "ключ x.scale = 1e-400: число вне диапазона float64 файла проекта"},
        BadProject{"scale_below_float64_inline", "x = { coils = \"ä.csv\", scale = -0.0001e-399 }\n[y]\ncoils = \"b.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "ключ x.scale = -0.0001e-399: число вне диапазона float64 файла проекта"},
        BadProject{"coils_with_nul", "[x]\ncoils = \"a.csv\"\n[y]\n\ncoils = \"b\\u0000.csv\"\n[z]\ncoils = \"c.csv\"\n",
                   "строка 5: ключ y.coils содержит символ U+0000"},
        BadProject{"range_ending_in_nul", "range = \"r.csv\\u0000\"\n" SETS, "строка 1: ключ range содержит символ U+0000"},
        BadProject{"syntax", "[x]\ncoils = \"a.csv\n", "строка 2: "}),
    [](const ::testing::TestParamInfo<BadProject>& info) { return std::string(info.param.name); });

// A Save that cannot write one of its five files changes none of them.
TEST(ThreeAxisProject, FailedSaveLeavesEveryFileAsItWas) {
  test::TempFolder folder;
  ThreeAxisWorkspace w = NestedCage();
  SaveThreeAxisProject(w, folder / "cage.toml", SaveFormat::Point);
  ASSERT_EQ(::unlink((folder / "cage_Range.csv").c_str()), 0);
  ASSERT_EQ(::mkdir((folder / "cage_Range.csv").c_str(), 0755), 0);
  const auto before = test::Snapshot(folder.path());
  w.Set(SetAxis::Z).sgInput.SetCell(2, 1, "1.5");
  w.scales[2] = 3;
  EXPECT_EQ(test::MessageOf([&] { SaveThreeAxisProject(w, folder / "cage.toml", SaveFormat::Comma); }),
            "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

}  // namespace
}  // namespace zelmar
