// Load and calculate without a window (the batch tool's and the Python
// module's way in): the data file is named by its path, its range file is
// the one beside it wherever the working folder is, the working folder never
// moves, and a refusal carries the status text and the check's code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

#include "files/Batch.h"
#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "support/FileBytes.h"
#include "support/Files.h"

namespace zelmar {
namespace {

using test::kCoilHeaderBytes;
using test::kRangeHeaderBytes;

const std::string kCoilLines =
    "-0.05;0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385\r\n0.05;0.1;0.1;100;1;0.5;1.7E-8;1.385;1.385";
// x from -0.1 to 0.1 by 0.05: five points.
const std::string kRangeLine = "-0.1;0.1;0.05;0;0;0.1;0;0;0.1";
// What a range file read from the working folder would give: z from 0 to
// 0.2 by 0.1, three points.
const std::string kDecoyRangeLine = "0;0;0.1;0;0;0.1;0;0.2;0.1";

std::string RangeTexts(const Workspace& ws) {
  std::string range;
  for (int i = 0; i < kRangeFieldCount; ++i) range += (i ? ";" : "") + ws.range[i];
  return range;
}

int ResultRows(const Workspace& ws) {
  int rows = 0;
  while (rows < kOutputRows && !ws.sgOutput.Cell(kResultX, rows + 1).empty()) ++rows;
  return rows;
}

// The working folder holds data/coils.csv with its range file, and a range
// file of the same name as the data file's companion but another range.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir((folder_ / "data").c_str(), 0755), 0);
    WriteCoils("data/coils", kCoilHeaderBytes + "\r\n" + kCoilLines, kRangeLine);
    test::WriteBytes(folder_ / "coils_Range.csv", kRangeHeaderBytes + "\r\n" + kDecoyRangeLine);
    ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    InitialiseWorkspace(ws_);
  }

  // `name`.csv with `data`, and `name`_Range.csv with the range line, if any.
  void WriteCoils(const std::string& name, const std::string& data, const std::optional<std::string>& range) {
    test::WriteBytes(folder_ / (name + ".csv"), data);
    if (range) test::WriteBytes(folder_ / (name + "_Range.csv"), kRangeHeaderBytes + "\r\n" + *range);
  }

  test::TempFolder folder_;  // restores the working folder of the test program at the end
  Workspace ws_;
};

TEST_F(Batch, LoadReadsTheRangeFileBesideTheDataFileAndStaysInTheWorkingFolder) {
  for (const std::string& name : {std::string("data/coils.csv"), folder_ / "data/coils.csv"}) {
    SCOPED_TRACE(name);
    Workspace ws;
    InitialiseWorkspace(ws);
    LoadDataFile(ws, name);
    EXPECT_EQ(ws.eReady, kStatusReady);
    EXPECT_EQ(ws.DataFileName, folder_ / "data/coils.csv");
    EXPECT_EQ(ws.sgInput.Cell(kCoilDz, 2), "0.05");
    EXPECT_EQ(RangeTexts(ws), kRangeLine);
    EXPECT_EQ(test::CurrentFolder(), folder_.path());
  }
}

TEST_F(Batch, CalculationRunsOverTheLoadedRangeAndStaysInTheWorkingFolder) {
  LoadAndCalculate(ws_, "data/coils.csv");
  EXPECT_EQ(ws_.eReady, kStatusReady);
  ASSERT_EQ(ResultRows(ws_), 5);
  EXPECT_EQ(ws_.sgOutput.Cell(kResultX, 1), "-0.1");
  EXPECT_EQ(ws_.sgOutput.Cell(kResultX, 5), "0.1");
  EXPECT_EQ(test::CurrentFolder(), folder_.path());
}

TEST_F(Batch, WithoutARangeFileBesideItTheStartRangeStands) {
  WriteCoils("data/alone", kCoilHeaderBytes + "\r\n" + kCoilLines, std::nullopt);
  test::WriteBytes(folder_ / "alone_Range.csv", kRangeHeaderBytes + "\r\n" + kDecoyRangeLine);
  LoadAndCalculate(ws_, "data/alone.csv");
  EXPECT_EQ(RangeTexts(ws_), "0;0;0.1;0;0;0.1;0;0;0.1");
  EXPECT_EQ(ResultRows(ws_), 1);
  EXPECT_EQ(test::CurrentFolder(), folder_.path());
}

TEST_F(Batch, NameThatIsNoRegularFileIsAFileError) {
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"data/none.csv", 2, "File not found"},
      {"nofolder/coils.csv", 3, "Invalid filename"},
      {"data", 5, "File access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadAndCalculate(ws_, c.name);
      ADD_FAILURE() << "loaded";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(test::CurrentFolder(), folder_.path());
  }
}

TEST_F(Batch, RefusalCarriesTheStatusTextAndTheCheckCode) {
  struct Case {
    const char* what;
    std::string data;
    std::string range;
    const char* text;
    std::optional<std::int32_t> code;
  };
  const std::string coils = kCoilHeaderBytes + "\r\n" + kCoilLines;
  const Case cases[] = {
      {"not a coil data file", "x;y\r\n1;2", kRangeLine, "Неправильный формат файла", std::nullopt},
      {"range header wrong", coils, "", "Неправильный формат файла", std::nullopt},
      {"no coils", kCoilHeaderBytes, kRangeLine, "Нет входных данных для расчета", std::nullopt},
      {"D of 0", kCoilHeaderBytes + "\r\n0.05;0.1;0.1;100;1;0;1.7E-8", kRangeLine, "Введите D > 0", 2},
      {"StepX of 0", coils, "-0.1;0.1;0;0;0;0.1;0;0;0.1", "Введите StepX <> 0", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteBytes(folder_ / "data/refused.csv", c.data);
    test::WriteBytes(folder_ / "data/refused_Range.csv",
                     c.range.empty() ? "Xmin;Xmax\r\n" + kRangeLine : kRangeHeaderBytes + "\r\n" + c.range);
    Workspace ws;
    InitialiseWorkspace(ws);
    try {
      LoadAndCalculate(ws, "data/refused.csv");
      ADD_FAILURE() << "calculated";
    } catch (const Refused& e) {
      // A wrong header is told with the file and the header expected.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.text).size()), c.text);
      EXPECT_EQ(std::string(e.what()).size() > std::string(c.text).size(),
                std::string(c.text) == kStatusBadFormat);
      EXPECT_EQ(e.code(), c.code);
      // The Python module turns input errors into InputRejected.
      EXPECT_NE(dynamic_cast<const InputError*>(&e), nullptr);
    }
    EXPECT_EQ(ResultRows(ws), 0);
    EXPECT_EQ(test::CurrentFolder(), folder_.path());
  }
}

// The range file is found as after a move into the data file's folder: also
// when the folder's path leaves no room in a path for the range file's name.
TEST_F(Batch, RangeFileIsFoundBesideADataFileWhosePathNearlyFillsTheLimit) {
  // "/coils.csv" fits after it, "/coils_Range.csv" does not.
  constexpr std::size_t kLength = PATH_MAX - 14;
  std::string folder = folder_ / "data";
  const std::string part(200, 'f');
  while (folder.size() + 1 + part.size() < kLength) {
    folder += "/" + part;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder.size();
  }
  folder += "/" + std::string(kLength - folder.size() - 1, 'g');
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string data = folder + "/coils.csv";
  ASSERT_LT(data.size(), std::size_t{PATH_MAX});
  ASSERT_GE((folder + "/coils_Range.csv").size(), std::size_t{PATH_MAX});
  test::WriteBytes(data, kCoilHeaderBytes + "\r\n" + kCoilLines);
  // The range file is written, and removed, by its name in the folder.
  struct RangeFile {
    int at;
    ~RangeFile() {
      ::unlinkat(at, "coils_Range.csv", 0);
      ::close(at);
    }
  } rangeFile{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
  ASSERT_GE(rangeFile.at, 0);
  const std::string range = kRangeHeaderBytes + "\r\n" + kRangeLine;
  const int out = ::openat(rangeFile.at, "coils_Range.csv", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  ASSERT_EQ(::write(out, range.data(), range.size()), static_cast<ssize_t>(range.size()));
  ::close(out);

  LoadDataFile(ws_, data);
  EXPECT_EQ(RangeTexts(ws_), kRangeLine);
  EXPECT_EQ(test::CurrentFolder(), folder_.path());
}

}  // namespace
}  // namespace zelmar
