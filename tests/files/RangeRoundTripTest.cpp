// Range texts that Save writes as they stand (no complete coil row) and Open
// reads back, from the inputs the batch fuzz target found: empty texts at the
// end of the value line come back one item short, since a single trailing
// ";" adds no item, and Open ends with the list error after the fields
// before them; empty texts elsewhere and bytes such as NUL come back as they
// were.
#include <gtest/gtest.h>

#include <string>

#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "support/Files.h"

namespace zelmar {
namespace {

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
