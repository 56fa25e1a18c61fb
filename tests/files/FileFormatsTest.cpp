// The bytes of the three files as the writers produce them, and the readers
// of the coil lines and the range line.
#include <gtest/gtest.h>

#include <string>

#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "files/CoilDataFile.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "support/Files.h"
#include "files/RangeFile.h"
#include "files/ResultsFile.h"

namespace zelmar {
namespace {

const std::string kCoilHeaderBytes =
    "dz, \xEC;a, \xEC;b, \xEC;N;I, \xC0;D, \xEC\xEC;Roe, \xCE\xEC*\xEC;R, \xCE\xEC;U, \xC2";
const std::string kRangeHeaderBytes =
    "Xmin, \xEC;Xmax, \xEC;StepX, \xEC;Ymin, \xEC;Ymax, \xEC;StepY, \xEC;Zmin, \xEC;Zmax, \xEC;StepZ, \xEC";
const std::string kGaussHeaderBytes =
    "x, \xEC;y, \xEC;z, \xEC;Bx(x,y,z), \xC3\xF1;By(x,y,z), \xC3\xF1;Bz(x,y,z), \xC3\xF1;"
    "(B - Bc)/Bc, %;B(x,y,z), \xC3\xF1;Fi, \xE3\xF0\xE0\xE4\xF3\xF1\xEE\xE2";

std::string Bytes(const std::string& utf8) { return ToWindows1251(utf8); }

void SetCoilRow(Workspace& ws, int k, const std::string& dz) {
  const std::string texts[9] = {dz, "0.1", "0.1", "100", "1", "0.5", "1.7E-8", "1.385", "1.385"};
  for (int c = 1; c <= 9; ++c) ws.sgInput.SetCell(c, k, texts[c - 1]);
}

// A complete result row r whose every cell reads `tag` plus its column.
void SetResultRow(Workspace& ws, int r, const std::string& tag = "0.5") {
  for (int c = 1; c <= 9; ++c) ws.sgOutput.SetCell(c, r, tag + std::to_string(c));
}

std::string ResultLine(const std::string& tag = "0.5") {
  std::string line;
  for (int c = 1; c <= 9; ++c) line += tag + std::to_string(c) + (c < 9 ? ";" : "");
  return line;
}

TEST(CoilDataFile, NoCoilGivesTheHeaderAloneWithoutLineBreak) {
  Workspace ws;
  SetCoilRow(ws, 1, "0");  // in the table, but n says no coil was read
  ws.coils.n = 0;
  EXPECT_EQ(Bytes(CoilDataText(ws, SaveFormat::Point)), kCoilHeaderBytes);
}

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

TEST(RangeFile, StartTextsInBothFormats) {
  Workspace ws;
  EXPECT_EQ(Bytes(RangeText(ws, SaveFormat::Point)), kRangeHeaderBytes + "\r\n0;0;0.1;0;0;0.1;0;0;0.1");
  EXPECT_EQ(Bytes(RangeText(ws, SaveFormat::Comma)), kRangeHeaderBytes + "\r\n0;0;0,1;0;0;0,1;0;0;0,1");
  ws.range[kYmax] = "";
  ws.range[kStepZ] = "abc";
  EXPECT_EQ(Bytes(RangeText(ws, SaveFormat::Point)), kRangeHeaderBytes + "\r\n0;0;0.1;0;;0.1;0;0;abc");
}

struct RangeLineCase {
  const char* name;
  std::string separator;
  std::string line;
  std::string fieldsAfter;  // the nine texts joined by "|"
  int listError;            // -1: none
};

class RangeLine : public ::testing::TestWithParam<RangeLineCase> {};

TEST_P(RangeLine, SetsFieldsInOrderUntilAnItemIsMissing) {
  const RangeLineCase& c = GetParam();
  Workspace ws;
  ws.decimalSeparator = c.separator;
  int error = -1;
  try {
    ApplyRangeLine(ws, c.line);
  } catch (const ListIndexError& e) {
    error = e.index();
    EXPECT_EQ(e.what(), "List index out of bounds (" + std::to_string(error) + ")");
  }
  std::string fields;
  for (int i = 0; i < kRangeFieldCount; ++i) fields += (i ? "|" : "") + ws.range[i];
  EXPECT_EQ(fields, c.fieldsAfter);
  EXPECT_EQ(error, c.listError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeLine,
    ::testing::Values(
        RangeLineCase{"PointSeparatorReplacesCommas", ".", "1;2;0,5;3;4;0.5;5;6;0.5", "1|2|0.5|3|4|0.5|5|6|0.5", -1},
        RangeLineCase{"CommaSeparatorReplacesPoints", ",", "1;2;0,5;3;4;0.5;5;6;0.5", "1|2|0,5|3|4|0,5|5|6|0,5", -1},
        RangeLineCase{"EmptyLineSetsNothing", ".", "", "0|0|0.1|0|0|0.1|0|0|0.1", 0},
        RangeLineCase{"FiveItemsSetFiveFields", ".", "1;2;3;4;5", "1|2|3|4|5|0.1|0|0|0.1", 5},
        RangeLineCase{"TrailingSeparatorIsIgnored", ".", "1;2;3;4;5;6;7;8;9;", "1|2|3|4|5|6|7|8|9", -1},
        RangeLineCase{"TenthItemIsIgnored", ".", "1;2;3;4;5;6;7;8;9;10", "1|2|3|4|5|6|7|8|9", -1},
        RangeLineCase{"InnerEmptyItemIsKept", ".", "1;;3;4;5;6;7;8;9", "1||3|4|5|6|7|8|9", -1},
        // A trailing empty value is lost to the splitter, so it is missing.
        RangeLineCase{"TrailingEmptyItemIsMissing", ".", "1;2;3;4;5;6;7;8;", "1|2|3|4|5|6|7|8|0.1", 8},
        RangeLineCase{"OtherSeparatorLeavesTheRangeAsItWas", "'", "1;2;3", "0|0|0.1|0|0|0.1|0|0|0.1", -1}),
    [](const auto& info) { return std::string(info.param.name); });

class ResultsFile : public ::testing::Test {
 protected:
  std::string Written(SaveFormat format = SaveFormat::Point) {
    return Bytes(ResultsText(ws_, format));
  }
  Workspace ws_;
};

TEST_F(ResultsFile, EmptyTableGivesTheHeaderAlone) { EXPECT_EQ(Written(), kGaussHeaderBytes); }

TEST_F(ResultsFile, HeaderCarriesTheSelectedUnit) {
  ws_.tesla = true;
  const std::string tesla = Written();
  EXPECT_EQ(tesla.size(), 97u);
  EXPECT_NE(tesla.find("Bx(x,y,z), \xD2\xEB;By(x,y,z), \xD2\xEB;Bz(x,y,z), \xD2\xEB"), std::string::npos);
  EXPECT_NE(tesla.find("B(x,y,z), \xD2\xEB;Fi"), std::string::npos);
}

TEST_F(ResultsFile, CompleteRowsOnePerLineWithoutFinalLineBreak) {
  for (int r = 1; r <= 3; ++r) SetResultRow(ws_, r);
  EXPECT_EQ(Written(), kGaussHeaderBytes + "\r\n" + ResultLine() + "\r\n" + ResultLine() + "\r\n" + ResultLine());
  EXPECT_EQ(Written(SaveFormat::Comma),
            kGaussHeaderBytes + "\r\n" + ResultLine("0,5") + "\r\n" + ResultLine("0,5") + "\r\n" + ResultLine("0,5"));
}

TEST_F(ResultsFile, PartlyWrittenFirstRowGivesHeaderAndOneLineBreak) {
  for (int c = 1; c <= 6; ++c) ws_.sgOutput.SetCell(c, 1, "1");
  EXPECT_EQ(Written(), kGaussHeaderBytes + "\r\n");
}

TEST_F(ResultsFile, PartlyWrittenRowAfterCompleteOnesIsLeftOut) {
  SetResultRow(ws_, 1);
  SetResultRow(ws_, 2);
  for (int c = 1; c <= 6; ++c) ws_.sgOutput.SetCell(c, 3, "1");
  EXPECT_EQ(Written(), kGaussHeaderBytes + "\r\n" + ResultLine() + "\r\n" + ResultLine());
}

TEST_F(ResultsFile, RowAfterTheLastShownRowDecidesTheFinalLineBreak) {
  for (int r = 1; r <= kOutputRows; ++r) SetResultRow(ws_, r);
  std::string expected = kGaussHeaderBytes;
  for (int r = 1; r <= kOutputRows; ++r) expected += "\r\n" + ResultLine();
  EXPECT_EQ(Written(), expected);

  // Cells kept beyond the table (a grid of more than 10000 points): a line
  // break follows row 10000, and no row beyond it is written.
  for (int c = 1; c <= 8; ++c) ws_.sgOutput.SetCell(c, kOutputRows + 1, "9");
  EXPECT_EQ(Written(), expected);
  ws_.sgOutput.SetCell(9, kOutputRows + 1, "9");
  EXPECT_EQ(Written(), expected + "\r\n");
}

TEST_F(ResultsFile, StaleRowsOfAnEarlierLongerRunAreWrittenToo) {
  for (int r = 1; r <= 100; ++r) SetResultRow(ws_, r, r <= 50 ? "0.5" : "7.5");
  const std::string written = Written();
  EXPECT_NE(written.find(ResultLine("7.5")), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - ResultLine("7.5").size()), ResultLine("7.5"));
}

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
