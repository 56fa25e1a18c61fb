// The window's commands: Calculate reads the window's texts, checks them and
// runs; the unit switch rewrites the unit's texts by running again.
#include "session/Calculate.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/NumberText.h"
#include "numeric/Errors.h"
#include "session/InputPanel.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {

using test::ExpectSameResults;

// A workspace whose window holds one coil row and the range texts.
Workspace WindowWith(std::initializer_list<const char*> coilRow, RangeTexts range) {
  Workspace ws;
  InitialiseWorkspace(ws);
  int col = 1;
  for (const char* text : coilRow) ws.sgInput.SetCell(col++, 1, text);
  ws.range = range;
  return ws;
}

const RangeTexts kSmallRange{"-0.125", "0.125", "0.125", "0", "0", "0.1", "0.25", "0.5", "0.25"};

TEST(CalculateCommand, RunsWhenEveryCheckPasses) {
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1", "1.67E-8"}, kSmallRange);
  ws.sgOutput.SetCell(1, 50, "old");
  CalculateCommand(ws);
  EXPECT_EQ(ws.eReady, "Готов ...");
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "-0.125");
  EXPECT_EQ(ws.sgOutput.Cell(3, 6), "0.5");
  EXPECT_TRUE(ws.sgOutput.Cell(1, 7).empty());
  EXPECT_TRUE(ws.sgOutput.Cell(1, 50).empty());
  EXPECT_FALSE(ws.eBav.empty());
  EXPECT_EQ(ws.sgInput.Cell(8, 1), WriteGeneral4(ws.coils.R[1], "."));
}

TEST(CalculateCommand, RefusedRunLeavesTheResultsEmpty) {
  RangeTexts range = kSmallRange;
  range[kStepY] = "0";
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "0", "1.67E-8"}, range);
  ws.sgOutput.SetCell(1, 1, "old");
  ws.eBav = "old";
  CalculateCommand(ws);
  EXPECT_EQ(ws.eReady, "Введите StepY <> 0");
  EXPECT_EQ(ws.errorCode, kCheckStepY);
  EXPECT_TRUE(ws.sgOutput.Cell(1, 1).empty());
  EXPECT_TRUE(ws.eBav.empty());
}

TEST(CalculateCommand, NoCoilRowReadsNoRange) {
  RangeTexts range = kSmallRange;
  range[kXmin] = "abc";
  Workspace ws = WindowWith({}, range);
  CalculateCommand(ws);
  EXPECT_EQ(ws.eReady, "Нет входных данных для расчета");
}

TEST(CalculateCommand, AHalfTypedRowIsRefusedAndTheResultsStay) {
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1"}, kSmallRange);
  ws.sgOutput.SetCell(1, 1, "old");
  EXPECT_THROW(CalculateCommand(ws), CoilRowError);
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "old");
  EXPECT_EQ(ws.coils.n, 0);
}

TEST(CalculateCommand, UnreadableRangeKeepsTheReadingStatus) {
  RangeTexts range = kSmallRange;
  range[kXmin] = "abc";
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1", "1.67E-8"}, range);
  ws.sgOutput.SetCell(1, 1, "old");
  EXPECT_THROW(CalculateCommand(ws), ConversionError);
  EXPECT_EQ(ws.eReady, "Готов ... ");
  EXPECT_EQ(ws.sgOutput.Cell(1, 1), "old");
}

TEST(SwitchUnit, RewritesOnlyTheUnitDependentTexts) {
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1", "1.67E-8"}, kSmallRange);
  CalculateCommand(ws);
  const Workspace gauss = ws;
  SwitchUnit(ws, true);
  EXPECT_EQ(ws.sgOutput.Cell(4, 0), "Bx(x,y,z), Тл");
  for (int row = 1; row <= 6; ++row) {
    for (int col : {1, 2, 3, 7, 9}) EXPECT_EQ(ws.sgOutput.Cell(col, row), gauss.sgOutput.Cell(col, row));
    for (int col : {6, 8}) EXPECT_NE(ws.sgOutput.Cell(col, row), gauss.sgOutput.Cell(col, row));
  }
  EXPECT_NE(ws.eBav, gauss.eBav);
  EXPECT_EQ(ws.eP, gauss.eP);

  // A fresh run in tesla writes the same texts.
  Workspace tesla = gauss;
  tesla.tesla = true;
  SetUnitHeaders(tesla);
  CalculateField(tesla);
  ExpectSameResults(tesla, ws);

  // Back to gauss: the texts of the first run again.
  SwitchUnit(ws, false);
  ExpectSameResults(gauss, ws);
}

TEST(SwitchUnit, SelectedUnitOrEmptyTableRunsNothing) {
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1", "1.67E-8"}, kSmallRange);
  CalculateCommand(ws);
  ws.sgOutput.SetCell(4, 1, "marker");
  SwitchUnit(ws, false);  // gauss is already selected
  EXPECT_EQ(ws.sgOutput.Cell(4, 1), "marker");

  ClearOutputData(ws);
  SwitchUnit(ws, true);
  EXPECT_TRUE(ws.eBav.empty());
  EXPECT_EQ(ws.sgOutput.Cell(8, 0), "B(x,y,z), Тл");
}

TEST(SwitchUnit, RecalculatesFromTheRangeLastRead) {
  Workspace ws = WindowWith({"0", "0.2", "0.1", "100", "1", "1", "1.67E-8"},
                            {"-0.5", "0.625", "0.125", "0", "1.125", "0.125", "0.3", "0.3", "0.1"});
  CalculateCommand(ws);  // 100 points
  ASSERT_FALSE(ws.sgOutput.Cell(1, 100).empty());
  const std::string row100 = ws.sgOutput.Cell(4, 100);
  ws.calcRange.Ymax = 0.5L;  // as a later Save would read it: 50 points
  SwitchUnit(ws, true);
  EXPECT_EQ(ws.sgOutput.Cell(2, 50), "0.5");
  EXPECT_EQ(ws.sgOutput.Cell(4, 100), row100);
}

}  // namespace
}  // namespace zelmar
