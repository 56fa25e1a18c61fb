// Text conventions of the data files: splitting, companion names and the
// decimal-separator exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CsvText.h"

namespace zelmar {
namespace {

using Items = std::vector<std::string>;

TEST(SplitString, SplitsAtEverySeparatorAndDropsOneTrailingEmptyItem) {
  const struct {
    std::string text;
    Items items;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a;b", {"a", "b"}},
      {"a;;b", {"a", "", "b"}},
      {";a", {"", "a"}},
      {"a;", {"a"}},
      {"a;;", {"a", ""}},
      {";", {""}},
      {";;", {"", ""}},
      {"1;0.1;0.1;100", {"1", "0.1", "0.1", "100"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, ";"), c.items) << c.text;
}

TEST(SplitString, LongerSeparatorIsMatchedWhole) {
  EXPECT_EQ(SplitString("a<>b<c<>", "<>"), (Items{"a", "b<c"}));
  EXPECT_EQ(SplitString("a<", "<>"), (Items{"a<"}));
}

TEST(CompanionName, RemovesTheFirstOccurrenceOfTheExtensionFromTheBareName) {
  const struct {
    std::string data, range, results;
  } cases[] = {
      {"/data/coils.csv", "coils_Range.csv", "coils_Results.csv"},
      {"/data/COILS.CSV", "COILS_Range.csv", "COILS_Results.csv"},
      {"/data/coils", "coils_Range.csv", "coils_Results.csv"},
      {"/data/set.csv.csv", "set.csv_Range.csv", "set.csv_Results.csv"},
      {"/data/my.csvx.csv", "myx.csv_Range.csv", "myx.csv_Results.csv"},
      {"", "_Range.csv", "_Results.csv"},
      {"coils.txt", "coils_Range.csv", "coils_Results.csv"},
      // A dot in a folder name is no extension.
      {"/data.d/coils", "coils_Range.csv", "coils_Results.csv"},
      {"/data/.csv", "_Range.csv", "_Results.csv"},
      {"/data/катушки.csv", "катушки_Range.csv", "катушки_Results.csv"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompanionName(c.data, "_Range"), c.range) << c.data;
    EXPECT_EQ(CompanionName(c.data, "_Results"), c.results) << c.data;
  }
}

TEST(DecimalSeparator, ReadingTurnsTheOtherSeparatorIntoTheOneInUse) {
  EXPECT_EQ(ToDecimalSeparator("0,05;1,5E-5;2", "."), "0.05;1.5E-5;2");
  EXPECT_EQ(ToDecimalSeparator("0.05;1.5E-5;2", ","), "0,05;1,5E-5;2");
  EXPECT_EQ(ToDecimalSeparator("0.05;0,5", "'"), "0.05;0,5");
}

TEST(DecimalSeparator, EachFormatWritesItsOwnSeparator) {
  EXPECT_EQ(ToSaveFormat("1.257E-0006", SaveFormat::Comma), "1,257E-0006");
  EXPECT_EQ(ToSaveFormat("12", SaveFormat::Comma), "12");
  EXPECT_EQ(ToSaveFormat("0,5", SaveFormat::Comma), "0,5");
  EXPECT_EQ(ToSaveFormat("1.5E-5", SaveFormat::Point), "1.5E-5");
  // The point format writes points even where the window shows commas.
  EXPECT_EQ(ToSaveFormat("0,5", SaveFormat::Point), "0.5");
  EXPECT_EQ(ToSaveFormat("-1,257E-0006", SaveFormat::Point), "-1.257E-0006");
  EXPECT_EQ(ToSaveFormat("12", SaveFormat::Point), "12");
}

}  // namespace
}  // namespace zelmar
