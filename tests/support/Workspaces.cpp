#include "support/Workspaces.h"

#include <gtest/gtest.h>

#include "calc/Columns.h"

namespace zelmar::test {

void FillWorkspace(Workspace& ws, int coilRows, int resultRows) {
  InitialiseWorkspace(ws);
  const char* const dz[2] = {"-0.05", "0.05"};
  for (int k = 1; k <= coilRows; ++k) {
    const std::string row[7] = {dz[k - 1], "0.1", "0.1", "100", "1", "0.5", "1.7E-8"};
    for (int c = 1; c <= 7; ++c) ws.sgInput.SetCell(c, k, row[c - 1]);
  }
  for (int r = 1; r <= resultRows; ++r) {
    for (int c = 1; c <= 9; ++c) ws.sgOutput.SetCell(c, r, "1.234E-0005");
  }
}

void ExpectSameResults(const Workspace& expected, const Workspace& actual) {
  constexpr int kHeadRow = kOutputRows + 1;  // the remembered row after the last
  EXPECT_EQ(expected.eBav, actual.eBav);
  EXPECT_EQ(expected.eP, actual.eP);
  for (int row = 0; row <= kOutputRows; ++row) {
    for (int col = 0; col < kTableColumns; ++col) {
      if (expected.sgOutput.Cell(col, row) != actual.sgOutput.Cell(col, row)) {
        ADD_FAILURE() << "cell (" << col << ", " << row << "): expected '" << expected.sgOutput.Cell(col, row)
                      << "', actual '" << actual.sgOutput.Cell(col, row) << "'";
        return;
      }
    }
  }
  for (int col = 0; col < kTableColumns; ++col) {
    EXPECT_EQ(expected.sgOutput.IsEmpty(col, kHeadRow), actual.sgOutput.IsEmpty(col, kHeadRow)) << "column " << col;
  }
}

void FillSquarePair(Workspace& set, const std::string& a, const std::string& half, const std::string& current) {
  const std::string rows[2][7] = {{"-" + half, a, a, "100", current, "1", "1.67E-8"},
                                  {half, a, a, "100", current, "1", "1.67E-8"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 7; ++c) set.sgInput.SetCell(c + 1, r + 1, rows[r][c]);
  }
}

ThreeAxisWorkspace NestedCage() {
  ThreeAxisWorkspace w;
  InitialiseThreeAxis(w);
  FillSquarePair(w.Set(SetAxis::X), "0.84", "0.2287", "1");
  FillSquarePair(w.Set(SetAxis::Y), "0.92", "0.2505", "1");
  FillSquarePair(w.Set(SetAxis::Z), "1", "0.27225", "1");
  w.results.range = {"-0.1", "0.1", "0.05", "-0.1", "0.1", "0.05", "-0.1", "0.1", "0.05"};
  return w;
}

}  // namespace zelmar::test
