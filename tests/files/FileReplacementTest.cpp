// The writer behind Save, the designer's files and the export, where files
// are not what they seem: symbolic links laid by other users, a rename that
// fails half-way through a set of files, and temporary files a killed
// process left behind.
//
// The tests run as root (as CI does): they give files and links to the user
// nobody with chown, and write as nobody in a child process where a case
// needs it. Without root they skip.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/FileSystem.h"
#include "numeric/Errors.h"
#include "support/ChildProcess.h"
#include "support/Checks.h"
#include "support/Files.h"

namespace zelmar {
namespace {

using test::kNobody;
using test::MessageOf;

constexpr const char* kNeedsRoot = "needs root, to give files to another user";

// Writes `bytes` to `path` as a set of one file; the message it ends with.
std::string Replace(const std::string& path, const std::string& bytes) {
  return MessageOf([&] {
    FileReplacement files;
    files.Stage(path, bytes);
    files.Commit();
  });
}

void GiveToNobody(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path; }

void MakeFolder(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// --- Symbolic links ----------------------------------------------------------

// The folders of a link case, all in one temporary folder owned by root:
//   shared/  sticky, everyone may write (like /tmp); its owner set by the case
//   plain/   an ordinary folder of root's
//   victim/  root's folder with victim.csv, root's file of mode 0600
//   mine/    nobody's folder with mine.csv, nobody's file
class LinkLayout {
 public:
  explicit LinkLayout(bool sharedOfNobody) {
    MakeFolder(top_ / "shared", 01777);
    if (sharedOfNobody) GiveToNobody(top_ / "shared");
    MakeFolder(top_ / "plain", 0755);
    MakeFolder(top_ / "victim", 0755);
    test::WriteBytes(top_ / "victim/victim.csv", "victim bytes");
    ::chmod((top_ / "victim/victim.csv").c_str(), 0600);
    MakeFolder(top_ / "mine", 0755);
    GiveToNobody(top_ / "mine");
    test::WriteBytes(top_ / "mine/mine.csv", "my bytes");
    GiveToNobody(top_ / "mine/mine.csv");
  }
  std::string operator/(const std::string& name) const { return top_ / name; }

  // A link at `name` (below the top folder) to `to`, of root's or nobody's.
  void Link(const std::string& to, const std::string& name, bool ofNobody) const {
    ASSERT_EQ(::symlink(to.c_str(), (top_ / name).c_str()), 0) << name;
    if (ofNobody) GiveToNobody(top_ / name);
  }

  // What every folder holds, as "folder/entry" -> bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> all;
    for (const char* folder : {"shared", "plain", "victim", "mine"}) {
      for (const auto& [name, bytes] : test::Snapshot(top_ / folder)) all[std::string(folder) + "/" + name] = bytes;
    }
    return all;
  }

 private:
  test::TempFolder top_;
};

struct LinkCase {
  const char* name;
  bool sharedOfNobody;  // the owner of shared/; root's otherwise
  bool writerNobody;    // who writes; root otherwise
  std::function<void(const LinkLayout&)> arrange;
  const char* written;  // the name the writer is given, below the top folder
  const char* message;
  const char* changed;  // the entry that receives the new bytes; none when refused
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkFollowing : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkFollowing, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const LinkCase& c = GetParam();
  const LinkLayout layout(c.sharedOfNobody);
  c.arrange(layout);
  if (HasFatalFailure()) return;
  auto expected = layout.Snapshot();
  if (c.changed != nullptr) expected[c.changed] = "new bytes";

  const std::string path = layout / c.written;
  const std::string message = test::InChild([&] { return Replace(path, "new bytes"); },
                                            {.ordinaryUser = c.writerNobody, .prepare = {}});
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(layout.Snapshot(), expected);
}

const LinkCase kLinkCases[] = {
    {"OwnLinkInAStickyFolder", false, true,
     [](const LinkLayout& l) { l.Link(l / "mine/mine.csv", "shared/out.csv", true); }, "shared/out.csv", "",
     "mine/mine.csv"},
    {"ForeignLinkInAStickyFolder", false, false,
     [](const LinkLayout& l) { l.Link(l / "victim/victim.csv", "shared/out.csv", true); }, "shared/out.csv",
     "File access denied", nullptr},
    {"LinkOfTheStickyFoldersOwner", true, false,
     [](const LinkLayout& l) { l.Link(l / "victim/victim.csv", "shared/out.csv", true); }, "shared/out.csv", "",
     "victim/victim.csv"},
    {"ForeignLinkInAnOrdinaryFolder", false, false,
     [](const LinkLayout& l) { l.Link("../victim/victim.csv", "plain/out.csv", true); }, "plain/out.csv", "",
     "victim/victim.csv"},
    {"ForeignLinkInAWorldWritableFolderWithoutStickyBit", false, false,
     [](const LinkLayout& l) {
       ASSERT_EQ(::chmod((l / "plain").c_str(), 0777), 0);
       l.Link("../victim/victim.csv", "plain/out.csv", true);
     },
     "plain/out.csv", "", "victim/victim.csv"},
    {"ChainWithOneForeignHop", false, false,
     [](const LinkLayout& l) {
       l.Link("../shared/hop.csv", "plain/out.csv", false);
       l.Link("../victim/victim.csv", "shared/hop.csv", true);
     },
     "plain/out.csv", "File access denied", nullptr},
    {"ForeignLinkToAFolder", false, false, [](const LinkLayout& l) { l.Link(l / "victim", "shared/dir", true); },
     "shared/dir/victim.csv", "File access denied", nullptr},
    {"ForeignDanglingLinkInAStickyFolder", false, false,
     [](const LinkLayout& l) { l.Link(l / "victim/none.csv", "shared/out.csv", true); }, "shared/out.csv",
     "File access denied", nullptr},
    {"OwnDanglingLink", false, false, [](const LinkLayout& l) { l.Link("none.csv", "plain/out.csv", false); },
     "plain/out.csv", "", "plain/out.csv"},
    {"LoopOfLinks", false, false,
     [](const LinkLayout& l) {
       l.Link("b.csv", "plain/a.csv", false);
       l.Link("a.csv", "plain/b.csv", false);
     },
     "plain/a.csv", "Invalid filename", nullptr},
    {"ChainOfFortyLinks", false, false,
     [](const LinkLayout& l) {
       for (int i = 0; i < 39; ++i) l.Link(std::to_string(i + 1), "plain/" + std::to_string(i), false);
       l.Link("../victim/victim.csv", "plain/39", false);
     },
     "plain/0", "", "victim/victim.csv"},
    {"ChainOfFortyOneLinks", false, false,
     [](const LinkLayout& l) {
       for (int i = 0; i < 40; ++i) l.Link(std::to_string(i + 1), "plain/" + std::to_string(i), false);
       l.Link("../victim/victim.csv", "plain/40", false);
     },
     "plain/0", "Invalid filename", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkFollowing, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Undoing a commit ----------------------------------------------------------

// The renames of a commit, counted from 1; those in `failing` fail with EIO.
std::set<int> failing;
int renamesMade = 0;
int RenameFailingAt(int fromFolder, const char* from, int toFolder, const char* to) {
  if (failing.count(++renamesMade) != 0) {
    errno = EIO;
    return -1;
  }
  return ::renameat(fromFolder, from, toFolder, to);
}
// A file system without hard links.
int LinkRefused(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}

// Points replacementCalls at the failing calls for its life.
class FailingCalls {
 public:
  FailingCalls(std::set<int> failingRenames, bool hardLinks) : saved_(replacementCalls) {
    failing = std::move(failingRenames);
    renamesMade = 0;
    replacementCalls.renameAt = &RenameFailingAt;
    if (!hardLinks) replacementCalls.linkAt = &LinkRefused;
  }
  ~FailingCalls() { replacementCalls = saved_; }
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

 private:
  ReplacementCalls saved_;
};

std::string Commit(const std::vector<std::string>& paths) {
  return MessageOf([&] {
    FileReplacement files;
    for (std::size_t i = 0; i < paths.size(); ++i) files.Stage(paths[i], "new " + std::to_string(i));
    files.Commit();
  });
}

// Every rename of a set of two or three files fails in turn, with each
// choice of targets that exist before, with and without hard links: every
// file ends byte for byte as it was, a missing one still missing, and no
// temporary or backup file stays.
TEST(CommitUndo, FailingRenameLeavesEveryFileAsItWas) {
  const std::vector<std::vector<std::string>> sets = {
      {"a.csv", "b.csv"}, {"a.csv", "b.csv", "c.csv"}, {"a.csv", "a.csv"}, {"a.csv", "b.csv", "a.csv"}};
  for (const bool hardLinks : {true, false}) {
    for (const auto& names : sets) {
      for (unsigned existing = 0; existing < (1u << names.size()); ++existing) {
        for (int failAt = 1; failAt <= static_cast<int>(names.size()); ++failAt) {
          std::string set;
          for (const std::string& name : names) set += name + " ";
          SCOPED_TRACE(testing::Message() << (hardLinks ? "hard links" : "no hard links") << ", files " << set
                                          << "existing " << existing << ", rename " << failAt << " fails");
          test::TempFolder folder;
          std::vector<std::string> paths;
          for (std::size_t i = 0; i < names.size(); ++i) {
            paths.push_back(folder / names[i]);
            if ((existing >> i) & 1u) test::WriteBytes(paths.back(), "old " + names[i]);
          }
          ::chmod(paths[0].c_str(), 0640);
          const auto before = test::Snapshot(folder.path());
          std::string message;
          {
            const FailingCalls calls({failAt}, hardLinks);
            message = Commit(paths);
          }
          EXPECT_EQ(message, "I/O error 1005");
          EXPECT_EQ(test::Snapshot(folder.path()), before);
          struct stat st;
          if (::stat(paths[0].c_str(), &st) == 0) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
          }
        }
      }
    }
  }
}

// The same sets, nothing failing: each target holds the last content staged
// for it, and no backup stays.
TEST(CommitUndo, CommitWithoutFailureLeavesNoBackup) {
  for (const bool hardLinks : {true, false}) {
    test::TempFolder folder;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) test::WriteBytes(folder / name, "old");
    const FailingCalls calls({}, hardLinks);
    EXPECT_EQ(Commit({folder / "a.csv", folder / "b.csv", folder / "a.csv", folder / "c.csv"}), "");
    EXPECT_EQ(test::Snapshot(folder.path()),
              (std::map<std::string, std::string>{{"a.csv", "new 2"}, {"b.csv", "new 1"}, {"c.csv", "new 3"}}));
  }
}

// A dangling link that the new file was to replace comes back as the link.
TEST(CommitUndo, ReplacedDanglingLinkComesBack) {
  for (const bool hardLinks : {true, false}) {
    test::TempFolder folder;
    test::WriteBytes(folder / "b.csv", "old b");
    ASSERT_EQ(::symlink("none.csv", (folder / "a.csv").c_str()), 0);
    const auto before = test::Snapshot(folder.path());
    const FailingCalls calls({2}, hardLinks);
    EXPECT_EQ(Commit({folder / "a.csv", folder / "b.csv"}), "I/O error 1005");
    EXPECT_EQ(test::Snapshot(folder.path()), before);
  }
}

// Should the undoing rename fail as well, the old content stays under the
// backup's name instead of being lost.
TEST(CommitUndo, BackupThatCannotGoBackKeepsTheOldContent) {
  test::TempFolder folder;
  test::WriteBytes(folder / "a.csv", "old a");
  test::WriteBytes(folder / "b.csv", "old b");
  {
    const FailingCalls calls({2, 3}, true);
    EXPECT_EQ(Commit({folder / "a.csv", folder / "b.csv"}), "I/O error 1005");
  }
  const auto after = test::Snapshot(folder.path());
  EXPECT_EQ(after.at("a.csv"), "new 0");
  EXPECT_EQ(after.at("b.csv"), "old b");
  const auto backups = test::LeftoverTemporaries(folder.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(after.at(*backups.begin()), "old a");
}

// --- Files planted by another user ---------------------------------------------

struct PlantedCase {
  const char* name;
  unsigned folderMode;
  unsigned folderOwner, fileOwner, user;
  bool writable;
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

constexpr unsigned kRoot = 0, kAlice = 1000, kMallory = 1001;

const PlantedCase kPlantedCases[] = {
    {"world_writable_sticky_someone_elses_file", 01777, kRoot, kMallory, kAlice, false},
    {"world_writable_sticky_someone_elses_file_for_root", 01777, kRoot, kMallory, kRoot, false},
    {"group_writable_sticky_someone_elses_file", 01770, kRoot, kMallory, kAlice, false},
    {"group_writable_sticky_no_search_for_others", 01730, kRoot, kMallory, kAlice, false},
    {"world_writable_sticky_own_file", 01777, kRoot, kAlice, kAlice, true},
    {"world_writable_sticky_folder_owners_file", 01777, kMallory, kMallory, kAlice, true},
    {"world_writable_sticky_root_folder_roots_file", 01777, kRoot, kRoot, kAlice, true},
    {"world_writable_not_sticky", 00777, kRoot, kMallory, kAlice, true},
    {"sticky_writable_by_owner_only", 01755, kRoot, kMallory, kAlice, true},
    {"sticky_writable_by_others_only", 01702, kRoot, kMallory, kAlice, false},
    {"plain_folder", 00755, kAlice, kMallory, kAlice, true},
};

class PlantedFile : public ::testing::TestWithParam<PlantedCase> {};

// The kernel's rule for regular files in sticky folders, whatever the
// setting of fs.protected_regular.
TEST_P(PlantedFile, IsWrittenOnlyWhereTheKernelsProtectionWouldAllowIt) {
  const PlantedCase& c = GetParam();
  EXPECT_EQ(MayWriteFileIn(c.folderMode, c.folderOwner, c.fileOwner, c.user), c.writable);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedFile, ::testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Root saving over a file another user planted in a sticky folder everyone
// may write (like /tmp) refuses, and the planted file stays as it was, with
// its owner; a file of the folder's owner, or root's own, is replaced.
TEST(PlantedFile, RootDoesNotWriteAnotherUsersFileInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  test::TempFolder folder;
  const std::string shared = folder / "shared";
  MakeFolder(shared, 01777);
  test::WriteBytes(shared + "/planted.csv", "planted");
  GiveToNobody(shared + "/planted.csv");
  test::WriteBytes(shared + "/own.csv", "own");
  EXPECT_EQ(Replace(shared + "/planted.csv", "new"), "File access denied");
  EXPECT_EQ(Replace(shared + "/own.csv", "new"), "");
  EXPECT_EQ(test::Snapshot(shared), (std::map<std::string, std::string>{{"own.csv", "new"}, {"planted.csv", "planted"}}));
  struct stat st;
  ASSERT_EQ(::stat((shared + "/planted.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);

  // The folder's owner's file is the folder owner's to give.
  ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Replace(shared + "/planted.csv", "new"), "");
  EXPECT_EQ(test::ReadBytes(shared + "/planted.csv"), "new");
}

// --- Two writers of one set ------------------------------------------------------

// The thread whose second rename waits, and what it waits for.
std::thread::id heldWriter;
int heldWriterRenames = 0;
std::function<void()> whileSecondRenameHeld;

int RenameHoldingTheSecond(int fromFolder, const char* from, int toFolder, const char* to) {
  if (std::this_thread::get_id() == heldWriter && ++heldWriterRenames == 2) whileSecondRenameHeld();
  return ::renameat(fromFolder, from, toFolder, to);
}

// Whether a process waits for an flock lock on the file with inode `inode`.
bool SomeoneWaitsForLockOn(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string suffix = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("-> FLOCK") != std::string::npos && line.find(suffix) != std::string::npos) return true;
  }
  return false;
}

std::string CommitPair(const std::string& folder, const std::string& content) {
  return MessageOf([&] {
    FileReplacement files;
    files.Stage(folder + "/d.csv", content + " data");
    files.Stage(folder + "/d_Range.csv", content + " range");
    files.Commit();
  });
}

// A writer is held between the two renames of its pair while a second
// writer of the same pair commits: the second one waits for the first (or,
// without the lock, renames both its files meanwhile, and the first one's
// second rename then mixes the pair). Each file ends from the same writer.
TEST(TwoWriters, OfOneSetLeaveOneWholeSet) {
  if (!RegularFileExists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a writer wait";
  test::TempFolder folder;
  test::WriteBytes(folder / "d.csv", "old data");
  test::WriteBytes(folder / "d_Range.csv", "old range");
  struct stat st;
  ASSERT_EQ(::stat(folder.path().c_str(), &st), 0);

  const ReplacementCalls saved = replacementCalls;
  replacementCalls.renameAt = &RenameHoldingTheSecond;
  heldWriterRenames = 0;
  std::atomic<bool> secondDone{false};
  std::string secondMessage;
  std::thread second;
  whileSecondRenameHeld = [&] {
    second = std::thread([&] {
      secondMessage = CommitPair(folder.path(), "second");
      secondDone = true;
    });
    // Until the second writer waits for the lock or has committed.
    while (!secondDone && !SomeoneWaitsForLockOn(st.st_ino)) std::this_thread::yield();
  };
  std::string firstMessage;
  std::thread first([&] {
    heldWriter = std::this_thread::get_id();
    firstMessage = CommitPair(folder.path(), "first");
  });
  first.join();
  second.join();
  replacementCalls = saved;
  heldWriter = {};

  EXPECT_EQ(firstMessage, "");
  EXPECT_EQ(secondMessage, "");
  const auto files = test::Snapshot(folder.path());
  const std::string data = files.at("d.csv"), range = files.at("d_Range.csv");
  EXPECT_EQ(data.substr(0, data.find(' ')), range.substr(0, range.find(' '))) << data << " / " << range;
  EXPECT_EQ(files.size(), 2u);  // no temporary, backup or lock file
}

// --- Writing through the descriptor ------------------------------------------

TEST(OpenDescriptor, WritesTheTemporaryFileTheNameLeadsTo) {
  test::TempFolder folder;
  test::WriteBytes(folder / "out.csv", "old");
  FileReplacement files;
  const std::string name = files.Open(folder / "out.csv");
  const int fd = files.OpenDescriptor();
  struct stat byName, byDescriptor;
  ASSERT_EQ(::lstat(name.c_str(), &byName), 0);
  ASSERT_EQ(::fstat(fd, &byDescriptor), 0);
  EXPECT_EQ(byName.st_ino, byDescriptor.st_ino);
  ASSERT_EQ(::write(fd, "through ", 8), 8);
  files.Append("and on");
  files.Close();
  EXPECT_EQ(test::ReadBytes(folder / "out.csv"), "old");
  files.Commit();
  EXPECT_EQ(test::ReadBytes(folder / "out.csv"), "through and on");
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

// --- Temporary files left behind ---------------------------------------------

// The six hex digits of a process id in a temporary file's name.
std::string ProcessDigits(pid_t process) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(process));
  return digits;
}

// A temporary file's name as the writer gives it, for process `process`.
std::string TemporaryName(const std::string& target, pid_t process) {
  return "." + target + "." + ProcessDigits(process) + "00beef.tmp";
}

// The id of a process that has ended.
pid_t EndedProcess() {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// The tick of the process clock by which the writer's start may be told
// early, and then some: files made before this wait count as older than a
// process started after it.
void WaitPastProcessClockTick() { ::usleep(50000); }

TEST(StaleTemporaries, NextWriteRemovesOldOnesOfOursWhoseProcessIsGoneAndNothingElse) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  test::TempFolder folder;
  test::TempFolder elsewhere;
  const pid_t ended = EndedProcess();
  const std::vector<std::string> stale = {TemporaryName("x.csv", ended), TemporaryName("y_Range.csv", ended)};
  for (const std::string& name : stale) test::WriteBytes(folder / name, "stale");
  const std::string oldTarget = std::string(200, 'n');
  test::WriteBytes(folder / TemporaryName(oldTarget, ended), "stale, longest name");

  // Kept: a temporary of a process still running (this one), another
  // user's, one in another folder, and names or kinds not of ours.
  test::WriteBytes(folder / TemporaryName("x.csv", ::getpid()), "running");
  test::WriteBytes(folder / TemporaryName("nobodys.csv", ended), "another user's");
  GiveToNobody(folder / TemporaryName("nobodys.csv", ended));
  test::WriteBytes(elsewhere / TemporaryName("x.csv", ended), "another folder");
  const std::string digits = ProcessDigits(ended);
  for (const std::string& name :
       {"x.csv." + digits + "0000ab.tmp", ".x.csv." + digits + "00000.tmp", ".x.csv." + digits + "0000AB.tmp",
        ".x.csv." + digits + "0000ab.tmp~", ".x.csv." + digits + "0000ab.TMP", ".." + digits + "0000ab.tmp",
        std::string(".x.csv.tmp"), TemporaryName(oldTarget + "n", ended)}) {
    test::WriteBytes(folder / name, "not our name");
  }
  MakeFolder(folder / TemporaryName("folder", ended), 0755);
  test::WriteBytes(folder / "linked", "linked");
  ASSERT_EQ(::symlink("linked", (folder / TemporaryName("link", ended)).c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / TemporaryName("pipe", ended)).c_str(), 0644), 0);

  auto expected = test::Snapshot(folder.path());
  for (const std::string& name : stale) expected.erase(name);
  expected.erase(TemporaryName(oldTarget, ended));
  expected["x.csv"] = "new";
  expected[TemporaryName("fresh.csv", ended)] = "fresh";
  const auto elsewhereBefore = test::Snapshot(elsewhere.path());

  WaitPastProcessClockTick();
  const std::string message = test::InChild([&] {
    // Made after the writer started: kept, though its process is gone.
    WaitPastProcessClockTick();
    test::WriteBytes(folder / TemporaryName("fresh.csv", ended), "fresh");
    return Replace(folder / "x.csv", "new");
  });
  EXPECT_EQ(message, "");
  EXPECT_EQ(test::Snapshot(folder.path()), expected);
  EXPECT_EQ(test::Snapshot(elsewhere.path()), elsewhereBefore);
}

// A writer killed in the middle of a large file leaves its temporary file;
// the next write to the folder removes it.
TEST(StaleTemporaries, KilledWritersTemporaryGoesWithTheNextWrite) {
  test::TempFolder folder;
  const std::string killed = test::InChild([&] {
    FileReplacement files;
    files.Open(folder / "big.csv");
    files.Append(std::string(1 << 20, 'x'));
    ::raise(SIGKILL);
    return std::string("not killed");
  });
  EXPECT_EQ(killed, "<signal 9>");
  ASSERT_EQ(test::LeftoverTemporaries(folder.path()).size(), 1u);

  WaitPastProcessClockTick();
  EXPECT_EQ(test::InChild([&] { return Replace(folder / "small.csv", "small"); }), "");
  EXPECT_EQ(test::Snapshot(folder.path()), (std::map<std::string, std::string>{{"small.csv", "small"}}));
}

}  // namespace
}  // namespace zelmar
