// The range file: the bytes the writer produces, the reader of the range
// line, and range texts through Save and Open.
#include <gtest/gtest.h>

#include <string>

#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "files/Encoding.h"
#include "files/RangeFile.h"
#include "support/FileBytes.h"
#include "support/Files.h"

namespace zelmar {
namespace {

using test::kRangeHeaderBytes;

std::string Bytes(const std::string& utf8) { return ToWindows1251(utf8); }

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

// Range texts that Save writes as they stand (no complete coil row) and Open
// reads back, from the inputs the batch fuzz target found: empty texts at the
// end of the value line come back one item short, since a single trailing
// ";" adds no item, and Open ends with the list error after the fields
// before them; empty texts elsewhere and bytes such as NUL come back as they
// were.
struct RoundTrip {
  const char* name;
  RangeTexts saved;
  const char* message;  // of the Open that reads them back, "" when none
  RangeTexts opened;
};

const std::string kNul("0\0\0.1", 5);

const RoundTrip kRoundTrips[] = {
    {"EmptyStepZ",
     {"1", "2", "3", "4", "5", "6", "7", "8", ""},
     "List index out of bounds (8)",
     {"1", "2", "3", "4", "5", "6", "7", "8", "0.1"}},
    {"EmptyZmaxAndStepZ",
     {"1", "2", "3", "4", "5", "6", "7", "", ""},
     "List index out of bounds (8)",  // two trailing ";" add one empty item
     {"1", "2", "3", "4", "5", "6", "7", "", "0.1"}},
    {"EmptyInTheMiddle",
     {"1", "", "3", "4", "", "6", "7", "8", "9"},
     "",
     {"1", "", "3", "4", "", "6", "7", "8", "9"}},
    {"NulBytes", {kNul, "2", "3", "4", "5", "6", "7", "8", kNul}, "", {kNul, "2", "3", "4", "5", "6", "7", "8", kNul}},
};

class RangeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RangeRoundTrip, OpenReadsBackWhatSaveWrote) {
  const RoundTrip& c = GetParam();
  test::TempFolder folder;
  Workspace saved;
  InitialiseWorkspace(saved);
  saved.range = c.saved;
  SaveCommand(saved, folder / "r.csv", SaveFormat::Point);

  Workspace opened;
  InitialiseWorkspace(opened);
  std::string message;
  try {
    OpenCommand(opened, folder / "r.csv");
  } catch (const ListIndexError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, c.message);
  for (int i = 0; i < kRangeFieldCount; ++i) EXPECT_EQ(opened.range[i], c.opened[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelmar
