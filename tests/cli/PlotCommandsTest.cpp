// zelmar-cli map and stats run as a program. Skipped when the batch tool is
// built without them (a build without Qt).
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Locales.h"

namespace zelmar {
namespace {

using Outcome = test::ProgramRun;

// The example pair with a 9 x 5 x 9 grid inside the coils (the example's
// own grid has 15 points).
class PlotCommands : public ::testing::Test {
 protected:
  // Gives a test its own copy of the example under the names pair.csv and pair_Range.csv. The
  // second name matters: the grid is looked up by the data file's name with "_Range" added, so
  // renaming one file means renaming both.
  void SetUp() override {
    const std::string examples = ZELMAR_SOURCE_DIR "/examples";
    test::WriteBytes(folder_ / "pair.csv", test::ReadBytes(examples + "/helmholtz_square.csv"));
    const std::string range = test::ReadBytes(examples + "/helmholtz_square_Range.csv");
    // Keeps the header line with its CRLF, which the program checks, and replaces the values after
    // it. They are minimum, maximum and step for x, y and z: -0.2 to 0.2 by 0.05 is 9 values, -0.1
    // to 0.1 by 0.05 is 5.
    test::WriteBytes(folder_ / "pair_Range.csv", range.substr(0, range.find("\r\n") + 2) +
                                                     "-0.2;0.2;0.05;-0.1;0.1;0.05;-0.2;0.2;0.05");
  }
  // The child starts in the temporary folder, so relative names in `args`, for input and output
  // alike, are resolved there.
  Outcome Run(const std::vector<std::string>& args) { return test::RunProgram(ZELMAR_CLI_PATH, args, folder_.path()); }

  test::TempFolder folder_;
};

TEST_F(PlotCommands, StatsPrintsTheFiguresOfEveryPoint) {
  const Outcome r = Run({"stats", "pair.csv", "--decimal-separator", ","});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // rfind with start position 0 can match only at the very beginning, so this checks the first
  // line of the report. 9 * 5 * 9 grid points make 405.
  EXPECT_EQ(r.out.rfind("Число точек: 405\n", 0), 0u) << r.out;
  // Only the captions are compared, not the figures. "0,1 %" is spelled with a comma because this
  // run sets "," as its separator.
  for (const char* caption :
       {"Средняя индукция Bc, Гс: ", "Минимальная индукция B, Гс: ",
        "Максимальная индукция B, Гс: ", "Доля точек с |(B-Bc)/Bc| не более 0,1 %: ",
        "Доля точек с |(B-Bc)/Bc| не более 5 %: "}) {
    EXPECT_NE(r.out.find(caption), std::string::npos) << caption;
  }
  // No separator is given here, so the report follows the user's locale and the expected text goes
  // through InUserForm. A field of about 3 Gs is about 0.0003 T, hence the leading 0.000.
  const Outcome tesla = Run({"stats", "pair.csv", "--unit", "tesla"});
  ASSERT_EQ(tesla.status, 0) << tesla.err;
  EXPECT_NE(tesla.out.find(test::InUserForm("Средняя индукция Bc, Тл: 0.000")), std::string::npos) << tesla.out;

  // Against the field at the grid point nearest the pair's centre (the origin).
  const Outcome centre = Run({"stats", "pair.csv", "--reference", "centre"});
  ASSERT_EQ(centre.status, 0) << centre.err;
  // The grid has a point exactly at the origin (x: -0.2 + 4 * 0.05 = 0), so the nearest point to
  // the centre is 0; 0; 0. These captions hold no decimal separator and match in either locale.
  for (const char* line : {"Индукция в центре B0, Гс: ", "Точка B0 (x; y; z), м: 0; 0; 0\n",
                           "Размах (Bmax-Bmin)/B0, %: ", "Доля точек с |(B-B0)/B0| не более 1 %: "}) {
    EXPECT_NE(centre.out.find(line), std::string::npos) << line << "\n" << centre.out;
  }
}

TEST_F(PlotCommands, MapWritesPngAndSvgBesideTheCallerNotTheDataFile) {
  // The output folder has to exist beforehand: a map aimed at a folder that is absent is refused
  // with status 4, as MapRefusesWhatItCannotDraw checks.
  ASSERT_EQ(::mkdir((folder_ / "out").c_str(), 0755), 0);
  const Outcome png = Run({"map", "pair.csv", "--plane", "xz", "-o", "out/map.png"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.err, "");
  // Only the start of the PNG signature is compared, as the pixels may differ between font and
  // library builds. The \x89 escape ends before P, which is not a hexadecimal digit.
  EXPECT_EQ(test::ReadBytes(folder_ / "out/map.png").substr(0, 4), "\x89PNG");

  const Outcome svg = Run({"map", "pair.csv", "--plane", "yz", "--level", "1", "--quantity", "dev",
                           "--scale", "-5:5", "-o", "out/map.svg"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  const std::string text = test::ReadBytes(folder_ / "out/map.svg");
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // Levels count from 1 along the axis normal to the plane. For yz that axis is x, so level 1 is
  // its first value, -0.2. The title can be searched for because this SVG keeps it as text.
  EXPECT_NE(text.find(test::InUserForm("(B-Bc)/Bc,% — плоскость YZ, x = -0.2 м")), std::string::npos);

  const Outcome centre = Run({"map", "pair.csv", "--plane", "xz", "--quantity", "dev", "--reference",
                              "centre", "--scale", "central", "-o", "out/centre.svg"});
  ASSERT_EQ(centre.status, 0) << centre.err;
  const std::string drawn = test::ReadBytes(folder_ / "out/centre.svg");
  // With --reference centre the title divides by B0 instead of Bc, and the drawing also says which
  // point B0 was taken at.
  EXPECT_NE(drawn.find("(B-B0)/B0,% — плоскость XZ"), std::string::npos);
  EXPECT_NE(drawn.find("ближайшем к центру системы"), std::string::npos);
}

TEST_F(PlotCommands, MapRefusesWhatItCannotDraw) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 marks an argument that cannot be used, 4 a file that cannot be read or written. In
  // the xz plane the level picks a y value, and the grid has five, so 6 is the first one out of
  // range.
  const Case cases[] = {
      {{"map", "pair.csv", "--plane", "xz", "--level", "6", "-o", "m.png"},
       2,
       "the y levels of the grid are 1 to 5"},
      {{"map", "pair.csv", "--quantity", "H", "-o", "m.png"}, 2, "--quantity"},
      {{"map", "pair.csv", "--plane", "xx", "-o", "m.png"}, 2, "--plane"},
      {{"map", "pair.csv"}, 2, "-o"},
      {{"map", "absent.csv", "-o", "m.png"}, 4, "File not found"},
      {{"map", "pair.csv", "-o", "no/such/folder/m.png"}, 4, "Не удалось записать файл"},
      {{"stats", "pair.csv", "extra.csv"}, 2, "one coil data file"},
      {{"stats", "pair.csv", "--reference", "median"}, 2, "--reference takes mean or centre"},
      {{"map", "pair.csv", "--reference", "x", "-o", "m.png"}, 2, "--reference"},
      {{"map", "pair.csv", "--scale", "most", "-o", "m.png"}, 2, "--scale takes all, central or LOW:HIGH"},
  };
  for (const Case& c : cases) {
    const Outcome r = Run(c.args);
    // args[1] tells the cases apart in a failure, so a case needs at least two arguments.
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Checked once after the loop, since the refused maps that name m.png would have left it in this
  // same folder.
  EXPECT_FALSE(test::Exists(folder_ / "m.png"));
}

TEST_F(PlotCommands, ARefusedCalculationIsReportedLikeCalc) {
  std::string coils = test::ReadBytes(folder_ / "pair.csv");
  // Overwrites the "dz" that opens the header. The length stays the same, so nothing but the
  // header text is wrong.
  coils.replace(0, 2, "xx");  // a wrong header
  test::WriteBytes(folder_ / "pair.csv", coils);
  const Outcome map = Run({"map", "pair.csv", "-o", "m.png"});
  EXPECT_EQ(map.status, 3);
  // The whole of standard error is compared, final newline included, so a second message would
  // fail the test too. The file is named by its full path, though the command line gave a relative
  // one.
  const std::string refusal = "zelmar-cli: Неправильный формат файла: " + (folder_ / "pair.csv") +
                              ", строка 1: ожидается заголовок \"dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В\"\n";
  EXPECT_EQ(map.err, refusal);
  EXPECT_FALSE(test::Exists(folder_ / "m.png"));
  const Outcome stats = Run({"stats", "pair.csv"});
  EXPECT_EQ(stats.status, 3);
  // Both commands must refuse with the same words, and stats must print no part of its report
  // before refusing.
  EXPECT_EQ(stats.err, refusal);
  EXPECT_EQ(stats.out, "");
}

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
