#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "session/InputPanel.h"
#include "numeric/Errors.h"
#include "calc/NumberText.h"
#include "session/Workspace.h"

namespace zelmar {
namespace {

// Columns 1..7 of a coil row: dz, a, b, N, I, D (mm), Roe.
using CoilTexts = std::array<std::string, 7>;
const CoilTexts kExampleCoil = {"0", "0.1", "0.2", "100", "2", "1", "1.7E-8"};

void ExpectRelative(long double actual, long double expected, long double tolerance) {
  EXPECT_NEAR(static_cast<double>(actual / expected), 1.0, static_cast<double>(tolerance))
      << static_cast<double>(actual);
}

class InputPanel : public ::testing::Test {
 protected:
  void SetUp() override { InitialiseWorkspace(ws); }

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
  ExpectRelative(ws.coils.R[1], 1.29870L, 5e-6L);
  ExpectRelative(ws.coils.U[1], 2.59741L, 5e-6L);
  ExpectRelative(SystemPower(ws.coils), 5.19482L, 5e-6L);

  ShowCoilTable(ws);
  const char* shown[] = {"", "0", "0.1", "0.2", "100", "2", "1", "1.7E-8", "1.299", "2.597"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 1), shown[c]) << "column " << c;
}

TEST_F(InputPanel, LeadingCompleteRowsAreRead) {
  const struct {
    const char* what;
    int fill;          // rows 1..fill complete
    int emptyRow;      // then this row made incomplete (0: none)
    int emptyColumn;   // in this column
    int expectedN;
  } cases[] = {
      {"row 4 empty, row 5 complete", 5, 4, 1, 3},
      {"column 7 empty ends the scan", 3, 2, 7, 1},
      {"row 1 incomplete", 2, 1, 4, 0},
      {"all rows complete", 100, 0, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    InitialiseWorkspace(w);
    for (int r = 1; r <= c.fill; ++r) {
      const CoilTexts texts = {std::to_string(r), "0.1", "0.2", "100", "2", "1", "1.7E-8"};
      for (int col = 1; col <= 7; ++col) w.sgInput.SetCell(col, r, texts[col - 1]);
      w.sgInput.SetCell(8, r, "typed by hand");
    }
    if (c.emptyRow != 0) w.sgInput.SetCell(c.emptyColumn, c.emptyRow, "");
    ReadInputData(w);
    ASSERT_EQ(w.coils.n, c.expectedN);
    ShowCoilTable(w);
    if (c.expectedN > 0) {
      EXPECT_EQ(w.coils.dz[c.expectedN], c.expectedN);
      EXPECT_EQ(w.sgInput.Cell(8, c.expectedN), "1.299");
    }
    if (c.expectedN < c.fill) {
      // Rows below the first incomplete one stay as typed.
      EXPECT_EQ(w.sgInput.Cell(8, c.fill), "typed by hand");
    }
  }
}

TEST_F(InputPanel, NoCompleteRowReadsNoRangeField) {
  ws.calcRange.Xmax = 7;
  ws.range[kXmax] = "abc";
  SetRow(1, {"0", "0.1", "0.2", "100", "2", "", "1.7E-8"});
  EXPECT_NO_THROW(ReadInputData(ws));
  EXPECT_EQ(ws.coils.n, 0);
  EXPECT_EQ(ws.calcRange.Xmax, 7);
}

TEST_F(InputPanel, BadRangeFieldFailsAfterEarlierFieldsAreStored) {
  const CalcRange before{-9, -9, -9, -9, -9, -9, -9, -9, -9};
  const struct {
    RangeField field;
    const char* text;
    int storedCount;  // fields stored before it, in the order Xmin, Ymin, Zmin, Xmax, ...
  } cases[] = {{kXmax, "abc", 3}, {kXmin, "", 0}, {kStepZ, "0,1", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ws.calcRange = before;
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
  SetRow(2, {"0.5", "0,1", "0,2", "100", "2", "1", "1,7E-8"});
  ws.range = RangeTexts{"0", "0,2", "0,1", "0", "0", "0,1", "0", "0", "0,1"};
  ReadInputData(ws);
  ASSERT_EQ(ws.coils.n, 1) << "a dot is not a separator here";
  EXPECT_EQ(ws.calcRange.Xmax, ReadReal("0.2", "."));
  ShowCoilTable(ws);
  EXPECT_EQ(Cell(1, 1), "-0,5");
  EXPECT_EQ(Cell(7, 1), "1,7E-8");
  EXPECT_EQ(Cell(8, 1), "1,299");
}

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
    ws.coils.b[1] = -1;
    ws.calcRange.Xmax = 2;
  }
};

TEST_F(IdenticalCoils, StartTextsGiveOneCoil) {
  FillIdenticalCoils(ws, IdenticalCoilsTexts{});
  ASSERT_EQ(ws.coils.n, 1);
  const char* shown[] = {"", "0", "1", "1", "1", "1", "1", "1.67E-8", "0.08505", "0.08505"};
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 1), shown[c]) << "column " << c;
  ExpectRelative(ws.coils.R[1], 0.0850524L, 1e-6L);
  EXPECT_EQ(ws.coils.U[1], ws.coils.R[1]);
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Cell(c, 2), "");
  EXPECT_EQ(Cell(1, 5), "");
  EXPECT_EQ(ws.range, StartRangeTexts());
  EXPECT_EQ(ws.calcRange.Xmax, 2) << "the range numbers are not touched";
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "");
  EXPECT_EQ(ws.eBav, "");
  EXPECT_EQ(ws.eP, "");
  EXPECT_EQ(ws.eReady, "Готов ...");
}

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

TEST_F(IdenticalCoils, CountNotAnIntegerFailsAfterTheInputIsCleared) {
  IdenticalCoilsTexts fields;
  fields.nn = "1.5";
  try {
    FillIdenticalCoils(ws, fields);
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid integer value");
  }
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(ws.range, StartRangeTexts());
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.coils.n, 5);
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1") << "results are not cleared";
  EXPECT_EQ(ws.eBav, "3");
}

TEST_F(IdenticalCoils, FailingFieldLeavesCountSetAndEarlierValuesStored) {
  IdenticalCoilsTexts fields;
  fields.nn = "3";
  fields.a = "0.25";
  fields.b = "1 000";
  try {
    FillIdenticalCoils(ws, fields);
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1 000' is not a valid floating point value");
  }
  EXPECT_EQ(ws.coils.n, 3);
  EXPECT_EQ(ws.coils.dz[1], 0);
  EXPECT_EQ(ws.coils.a[1], 0.25L);
  EXPECT_EQ(ws.coils.b[1], -1) << "b keeps its previous value";
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1");

  fields = IdenticalCoilsTexts{};
  fields.nn = "2";
  fields.dz = "";
  EXPECT_THROW(FillIdenticalCoils(ws, fields), ConversionError);
  EXPECT_EQ(ws.coils.n, 2);
  EXPECT_EQ(ws.coils.a[1], 0.25L) << "no coil filled before the spacing is read";
}

TEST_F(IdenticalCoils, OverflowingShiftIsAFloatingPointError) {
  IdenticalCoilsTexts fields;
  fields.nn = "3";
  fields.dz = "1E4932";
  try {
    FillIdenticalCoils(ws, fields);
    ADD_FAILURE() << "no error";
  } catch (const FloatingPointError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  EXPECT_EQ(ws.coils.dz[2], ReadReal("1E4932", "."));
  EXPECT_EQ(ws.coils.a[2], 1);
  EXPECT_EQ(Cell(1, 1), "") << "nothing shown yet";
}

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
