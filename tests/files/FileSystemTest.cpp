// The file system as the commands see it: lines read from a file, and the
// operating system's errors as the program's codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "numeric/Errors.h"
#include "numeric/Messages.h"
#include "files/FileSystem.h"
#include "support/Files.h"

namespace zelmar {
namespace {

using Items = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own and may reuse the name f.csv.
class LineReaderTest : public ::testing::Test {
 protected:
  // Overwrites f.csv on each call, so one test can run many cases. AtEnd is asked before every
  // ReadLine, which is why an empty file gives an empty list rather than one empty line.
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
  // A final line break adds no empty line after it, while a file holding just "\r" gives one: it
  // is not at its end before the read, and the CR is then dropped. The byte 0x1A is kept as data
  // and does not end the file.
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
  // The second long line has no line break, so it must end with the file.
  const std::string longLine(200000, 'x');
  EXPECT_EQ(ReadAll(longLine + "\r\n" + longLine), (Items{longLine, longLine}));
}

TEST_F(LineReaderTest, LimitStopsInsideALongLineAndNotInsideAShortOne) {
  test::WriteBytes(folder_ / "f.csv", "ab\r\nabcdef\nxyz");
  LineReader in(folder_ / "f.csv");
  // The line is shorter than the limit, so its CR LF is consumed with it; otherwise the next read
  // would return an empty line.
  EXPECT_EQ(in.ReadLine(3), "ab");
  // Three characters of "abcdef" are taken and the rest stays unread, so the next call goes on
  // with "def".
  EXPECT_EQ(in.ReadLine(3), "abc");
  EXPECT_EQ(in.ReadLine(), "def");
  EXPECT_EQ(in.ReadLine(3), "xyz");
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(LineReaderTest, MissingFileIsFileNotFound) {
  try {
    // The constructor itself must throw; FAIL is reached if it returns.
    LineReader in(folder_ / "none.csv");
    FAIL();
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST(InOutCode, OperatingSystemErrorsMapToTheProgramsCodes) {
  test::TempFolder folder;
  const std::string inExistingFolder = folder / "x.csv";
  // For ENOENT the path decides: 2 where the folder exists, 3 where the folder is missing too. An
  // error without a code of its own becomes 1000 plus errno, so EIO, which is 5 on Linux, gives
  // 1005.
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
      {EXDEV, inExistingFolder, 1000 + EXDEV, "I/O error " + std::to_string(1000 + EXDEV)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InOutCodeOf(c.err, c.path), c.code) << c.err;
    EXPECT_EQ(InOutError(InOutCodeOf(c.err, c.path)).what(), c.message) << c.err;
  }
}

// The failures that read "I/O error <code>" to no one's profit have a
// message of their own, in Russian and, through the table of messages, in
// English; within a message of the program's that names the file too.
TEST(InOutCode, PlainFailuresHaveAClearMessageInBothLanguages) {
  const struct {
    int err;
    const char* russian;
    const char* english;
  } cases[] = {
      {ENXIO, "Некому читать: канал не открыт для чтения или устройства нет",
       "Nothing reads it: the pipe is not open for reading, or the device is missing"},
      {EBUSY, "Файл занят: на нем точка монтирования или устройство в работе",
       "The file is busy: a mount point or a device in use"},
      {ENOMEM, "Недостаточно памяти", "Out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    const InOutError failure(InOutCodeOf(c.err, "/tmp/f.csv"), c.err, "/tmp/f.csv");
    EXPECT_EQ(failure.message(), c.russian);
    EXPECT_EQ(failure.path(), "/tmp/f.csv");
    EXPECT_EQ(Translate(failure.message(), Language::English), c.english);
    // The path now stands before the message, so Translate has to recognise the message inside a
    // longer text and keep the path unchanged.
    const std::string named = "/tmp/f.csv: " + InOutError::RussianMessageOf(failure.code());
    std::string english = c.english;
    // After a path the English text starts in lower case, "Nothing" becoming "nothing". The
    // arithmetic holds for A to Z alone, so each English text in the table must begin with such a
    // letter.
    english[0] = static_cast<char>(english[0] - 'A' + 'a');
    EXPECT_EQ(Translate(named, Language::English), "/tmp/f.csv: " + english);
  }
  EXPECT_EQ(Translate(kOutOfMemory, Language::English), "Out of memory");
}

}  // namespace
}  // namespace zelmar
