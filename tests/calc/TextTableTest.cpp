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

TEST(TextTable, RowsAreStoredOnlyUpToTheLastWrittenAndReadTheSameAfterACopy) {
  TextTable t(3, 6);
  EXPECT_EQ(t.Cell(2, 5), "");
  t.SetCell(1, 3, "");  // an empty text into a row not stored yet
  EXPECT_TRUE(t.IsEmpty(1, 3));
  t.SetCell(2, 4, "far");
  t.SetCell(0, 1, "near");
  t.Clear(0, 2, 2, 100);  // rows past the stored ones are empty already
  EXPECT_EQ(t.Cell(2, 4), "");
  EXPECT_EQ(t.Cell(0, 1), "near");
  t.SetCell(1, 5, "last");
  const TextTable copy = t;
  EXPECT_EQ(copy.Cell(1, 5), "last");
  EXPECT_EQ(copy.Cell(0, 1), "near");
  EXPECT_EQ(copy.Cell(2, 5), "");
}

TEST(TextTable, NumberedRowsCountInTheFirstColumnAndKeepTheirNumbers) {
  TextTable t(3, 10001);
  t.SetCell(0, 0, "INDEX");
  t.NumberRows();
  EXPECT_EQ(t.Cell(0, 0), "INDEX") << "the header row is not numbered";
  EXPECT_EQ(t.Cell(0, 1), "1");
  EXPECT_EQ(t.Cell(0, 10000), "10000");
  EXPECT_EQ(t.Cell(0, 10001), "") << "outside the table";
  t.SetCell(0, 7, "x");
  t.Clear(0, 2, 0, 10000);
  EXPECT_EQ(t.Cell(0, 7), "7") << "writes and clears leave the numbers";
  EXPECT_EQ(t.Cell(1, 7), "");
}

}  // namespace
}  // namespace zelmar
