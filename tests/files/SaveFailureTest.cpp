// Failing file operations: each ends the command with its message and leaves
// every file that existed before byte for byte as it was, with no temporary
// file behind. The tests run as root, whom file modes deny nothing, so the
// failures come from a small tmpfs (filled, or remounted read-only), from
// devices, and from a child process running as an ordinary user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include "numeric/Errors.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "support/ChildProcess.h"
#include "support/Checks.h"
#include "support/Files.h"
#include "support/Workspaces.h"

namespace zelmar {
namespace {

using test::FillWorkspace;
using test::MessageOf;

// The message of a Save of the usual texts to `path` by an ordinary user;
// nullopt when the tests cannot run as one.
std::optional<std::string> SaveAsOrdinaryUser(const std::string& path) {
  return test::RunAsOrdinaryUser([&] {
    Workspace ws;
    FillWorkspace(ws, 2, 3);
    return MessageOf([&] { SaveCommand(ws, path, SaveFormat::Point); });
  });
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override { FillWorkspace(ws_, 2, 3); }
  test::TempFolder restoresWorkingDirectory_;
  Workspace ws_;
};

TEST_F(SaveFailure, FolderThatDoesNotExistIsAnInvalidName) {
  test::TempFolder folder;
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "missing/coils.csv", SaveFormat::Point); }),
            "Invalid filename");
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

TEST_F(SaveFailure, NameOfAFolderIsRefusedBeforeAnyFileIsWritten) {
  test::TempFolder folder;
  ASSERT_EQ(::mkdir((folder / "coils.csv").c_str(), 0755), 0);
  test::WriteBytes(folder / "coils_Range.csv", "old range");
  const auto before = test::Snapshot(folder.path());
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "coils.csv", SaveFormat::Point); }),
            "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

TEST_F(SaveFailure, CompanionThatIsAFolderLeavesTheDataFileAsItWas) {
  test::TempFolder folder;
  test::WriteBytes(folder / "coils.csv", "old data");
  ASSERT_EQ(::mkdir((folder / "coils_Results.csv").c_str(), 0755), 0);
  const auto before = test::Snapshot(folder.path());
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "coils.csv", SaveFormat::Point); }),
            "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

TEST_F(SaveFailure, FullDiskLeavesTheEarlierSaveIntact) {
  test::SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  SaveCommand(ws_, disk / "coils.csv", SaveFormat::Point);
  const auto before = test::Snapshot(disk.path());
  ASSERT_EQ(before.size(), 3u);

  // A results table far larger than the disk: the coil data and range files
  // are staged, the results file runs out of space.
  FillWorkspace(ws_, 2, 2000);
  ws_.range[kXmax] = "0.5";
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, disk / "coils.csv", SaveFormat::Point); }), "Disk full");
  EXPECT_EQ(test::Snapshot(disk.path()), before);

  // A disk with no byte left fails at the first file.
  FillWorkspace(ws_, 2, 3);
  disk.Fill();
  const auto full = test::Snapshot(disk.path());
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, disk / "coils.csv", SaveFormat::Point); }), "Disk full");
  EXPECT_EQ(test::Snapshot(disk.path()), full);
}

TEST_F(SaveFailure, ReadOnlyFolderIsAccessDenied) {
  test::SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  SaveCommand(ws_, disk / "coils.csv", SaveFormat::Point);
  const auto before = test::Snapshot(disk.path());
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only";
  ws_.range[kXmax] = "0.5";
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, disk / "coils.csv", SaveFormat::Point); }),
            "File access denied");
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, disk / "new.csv", SaveFormat::Point); }),
            "File access denied");
  EXPECT_EQ(test::Snapshot(disk.path()), before);
}

TEST_F(SaveFailure, DeviceTargetIsWrittenDirectlyAndNeverReplaced) {
  test::TempFolder folder;
  ASSERT_EQ(::symlink("/dev/full", (folder / "full.csv").c_str()), 0);
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "full.csv", SaveFormat::Point); }), "Disk full");
  EXPECT_EQ(test::Snapshot(folder.path()).size(), 1u);  // the link alone

  ASSERT_EQ(::symlink("/dev/null", (folder / "null.csv").c_str()), 0);
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "null.csv", SaveFormat::Point); }), "");
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(test::Exists(folder / "null_Range.csv"));
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

TEST_F(SaveFailure, PipeTargetReceivesTheBytesAndStaysAPipe) {
  test::TempFolder folder;
  const std::string pipe = folder / "pipe.csv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] { received = test::ReadBytes(pipe); });
  SaveCommand(ws_, pipe, SaveFormat::Point);
  reader.join();
  EXPECT_EQ(received.substr(0, 6), "dz, \xEC;");
  struct stat st;
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SaveFailure, PermissionDeniedForAnOrdinaryUser) {
  test::TempFolder folder;
  SaveCommand(ws_, folder / "coils.csv", SaveFormat::Point);
  ASSERT_EQ(::chmod((folder / "coils.csv").c_str(), 0666), 0);
  const auto before = test::Snapshot(folder.path());

  // An ordinary user cannot create the temporary file in the folder, even
  // though the coil data file itself is writable.
  const test::FolderMode readOnly(folder.path(), 0555);
  const auto message = SaveAsOrdinaryUser(folder / "coils.csv");
  if (!message) GTEST_SKIP() << test::kNoOrdinaryUser;
  EXPECT_EQ(*message, "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

TEST_F(SaveFailure, ReadOnlyFileIsNotReplacedThroughAWritableFolder) {
  test::TempFolder folder;
  test::WriteBytes(folder / "coils.csv", "read-only data");
  ASSERT_EQ(::chmod((folder / "coils.csv").c_str(), 0444), 0);
  const test::FolderMode writable(folder.path(), 0777);
  const auto before = test::Snapshot(folder.path());
  const auto message = SaveAsOrdinaryUser(folder / "coils.csv");
  if (!message) GTEST_SKIP() << test::kNoOrdinaryUser;
  EXPECT_EQ(*message, "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
}

// A link another user laid in the place of a companion, in a sticky folder
// everyone may write (like /tmp), is not followed, whatever the kernel's
// protection of links is set to: Save ends before any file is replaced, and
// the file the link leads to keeps its bytes.
TEST_F(SaveFailure, ForeignLinkInAStickyFolderIsAccessDenied) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  test::TempFolder folder;
  test::TempFolder victim;
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  SaveCommand(ws_, folder / "coils.csv", SaveFormat::Point);
  test::WriteBytes(victim / "secret", "root's bytes");
  ASSERT_EQ(::chmod((victim / "secret").c_str(), 0600), 0);
  const std::string link = folder / "coils_Results.csv";
  ASSERT_EQ(::unlink(link.c_str()), 0);
  ASSERT_EQ(::symlink((victim / "secret").c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), test::kNobody, test::kNobody), 0);
  const auto before = test::Snapshot(folder.path());
  const auto victimBefore = test::Snapshot(victim.path());
  ws_.range[kXmax] = "0.5";
  EXPECT_EQ(MessageOf([&] { SaveCommand(ws_, folder / "coils.csv", SaveFormat::Point); }), "File access denied");
  EXPECT_EQ(test::Snapshot(folder.path()), before);
  EXPECT_EQ(test::Snapshot(victim.path()), victimBefore);
}

TEST(OpenFailure, UnreadableFileIsAccessDeniedAndNothingIsCleared) {
  test::TempFolder folder;
  test::WriteBytes(folder / "secret.csv", "dz");
  ASSERT_EQ(::chmod((folder / "secret.csv").c_str(), 0), 0);
  const auto message = test::RunAsOrdinaryUser([&] {
    Workspace ws;
    InitialiseWorkspace(ws);
    ws.sgInput.SetCell(1, 1, "kept");
    std::string result = MessageOf([&] { OpenCommand(ws, folder / "secret.csv"); });
    return result + "|" + ws.sgInput.Cell(1, 1) + "|" + ws.DataFileName;
  });
  if (!message) GTEST_SKIP() << test::kNoOrdinaryUser;
  EXPECT_EQ(*message, "File access denied|kept|" + (folder / "secret.csv"));
}

}  // namespace
}  // namespace zelmar
