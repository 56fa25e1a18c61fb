// Faults injected around Open and Save beyond the plain failures: a file that
// vanishes or turns into a folder while Open looks at it, companions the
// user may not write or that lead to a full device, a disk that fills up at
// each of the three files in turn, a file size limit, no free file
// descriptor, and a pipe without a reader. Each must end with its message,
// never hang, and leave every file that existed byte for byte as it was.
//
// Commands that change the process (user, limits) or may hang run in a child
// process with an alarm, so that a hang fails the test instead of stalling
// the suite.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "files/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/Checks.h"
#include "support/FileBytes.h"
#include "support/Files.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {

using test::InChild;
using test::MessageOf;

// One coil row of the window, `resultRows` rows of results, and the range
// up to `xmax` along x.
void FillWorkspace(Workspace& ws, int resultRows, const std::string& xmax = "0.1") {
  test::FillWorkspace(ws, 1, resultRows);
  ws.range[kXmax] = xmax;
}

// Saves a first version of coils.csv and its companions into `folder`.
void SaveFirstVersion(const std::string& folder) {
  Workspace ws;
  FillWorkspace(ws, 3);
  SaveCommand(ws, folder + "/coils.csv", SaveFormat::Point);
}

// A second Save of different texts into the same folder; the message it ends with.
std::string SaveSecondVersion(const std::string& folder, int resultRows = 3) {
  Workspace ws;
  FillWorkspace(ws, resultRows, "0.5");
  ws.sgInput.SetCell(1, 1, "0.07");
  return MessageOf([&] { SaveCommand(ws, folder + "/coils.csv", SaveFormat::Point); });
}

// --- Open --------------------------------------------------------------------

// The data file is removed, put back, and turned into a pipe and into a
// folder, by another process, while Open runs again and again. Every Open
// either loads the whole file; or finds no regular file and loads nothing; or
// ends with "File not found" (gone between the test and the opening) or "File
// access denied" (a folder opened in its place); or opens the pipe in its
// place, which holds no header. It never loads part of the file, never waits
// for a writer of the pipe, and writes nothing.
TEST(OpenFaults, FileChangingDuringOpenLoadsAllOrNothing) {
  test::TempFolder folder;
  const std::string name = folder / "coils.csv";
  const std::string coils = test::kCoilHeaderBytes + "\r\n-0.05;0.1;0.1;100;1;0.5;1.7E-8;1;1\r\n0.05;0.1;0.1;100;1;0.5;1.7E-8;1;1";

  std::fflush(nullptr);
  const pid_t churn = ::fork();
  if (churn == 0) {
    // The file stays a while; the changes come quickly one after another, so
    // that some fall between Open's test of the name and its opening.
    const std::string ready = folder / "ready.tmp";
    for (;;) {
      test::WriteBytes(ready, coils);
      ::rename(ready.c_str(), name.c_str());  // appears whole
      ::usleep(1000);
      ::unlink(name.c_str());
      ::mkfifo(name.c_str(), 0644);
      ::unlink(name.c_str());
      ::mkdir(name.c_str(), 0755);
      ::rmdir(name.c_str());
    }
  }
  ASSERT_GT(churn, 0);
  while (!test::Exists(name) && !test::Exists(folder / "ready.tmp")) ::usleep(100);

  const std::string outcome = InChild([&] {
    int loaded = 0, skipped = 0, failed = 0, noHeader = 0;
    std::string wrong;
    Workspace ws;
    for (int i = 0; i < 3000 && wrong.empty(); ++i) {
      ws.sgInput.SetCell(1, 1, "stale");
      ws.sgInput.SetCell(1, 3, "stale");
      ws.DataFileName.clear();
      ws.eReady.clear();
      const std::string message = MessageOf([&] { OpenCommand(ws, name); });
      const bool kept = ws.sgInput.Cell(1, 1) == "stale" && ws.sgInput.Cell(1, 3) == "stale";
      if (message.empty() && ws.eReady == kStatusBadFormat) {
        ++noHeader;
        if (!kept || ws.DataFileName != name) wrong = "a pipe without a header changed the window";
      } else if (message.empty() && ws.DataFileName == name) {
        ++loaded;
        if (ws.sgInput.Cell(1, 1) != "-0.05" || ws.sgInput.Cell(9, 2) != "1" || ws.sgInput.Cell(1, 3) != "") {
          wrong = "partly loaded";
        }
      } else if (message.empty()) {
        ++skipped;
        if (!kept) wrong = "a name that is no regular file changed the window";
      } else {
        ++failed;
        if (message != "File not found" && message != "File access denied") wrong = "message " + message;
        if (!kept || ws.DataFileName != name) wrong = "a failed opening changed the window";
      }
    }
    return wrong.empty() ? "loaded " + std::to_string(loaded) + ", no regular file " +
                               std::to_string(skipped) + ", failed " + std::to_string(failed) +
                               ", pipe " + std::to_string(noHeader)
                         : wrong;
  });
  ::kill(churn, SIGKILL);
  ::waitpid(churn, nullptr, 0);
  std::printf("%s\n", outcome.c_str());
  EXPECT_TRUE(outcome.starts_with("loaded ")) << outcome;
  for (const auto& [entry, bytes] : test::Snapshot(folder.path())) {
    EXPECT_TRUE(entry == "coils.csv" || entry == "ready.tmp") << entry;
  }
}

// A name that became a pipe after Open tested it is opened as such: with no
// writer it reads as an empty file instead of waiting for one.
TEST(OpenFaults, PipeWithoutWriterReadsAsEmpty) {
  test::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe.csv").c_str(), 0644), 0);
  const std::string outcome = InChild([&] {
    LineReader in(folder / "pipe.csv");
    const bool atEnd = in.AtEnd();
    return std::string(atEnd ? "at end" : "not at end") + "|" + in.ReadLine();
  });
  EXPECT_EQ(outcome, "at end|");
}

// The coil data file is readable, its range companion is not: the coils are
// loaded, then Open ends with the error and the range texts are the start
// texts ClearInputData gave them.
TEST(OpenFaults, UnreadableRangeCompanionEndsOpenAfterTheCoils) {
  test::TempFolder folder;
  SaveFirstVersion(folder.path());
  ASSERT_EQ(::chmod((folder / "coils.csv").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((folder / "coils_Range.csv").c_str(), 0), 0);
  const auto before = test::Snapshot(folder.path());
  const std::string outcome = InChild(
      [&] {
        Workspace ws;
        InitialiseWorkspace(ws);
        const std::string message = MessageOf([&] { OpenCommand(ws, folder / "coils.csv"); });
        return message + "|" + ws.sgInput.Cell(1, 1) + "|" + ws.range[kXmax] + "|" + ws.eReady;
      },
      {.ordinaryUser = true, .prepare = {}});
  EXPECT_EQ(outcome, std::string("File access denied|-0.05|0|") + kStatusReady);
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

TEST(OpenFaults, ReadOnlyDiskOpensAndNothingIsWritten) {
  test::SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  SaveFirstVersion(disk.path());
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only";
  const auto before = test::Snapshot(disk.path());
  Workspace ws;
  InitialiseWorkspace(ws);
  EXPECT_EQ(MessageOf([&] { OpenCommand(ws, disk / "coils.csv"); }), "");
  EXPECT_EQ(ws.sgInput.Cell(1, 1), "-0.05");
  EXPECT_EQ(ws.range[kXmax], "0.1");
  EXPECT_EQ(test::Snapshot(disk.path()), before);
}

// --- Save --------------------------------------------------------------------

// A companion Save may not replace: the command ends with the message before
// any file is replaced, and no temporary file stays behind.
struct CompanionCase {
  const char* companion;
  bool fullDevice;  // a link to /dev/full; otherwise a read-only file for an ordinary user
  const char* message;
};

class CompanionFault : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionFault, SaveEndsWithItsMessageAndReplacesNothing) {
  const CompanionCase& c = GetParam();
  test::TempFolder folder;
  SaveFirstVersion(folder.path());
  const std::string companion = folder / c.companion;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  for (const char* name : {"coils.csv", "coils_Range.csv", "coils_Results.csv"}) {
    ASSERT_EQ(::chmod((folder / name).c_str(), 0666), 0);
  }
  if (c.fullDevice) {
    ASSERT_EQ(::unlink(companion.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/full", companion.c_str()), 0);
  } else {
    ASSERT_EQ(::chmod(companion.c_str(), 0444), 0);
  }
  const auto before = test::Snapshot(folder.path());
  const std::string message =
      InChild([&] { return SaveSecondVersion(folder.path()); }, {.ordinaryUser = !c.fullDevice, .prepare = {}});
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(test::Snapshot(folder.path()), before);
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompanionFault,
    ::testing::Values(CompanionCase{"coils_Range.csv", false, "File access denied"},
                      CompanionCase{"coils_Results.csv", false, "File access denied"},
                      CompanionCase{"coils_Range.csv", true, "Disk full"},
                      CompanionCase{"coils_Results.csv", true, "Disk full"}),
    [](const auto& info) {
      return std::string(info.param.fullDevice ? "FullDevice" : "ReadOnly") +
             (info.param.companion == std::string("coils_Range.csv") ? "Range" : "Results");
    });

// A disk with 0, 1 or 2 free pages: the new coil data file, the range file or
// the (large) results file is the one that finds no space.
class FullDiskAt : public ::testing::TestWithParam<int> {};

TEST_P(FullDiskAt, EachFileLeavesTheEarlierSaveIntact) {
  const int freePages = GetParam();
  test::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  SaveFirstVersion(disk.path());
  disk.Fill();
  struct statvfs fs;
  ASSERT_EQ(::statvfs(disk.path().c_str(), &fs), 0);
  struct stat filler;
  ASSERT_EQ(::stat((disk / "filler").c_str(), &filler), 0);
  const off_t page = static_cast<off_t>(fs.f_bsize);
  ASSERT_EQ(::truncate((disk / "filler").c_str(), (filler.st_size + page - 1) / page * page - freePages * page), 0);
  ASSERT_EQ(::statvfs(disk.path().c_str(), &fs), 0);
  if (fs.f_bavail != static_cast<fsblkcnt_t>(freePages)) {
    GTEST_SKIP() << "the tmpfs has " << fs.f_bavail << " free pages, not " << freePages;
  }
  const auto before = test::Snapshot(disk.path());
  EXPECT_EQ(SaveSecondVersion(disk.path(), 2000), "Disk full");
  EXPECT_EQ(test::Snapshot(disk.path()), before);
}

std::string FreePagesName(const ::testing::TestParamInfo<int>& info) {
  const char* const names[] = {"NoFreePage", "OneFreePage", "TwoFreePages"};
  return std::string(names[info.param]);
}

INSTANTIATE_TEST_SUITE_P(Pages, FullDiskAt, ::testing::Values(0, 1, 2), FreePagesName);

// A file size limit (RLIMIT_FSIZE) is a full disk for the file that passes it.
TEST(SaveFaults, FileSizeLimitIsDiskFull) {
  test::TempFolder folder;
  SaveFirstVersion(folder.path());
  const auto before = test::Snapshot(folder.path());
  const std::string message = InChild([&] { return SaveSecondVersion(folder.path(), 2000); },
                                      {.prepare = [] {
                                         ::signal(SIGXFSZ, SIG_IGN);
                                         const rlimit limit{4096, 4096};
                                         ::setrlimit(RLIMIT_FSIZE, &limit);
                                       }});
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

// No file descriptor left: both commands end with "Too many open files" and
// change nothing.
TEST(SaveFaults, NoFreeFileDescriptorIsTooManyOpenFiles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs free file descriptors of its own for its checks";
#endif
  test::TempFolder folder;
  SaveFirstVersion(folder.path());
  const auto before = test::Snapshot(folder.path());
  const std::string outcome = InChild(
      [&] {
        Workspace ws;
        FillWorkspace(ws, 0);
        ws.sgInput.SetCell(1, 1, "kept");
        const std::string open = MessageOf([&] { OpenCommand(ws, folder / "coils.csv"); });
        const std::string kept = ws.sgInput.Cell(1, 1);
        return open + "|" + kept + "|" + SaveSecondVersion(folder.path());
      },
      {.prepare = [] {
         const int lowestFree = ::open("/dev/null", O_RDONLY);
         ::close(lowestFree);
         const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
         ::setrlimit(RLIMIT_NOFILE, &limit);
       }});
  EXPECT_EQ(outcome, "Too many open files|kept|Too many open files");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

// A file mounted over the range companion cannot be replaced (EBUSY: the
// file is busy). The coil data file, renamed before it,
// gets its old content back: the two files never come from different saves.
TEST(SaveFaults, CompanionMountedOverLeavesEveryFileAsItWas) {
  test::TempFolder folder;
  test::TempFolder elsewhere;
  SaveFirstVersion(folder.path());
  test::WriteBytes(elsewhere / "mounted", "mounted bytes");
  const std::string range = folder / "coils_Range.csv";
  if (::mount((elsewhere / "mounted").c_str(), range.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount a file here; run as root";
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{range};
  const auto before = test::Snapshot(folder.path());
  EXPECT_EQ(SaveSecondVersion(folder.path()), "Файл занят: на нем точка монтирования или устройство в работе");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

// A pipe with no reader in the place of a companion must not stop Save for
// ever: its opening fails (ENXIO: nothing reads the pipe)
// and nothing is replaced.
TEST(SaveFaults, PipeWithoutReaderDoesNotHang) {
  test::TempFolder folder;
  SaveFirstVersion(folder.path());
  ASSERT_EQ(::unlink((folder / "coils_Range.csv").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "coils_Range.csv").c_str(), 0644), 0);
  const auto before = test::Snapshot(folder.path());
  const std::string message = InChild([&] { return SaveSecondVersion(folder.path()); });
  EXPECT_EQ(message, "Некому читать: канал не открыт для чтения или устройства нет");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

}  // namespace
}  // namespace zelmar
