// The coil data file: the bytes the writer produces, and the reader of the
// coil lines.
#include <gtest/gtest.h>

#include <string>

#include "session/Workspace.h"
#include "files/CoilDataFile.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "support/FileBytes.h"
#include "support/Files.h"

namespace zelmar {
namespace {

using test::kCoilHeaderBytes;

// CoilDataText gives UTF-8, so its text is turned into windows-1251 before it is compared with the
// bytes expected in the file.
std::string Bytes(const std::string& utf8) { return ToWindows1251(utf8); }

// Columns count from 1 and the array from 0, so column 1 takes texts[0], the dz given. Only dz
// differs between rows, which tells them apart in the output.
void SetCoilRow(Workspace& ws, int k, const std::string& dz) {
  const std::string texts[9] = {dz, "0.1", "0.1", "100", "1", "0.5", "1.7E-8", "1.385", "1.385"};
  for (int c = 1; c <= 9; ++c) ws.sgInput.SetCell(c, k, texts[c - 1]);
}

TEST(CoilDataFile, NoCoilGivesTheHeaderAloneWithoutLineBreak) {
  Workspace ws;
  SetCoilRow(ws, 1, "0");  // in the table, but n says no coil was read
  ws.coils.n = 0;
  EXPECT_EQ(Bytes(CoilDataText(ws, SaveFormat::Point)), kCoilHeaderBytes);
}

// The comma format changes the decimal points inside the fields and leaves ";" between them:
// "-0.05;0.1" becomes "-0,05;0,1".
TEST(CoilDataFile, CoilLinesAreSeparatedByCrLfWithNoneAtTheEnd) {
  Workspace ws;
  SetCoilRow(ws, 1, "-0.05");
  SetCoilRow(ws, 2, "0");
  SetCoilRow(ws, 3, "0.05");
  SetCoilRow(ws, 4, "0.1");  // complete, but after the n rows read
  ws.coils.n = 3;
  const std::string tail = ";0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385";
  EXPECT_EQ(Bytes(CoilDataText(ws, SaveFormat::Point)),
            kCoilHeaderBytes + "\r\n-0.05" + tail + "\r\n0" + tail + "\r\n0.05" + tail);
  EXPECT_EQ(Bytes(CoilDataText(ws, SaveFormat::Comma)),
            kCoilHeaderBytes + "\r\n-0,05;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385\r\n0;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385"
                               "\r\n0,05;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385");
}

// ReadCoilLines does not look for a header: the very first line, "a;b", becomes row 1. A caller
// must therefore have read the header line from the same LineReader before.
TEST(CoilLines, LineKBecomesRowKWithItsNumberInFront) {
  test::TempFolder folder;
  test::WriteBytes(folder / "c.csv",
                   "a;b\r\n"
                   "\r\n"
                   "1;2;3;4;5;6;7;8;9;10;11\r\n"
                   "x;y;z;w\r\n");
  Workspace ws;
  ws.decimalSeparator = ",";
  LineReader in(folder / "c.csv");
  ReadCoilLines(ws, in);
  EXPECT_EQ(ws.sgInput.Cell(0, 1), "1");
  EXPECT_EQ(ws.sgInput.Cell(1, 1), "a");
  EXPECT_EQ(ws.sgInput.Cell(2, 1), "b");
  EXPECT_EQ(ws.sgInput.Cell(3, 1), "");
  EXPECT_EQ(ws.sgInput.Cell(1, 2), "");  // the empty line: only its number
  EXPECT_EQ(ws.sgInput.Cell(9, 3), "9");  // fields after the ninth are dropped
  EXPECT_EQ(ws.sgInput.Cell(4, 4), "w");
  EXPECT_EQ(ws.sgInput.Cell(5, 4), "");
}

TEST(CoilLines, LinesAfterTheHundredthChangeNothing) {
  test::TempFolder folder;
  std::string bytes;
  for (int k = 1; k <= 102; ++k) bytes += std::to_string(k) + ";x\r\n";
  test::WriteBytes(folder / "c.csv", bytes);
  Workspace ws;
  LineReader in(folder / "c.csv");
  ReadCoilLines(ws, in);
  EXPECT_EQ(ws.sgInput.Cell(1, 100), "100");
  EXPECT_TRUE(ws.sgInput.IsEmpty(1, 101));
}

}  // namespace
}  // namespace zelmar
