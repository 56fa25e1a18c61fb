// The Open and Save commands on real files: what each loads, the bytes each
// writes, and the round trip between them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "session/InputPanel.h"
#include "calc/NumberText.h"
#include "numeric/Errors.h"
#include "session/Calculate.h"
#include "session/Workspace.h"
#include "files/CoilDataFile.h"
#include "files/Commands.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "support/FileBytes.h"
#include "support/Files.h"
#include "files/RangeFile.h"

namespace zelmar {
namespace {

// The two literals are joined at compile time, so ZELMAR_TEST_DATA_DIR must be defined as a quoted
// string.
const std::string kData = ZELMAR_TEST_DATA_DIR "/files/data";
using test::kCoilHeaderBytes;
using test::kRangeHeaderBytes;

// Joins columns 1 to 9 as a line of the data file would. Column 0, the row number, is left out, so
// a row without data gives eight semicolons even when it is numbered.
std::string Row(const Workspace& ws, int k) {
  std::string row;
  for (int c = 1; c <= 9; ++c) row += (c > 1 ? ";" : "") + ws.sgInput.Cell(c, k);
  return row;
}

// Joins the range fields in index order, the order they have in a range file's line.
std::string Range(const Workspace& ws) {
  std::string range;
  for (int i = 0; i < kRangeFieldCount; ++i) range += (i ? ";" : "") + ws.range[i];
  return range;
}

// The range texts of a cleared workspace when the decimal separator is ".". A field that still
// shows them after a load was not set from a range file.
const std::string kStartRange = "0;0;0.1;0;0;0.1;0;0;0.1";
const std::string kLine1 = "-0.05;0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385";
const std::string kLine2 = "0;0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385";
const std::string kLine3 = "0.05;0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385";
const std::string kRangeLine = "-0.1;0.1;0.05;0;0;0.1;0;0;0.1";

// Starts every test from a workspace full of marks. A mark that is gone shows what the command
// cleared, and one still there shows what it left alone.
class OpenCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before the marks are set, so that a mark missing later was removed by the
    // command and not by the set-up.
    InitialiseWorkspace(ws_);
    // Leftovers that a load must clear.
    ws_.sgInput.SetCell(1, 7, "stale");
    ws_.sgOutput.SetCell(1, 1, "stale");
    ws_.eBav = "1";
    ws_.range[kXmin] = "stale";
    ws_.eReady = "stale";
  }
  void Open(const std::string& name) { OpenCommand(ws_, kData + "/" + name); }

  // Held for its destructor, which puts the working directory back after a test that calls chdir.
  test::TempFolder restoresWorkingDirectory_;
  Workspace ws_;
};

// The whole result of a good load: rows and range come from the two files, while the old results,
// the old row 7 and eBav are emptied. DataFileName keeps the full path, but RangeFileName is the
// bare name without a folder.
TEST_F(OpenCommandTest, LoadsCoilRowsAndRangeAndClearsTheRest) {
  const std::string workingFolder = test::CurrentFolder();
  Open("three_coils.csv");
  EXPECT_EQ(Row(ws_, 1), kLine1);
  EXPECT_EQ(Row(ws_, 2), kLine2);
  EXPECT_EQ(Row(ws_, 3), kLine3);
  EXPECT_EQ(ws_.sgInput.Cell(1, 4), "");
  EXPECT_EQ(ws_.sgInput.Cell(1, 7), "");
  EXPECT_EQ(ws_.sgOutput.Cell(1, 1), "");
  EXPECT_EQ(ws_.eBav, "");
  EXPECT_EQ(Range(ws_), kRangeLine);
  EXPECT_EQ(ws_.eReady, kStatusReady);
  EXPECT_EQ(ws_.DataFileName, kData + "/three_coils.csv");
  EXPECT_EQ(ws_.RangeFileName, "three_coils_Range.csv");
  // The range file came from the data file's folder; the working directory
  // is the window's to move, never the command's.
  EXPECT_EQ(test::CurrentFolder(), workingFolder);
}

TEST_F(OpenCommandTest, FinalCrLfGivesNoExtraRowAndMissingRangeFileLeavesStartTexts) {
  Open("crlf_at_end.csv");
  EXPECT_EQ(Row(ws_, 1), kLine1);
  EXPECT_EQ(Row(ws_, 2), kLine2);
  EXPECT_EQ(Row(ws_, 3), ";;;;;;;;");
  EXPECT_EQ(Range(ws_), kStartRange);
  EXPECT_EQ(ws_.eReady, kStatusReady);
}

// The start texts must be written with the separator in use, "0,1" and not "0.1", because
// ReadInputData reads them with that same separator.
TEST_F(OpenCommandTest, MissingRangeFileLeavesStartTextsThatTheSeparatorReads) {
  ws_.decimalSeparator = ",";
  Open("crlf_at_end.csv");
  EXPECT_EQ(Row(ws_, 1), "-0,05;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385");
  EXPECT_EQ(Range(ws_), "0;0;0,1;0;0;0,1;0;0;0,1");
  ReadInputData(ws_);  // no conversion error: the program reads its own start texts
  EXPECT_EQ(ws_.coils.n, 2);
  // The expected value goes through ReadReal too, so both sides are rounded alike and exact
  // equality can be asked for.
  EXPECT_EQ(ws_.calcRange.StepY, ReadReal("0.1", "."));
}

TEST_F(OpenCommandTest, EmptyLineGivesARowWithOnlyItsNumber) {
  Open("empty_line.csv");
  EXPECT_EQ(Row(ws_, 1), kLine1);
  EXPECT_EQ(ws_.sgInput.Cell(0, 2), "2");
  EXPECT_EQ(Row(ws_, 2), ";;;;;;;;");
  EXPECT_EQ(Row(ws_, 3), kLine3);
  // An empty row with a coil below it is refused when the table is read.
  EXPECT_THROW(ReadInputData(ws_), CoilRowError);
}

// Whole rows are compared, so a CR or LF left in the last cell would fail the test. The empty row
// 3 shows that no break was counted twice.
TEST_F(OpenCommandTest, LfLineBreaksAndALoneCrAreRead) {
  Open("lf_and_lone_cr.csv");
  EXPECT_EQ(Row(ws_, 1), kLine2);
  EXPECT_EQ(Row(ws_, 2), kLine3);
  EXPECT_EQ(Row(ws_, 3), ";;;;;;;;");
}

// The header is checked before anything is cleared, so a wrong file costs the user neither coils
// nor results. DataFileName is already the new name by then, while RangeFileName still belongs to
// the earlier file.
TEST_F(OpenCommandTest, HeaderMismatchReportsAndChangesNothingElse) {
  ws_.RangeFileName = "earlier_Range.csv";
  Open("bad_header.csv");
  EXPECT_EQ(ws_.eReady, kStatusBadFormat);
  EXPECT_EQ(ws_.sgInput.Cell(1, 7), "stale");
  EXPECT_EQ(ws_.sgOutput.Cell(1, 1), "stale");
  EXPECT_EQ(ws_.range[kXmin], "stale");  // its range file is not looked at
  EXPECT_EQ(ws_.DataFileName, kData + "/bad_header.csv");
  EXPECT_EQ(ws_.RangeFileName, "earlier_Range.csv");
}

// The coils are loaded before the range file is opened, and a wrong range header does not undo
// them. The range was reset on the way, hence the start texts and not "stale".
TEST_F(OpenCommandTest, RangeHeaderMismatchKeepsTheLoadedCoils) {
  Open("bad_range_header.csv");
  EXPECT_EQ(ws_.eReady, kStatusBadFormat);
  EXPECT_EQ(Row(ws_, 1), kLine2);
  EXPECT_EQ(Range(ws_), kStartRange);
}

// Index 5 is the sixth field, so the fields 0 to 4 were present and had been stored when the read
// failed. The last four, "0.1;0;0;0.1", are start texts.
TEST_F(OpenCommandTest, ShortRangeLineSetsTheFieldsPresentThenFails) {
  try {
    Open("short_range.csv");
    FAIL() << "no list error";
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  EXPECT_EQ(Row(ws_, 1), kLine2);
  EXPECT_EQ(Range(ws_), "-0.1;0.1;0.05;0;0;0.1;0;0;0.1");
}

// A file's decimal separator need not be the workspace's: "-0,05" from the file is shown as
// "-0.05", in the coil rows and in the range alike.
TEST_F(OpenCommandTest, CommaFileReadWithPointSeparator) {
  ws_.decimalSeparator = ".";
  Open("comma_saved.csv");
  EXPECT_EQ(Row(ws_, 1), kLine1);
  EXPECT_EQ(Row(ws_, 2), kLine3);
  EXPECT_EQ(Range(ws_), kRangeLine);
}

// The opposite direction. The mantissa of a number with an exponent is changed as well: "1.7E-8"
// becomes "1,7E-8".
TEST_F(OpenCommandTest, PointFileReadWithCommaSeparator) {
  ws_.decimalSeparator = ",";
  Open("point_saved.csv");
  EXPECT_EQ(Row(ws_, 1), "-0,05;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385");
  EXPECT_EQ(Range(ws_), "-0,1;0,1;0,05;0;0;0,1;0;0;0,1");
}

// Texts are converted only when the separator in use is "." or ",". With any other, the commas of
// the file reach the table unchanged.
TEST_F(OpenCommandTest, OtherSeparatorLeavesLinesAndRangeAsTheyAre) {
  ws_.decimalSeparator = "'";
  Open("comma_saved.csv");
  EXPECT_EQ(Row(ws_, 1), "-0,05;0,1;0,1;100;1;0,5;1,7E-8;1,385;1,385");
  // The range file changes no field: they keep the start texts that Open's
  // clearing wrote with the separator in use.
  EXPECT_EQ(Range(ws_), "0;0;0'1;0;0;0'1;0;0;0'1");
}

// Each variant is close to the header but differs in its bytes. The third has the same length in
// windows-1251, 49 bytes, so comparing lengths would not be enough.
TEST_F(OpenCommandTest, HeaderMustMatchByteForByte) {
  test::TempFolder folder;
  const std::string good = kCoilHeaderBytes;
  const std::string variants[] = {
      good + " ",
      "DZ" + good.substr(2),
      ToWindows1251("dz, м;a, м;b, м;N;I, A;D, мм;Roe, Ом*м;R, Ом;U, В"),
      "\xEF\xBB\xBF" + good,  // a byte-order mark before windows-1251
      std::string(kCoilDataHeader) + " ",  // UTF-8, but not the header
      "",
  };
  for (const std::string& header : variants) {
    test::WriteBytes(folder / "v.csv", header + "\r\n" + kLine1);
    // A new workspace for each variant, so that the status seen cannot be left from the variant
    // before.
    Workspace ws;
    InitialiseWorkspace(ws);
    OpenCommand(ws, folder / "v.csv");
    EXPECT_EQ(ws.eReady, kStatusBadFormat) << header;
  }
}

// A coil file with nothing after its header loads as an empty table. The range file has no line
// after its header, so the very first field, index 0, is missing and the read fails there.
TEST_F(OpenCommandTest, HeaderOnlyRangeFileIsAListErrorOfZero) {
  test::TempFolder folder;
  test::WriteBytes(folder / "c.csv", kCoilHeaderBytes);
  test::WriteBytes(folder / "c_Range.csv", kRangeHeaderBytes + "\r\n");
  try {
    OpenCommand(ws_, folder / "c.csv");
    FAIL() << "no list error";
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
  EXPECT_EQ(ws_.sgInput.Cell(1, 7), "");  // the coil data file was loaded
}

// std::nullopt stands for a cancelled dialog. The coil part of the command is then skipped, and
// table and results stay, but the range file is read all the same.
TEST_F(OpenCommandTest, CancelledDialogReadsTheRangeFileOfTheLastName) {
  test::TempFolder folder;
  test::WriteBytes(folder / "_Range.csv", kRangeHeaderBytes + "\r\n1;2;3;4;5;6;7;8;9");
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  OpenCommand(ws_, std::nullopt);
  // No data file has been named yet, so the companion's name is the suffix alone, looked for in
  // the working directory.
  EXPECT_EQ(ws_.RangeFileName, "_Range.csv");
  EXPECT_EQ(Range(ws_), "1;2;3;4;5;6;7;8;9");
  EXPECT_EQ(ws_.sgInput.Cell(1, 7), "stale");
  EXPECT_EQ(ws_.sgOutput.Cell(1, 1), "stale");
  EXPECT_EQ(ws_.eReady, kStatusReady);

  // After a load, a cancelled dialog reads that file's range again from the
  // working directory, which the window's confirmed dialog moved there.
  Open("three_coils.csv");
  // RangeFileName holds no folder and OpenCommand does not move the working directory, so without
  // this chdir the second cancelled dialog would not find the file.
  ASSERT_EQ(::chdir(kData.c_str()), 0);
  // One mark in the range and one in the table: only the first may be overwritten, since a
  // cancelled dialog reads no coils.
  ws_.range[kXmin] = "edited";
  ws_.sgInput.SetCell(1, 1, "edited");
  OpenCommand(ws_, std::nullopt);
  EXPECT_EQ(Range(ws_), kRangeLine);
  EXPECT_EQ(ws_.sgInput.Cell(1, 1), "edited");
}

// Three names that cannot be loaded: a missing file, a folder with a .csv name, and a file in a
// folder that does not exist. After each one the earlier file name and the user's edits must still
// stand.
TEST_F(OpenCommandTest, NameThatIsNoRegularFileLoadsNothing) {
  Open("three_coils.csv");
  ws_.sgInput.SetCell(1, 1, "edited");
  ws_.range[kXmin] = "edited";
  test::TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "folder.csv").c_str(), 0755), 0);
  const std::string workingFolder = test::CurrentFolder();
  for (const std::string& name : {folder / "none.csv", folder / "folder.csv", folder / "no folder/x.csv"}) {
    OpenCommand(ws_, name);
    EXPECT_EQ(ws_.DataFileName, kData + "/three_coils.csv");
    EXPECT_EQ(ws_.sgInput.Cell(1, 1), "edited");
    EXPECT_EQ(ws_.eReady, kStatusReady);
    // The range file is looked for beside the new name, where there is none
    // (or, for a folder that does not exist, in the working directory).
    EXPECT_EQ(ws_.range[kXmin], "edited");
    EXPECT_EQ(test::CurrentFolder(), workingFolder);
  }
}

// --- Save --------------------------------------------------------------------

class SaveCommandTest : public ::testing::Test {
 protected:
  // Only columns 1 to 7 are typed. R and U, columns 8 and 9, are left empty because the save fills
  // them in before it writes the rows.
  void SetUp() override {
    InitialiseWorkspace(ws_);
    const std::string rows[3][7] = {{"-0.05", "0.1", "0.1", "100", "1", "0.5", "1.7E-8"},
                                    {"0", "0.1", "0.1", "100", "1", "0.5", "1.7E-8"},
                                    {"0.05", "0.1", "0.1", "100", "1", "0.5", "1.7E-8"}};
    for (int k = 1; k <= 3; ++k) {
      for (int c = 1; c <= 7; ++c) ws_.sgInput.SetCell(c, k, rows[k - 1][c - 1]);
    }
    ws_.range = {"-0.1", "0.1", "0.05", "0", "0", "0.1", "0", "0", "0.1"};
  }

  test::TempFolder folder_;
  Workspace ws_;
};

TEST_F(SaveCommandTest, WritesTheThreeFilesBesideTheChosenOne) {
  const std::string workingFolder = test::CurrentFolder();
  // If the two folders were the same, the test could not tell files written beside the chosen name
  // from files written to the working directory.
  ASSERT_NE(workingFolder, folder_.path());
  SaveCommand(ws_, folder_ / "coils.csv", SaveFormat::Point);
  EXPECT_EQ(ws_.DataFileName, folder_ / "coils.csv");
  EXPECT_EQ(ws_.RangeFileName, "coils_Range.csv");
  EXPECT_EQ(ws_.ResultsFileName, "coils_Results.csv");
  EXPECT_EQ(test::CurrentFolder(), workingFolder);

  // The snapshot maps each file name to its bytes. Exactly three entries also means that no
  // temporary file was left behind.
  const auto files = test::Snapshot(folder_.path());
  ASSERT_EQ(files.size(), 3u);
  // The names a window asks about before replacing them are those written.
  const std::vector<std::string> named = SaveCommandFiles(folder_ / "coils.csv");
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0], folder_ / "coils.csv");
  EXPECT_EQ(named[1], folder_ / "coils_Range.csv");
  EXPECT_EQ(named[2], folder_ / "coils_Results.csv");
  const std::string coilBytes = files.at("coils.csv");
  // 51 is the 49 bytes of the header and the two of CR LF.
  ASSERT_EQ(coilBytes.substr(0, 51), kCoilHeaderBytes + "\r\n");
  // R and U are those ShowCoilTable wrote; the rest is the typed texts.
  EXPECT_EQ(coilBytes, kCoilHeaderBytes + "\r\n" + Row(ws_, 1) + "\r\n" + Row(ws_, 2) + "\r\n" + Row(ws_, 3));
  // The comparison above takes its expected rows from the table after the save, so it would miss a
  // save that changed the typed texts. This one compares with the texts themselves.
  EXPECT_TRUE(Row(ws_, 1).starts_with("-0.05;0.1;0.1;100;1;0.5;1.7E-8;")) << Row(ws_, 1);
  EXPECT_EQ(files.at("coils_Range.csv"), kRangeHeaderBytes + "\r\n" + kRangeLine);
  EXPECT_EQ(files.at("coils_Results.csv").size(), 97u);
}

// Runs all four pairs of file format and separator. With "," in the window and the point format,
// "-0,05" is written as "-0.05" and read back as "-0,05".
TEST_F(SaveCommandTest, WhatSaveWritesOpenReadsBack) {
  for (const SaveFormat format : {SaveFormat::Point, SaveFormat::Comma}) {
    for (const std::string separator : {".", ","}) {
      Workspace saved;
      InitialiseWorkspace(saved);
      saved.decimalSeparator = separator;
      for (int k = 1; k <= 3; ++k) {
        for (int c = 1; c <= 7; ++c) {
          // The texts are typed with the separator of the workspace, because the save reads them
          // as numbers with that separator.
          saved.sgInput.SetCell(c, k, separator == "," ? ReplaceAll(ws_.sgInput.Cell(c, k), ".", ",")
                                                      : ws_.sgInput.Cell(c, k));
        }
      }
      for (int i = 0; i < kRangeFieldCount; ++i) {
        saved.range[i] = separator == "," ? ReplaceAll(ws_.range[i], ".", ",") : ws_.range[i];
      }
      SaveCommand(saved, folder_ / "trip.csv", format);

      Workspace loaded;
      InitialiseWorkspace(loaded);
      loaded.decimalSeparator = separator;
      OpenCommand(loaded, folder_ / "trip.csv");
      // The rows of `saved` are read after its save, so they include the R and U filled in there.
      // Row 4 has to be empty on both sides: the trip adds no row.
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(Row(loaded, k), Row(saved, k)) << k;
      EXPECT_EQ(Range(loaded), Range(saved));
    }
  }
}

// The headers contain commas and semicolons of their own, so only the lines after them may be
// converted.
TEST_F(SaveCommandTest, CommaFormatWritesCommasAndKeepsHeaders) {
  SaveCommand(ws_, folder_ / "c.csv", SaveFormat::Comma);
  EXPECT_EQ(test::ReadBytes(folder_ / "c_Range.csv"), kRangeHeaderBytes + "\r\n-0,1;0,1;0,05;0;0;0,1;0;0;0,1");
  const std::string coil = test::ReadBytes(folder_ / "c.csv");
  EXPECT_EQ(coil.substr(0, 49), kCoilHeaderBytes);
  // Starts at byte 51, past the header and its CR LF.
  EXPECT_TRUE(coil.substr(51).starts_with("-0,05;0,1;0,1;100;1;0,5;1,7E-8;")) << coil;
}

// A window that shows numbers with "," (the Russian locale) still writes
// points with the point format, and commas with the comma format.
TEST_F(SaveCommandTest, WithCommaSeparatorEachFormatWritesItsOwnSeparator) {
  ws_.decimalSeparator = ",";
  for (int k = 1; k <= 3; ++k) {
    for (int c = 1; c <= 7; ++c) ws_.sgInput.SetCell(c, k, ReplaceAll(ws_.sgInput.Cell(c, k), ".", ","));
  }
  for (std::string& text : ws_.range) text = ReplaceAll(text, ".", ",");
  // The result row is set by hand, so the test needs no calculation and knows the exact texts. X
  // differs from the other columns, which makes the start of the row easy to find.
  ws_.sgOutput.SetCell(kResultX, 1, "0,05");
  for (int c = kResultY; c <= kResultColumnCount; ++c) ws_.sgOutput.SetCell(c, 1, "1,5E-0005");
  SaveCommand(ws_, folder_ / "p.csv", SaveFormat::Point);
  SaveCommand(ws_, folder_ / "c.csv", SaveFormat::Comma);
  const std::string point = test::ReadBytes(folder_ / "p.csv");
  EXPECT_NE(point.find("\r\n-0.05;0.1;0.1;100;1;0.5;1.7E-8;"), std::string::npos) << point;
  EXPECT_EQ(test::ReadBytes(folder_ / "p_Range.csv"), kRangeHeaderBytes + "\r\n" + kRangeLine);
  const std::string pointResults = test::ReadBytes(folder_ / "p_Results.csv");
  EXPECT_NE(pointResults.find("\r\n0.05;1.5E-0005;"), std::string::npos) << pointResults;
  // The search for a comma begins at the first line break, so that commas in the header line do
  // not count.
  EXPECT_EQ(pointResults.find(',', pointResults.find("\r\n")), std::string::npos) << pointResults;

  EXPECT_NE(test::ReadBytes(folder_ / "c.csv").find("\r\n-0,05;0,1;0,1;100;1;0,5;1,7E-8;"), std::string::npos);
  EXPECT_EQ(test::ReadBytes(folder_ / "c_Range.csv"), kRangeHeaderBytes + "\r\n-0,1;0,1;0,05;0;0;0,1;0;0;0,1");
  EXPECT_NE(test::ReadBytes(folder_ / "c_Results.csv").find("\r\n0,05;1,5E-0005;"), std::string::npos);
}

// With no coil row the range texts are not read as numbers, so "abc" and an empty field are
// written out unchanged. With coils in the table the same "abc" stops the save, as a test below
// shows.
TEST_F(SaveCommandTest, NoCoilRowWritesTheHeaderAndTheRangeTextsAsTheyAre) {
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 9; ++c) ws_.sgInput.SetCell(c, r, "");
  }
  ws_.range[kXmax] = "abc";
  ws_.range[kStepZ] = "";
  SaveCommand(ws_, folder_ / "none.csv", SaveFormat::Point);
  EXPECT_EQ(test::ReadBytes(folder_ / "none.csv"), kCoilHeaderBytes);
  EXPECT_EQ(test::ReadBytes(folder_ / "none_Range.csv"),
            kRangeHeaderBytes + "\r\n-0.1;abc;0.05;0;0;0.1;0;0;");
}

// A half-typed row would once have saved the rows above it alone, over a
// good file: now nothing is written.
TEST_F(SaveCommandTest, AHalfTypedRowIsRefusedAndEveryFileStaysAsItWas) {
  // The first save puts good files in place. The refused one uses the same name, so any write
  // before the check would show in the snapshot.
  SaveCommand(ws_, folder_ / "coils.csv", SaveFormat::Point);
  const auto before = test::Snapshot(folder_.path());
  // Row 1 now has six of its seven typed fields, with complete rows below it. It counts as a
  // faulty row and not as the end of the table.
  ws_.sgInput.SetCell(7, 1, "");
  EXPECT_THROW(SaveCommand(ws_, folder_ / "coils.csv", SaveFormat::Point), CoilRowError);
  EXPECT_EQ(test::Snapshot(folder_.path()), before);
}

TEST_F(SaveCommandTest, FieldThatIsNoNumberLeavesEveryFileAsItWas) {
  SaveCommand(ws_, folder_ / "coils.csv", SaveFormat::Point);
  const auto before = test::Snapshot(folder_.path());
  ws_.range[kXmax] = "abc";
  // This edit is valid and would change coils.csv. The unchanged snapshot therefore shows that the
  // range is checked before the first file is written, not between the files.
  ws_.sgInput.SetCell(1, 1, "0.07");
  try {
    SaveCommand(ws_, folder_ / "coils.csv", SaveFormat::Point);
    FAIL() << "no conversion error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  EXPECT_EQ(test::Snapshot(folder_.path()), before);
}

// Three calculations on one workspace, and their order matters: the third repeats the range of the
// first but gives another file ending, because of what the second left in the table.
TEST_F(SaveCommandTest, RowAfterTheTableDecidesTheFinalLineBreakOfTheResults) {
  // The bytes come back through a parameter because ASSERT_EQ can only be used in a function that
  // returns void. If it fails, it leaves this lambda and not the whole test.
  const auto SaveAndCountBreaks = [&](std::string& results) {
    ASSERT_EQ(ws_.eReady, kStatusReady);
    SaveCommand(ws_, folder_ / "big.csv", SaveFormat::Point);
    results = test::ReadBytes(folder_ / "big_Results.csv");
  };
  const auto Breaks = [](const std::string& text) {
    std::size_t count = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++count;
    return count;
  };
  std::string results;

  // 100 x 100 points fill the table exactly: no line break at the end.
  ws_.range = {"0", "99", "1", "0", "99", "1", "0.5", "0.5", "0.1"};
  CalculateCommand(ws_);
  SaveAndCountBreaks(results);
  EXPECT_EQ(Breaks(results), 10000u);
  EXPECT_NE(results.substr(results.size() - 2), "\r\n");

  // 101 x 101 points: the rows after the table are kept, and a line break
  // follows row 10000.
  ws_.range = {"0", "100", "1", "0", "100", "1", "0.5", "0.5", "0.1"};
  CalculateCommand(ws_);
  SaveAndCountBreaks(results);
  EXPECT_EQ(Breaks(results), 10001u);
  EXPECT_EQ(results.substr(results.size() - 2), "\r\n");

  // Nothing empties those rows, so the final line break stays after a
  // later run that fills the table exactly.
  ws_.range = {"0", "99", "1", "0", "99", "1", "0.5", "0.5", "0.1"};
  CalculateCommand(ws_);
  SaveAndCountBreaks(results);
  EXPECT_EQ(Breaks(results), 10001u);
}

// The companion's name is made by taking out the first ".csv", not the last: "my.csvx.csv" becomes
// "myx.csv", and "_Range.csv" is added to that.
TEST_F(SaveCommandTest, CompanionsFollowTheFirstOccurrenceOfTheExtension) {
  SaveCommand(ws_, folder_ / "my.csvx.csv", SaveFormat::Point);
  EXPECT_TRUE(test::Exists(folder_ / "myx.csv_Range.csv"));
  EXPECT_TRUE(test::Exists(folder_ / "myx.csv_Results.csv"));
}

// DataFileName is stored as a full path even when a relative name was given, so it still names the
// same file if the working directory moves later.
TEST_F(SaveCommandTest, RelativeNameIsTakenFromTheWorkingDirectory) {
  ASSERT_EQ(::mkdir((folder_ / "sub").c_str(), 0755), 0);
  ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
  SaveCommand(ws_, "sub/rel.csv", SaveFormat::Point);
  EXPECT_EQ(ws_.DataFileName, folder_ / "sub/rel.csv");
  EXPECT_TRUE(test::Exists(folder_ / "sub/rel_Range.csv"));
  EXPECT_TRUE(test::Exists(folder_ / "sub/rel_Results.csv"));
}

// Saving to a link must write the file it points to. Replacing the link itself would leave
// real.csv with its old bytes and turn link.csv into a separate file.
TEST_F(SaveCommandTest, ReplacedFileKeepsItsModeAndALinkStaysALink) {
  test::WriteBytes(folder_ / "real.csv", "old");
  ASSERT_EQ(::chmod((folder_ / "real.csv").c_str(), 0640), 0);
  // The link's target is relative and is resolved from the link's own folder, which is not the
  // working directory here.
  ASSERT_EQ(::symlink("real.csv", (folder_ / "link.csv").c_str()), 0);
  SaveCommand(ws_, folder_ / "link.csv", SaveFormat::Point);
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and could not tell whether it is
  // still a link.
  ASSERT_EQ(::lstat((folder_ / "link.csv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((folder_ / "real.csv").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode, leaving the permissions to compare with the 0640
  // set above.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(test::ReadBytes(folder_ / "real.csv").substr(0, 49), kCoilHeaderBytes);
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

}  // namespace
}  // namespace zelmar
