// The results file: the bytes the writer produces for complete, partly
// written and stale rows.
#include <gtest/gtest.h>

#include <string>

#include "session/Workspace.h"
#include "files/Encoding.h"
#include "files/ResultsFile.h"
#include "support/FileBytes.h"

namespace zelmar {
namespace {

using test::kGaussHeaderBytes;

std::string Bytes(const std::string& utf8) { return ToWindows1251(utf8); }

// A complete result row r whose every cell reads `tag` plus its column.
void SetResultRow(Workspace& ws, int r, const std::string& tag = "0.5") {
  for (int c = 1; c <= 9; ++c) ws.sgOutput.SetCell(c, r, tag + std::to_string(c));
}

std::string ResultLine(const std::string& tag = "0.5") {
  std::string line;
  for (int c = 1; c <= 9; ++c) line += tag + std::to_string(c) + (c < 9 ? ";" : "");
  return line;
}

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

}  // namespace
}  // namespace zelmar
