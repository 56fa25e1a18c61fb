// The designer's inputs as texts, and its results as the window's tables and
// the program's files: what is written reads back bit for bit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <limits>

#include "design/DesignOutput.h"
#include "design/DesignTexts.h"
#include "design/Designer.h"
#include "files/Batch.h"
#include "files/Commands.h"
#include "session/InputPanel.h"
#include "support/Checks.h"
#include "support/Files.h"

namespace zelmar::design {
namespace {

// Compares the 10 value bytes of an x87 extended number, leaving out the padding that fills the
// rest of its storage and may differ between equal values. It is stricter than ==, since 0 and -0
// compare as different here.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Sets each text to a value that can be told apart in the problem, so that a field read from the
// wrong text shows up. Counts and lengths pass through unchanged, while the tolerance and the wire
// diameter change unit on the way.
TEST(DesignTexts, OptionTextsBecomeTheProblem) {
  DesignTexts t;
  t.coils = "3";
  t.a = "0.8";
  t.b = "0.5";
  t.goal = "size";
  t.freedom = "positions,currents";
  t.region = "sphere:0.1";
  t.tolerance = "0.05";
  t.symmetric = true;
  t.minGap = "0.1";
  t.maxLength = "1.5";
  t.turns = "40";
  t.current = "2.5";
  t.roundTurns = true;
  t.wireDiameter = "0.8";
  const Problem p = ProblemFromTexts(t);
  EXPECT_EQ(p.n, 3);
  EXPECT_EQ(p.a, std::vector<long double>(3, 0.8L));
  EXPECT_EQ(p.b, std::vector<long double>(3, 0.5L));
  EXPECT_EQ(p.goal, Goal::LargestRegion);
  EXPECT_EQ(p.freedom, Freedom::PositionsAndCurrents);
  ASSERT_TRUE(p.region);
  EXPECT_EQ(p.region->shape, Region::Shape::Sphere);
  EXPECT_EQ(p.region->r, 0.1L);
  // The text is in percent and the problem holds a fraction: 0.05 becomes 0.0005. The expected
  // value repeats the division because a literal 0.0005L could differ from it in the last bit.
  EXPECT_EQ(*p.tolerance, 0.05L / 100);
  EXPECT_TRUE(p.symmetric);
  EXPECT_EQ(p.minGap, 0.1L);
  EXPECT_EQ(*p.maxLength, 1.5L);
  EXPECT_EQ(p.turns, 40);
  EXPECT_EQ(p.current, 2.5L);
  EXPECT_TRUE(p.roundTurns);
  // The wire diameter is typed in millimetres and held in metres: 0.8 becomes 0.0008.
  EXPECT_EQ(p.wireDiameter, 0.8L / 1000);

  // Untouched texts must still form a problem. Side b follows a, and the optional values stay
  // empty instead of turning into zeros, which the designer would refuse as a region size or a
  // tolerance.
  const Problem defaults = ProblemFromTexts(DesignTexts{});
  EXPECT_EQ(defaults.b, defaults.a);
  EXPECT_FALSE(defaults.region);
  EXPECT_FALSE(defaults.tolerance);
  EXPECT_FALSE(defaults.maxLength);
}

// A design's numbers read the same in every locale: "0,8" is "0.8".
TEST(DesignTexts, ACommaIsADecimalSeparatorToo) {
  DesignTexts point, comma;
  point.a = "0.8";
  comma.a = "0,8";
  point.current = "2.5";
  comma.current = "2,5";
  EXPECT_EQ(ProblemFromTexts(comma).a, ProblemFromTexts(point).a);
  EXPECT_EQ(ProblemFromTexts(comma).current, ProblemFromTexts(point).current);
}

// Spoils one field at a time and leaves the others at their defaults, so the message must come
// from that field. Another exception type escapes the catch and fails the test as well.
TEST(DesignTexts, ATextThatIsNotItsValueIsNamed) {
  struct Case {
    // A pointer to member lets the one loop below write whichever field the case names.
    std::string DesignTexts::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {&DesignTexts::coils, "four", "Число катушек n: 'four'"},
      {&DesignTexts::coils, "0", "от 1 до 100"},
      {&DesignTexts::coils, "101", "от 1 до 100"},
      {&DesignTexts::a, "1,5.0", "Сторона a: '1,5.0'"},
      {&DesignTexts::goal, "flatter", "flat, region, size, gradient или gradient-region"},
      {&DesignTexts::freedom, "currents", "positions или positions,currents"},
      {&DesignTexts::region, "cube:0.1", "box:HX,HY,HZ или sphere:R"},
      {&DesignTexts::region, "box:0.1,0.1", "box:HX,HY,HZ или sphere:R"},
      {&DesignTexts::region, "box:0.1,x,0.1", "HY: 'x'"},
      {&DesignTexts::tolerance, "0.1%", "Допуск, %: '0.1%'"},
      {&DesignTexts::turns, "", "Число витков N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    DesignTexts t;
    t.*c.field = std::string(c.text);
    try {
      ProblemFromTexts(t);
      ADD_FAILURE() << "no error";
    } catch (const DesignInputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The time limit is held in a double and turned into a deadline on the
// steady clock: texts beyond a double's range stay positive and finite, and
// no limit overflows the clock's integer ticks.
TEST(DesignTexts, ATimeLimitOfAnySizeGivesADeadline) {
  // An empty text means the default limit. 1e4000 and 1e-4000 are ordinary numbers in a long
  // double but not in a double: the first is held at the largest double, the second at the
  // smallest positive one, because rounding it to 0 would turn a valid limit into a refused one.
  EXPECT_EQ(MaxSecondsFromText(""), kDefaultMaxSeconds);
  EXPECT_EQ(MaxSecondsFromText("2.5"), 2.5);
  EXPECT_EQ(MaxSecondsFromText("1e4000"), std::numeric_limits<double>::max());
  EXPECT_EQ(MaxSecondsFromText("1e-4000"), std::numeric_limits<double>::denorm_min());
  for (const char* refused : {"0", "-1", "-1e4000"}) {
    EXPECT_THROW(MaxSecondsFromText(refused), DesignInputError) << refused;
  }

  using Clock = std::chrono::steady_clock;
  // One start is shared by the calls and the expected deadlines, so they can be compared for exact
  // equality.
  const Clock::time_point start = Clock::now();
  // Zero, negative and NaN limits expire at the start itself, and so does 1e-300 s, which is far
  // less than one tick. 1e10 s would be 1e19 ns, above the 9.2e18 that a signed 64-bit count
  // holds, so the deadline becomes the clock's last time point.
  struct Case {
    double seconds;
    Clock::time_point deadline;
  } cases[] = {
      {1.5, start + std::chrono::milliseconds(1500)},
      {0, start},
      {-1e300, start},
      {std::numeric_limits<double>::quiet_NaN(), start},
      {1e-300, start},
      // Some 32 years ahead fits the clock's nanoseconds; 317 years do not.
      {1e9, start + std::chrono::seconds(1'000'000'000)},
      {1e10, Clock::time_point::max()},
      {std::numeric_limits<double>::max(), Clock::time_point::max()},
      {std::numeric_limits<double>::infinity(), Clock::time_point::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeadlineAfter(start, c.seconds), c.deadline) << c.seconds;
  }
}

// The four-coil system shared by the tests below. With roundTurns the ampere-turn ratio goes into
// whole turns, 26 and 11, at one current; without it the ratio goes into the currents, which then
// have long fractions. The y half side differs from x and z so that swapped axes are noticed.
Design FourCoilDesign(bool roundTurns) {
  DesignTexts t;
  t.freedom = "positions,currents";
  t.symmetric = true;
  t.turns = "26";
  t.current = "1.5";
  t.roundTurns = roundTurns;
  t.region = "box:0.2,0.15,0.2";
  return DesignSystem(ProblemFromTexts(t));
}

TEST(DesignOutput, FilesReadBackAsTheDesignAndItsRange) {
  for (SaveFormat format : {SaveFormat::Point, SaveFormat::Comma}) {
    // Unrounded, so that the currents use their full digits and a loss in the written text would
    // show.
    const Design d = FourCoilDesign(false);
    test::TempFolder folder;
    WriteDesignFiles(d, folder / "four.csv", format);
    const auto files = test::Snapshot(folder.path());
    // Exactly two files: the coil table under the given name, and the range with _Range put before
    // the extension.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.count("four.csv"));
    EXPECT_TRUE(files.count("four_Range.csv"));

    // Follows the path of a user's file: the workspace is initialised, the command loads the table
    // and its range, and ReadInputData turns the cell texts into numbers. The numeric fields are
    // looked at after that last step.
    Workspace ws;
    InitialiseWorkspace(ws);
    OpenCommand(ws, folder / "four.csv");
    ReadInputData(ws);
    ASSERT_EQ(ws.coils.n, 4);
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(SameBits(ws.coils.dz[i], d.coils.dz[i]));
      EXPECT_TRUE(SameBits(ws.coils.I[i], d.coils.I[i]));
      EXPECT_TRUE(SameBits(ws.coils.N[i], d.coils.N[i]));
      EXPECT_TRUE(SameBits(ws.coils.a[i], d.coils.a[i]));
      EXPECT_TRUE(SameBits(ws.coils.D[i], d.coils.D[i]));
    }
    const CalcRange& r = ws.calcRange;
    for (auto [read, designed] : {std::pair{r.Xmin, d.range.Xmin}, {r.Xmax, d.range.Xmax}, {r.StepX, d.range.StepX},
                                  {r.Ymin, d.range.Ymin}, {r.Ymax, d.range.Ymax}, {r.StepY, d.range.StepY},
                                  {r.Zmin, d.range.Zmin}, {r.Zmax, d.range.Zmax}, {r.StepZ, d.range.StepZ}})
      EXPECT_TRUE(SameBits(read, designed));
    // The y limit is the one that differs from x and z, so this also pins the axis order against
    // the region's text.
    EXPECT_EQ(r.Ymax, 0.15L);
    EXPECT_EQ(CheckInputData(ws.coils, r), 0);
  }
}

// The folder "missing" does not exist, so the write must fail and leave nothing behind, neither
// the table nor the range.
TEST(DesignOutput, NothingIsWrittenWhereAFileCannotBe) {
  const Design d = FourCoilDesign(true);
  test::TempFolder folder;
  EXPECT_THROW(WriteDesignFiles(d, folder / "missing/four.csv", SaveFormat::Point), InOutError);
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

// The number form writes a value below the smallest normal number as 0; a
// design holding one is refused with Calculate's message, as calc would
// refuse its files, and nothing is written.
TEST(DesignOutput, FilesCalculateWouldRefuseAreNotWritten) {
  const struct {
    CoilTable::Column CoilTable::*column;
    const char* message;
  } cases[] = {{&CoilTable::a, "Введите a > 0"}, {&CoilTable::N, "Введите N > 0"}, {&CoilTable::Roe, "Введите Roe > 0"}};
  for (const auto& c : cases) {
    // A fresh design for each case, so that one column alone is bad. 1e-4940 is still above zero
    // in memory; it becomes 0 in the written text, so a check of the numbers in memory would let
    // it pass.
    Design d = FourCoilDesign(false);
    (d.coils.*c.column)[2] = 1e-4940L;
    test::TempFolder folder;
    EXPECT_EQ(test::MessageOf<Refused>([&] { WriteDesignFiles(d, folder / "four.csv", SaveFormat::Point); }),
              c.message);
    EXPECT_TRUE(test::Snapshot(folder.path()).empty());
  }
}

TEST(DesignOutput, ApplyFillsTheWindowLikeTheIdenticalCoilsDialog) {
  const Design d = FourCoilDesign(true);
  Workspace ws;
  InitialiseWorkspace(ws);
  // Set before ApplyDesign, which writes the cells with the workspace's separator.
  ws.decimalSeparator = ",";
  ws.sgInput.SetCell(1, 7, "0,5");  // a row beyond the design's is cleared
  ApplyDesign(ws, d);
  // Cells are addressed by column, then row, and row i holds coil i. Column 4 has the turns, 26
  // outside and 11 inside, and column 5 the current, the same 1.5 for the inner coil because the
  // turns carry the ratio.
  EXPECT_EQ(ws.sgInput.Cell(4, 1), "26");
  EXPECT_EQ(ws.sgInput.Cell(4, 2), "11");
  EXPECT_EQ(ws.sgInput.Cell(5, 2), "1,5");
  EXPECT_EQ(ws.sgInput.Cell(1, 7), "");
  EXPECT_EQ(ws.range[kXmin], "-0,2");
  // The range has 21 levels a side, so the y step is 2 * 0.15 / 20 = 0.015.
  EXPECT_EQ(ws.range[kStepY], "0,015");
  // Parses the cells just filled, so the comparison below proves that the text in the grid loses
  // no bit of the position.
  ReadInputData(ws);
  EXPECT_EQ(ws.coils.n, 4);
  EXPECT_TRUE(SameBits(ws.coils.dz[4], d.coils.dz[4]));
}

// The flag selects tesla over gauss and the last argument the decimal separator. The rounded
// design is used because rounding is what gives the report a ratio error to state.
TEST(DesignOutput, ReportShowsTheFiguresInTheChosenUnit) {
  const Design d = FourCoilDesign(true);
  DesignTexts t;
  t.roundTurns = true;
  const std::string gauss = DesignReport(ProblemFromTexts(t), d, false, ".");
  const std::string tesla = DesignReport(ProblemFromTexts(t), d, true, ",");
  EXPECT_NE(gauss.find("B0, Гс = "), std::string::npos) << gauss;
  EXPECT_NE(tesla.find("B0, Тл = "), std::string::npos) << tesla;
  EXPECT_NE(gauss.find("Погрешность отношений"), std::string::npos);
  EXPECT_NE(gauss.find("порядков: 2 4 6"), std::string::npos);
  EXPECT_NE(gauss.find("  4: 0.505491948355979; 1; 1; 26; 1.5; 1"), std::string::npos) << gauss;
}

}  // namespace
}  // namespace zelmar::design
