/*
 * Tests how coil data moves between the texts of the input table and the numbers of the coil
 * table, in both directions. ReadInputData turns the leading complete rows and then the range
 * fields into numbers, and ShowCoilTable writes the coils back with resistance and voltage.
 * SkippedCoilRows is checked against what that reading takes, and FillIdenticalCoils fills texts
 * and numbers together from the fields of a dialog. Several tests plant marker values in the
 * workspace first, so that a value left alone can be told from one that was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "session/InputPanel.h"
#include "numeric/Errors.h"
#include "calc/NumberText.h"
#include "session/Workspace.h"

namespace zelmar {
namespace {

// Columns 1..7 of a coil row: dz, a, b, N, I, D (mm), Roe.
using CoilTexts = std::array<std::string, 7>;
const CoilTexts kExampleCoil = {"0", "0.1", "0.2", "100", "2", "1", "1.7E-8"};

// Compares by ratio, so the tolerance is relative and expected must not be zero. The ratio is
// formed in long double and only then narrowed, because EXPECT_NEAR takes doubles.
void ExpectRelative(long double actual, long double expected, long double tolerance) {
  EXPECT_NEAR(static_cast<double>(actual / expected), 1.0, static_cast<double>(tolerance))
      << static_cast<double>(actual);
}

class InputPanel : public ::testing::Test {
 protected:
  void SetUp() override { InitialiseWorkspace(ws); }

  // Column 0 holds the row number, so texts[0] goes to column 1. Columns 8 and 9, R and U, keep
  // what they had.
  void SetRow(int r, const CoilTexts& texts) {
    for (int c = 1; c <= 7; ++c) ws.sgInput.SetCell(c, r, texts[c - 1]);
  }
  std::string Cell(int c, int r) const { return ws.sgInput.Cell(c, r); }

  Workspace ws;
};

TEST_F(InputPanel, ExampleCoilIsReadAndShownWithResistanceAndVoltage) {
  SetRow(1, kExampleCoil);
  ReadInputData(ws);
  ASSERT_EQ(ws.coils.n, 1);
  EXPECT_EQ(ws.coils.D[1], 0.001L) << "millimetres times 0.001";
  // The wire is 100 * 2 * (0.1 + 0.2) = 60 m long with a section of pi * 0.001^2 / 4 = 7.854E-7
  // m2. So R = 1.7E-8 * 60 / 7.854E-7 = 1.2987, U = 2 * 1.2987 = 2.5974 and the power is 2 *
  // 2.5974 = 5.1948.
  ExpectRelative(ws.coils.R[1], 1.29870L, 5e-6L);
  ExpectRelative(ws.coils.U[1], 2.59741L, 5e-6L);
  ExpectRelative(SystemPower(ws.coils), 5.19482L, 5e-6L);

  ShowCoilTable(ws);
  // shown[0] is a filler that lets the index equal the column number. R and U are rounded to four
  // significant digits: 1.29870 becomes 1.299.
  const char* shown[] = {"", "0", "0.1", "0.2", "100", "2", "1", "1.7E-8", "1.299", "2.597"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 1), shown[c]) << "column " << c;
}

// The coil count is the number of complete rows at the top, from 0 to all 100. An R typed in the
// first row below them does not start another coil, so the reading still succeeds.
TEST_F(InputPanel, LeadingCompleteRowsAreReadWhenOnlyEmptyRowsFollow) {
  const struct {
    const char* what;
    int fill;  // rows 1..fill complete, the rest empty
    const char* typedBelow;  // an R typed into the row after them (an output: not a coil's text)
    int expectedN;
  } cases[] = {
      {"three coils", 3, nullptr, 3},
      {"an R typed below the coils", 3, "typed by hand", 3},
      {"all rows complete", 100, nullptr, 100},
      {"no coil", 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    InitialiseWorkspace(w);
    for (int r = 1; r <= c.fill; ++r) {
      // dz is the row number, so the check dz[n] == n below shows that the last coil came from its
      // own row.
      const CoilTexts texts = {std::to_string(r), "0.1", "0.2", "100", "2", "1", "1.7E-8"};
      for (int col = 1; col <= 7; ++col) w.sgInput.SetCell(col, r, texts[col - 1]);
      w.sgInput.SetCell(8, r, "typed by hand");
    }
    if (c.typedBelow != nullptr) w.sgInput.SetCell(kCoilR, c.fill + 1, c.typedBelow);
    ReadInputData(w);
    ASSERT_EQ(w.coils.n, c.expectedN);
    ShowCoilTable(w);
    if (c.expectedN > 0) {
      EXPECT_EQ(w.coils.dz[c.expectedN], c.expectedN);
      EXPECT_EQ(w.sgInput.Cell(8, c.expectedN), "1.299");
    }
  }
}

// An incomplete row with text in it or below it is refused, naming the cell
// to correct, and nothing is stored: no coil is left out unseen.
TEST_F(InputPanel, IncompleteRowWithTextInOrBelowItIsRefusedNamingTheCell) {
  const CoilTexts complete = kExampleCoil;
  // The error must point to the first bad cell in column order, such as b in a row left empty from
  // b onwards. For a wholly empty row it points to dz, and the message names the filled row below.
  // The hint about the separator comes with '0.5' or '0,5' but not with 'abc'.
  const struct {
    const char* what;
    const char* separator;
    std::vector<CoilTexts> rows;
    int row, column;
    const char* message;
  } cases[] = {
      {"an empty row between coils", ".", {complete, complete, complete, {}, complete}, 4, kCoilDz,
       "Катушка 4: строка пуста, а ниже заполнена строка 5"},
      {"a text that is not a number", ".", {complete, {"0", "abc", "0.2", "100", "2", "1", "1.7E-8"}, complete}, 2,
       kCoilA, "Катушка 2, столбец a: 'abc' - не число"},
      {"an emptied cell", ".", {complete, {"0", "0.1", "0.2", "100", "2", "1", ""}, complete}, 2, kCoilRoe,
       "Катушка 2, столбец Roe: не заполнено"},
      {"a blank cell", ".", {{"0", "0.1", " ", "100", "2", "1", "1.7E-8"}, complete}, 1, kCoilB,
       "Катушка 1, столбец b: не заполнено"},
      {"the last row half typed", ".", {complete, complete, {"0", "0.1", "", "", "", "", ""}}, 3, kCoilB,
       "Катушка 3, столбец b: не заполнено"},
      {"a point where the separator is a comma", ",", {complete, {"0,5", "0.5", "0,2", "100", "2", "1", "1,7E-8"}},
       2, kCoilA, "Катушка 2, столбец a: '0.5' - не число (десятичный разделитель ',')"},
      {"a comma where the separator is a point", ".", {{"0,5", "0.5", "0.2", "100", "2", "1", "1.7E-8"}}, 1,
       kCoilDz, "Катушка 1, столбец dz: '0,5' - не число (десятичный разделитель '.')"},
      {"a long text is cut", ".", {{"0", "0.1", "0.2", std::string(60, 'x'), "2", "1", "1.7E-8"}}, 1, kCoilN,
       "Катушка 1, столбец N: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' - не число"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    InitialiseWorkspace(w);
    w.decimalSeparator = c.separator;
    for (int r = 1; r <= static_cast<int>(c.rows.size()); ++r) {
      for (int col = 1; col <= 7; ++col) {
        std::string text = c.rows[r - 1][col - 1];
        // The complete rows in the separator's form; the faulty row exactly as given.
        if (r != c.row && std::string(c.separator) == ",") std::replace(text.begin(), text.end(), '.', ',');
        w.sgInput.SetCell(col, r, text);
      }
    }
    // These markers would change if anything were stored before the refusal. The range text 1 is
    // valid and differs from 7, so a range read ahead of the coil check would show too.
    w.coils.n = 7;
    w.calcRange.Xmax = 7;
    w.range[kXmax] = "1";
    try {
      ReadInputData(w);
      ADD_FAILURE() << "no error";
    } catch (const CoilRowError& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.row(), c.row);
      EXPECT_EQ(e.column(), c.column);
    }
    EXPECT_EQ(w.coils.n, 7) << "nothing is stored";
    EXPECT_EQ(w.calcRange.Xmax, 7);
  }
}

// With no coil the reading ends before the range: the text abc would raise a ConversionError if it
// were converted.
TEST_F(InputPanel, NoCompleteRowReadsNoRangeField) {
  ws.calcRange.Xmax = 7;
  ws.range[kXmax] = "abc";
  EXPECT_NO_THROW(ReadInputData(ws));
  EXPECT_EQ(ws.coils.n, 0);
  EXPECT_EQ(ws.calcRange.Xmax, 7);
}

// The coils are stored first and the range fields one by one after them, so a bad field leaves the
// coils and the earlier fields new and the later fields old.
TEST_F(InputPanel, BadRangeFieldFailsAfterEarlierFieldsAreStored) {
  const CalcRange before{-9, -9, -9, -9, -9, -9, -9, -9, -9};
  // storedCount follows the reading order: the minima, the maxima, then the steps. Xmax comes
  // fourth, after 3 stored fields, and StepZ last, after 8.
  const struct {
    RangeField field;
    const char* text;
    int storedCount;  // fields stored before it, in the order Xmin, Ymin, Zmin, Xmax, ...
  } cases[] = {{kXmax, "abc", 3}, {kXmin, "", 0}, {kStepZ, "0,1", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ws.calcRange = before;
    // The texts lie axis by axis as minimum, maximum, step, unlike the reading order used for
    // stored and expected below.
    ws.range = RangeTexts{"1", "2", "0.5", "1", "2", "0.5", "1", "2", "0.5"};
    ws.range[c.field] = c.text;
    SetRow(1, {"0", "0.10", "0.2", "100", "2", "1", "1.7E-8"});
    try {
      ReadInputData(ws);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + c.text + "' is not a valid floating point value");
    }
    EXPECT_EQ(ws.coils.n, 1);
    EXPECT_EQ(ws.coils.a[1], ReadReal("0.1", "."));
    EXPECT_EQ(Cell(2, 1), "0.10") << "the table is not rewritten";
    const long double stored[] = {ws.calcRange.Xmin, ws.calcRange.Ymin, ws.calcRange.Zmin,
                                  ws.calcRange.Xmax, ws.calcRange.Ymax, ws.calcRange.Zmax,
                                  ws.calcRange.StepX, ws.calcRange.StepY, ws.calcRange.StepZ};
    const long double expected[] = {1, 1, 1, 2, 2, 2, 0.5L, 0.5L, 0.5L};
    for (int i = 0; i < 9; ++i) {
      // -9 comes from before and marks a field that was not reached. For a bad Xmax, fields 0 to 2
      // hold 1 and fields 3 to 8 hold -9.
      EXPECT_EQ(stored[i], i < c.storedCount ? expected[i] : -9) << "field " << i;
    }
  }
}

TEST_F(InputPanel, DiameterRoundTripsInMillimetresAndZeroGivesZero) {
  SetRow(1, {"0", "0.1", "0.2", "100", "2", "0.5", "1.7E-8"});
  SetRow(2, {"0", "0.1", "0.2", "100", "2", "0", "1.7E-8"});
  ReadInputData(ws);
  ASSERT_EQ(ws.coils.n, 2);
  EXPECT_EQ(ws.coils.D[1], 0.5L * 0.001L);
  ShowCoilTable(ws);
  EXPECT_EQ(Cell(6, 1), "0.5");
  EXPECT_EQ(Cell(8, 1), "5.195");
  EXPECT_EQ(Cell(9, 1), "10.39");
  EXPECT_EQ(Cell(6, 2), "0");
  EXPECT_EQ(Cell(8, 2), "0");
  EXPECT_EQ(Cell(9, 2), "0");
}

TEST_F(InputPanel, CommaSeparatorIsUsedForReadingAndShowing) {
  ws.decimalSeparator = ",";
  SetRow(1, {"-0,5", "0,1", "0,2", "100", "2", "1", "1,7E-8"});
  // Assigning decimalSeparator directly leaves the range texts as InitialiseWorkspace wrote them,
  // with 0.1. They are set anew here, because a point is refused once the separator is a comma.
  ws.range = RangeTexts{"0", "0,2", "0,1", "0", "0", "0,1", "0", "0", "0,1"};
  ReadInputData(ws);
  ASSERT_EQ(ws.coils.n, 1);
  EXPECT_EQ(ws.calcRange.Xmax, ReadReal("0.2", "."));
  ShowCoilTable(ws);
  EXPECT_EQ(Cell(1, 1), "-0,5");
  EXPECT_EQ(Cell(7, 1), "1,7E-8");
  EXPECT_EQ(Cell(8, 1), "1,299");
}

// R = 99 and U = 42 do not fit the coil. ShowCoilTable replaces R, in the coil table as well as in
// the cell, but takes U as it stands; a U derived again would show as 2.597.
TEST_F(InputPanel, ShowCoilTableDerivesResistanceAgainButShowsStoredVoltage) {
  ws.coils.n = 1;
  ws.coils.a[1] = 0.1L;
  ws.coils.b[1] = 0.2L;
  ws.coils.N[1] = 100;
  ws.coils.I[1] = 2;
  ws.coils.D[1] = 0.001L;
  ws.coils.Roe[1] = 1.7E-8L;
  ws.coils.R[1] = 99;
  ws.coils.U[1] = 42;
  ShowCoilTable(ws);
  ExpectRelative(ws.coils.R[1], 1.29870L, 5e-6L);
  EXPECT_EQ(Cell(8, 1), "1.299");
  EXPECT_EQ(Cell(9, 1), "42");
  EXPECT_EQ(ws.coils.U[1], 42);
}

// --- Rows the reading leaves out ---------------------------------------------

TEST_F(InputPanel, SkippedRowsAreToldWithWhatIsMissing) {
  const CoilTexts complete = kExampleCoil;
  const CoilTexts noDRoe = {"0", "0.1", "0.2", "100", "2", "", ""};
  // The note names the empty columns first, then those that are not numbers, then an unfilled row
  // above. A complete row below an empty one has no marks, as nothing in it needs correcting, but
  // it is still told.
  const struct {
    const char* what;
    const char* separator;
    std::vector<CoilTexts> rows;  // rows 1.. (row 4 gets an R only when asked)
    bool onlyR;
    // Expected: row, the marked columns and the note of each skipped row.
    std::vector<std::tuple<int, std::vector<int>, std::string>> skipped;
  } cases[] = {
      {"an empty table", ".", {}, false, {}},
      {"complete rows only", ".", {complete, complete}, false, {}},
      {"D and Roe left empty", ".", {complete, noDRoe}, false,
       {{2, {6, 7}, "Строка не учитывается: не заполнены D, Roe"}}},
      {"one value left empty", ".", {{"0", "0.1", "0.2", "100", "2", "1", " "}}, false,
       {{1, {7}, "Строка не учитывается: не заполнено Roe"}}},
      {"texts that are not numbers", ".", {{"0", "x", "0.2", "1 00", "2", "", "1.7E-8"}}, false,
       {{1, {2, 4, 6}, "Строка не учитывается: не заполнено D; не числа: a, N"}}},
      {"a point where the separator is a comma", ",", {{"0", "0,1", "0.2", "100", "2", "1", "1,7E-8"}}, false,
       {{1, {3}, "Строка не учитывается: не число: b"}}},
      {"an empty row between coils", ".", {complete, {}, complete}, false,
       {{2, {1, 2, 3, 4, 5, 6, 7}, "Строка не заполнена: строки ниже нее не учитываются"},
        {3, {}, "Строка не учитывается: выше нее не заполнена строка 2"}}},
      {"an incomplete row below another", ".", {complete, noDRoe, {"1", "1", "1", "1", "1", "1", ""}}, false,
       {{2, {6, 7}, "Строка не учитывается: не заполнены D, Roe"},
        {3, {7}, "Строка не учитывается: не заполнено Roe; выше нее не заполнена строка 2"}}},
      {"a row holding only R", ".", {complete, complete, complete}, true,
       {{4, {1, 2, 3, 4, 5, 6, 7}, "Строка не учитывается: не заполнены dz, a, b, N, I, D, Roe"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the fixture's ws, so each needs a new one; rows left from the case before
    // would count as typed text.
    ws = Workspace{};
    InitialiseWorkspace(ws);
    ws.decimalSeparator = c.separator;
    for (std::size_t r = 0; r < c.rows.size(); ++r) SetRow(static_cast<int>(r) + 1, c.rows[r]);
    // Text in R alone is enough for a row to be told, although ReadInputData passes over such a
    // row without an error.
    if (c.onlyR) ws.sgInput.SetCell(kCoilR, 4, "1.299");
    const std::vector<SkippedCoilRow> skipped = SkippedCoilRows(ws.sgInput, ws.decimalSeparator);
    ASSERT_EQ(skipped.size(), c.skipped.size());
    for (std::size_t i = 0; i < skipped.size(); ++i) {
      const auto& [row, marked, note] = c.skipped[i];
      EXPECT_EQ(skipped[i].row, row);
      EXPECT_EQ(skipped[i].Note(), note);
      for (int col = 1; col <= 9; ++col) {
        const bool expected = std::find(marked.begin(), marked.end(), col) != marked.end();
        EXPECT_EQ(skipped[i].Marks(col), expected) << "row " << row << " column " << col;
      }
    }
    // The rows told are exactly those after the coils that the reading takes.
    try {
      ReadInputData(ws);
    } catch (const CoilRowError& e) {
      // A refused reading stores no coils, so n is set to the number of complete rows above the
      // refused one. With rows 1 and 3 complete and row 2 empty, the error names row 2, n becomes
      // 1, and rows 2 and 3 must both be told.
      ws.coils.n = e.row() - 1;
    }
    for (const SkippedCoilRow& row : skipped) EXPECT_GT(row.row, ws.coils.n);
    // Row n + 1 is left out because it ends the reading and may be told with no text in it, like
    // the empty row between coils. Farther down a row is told just when it holds text, which dz
    // and R suffice to show for the rows used here.
    for (int r = ws.coils.n + 2; r <= kInputRows; ++r) {
      const bool hasText = !ws.sgInput.Cell(kCoilDz, r).empty() || !ws.sgInput.Cell(kCoilR, r).empty();
      const bool told = std::any_of(skipped.begin(), skipped.end(), [r](const auto& s) { return s.row == r; });
      EXPECT_EQ(told, hasText) << "row " << r;
    }
  }
}

// --- The identical-coils dialog ---------------------------------------------

class IdenticalCoils : public InputPanel {
 protected:
  void SetUp() override {
    InputPanel::SetUp();
    // A previous state that a fill must replace.
    for (int r = 1; r <= 5; ++r) SetRow(r, kExampleCoil);
    ws.range[kXmax] = "2";
    ws.sgOutput.SetCell(1, 1, "0.1");
    ws.eBav = "3";
    ws.eP = "4";
    ws.eReady = "Введите D > 0";
    ws.coils.n = 5;
    // This differs from the 0.2 in the rows, so it shows whether the coil table was written.
    ws.coils.b[1] = -1;
    ws.calcRange.Xmax = 2;
  }
};

// One coil of 1 by 1 m with a single turn of 1 mm wire has R = 1.67E-8 * 4 / 7.854E-7 = 0.08505,
// and U equals R as the current is 1. The old rows 2 to 5 have to be emptied as well.
TEST_F(IdenticalCoils, StartTextsGiveOneCoil) {
  EXPECT_EQ(StartIdenticalCoilsTexts(".").Roe, "1.67E-8");
  FillIdenticalCoils(ws, StartIdenticalCoilsTexts("."));
  ASSERT_EQ(ws.coils.n, 1);
  // dz shows 0 although the spacing is 1, since the first coil stands at 0 times the spacing.
  const char* shown[] = {"", "0", "1", "1", "1", "1", "1", "1.67E-8", "0.08505", "0.08505"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 1), shown[c]) << "column " << c;
  ExpectRelative(ws.coils.R[1], 0.0850524L, 1e-6L);
  EXPECT_EQ(ws.coils.U[1], ws.coils.R[1]);
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 2), "");
  EXPECT_EQ(Cell(1, 5), "");
  EXPECT_EQ(ws.range, StartRangeTexts("."));
  EXPECT_EQ(ws.calcRange.Xmax, 2) << "the range numbers are not touched";
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "");
  EXPECT_EQ(ws.eBav, "");
  EXPECT_EQ(ws.eP, "");
  EXPECT_EQ(ws.eReady, "Готов ...");
}

// The separator changes only the writing: Roe and R are compared without tolerance between the two
// fills.
TEST_F(IdenticalCoils, StartTextsFollowTheSeparatorAndGiveTheSameCoil) {
  FillIdenticalCoils(ws, StartIdenticalCoilsTexts("."));
  const CoilTable withPoint = ws.coils;
  ws.decimalSeparator = ",";
  const IdenticalCoilsTexts start = StartIdenticalCoilsTexts(",");
  EXPECT_EQ(start.Roe, "1,67E-8");
  EXPECT_EQ(start.dz, "1");
  FillIdenticalCoils(ws, start);
  ASSERT_EQ(ws.coils.n, 1);
  EXPECT_EQ(ws.coils.Roe[1], withPoint.Roe[1]);
  EXPECT_EQ(ws.coils.R[1], withPoint.R[1]);
  const char* shown[] = {"", "0", "1", "1", "1", "1", "1", "1,67E-8", "0,08505", "0,08505"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 1), shown[c]) << "column " << c;
  EXPECT_EQ(ws.range, (RangeTexts{"0", "0", "0,1", "0", "0", "0,1", "0", "0", "0,1"}));
  ReadInputData(ws);
  EXPECT_EQ(ws.coils.n, 1) << "the row shown reads back";
  EXPECT_EQ(ws.calcRange.StepZ, ReadReal("0.1", "."));
}

// A field is rewritten only if it equals its start text in the old separator. So 1,67E-8 becomes
// 1.67E-8, while 1,7E-8 stays, even though its comma no longer reads once the separator is a
// point.
TEST_F(IdenticalCoils, OnlyUntouchedFieldsFollowASeparatorChange) {
  IdenticalCoilsTexts fields = StartIdenticalCoilsTexts(".");
  fields.a = "0.5";  // typed by the user: stays as typed
  FollowSeparator(fields, ".", ",");
  EXPECT_EQ(fields.Roe, "1,67E-8");
  EXPECT_EQ(fields.a, "0.5");
  EXPECT_EQ(fields.nn, "1");
  fields.Roe = "1,7E-8";  // typed: no longer the start text
  FollowSeparator(fields, ",", ".");
  EXPECT_EQ(fields.Roe, "1,7E-8");
  fields.Roe = "1,67E-8";
  FollowSeparator(fields, ",", ".");
  EXPECT_EQ(fields.Roe, "1.67E-8") << "back to the start text";
  FollowSeparator(fields, ".", ".");
  EXPECT_EQ(fields.Roe, "1.67E-8");
}

// Coil r stands at (r - 1) * spacing: for 0.5 that is 0, 0.5 and 1. A negative spacing stacks the
// other way, and 0 puts the coils in one place. The count $3 is hexadecimal.
TEST_F(IdenticalCoils, CoilsAreStackedBySpacing) {
  const struct {
    const char* count;
    const char* spacing;
    std::array<const char*, 3> dz;
  } cases[] = {{"3", "0.5", {"0", "0.5", "1"}},
               {"3", "-0.25", {"0", "-0.25", "-0.5"}},
               {"$3", "0", {"0", "0", "0"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    IdenticalCoilsTexts fields;
    fields.nn = c.count;
    fields.dz = c.spacing;
    FillIdenticalCoils(ws, fields);
    ASSERT_EQ(ws.coils.n, 3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Cell(1, r), c.dz[r - 1]);
    EXPECT_EQ(Cell(1, 4), "");
  }
}

// Such a count empties the table and the results without an error. It is stored as given, so n is
// -2 until ReadInputData counts the empty table as 0.
TEST_F(IdenticalCoils, NoCoilsForCountZeroOrBelow) {
  for (const char* count : {"0", "-2"}) {
    SCOPED_TRACE(count);
    IdenticalCoilsTexts fields;
    fields.nn = count;
    FillIdenticalCoils(ws, fields);
    EXPECT_EQ(ws.coils.n, ReadInteger(count));
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(ws.sgOutput.Cell(1, 1), "");
    ReadInputData(ws);
    EXPECT_EQ(ws.coils.n, 0);
  }
}

// The count $65 is 6 * 16 + 5 = 101, just above the limit. The bad text in a shows that the count
// is checked before that field is read, since the error is about the count.
TEST_F(IdenticalCoils, CountAbove100IsRefusedWithNothingChanged) {
  for (const char* count : {"101", "$65", "2147483647"}) {
    SCOPED_TRACE(count);
    IdenticalCoilsTexts fields;
    fields.nn = count;
    fields.a = "not a number";
    try {
      FillIdenticalCoils(ws, fields);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), "Число катушек n не может быть больше 100");
    }
    EXPECT_EQ(ws.coils.n, 5);
    EXPECT_EQ(Cell(2, 1), "0.1");
    EXPECT_EQ(ws.range[kXmax], "2");
    EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1");
    EXPECT_EQ(ws.eReady, "Введите D > 0");
  }
  IdenticalCoilsTexts hundred;
  hundred.nn = "100";
  FillIdenticalCoils(ws, hundred);
  EXPECT_EQ(ws.coils.n, 100);
  EXPECT_EQ(Cell(1, 100), "99");
}

TEST_F(IdenticalCoils, ARefusedFieldChangesNothing) {
  // Every field is read before the window is touched: the user's coils,
  // range and results survive a typing mistake in the dialog.
  const struct {
    const char* what;
    const char* separator;
    IdenticalCoilsTexts fields;
    const char* message;
  } cases[] = {
      {"a count that is not an integer", ".", {.nn = "1.5"}, "'1.5' is not a valid integer value"},
      {"an empty spacing", ".", {.nn = "2", .dz = ""}, "'' is not a valid floating point value"},
      {"a side with a space", ".", {.nn = "3", .a = "0.25", .b = "1 000"},
       "'1 000' is not a valid floating point value"},
      {"the last field", ".", {.nn = "3", .Roe = "1,67E-8"}, "'1,67E-8' is not a valid floating point value"},
      {"a point where the separator is a comma", ",", {.nn = "2", .Roe = "1.67E-8"},
       "'1.67E-8' is not a valid floating point value"},
      {"a spacing whose multiples overflow", ".", {.nn = "3", .dz = "1E4932"}, "Floating point overflow"},
  };
  // In the overflow case coil 2 still fits at 1E4932, but coil 3 needs 2E4932, above the long
  // double limit of about 1.19E4932. So the positions must be worked out before anything is
  // written, not only the fields read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ws = Workspace{};
    // Called by hand to lay the old state into the new workspace, as the framework runs SetUp only
    // once per test.
    SetUp();
    ws.decimalSeparator = c.separator;
    const Workspace before = ws;
    try {
      FillIdenticalCoils(ws, c.fields);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(ws.coils.n, 5);
    EXPECT_EQ(ws.coils.b[1], -1) << "the coil table is as it was";
    EXPECT_EQ(ws.coils.a[2], before.coils.a[2]);
    EXPECT_EQ(ws.coils.dz[2], before.coils.dz[2]);
    for (int r = 1; r <= 6; ++r) {
      for (int col = 1; col < kTableColumns; ++col) EXPECT_EQ(Cell(col, r), before.sgInput.Cell(col, r));
    }
    EXPECT_EQ(ws.range, before.range);
    EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1") << "results are not cleared";
    EXPECT_EQ(ws.eBav, "3");
    EXPECT_EQ(ws.eP, "4");
    EXPECT_EQ(ws.eReady, "Введите D > 0");
  }
}

// With no coil to build, the x in a is not converted and raises nothing. The fill still goes
// through and clears the old rows and results.
TEST_F(IdenticalCoils, ACountOfZeroReadsNoCoilParameter) {
  IdenticalCoilsTexts fields;
  fields.nn = "0";
  fields.a = "x";
  FillIdenticalCoils(ws, fields);
  EXPECT_EQ(ws.coils.n, 0);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "");
}

// Compares without tolerance: the texts in the table have to read back as the same long doubles,
// such as dz = 3 * 0.125 = 0.375 for coil 4. D makes the trip from metres to the text 0.8 in
// millimetres and back, and U is derived anew.
TEST_F(IdenticalCoils, FilledTableReadsBackAsTheSameCoils) {
  IdenticalCoilsTexts fields;
  fields.nn = "4";
  fields.dz = "0.125";
  fields.D = "0.8";
  FillIdenticalCoils(ws, fields);
  const CoilTable filled = ws.coils;
  ReadInputData(ws);
  ASSERT_EQ(ws.coils.n, 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(ws.coils.dz[i], filled.dz[i]);
    EXPECT_EQ(ws.coils.D[i], filled.D[i]);
    EXPECT_EQ(ws.coils.U[i], filled.U[i]);
  }
}

}  // namespace
}  // namespace zelmar
