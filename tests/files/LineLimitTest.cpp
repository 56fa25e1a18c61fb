// Lines longer than any valid one: the line reader refuses them as soon as
// the limit is passed, naming the file and the line, and the coil data and
// range files are refused with that message instead of being read in full.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/Batch.h"
#include "files/Commands.h"
#include "files/CoilDataFile.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/RangeFile.h"
#include "files/ThreeAxisProject.h"
#include "session/InputPanel.h"
#include "support/Checks.h"
#include "support/Files.h"

namespace zelmar {
namespace {

// A file of `lines` and CR LF followed by a sparse run of NUL bytes up to
// `size` bytes in all: a line as long as the file, taking no disk.
void WriteSparseFile(const std::string& path, const std::string& lines, off_t size) {
  test::WriteBytes(path, lines + "\r\n");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

constexpr off_t kSparseSize = off_t{300} << 20;

struct LimitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // read before the refusal (or all)
  std::size_t refusedLine;         // 0: no refusal
};

class LineLimit : public ::testing::TestWithParam<LimitCase> {};

// With a limit of 4 bytes a line: the line breaks do not count, a lone CR
// (dropped) does not either, and the first line over the limit is refused
// with its number.
TEST_P(LineLimit, LinesUpToTheLimitAreReadAndTheFirstLongerOneRefused) {
  test::TempFolder folder;
  test::WriteBytes(folder / "f.csv", GetParam().bytes);
  LineReader in(folder / "f.csv");
  in.SetMaxLineBytes(4);
  std::vector<std::string> lines;
  try {
    while (!in.AtEnd()) lines.push_back(in.ReadLine());
    EXPECT_EQ(GetParam().refusedLine, 0u) << "read to the end";
  } catch (const LineTooLong& e) {
    EXPECT_EQ(e.line(), GetParam().refusedLine);
    EXPECT_EQ(e.limit(), 4u);
    EXPECT_EQ(e.message(), (folder / "f.csv") + ", строка " + std::to_string(GetParam().refusedLine) +
                               ": строка длиннее 4 байт");
  }
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLimit,
    ::testing::Values(LimitCase{"at_the_limit", "abcd\r\nefgh\nijkl", {"abcd", "efgh", "ijkl"}, 0},
                      LimitCase{"lone_cr_not_counted", "ab\rcd\r\n", {"abcd"}, 0},
                      LimitCase{"first_line_over", "abcde\r\nab", {}, 1},
                      LimitCase{"third_line_over", "a\r\n\r\nabcde", {"a", ""}, 3},
                      LimitCase{"last_line_without_break_over", "ab\nabcdefgh", {"ab"}, 2}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A 300 MB line is refused after the reader has taken about the limit's
// bytes, not the file (constant memory, whatever the file's size).
TEST(LineLimit, ASparseFileIsRefusedAfterTheLimitNotAfterTheFile) {
  test::TempFolder folder;
  WriteSparseFile(folder / "c.csv", "header", kSparseSize);
  LineReader in(folder / "c.csv");
  EXPECT_EQ(in.ReadLine(), "header");
  try {
    in.ReadLine();
    ADD_FAILURE() << "the long line was read";
  } catch (const LineTooLong& e) {
    EXPECT_EQ(e.line(), 2u);
    EXPECT_EQ(e.limit(), LineReader::kDefaultMaxLineBytes);
  }
  EXPECT_GT(in.BytesRead(), LineReader::kDefaultMaxLineBytes);
  EXPECT_LT(in.BytesRead(), 2 * LineReader::kDefaultMaxLineBytes);
}

struct LongLineFile {
  const char* name;
  const char* file;    // the file opened
  const char* header;  // its header
  std::string before;  // valid lines after the header and before the long one
  int line;            // the long line's number
};

class LongLineRefusal : public ::testing::TestWithParam<LongLineFile> {};

// Open refuses the file as it refuses a wrong header, with the file's name
// and the line; the coil table keeps no part of the file; the batch tool's
// and Python's load tell the same.
TEST_P(LongLineRefusal, OpenRefusesTheFileNamingTheLine) {
  const LongLineFile& c = GetParam();
  test::TempFolder folder;
  test::WriteBytes(folder / "d.csv", ToWindows1251(std::string(kCoilDataHeader) + "\r\n0.1;0.2;0.2;10;1;1;1.7E-8;;"));
  test::WriteBytes(folder / "d_Range.csv", ToWindows1251(std::string(kRangeHeader) + "\r\n0;0;1;0;0;1;0;0;1"));
  WriteSparseFile(folder / c.file, ToWindows1251(c.header) + c.before, kSparseSize);
  const std::string name = std::string(c.file) == "d.csv" ? folder / "d.csv" : "d_Range.csv";
  const std::string expected = std::string(kStatusBadFormat) + ": " + name + ", строка " + std::to_string(c.line) +
                               ": строка длиннее 1048576 байт";

  Workspace ws;
  InitialiseWorkspace(ws);
  if (std::string(c.file) == "d.csv") {
    EXPECT_FALSE(OpenDataFile(ws, folder / "d.csv"));
    EXPECT_EQ(ws.sgInput.Cell(1, 1), "");
  } else {
    EXPECT_FALSE(OpenDataFile(ws, folder / "d.csv"));
    EXPECT_EQ(ws.sgInput.Cell(1, 1), "0.1");
  }
  EXPECT_EQ(FormatRefusal(ws), expected);

  Workspace batch;
  InitialiseWorkspace(batch);
  EXPECT_EQ(test::MessageOf<Refused>([&] { LoadDataFile(batch, folder / "d.csv"); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLineRefusal,
    ::testing::Values(LongLineFile{"coil_file_first_coil", "d.csv", kCoilDataHeader, "", 2},
                      LongLineFile{"coil_file_after_a_coil", "d.csv", kCoilDataHeader, "\r\n0.1;0.2;0.2;10;1;1;1.7E-8;;", 3},
                      LongLineFile{"range_file", "d_Range.csv", kRangeHeader, "", 2}),
    [](const ::testing::TestParamInfo<LongLineFile>& info) { return std::string(info.param.name); });

// Standard input goes through the same reader.
TEST(LongLineRefusal, StandardInputIsRefusedAsAFileIs) {
  test::TempFolder folder;
  WriteSparseFile(folder / "d.csv", ToWindows1251(kCoilDataHeader), kSparseSize);
  const int fd = ::open((folder / "d.csv").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Workspace ws;
  InitialiseWorkspace(ws);
  EXPECT_FALSE(OpenDataDescriptor(ws, fd, "(stdin)"));
  ::close(fd);
  EXPECT_EQ(FormatRefusal(ws), std::string(kStatusBadFormat) + ": (stdin), строка 2: строка длиннее 1048576 байт");
}

// A lower default (a fuzz target's) holds for every reader made after it,
// and the project file's line and size bounds follow it.
TEST(LineLimit, ALowerDefaultHoldsForNewReadersAndTheProjectFile) {
  test::TempFolder folder;
  test::WriteBytes(folder / "f.csv", "abcdefghi");
  test::WriteBytes(folder / "p.toml", "[x]\n# 123456789\n");
  std::string lines;  // 17 lines of 8 bytes with their line breaks: 136 bytes
  for (int i = 0; i < 17; ++i) lines += "#abcdef\n";
  test::WriteBytes(folder / "q.toml", lines);
  LineReader::SetDefaultMaxLineBytes(8);
  LineReader in(folder / "f.csv");
  const std::string longLine = test::MessageOf<LineTooLong>([&] { in.ReadLine(); });
  const std::string project = test::MessageOf<Refused>([&] { ReadThreeAxisProject(folder / "p.toml"); });
  const std::string large = test::MessageOf<Refused>([&] { ReadThreeAxisProject(folder / "q.toml"); });
  LineReader::SetDefaultMaxLineBytes(LineReader::kDefaultMaxLineBytes);
  EXPECT_EQ(longLine, (folder / "f.csv") + ", строка 1: строка длиннее 8 байт");
  EXPECT_EQ(project, "Файл проекта " + (folder / "p.toml") + ": строка 2: строка длиннее 8 байт");
  EXPECT_EQ(large, "Файл проекта " + (folder / "q.toml") + ": строка 17: файл длиннее 128 байт");
  EXPECT_EQ(LineReader(folder / "f.csv").MaxLineBytes(), LineReader::kDefaultMaxLineBytes);
}

}  // namespace
}  // namespace zelmar
