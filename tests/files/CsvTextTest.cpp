// Text conventions of the data files: splitting, companion names, the
// decimal-separator exchange, the code page and the reading of lines.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "numeric/Errors.h"
#include "files/CoilDataFile.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/RangeFile.h"
#include "files/ResultsFile.h"
#include "support/Files.h"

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

TEST(DecimalSeparator, CommaFormatReplacesPointsOnlyAndPointFormatNothing) {
  EXPECT_EQ(ToSaveFormat("1.257E-0006", SaveFormat::Comma), "1,257E-0006");
  EXPECT_EQ(ToSaveFormat("12", SaveFormat::Comma), "12");
  EXPECT_EQ(ToSaveFormat("0,5", SaveFormat::Comma), "0,5");
  EXPECT_EQ(ToSaveFormat("1.5E-5", SaveFormat::Point), "1.5E-5");
  EXPECT_EQ(ToSaveFormat("0,5", SaveFormat::Point), "0,5");
}

TEST(Encoding, HeadersHaveTheirByteLengthsInWindows1251) {
  EXPECT_EQ(ToWindows1251(kCoilDataHeader).size(), 49u);
  EXPECT_EQ(ToWindows1251(kRangeHeader).size(), 74u);
  EXPECT_EQ(ToWindows1251(ResultsHeader(false)).size(), 97u);
  EXPECT_EQ(ToWindows1251(ResultsHeader(true)).size(), 97u);
  EXPECT_EQ(ToWindows1251("м А В О Т л Г с"), "\xEC \xC0 \xC2 \xCE \xD2 \xEB \xC3 \xF1");
}

TEST(Encoding, CharactersTheCodePageLacksBecomeOneQuestionMarkEach) {
  EXPECT_EQ(ToWindows1251("é€м"), "?\x88\xEC");
  EXPECT_EQ(ToWindows1251("a😀b"), "a?b");
  EXPECT_EQ(ToWindows1251("a\xFF" "b"), "a?b");       // not UTF-8
  EXPECT_EQ(ToWindows1251("a\xD0"), "a?");             // cut sequence
  EXPECT_EQ(ToWindows1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Encoding, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = FromWindows1251(all);
  EXPECT_EQ(FromWindows1251("\xEC\xC0"), "мА");
  EXPECT_EQ(ToWindows1251(utf8), all);
}

class LineReaderTest : public ::testing::Test {
 protected:
  std::vector<std::string> ReadAll(const std::string& bytes) {
    test::WriteBytes(folder_ / "f.csv", bytes);
    LineReader in(folder_ / "f.csv");
    std::vector<std::string> lines;
    while (!in.AtEnd()) lines.push_back(in.ReadLine());
    EXPECT_EQ(in.ReadLine(), "");  // reading at the end is no error
    in.Close();
    return lines;
  }
  test::TempFolder folder_;
};

TEST_F(LineReaderTest, AcceptsLfAndCrLfAndDropsALoneCr) {
  const struct {
    std::string bytes;
    Items lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\r\n", {"ab"}},
      {"a\r\r\n", {"a"}},
      {"\r", {""}},
      {"a\x1A", {"a\x1A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.lines);
}

TEST_F(LineReaderTest, ReadsLinesLongerThanItsBuffer) {
  const std::string longLine(200000, 'x');
  EXPECT_EQ(ReadAll(longLine + "\r\n" + longLine), (Items{longLine, longLine}));
}

TEST_F(LineReaderTest, LimitStopsInsideALongLineAndNotInsideAShortOne) {
  test::WriteBytes(folder_ / "f.csv", "ab\r\nabcdef\nxyz");
  LineReader in(folder_ / "f.csv");
  EXPECT_EQ(in.ReadLine(3), "ab");
  EXPECT_EQ(in.ReadLine(3), "abc");
  EXPECT_EQ(in.ReadLine(), "def");
  EXPECT_EQ(in.ReadLine(3), "xyz");
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(LineReaderTest, MissingFileIsFileNotFound) {
  try {
    LineReader in(folder_ / "none.csv");
    FAIL();
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST(InOutCode, OperatingSystemErrorsMapToTheProgramsCodes) {
  test::TempFolder folder;
  const std::string inExistingFolder = folder / "x.csv";
  const struct {
    int err;
    std::string path;
    int code;
    std::string message;
  } cases[] = {
      {ENOENT, inExistingFolder, 2, "File not found"},
      {ENOENT, folder / "missing/x.csv", 3, "Invalid filename"},
      {ENAMETOOLONG, inExistingFolder, 3, "Invalid filename"},
      {ENOTDIR, inExistingFolder, 3, "Invalid filename"},
      {EMFILE, inExistingFolder, 4, "Too many open files"},
      {ENFILE, inExistingFolder, 4, "Too many open files"},
      {EACCES, inExistingFolder, 5, "File access denied"},
      {EPERM, inExistingFolder, 5, "File access denied"},
      {EROFS, inExistingFolder, 5, "File access denied"},
      {EISDIR, inExistingFolder, 5, "File access denied"},
      {ENOSPC, inExistingFolder, 101, "Disk full"},
      {EDQUOT, inExistingFolder, 101, "Disk full"},
      {EIO, inExistingFolder, 1005, "I/O error 1005"},
      {EBUSY, inExistingFolder, 1000 + EBUSY, "I/O error " + std::to_string(1000 + EBUSY)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InOutCodeOf(c.err, c.path), c.code) << c.err;
    EXPECT_EQ(InOutError(InOutCodeOf(c.err, c.path)).what(), c.message) << c.err;
  }
}

}  // namespace
}  // namespace zelmar
