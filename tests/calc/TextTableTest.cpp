// The text table behind the window's grids: cells past the end, empty texts
// and clearing.
#include <gtest/gtest.h>

#include "calc/TextTable.h"

namespace zelmar {
namespace {

TEST(TextTable, RowAfterTheLastRemembersOnlyThatACellWasWritten) {
  TextTable t(3, 4);
  t.SetCell(1, 4, "x");   // the row after the last
  t.SetCell(2, 5, "y");   // further out: dropped
  t.SetCell(1, 4, "");    // an empty text does not forget the earlier one
  EXPECT_FALSE(t.IsEmpty(1, 4));
  EXPECT_TRUE(t.IsEmpty(0, 4));
  EXPECT_TRUE(t.IsEmpty(2, 5));
  EXPECT_EQ(t.Cell(1, 4), "");  // never shown
  t.Clear(0, 2, 0, 4);
  EXPECT_FALSE(t.IsEmpty(1, 4)) << "clearing the table keeps it";
  t.SetCell(2, 3, "z");
  EXPECT_EQ(t.Cell(2, 3), "z");
  EXPECT_EQ(t.Cell(3, 3), "");
  EXPECT_EQ(t.Cell(-1, 0), "");
}

}  // namespace
}  // namespace zelmar
