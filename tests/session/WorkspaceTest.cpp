/*
 * Tests the state behind the window: the two text tables, the range fields, the result fields and
 * the status line. The checks cover the start-up texts, the headers that follow the chosen unit,
 * and two clearing functions, one for the results and one for the input, which must leave each
 * other's tables alone. The remaining tests build their own Workspace; they follow the range texts
 * through a change of the decimal separator and trace a conversion error back to its field.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/TextTable.h"
#include "numeric/Errors.h"
#include "session/InputPanel.h"
#include "session/Workspace.h"

namespace zelmar {
namespace {

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override { InitialiseWorkspace(ws); }
  Workspace ws;
};

TEST_F(WorkspaceTest, StartUpState) {
  const char* inputHeaders[] = {"INDEX", "dz, м", "a, м", "b, м", "N",
                                "I, А", "D, мм", "Roe, Ом*м", "R, Ом", "U, В"};
  const char* outputHeaders[] = {"", "x, м", "y, м", "z, м", "Bx(x,y,z), Гс",
                                 "By(x,y,z), Гс", "Bz(x,y,z), Гс", "(B-Bc)/Bc,%",
                                 "B(x,y,z), Гс", "Fi, градусов"};
  for (int c = 0; c < kTableColumns; ++c) {
    EXPECT_EQ(ws.sgInput.Cell(c, 0), inputHeaders[c]);
    EXPECT_EQ(ws.sgOutput.Cell(c, 0), outputHeaders[c]);
  }
  // "А" of the current and "В" of the voltage are Cyrillic letters.
  EXPECT_EQ(ws.sgInput.Cell(5, 0), "I, \xD0\x90");
  EXPECT_EQ(ws.sgInput.Cell(9, 0), "U, \xD0\x92");
  // Column 0 numbers the rows, up to 100 for the coils and 10000 for the results, which is why the
  // loops over data cells in the tests below start at column 1.
  EXPECT_EQ(ws.sgInput.Cell(0, 1), "1");
  EXPECT_EQ(ws.sgInput.Cell(0, 100), "100");
  EXPECT_EQ(ws.sgOutput.Cell(0, 1), "1");
  EXPECT_EQ(ws.sgOutput.Cell(0, 10000), "10000");
  EXPECT_EQ(ws.sgInput.Cell(1, 1), "");
  EXPECT_EQ(ws.sgOutput.Cell(9, 10000), "");
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.range, (RangeTexts{"0", "0", "0.1", "0", "0", "0.1", "0", "0", "0.1"}));
  EXPECT_EQ(ws.coils.n, 0);
  EXPECT_EQ(BavCaption(ws.tesla), "Средняя индукция Bc, Гс");
}

// The headers follow the tesla flag when SetUnitHeaders is called. Columns 4, 5, 6 and 8 carry the
// unit; 7 is a percentage and 9 an angle, so their texts stay.
TEST_F(WorkspaceTest, UnitHeadersFollowTheSelection) {
  ws.tesla = true;
  SetUnitHeaders(ws);
  EXPECT_EQ(ws.sgOutput.Cell(4, 0), "Bx(x,y,z), Тл");
  EXPECT_EQ(ws.sgOutput.Cell(5, 0), "By(x,y,z), Тл");
  EXPECT_EQ(ws.sgOutput.Cell(6, 0), "Bz(x,y,z), Тл");
  EXPECT_EQ(ws.sgOutput.Cell(8, 0), "B(x,y,z), Тл");
  EXPECT_EQ(ws.sgOutput.Cell(7, 0), "(B-Bc)/Bc,%");
  EXPECT_EQ(ws.sgOutput.Cell(9, 0), "Fi, градусов");
  EXPECT_EQ(BavCaption(true), "Средняя индукция Bc, Тл");

  // This workspace has not been initialised, so SetOutputHeaders has to take the unit from the
  // flag itself.
  Workspace fresh;
  fresh.tesla = true;
  SetOutputHeaders(fresh);
  EXPECT_EQ(fresh.sgOutput.Cell(8, 0), "B(x,y,z), Тл");
  ws.tesla = false;
  SetUnitHeaders(ws);
  EXPECT_EQ(ws.sgOutput.Cell(4, 0), "Bx(x,y,z), Гс");
}

// Fills both ends of the cleared area, rows 1 and 10000. The headers are switched to Tesla first
// to show that clearing does not fall back to the start-up unit.
TEST_F(WorkspaceTest, ClearOutputDataEmptiesResultsOnly) {
  ws.tesla = true;
  SetUnitHeaders(ws);
  for (int c = 1; c < kTableColumns; ++c) {
    ws.sgOutput.SetCell(c, 1, "1");
    ws.sgOutput.SetCell(c, 10000, "2");
  }
  ws.sgOutput.SetCell(1, 10001, "beyond");
  ws.sgInput.SetCell(1, 1, "0.5");
  ws.range[kXmax] = "3";
  ws.eBav = "1.5";
  ws.eP = "2";
  ws.eReady = "Введите D > 0";
  ws.coils.n = 2;

  ClearOutputData(ws);
  for (int c = 1; c < kTableColumns; ++c) {
    EXPECT_EQ(ws.sgOutput.Cell(c, 1), "");
    EXPECT_EQ(ws.sgOutput.Cell(c, 10000), "");
  }
  EXPECT_FALSE(ws.sgOutput.IsEmpty(1, 10001)) << "texts past the last row stay";
  EXPECT_EQ(ws.sgOutput.Cell(0, 10000), "10000");
  EXPECT_EQ(ws.sgOutput.Cell(4, 0), "Bx(x,y,z), Тл");
  EXPECT_EQ(ws.eBav, "");
  EXPECT_EQ(ws.eP, "");
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.sgInput.Cell(1, 1), "0.5");
  EXPECT_EQ(ws.range[kXmax], "3");
  EXPECT_EQ(ws.coils.n, 2);
}

// The range goes back to its start texts, not to empty fields. Only texts are cleared: the numbers
// already read, here n = 1 and Xmax = 2, stay, and so do the results. The status line is reset by
// this function as well as by ClearOutputData.
TEST_F(WorkspaceTest, ClearInputDataEmptiesCoilCellsAndResetsRange) {
  for (int c = 1; c < kTableColumns; ++c) {
    ws.sgInput.SetCell(c, 1, "7");
    ws.sgInput.SetCell(c, 100, "8");
  }
  // None of these equals a start text, so a field that was not reset would show.
  ws.range = RangeTexts{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  ws.sgOutput.SetCell(1, 1, "0.1");
  ws.eBav = "5";
  ws.eReady = "Нет входных данных для расчета";
  ws.coils.n = 1;
  ws.calcRange.Xmax = 2;

  ClearInputData(ws);
  for (int c = 1; c < kTableColumns; ++c) {
    EXPECT_EQ(ws.sgInput.Cell(c, 1), "");
    EXPECT_EQ(ws.sgInput.Cell(c, 100), "");
  }
  EXPECT_EQ(ws.sgInput.Cell(0, 0), "INDEX");
  EXPECT_EQ(ws.sgInput.Cell(0, 100), "100");
  EXPECT_EQ(ws.range, StartRangeTexts("."));
  EXPECT_EQ(ws.range[kStepZ], "0.1");
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1");
  EXPECT_EQ(ws.eBav, "5");
  EXPECT_EQ(ws.coils.n, 1);
  EXPECT_EQ(ws.calcRange.Xmax, 2);
}

TEST(StartRangeTexts, AreWrittenWithTheDecimalSeparator) {
  const struct {
    const char* separator;
    RangeTexts texts;
  } cases[] = {
      {".", {"0", "0", "0.1", "0", "0", "0.1", "0", "0", "0.1"}},
      {",", {"0", "0", "0,1", "0", "0", "0,1", "0", "0", "0,1"}},
      {"'", {"0", "0", "0'1", "0", "0", "0'1", "0", "0", "0'1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator);
    EXPECT_EQ(StartRangeTexts(c.separator), c.texts);
    // The program reads its own start texts.
    Workspace ws;
    // InitialiseWorkspace writes the texts with a point, and SetDecimalSeparator has to turn them
    // into the form of the case. ClearInputData must then restore that form and not the one with
    // the point.
    InitialiseWorkspace(ws);
    SetDecimalSeparator(ws, c.separator);
    EXPECT_EQ(ws.range, c.texts);
    ws.sgInput.SetCell(1, 1, "5");
    ws.range[kXmax] = "7";
    ClearInputData(ws);
    EXPECT_EQ(ws.range, c.texts);
    EXPECT_EQ(ws.sgInput.Cell(1, 1), "");
  }
}

// A field counts as untouched while its text equals its start text in the old separator. StepY and
// StepZ go from 0.1 to 0,1, while the typed 0.05 and 0.25 keep their point.
TEST(SetDecimalSeparator, RewritesOnlyTheRangeFieldsThatStillShowTheirStartTexts) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.range[kStepX] = "0.05";  // typed
  ws.range[kZmax] = "0.25";   // typed
  ws.sgInput.SetCell(2, 1, "0.1");
  ws.sgOutput.SetCell(1, 1, "0.1");
  SetDecimalSeparator(ws, ",");
  EXPECT_EQ(ws.decimalSeparator, ",");
  EXPECT_EQ(ws.range, (RangeTexts{"0", "0", "0.05", "0", "0", "0,1", "0", "0.25", "0,1"}));
  EXPECT_EQ(ws.sgInput.Cell(2, 1), "0.1") << "coil texts are the user's";
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "0.1") << "results are those of their run";

  // Back again: a start text typed anew in the new separator counts as the
  // start text (nothing tells them apart, and either way it keeps its value).
  ws.range[kStepX] = "0,1";
  SetDecimalSeparator(ws, ".");
  EXPECT_EQ(ws.range, (RangeTexts{"0", "0", "0.1", "0", "0", "0.1", "0", "0.25", "0.1"}));
  const RangeTexts kept = ws.range;
  SetDecimalSeparator(ws, ".");
  EXPECT_EQ(ws.range, kept) << "the same separator again changes nothing";
}

}  // namespace
}  // namespace zelmar

namespace zelmar {
namespace {

// The field a range text's conversion error quotes, as ReadRangeTexts
// raises it, the first in the order of the fields.
TEST(RangeFieldOfError, NamesTheFieldWhoseTextTheMessageQuotes) {
  // In the third case Xmin and StepZ hold the same bad text, so the message alone cannot tell them
  // apart. The first field is expected, which is also the one that ReadRangeTexts reaches first.
  const struct {
    RangeTexts texts;
    int field;
  } cases[] = {
      {{"0", "abc", "0.1", "0", "0", "0.1", "0", "0", "0.1"}, kXmax},
      {{"0", "0", "0.1", "0", "0", "0.1", "0", "0", ""}, kStepZ},
      {{"x", "0", "0.1", "0", "0", "0.1", "0", "0", "x"}, kXmin},
  };
  for (const auto& c : cases) {
    Workspace ws;
    // A default Workspace already reads texts with a point; the second case relies on this, as
    // each 0.1 has to be accepted before StepZ is reached.
    ws.range = c.texts;
    try {
      ReadRangeTexts(ws);
      FAIL() << "read";
    } catch (const ConversionError& e) {
      EXPECT_EQ(RangeFieldOfError(e.what(), c.texts), c.field) << e.what();
      EXPECT_STREQ(kRangeFieldNames[c.field], c.field == kXmax ? "Xmax" : c.field == kStepZ ? "StepZ" : "Xmin");
    }
  }
  // No field holds q, so the result is -1, which must not be used as an index into
  // kRangeFieldNames.
  EXPECT_EQ(RangeFieldOfError("'q' is not a valid floating point value", StartRangeTexts(".")), -1);
}

}  // namespace
}  // namespace zelmar
