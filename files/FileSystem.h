// File operations of the Open and Save commands on a POSIX system: the
// input/output codes of failing operations, the line reader, and the writer
// that replaces a file only once its new content is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numeric/Errors.h"

namespace zelmar {

// The input/output code of a failing operation on `path`, from the errno it
// left, as the messages of InOutError know them:
//   ENOENT                                    2 File not found
//     (3 when the folder of `path` is missing too, like a path not found)
//   ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL,
//   EILSEQ                                    3 Invalid filename
//   EMFILE, ENFILE                            4 Too many open files
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY     5 File access denied
//   ENOSPC, EDQUOT, EFBIG                   101 Disk full
//   any other                    1000 + errno   "I/O error <code>"
// The other codes are moved past 1000 so that they never meet the codes of
// the table (errno 5, EIO, would otherwise read "File access denied").
int InOutCodeOf(int errnoValue, const std::string& path);

// Throws InOutError with InOutCodeOf(errnoValue, path), the errno and the path.
[[noreturn]] void ThrowInOut(int errnoValue, const std::string& path);

// True when `path` names a regular file (after following links); a folder,
// a device or a name that cannot be examined does not count.
bool RegularFileExists(const std::string& path);

// `path` made absolute against the working directory, otherwise unchanged.
std::string AbsolutePath(const std::string& path);

// The folder part of `path` ("." when it has none, "/" for the root).
std::string FolderOf(const std::string& path);

// A folder in which names are looked up as they are in the working
// directory, without making it the working directory: by default the working
// directory itself; else a folder held open from the start, so that a name
// in it is found just as after a move there (however long the folder's
// path). Library code finds a data file's companions this way.
class Folder {
 public:
  Folder() = default;
  // Throws InOutError when the folder cannot be opened.
  explicit Folder(const std::string& path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The name of the file `name` in it, as messages take it.
  std::string PathOf(const std::string& name) const;
  // For the *at() calls: the folder's descriptor, or AT_FDCWD.
  int Descriptor() const;

 private:
  int fd_ = -1;       // -1: the working directory
  std::string path_;  // empty for the working directory
};

// True when `name` in `folder` is a regular file, as RegularFileExists.
bool RegularFileExists(const Folder& folder, const std::string& name);

// A line longer than its reader allows: "NAME, строка N: строка длиннее
// LIMIT байт". The reader has stopped reading at the limit.
class LineTooLong : public InputError {
 public:
  LineTooLong(const std::string& path, std::size_t line, std::size_t limit);
  const std::string& path() const noexcept { return path_; }
  std::size_t line() const noexcept { return line_; }    // from 1
  std::size_t limit() const noexcept { return limit_; }  // bytes
  // The text after the name: "строка N: строка длиннее LIMIT байт".
  std::string Fault() const;

 private:
  std::string path_;
  std::size_t line_;
  std::size_t limit_;
};

// Reads a text file line by line. A line ends at LF or CR LF; a CR not
// followed by LF is dropped; the last line needs no line break. Lines are
// returned as the file's bytes. Every operation throws InOutError on failure.
//
// A line may hold at most MaxLineBytes() bytes (without its line break):
// reading a longer one throws LineTooLong as soon as the limit is passed, so
// a file of any size is read in bounded memory. The default is far above any
// line the program writes (a coil line is nine numbers, well under a
// kilobyte) and leaves room for any text a table cell may hold.
class LineReader {
 public:
  static constexpr std::size_t kDefaultMaxLineBytes = std::size_t{1} << 20;
  // The limit a new reader starts with: kDefaultMaxLineBytes unless lowered
  // for the whole process, as a fuzz target does so that its short inputs
  // reach the limit (the program never changes it).
  static std::size_t DefaultMaxLineBytes() noexcept;
  static void SetDefaultMaxLineBytes(std::size_t bytes) noexcept;

  explicit LineReader(const std::string& path);
  // The file `name` in `folder`.
  LineReader(const Folder& folder, const std::string& name);
  // An open descriptor (standard input, say), read through a duplicate of it
  // so that closing the reader leaves the caller's descriptor open; `name`
  // is what messages call it.
  static LineReader OfDescriptor(int fd, const std::string& name);
  LineReader(LineReader&& other) noexcept;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no byte is left to read.
  bool AtEnd();
  // The next line without its line break; the empty text at the end. With
  // a limit, reading stops after that many bytes of the line (for a header
  // test, where a longer line cannot match and the file is closed next).
  std::string ReadLine(std::size_t limit = std::string::npos);
  void Close();

  // The longest line accepted, in bytes (a reader with a purpose of its own
  // sets a smaller one).
  std::size_t MaxLineBytes() const noexcept { return maxLineBytes_; }
  void SetMaxLineBytes(std::size_t bytes) noexcept { maxLineBytes_ = bytes; }
  // The lines ReadLine has begun (the number of the last one read).
  std::size_t LineNumber() const noexcept { return lineNumber_; }
  // The bytes taken from the file so far.
  std::uint64_t BytesRead() const noexcept { return bytesRead_; }

 private:
  LineReader() = default;
  bool Fill();  // false at the end of the file

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t maxLineBytes_ = DefaultMaxLineBytes();
  std::size_t lineNumber_ = 0;
  std::uint64_t bytesRead_ = 0;
};

// Writes a set of files so that either all of them replace their targets or
// none does. Stage writes each new content in full to a temporary file in the
// target's folder; Commit renames them over their targets, in staging order.
// Before the renames Commit keeps every target but the last under a backup
// name (a hard link, or a copy where the file system allows no hard link or
// the link is refused; a target that can be kept neither way ends Commit
// before any file changes). When a rename fails, the renames before it are
// undone: each target gets its backup back, or is removed when it did not
// exist, and Commit throws the failure. The last rename needs no backup: a
// rename that fails leaves its target as it was. Should an undoing rename fail
// too, that backup stays under its temporary name, the old content intact.
//
// A target that is a device or a pipe (/dev/null, a FIFO) cannot be replaced:
// Stage writes it directly. A symbolic link is followed, hop by hop, only
// where the kernel's protection of links would follow it for the same user,
// whatever that protection's setting: a link in a sticky folder that everyone
// may write only when the link belongs to the user or to the folder's owner;
// any other one ends the save with "File access denied". The file a link
// leads to is replaced and the link kept; a dangling link is replaced by the
// new file.
//
// Temporary files are named ".<name>.<12 hex digits>.tmp", the digits
// starting with the writing process's id. Temporary files not committed are
// removed when the object is destroyed; those a killed process left behind
// are removed by the next write to their folder: regular files of that
// pattern that belong to the user, were last changed before the current
// process started, and whose process is gone. A signal that ends the
// process leaves none either (EndLeavingNoTemporary). Stage, Commit and Open
// throw InOutError.
//
// Commit holds an advisory lock (flock) on the folder of each file it
// renames, the folders taken in one order, so that two programs committing
// the same set of files one after the other leave one whole set, never a mix
// of the two. The lock is on the folder itself: it leaves no lock file.
//
// An existing target is written only where MayWriteFileIn allows it; else
// the save ends with "File access denied".
//
// For the tests of signals and of concurrent writers: with the environment
// variable ZELMAR_TEST_PAUSE=PLACE:FD, a writer that reaches PLACE ("written":
// a file's content written, before it is synced; "commit": in Commit, after
// the first rename, or before the only one) writes "PLACE\n" to the socket
// FD and waits until it reads a byte from it; a signal that interrupts the
// wait is told by "interrupted\n", and the wait goes on.
class FileReplacement {
 public:
  FileReplacement();
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Stage(const std::string& path, std::string_view bytes);
  void Commit();

  // Staging in pieces, for content too large to hold in memory: Open starts
  // the file that will replace `path` (by Stage's rules) and returns the name
  // it is written under: the temporary file, or the target itself when that
  // is a device or a pipe. Append writes to it; a library that writes files
  // by name may write that name instead (better: through OpenDescriptor, as
  // a name can be swapped by whoever may write its folder). Close syncs it to
  // the disk and ends it. One file is open at a time.
  std::string Open(const std::string& path);
  // Open for a file the caller already holds open (an unnamed one, say):
  // it is written straight through a duplicate of `fd`, as a device is;
  // nothing is renamed. `name` is what messages call it.
  void OpenDescriptorTarget(int fd, const std::string& name);
  // The open descriptor of the file Open started, for writing through it.
  // It stays the object's: the caller neither closes it nor uses it after
  // Close.
  int OpenDescriptor() const;
  void Append(std::string_view bytes);
  void Close();

  // One file of the set (defined and used in FileSystem.cpp alone).
  struct Staged;

 private:
  std::vector<Staged> staged_;
  std::unique_ptr<Staged> open_;  // the file being staged in pieces
  // Folders (device, inode) already cleared of stale temporary files.
  std::vector<std::pair<unsigned long long, unsigned long long>> clearedFolders_;
};

// The calls by which FileReplacement::Commit links and renames files, in one
// place so that a test can make a chosen one fail (as a failing disk or a
// file mounted over a target would) and see the commit undone. The program
// never changes them; a test sets them while no file is being written and
// puts them back afterwards.
struct ReplacementCalls {
  int (*renameAt)(int fromFolder, const char* from, int toFolder, const char* to);
  int (*linkAt)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
};
extern ReplacementCalls replacementCalls;

// The kernel's protection of regular files (protected_regular), followed
// whatever its setting, as the protection of links is: in a sticky folder
// that others may write (everyone, or its group), a file that belongs
// neither to the user nor to the folder's owner may have been planted there
// to be written by the user, and is neither opened for writing nor
// replaced. True when the user `user` may write the file owned by
// `fileOwner` in a folder of mode `folderMode` owned by `folderOwner`.
bool MayWriteFileIn(unsigned folderMode, unsigned folderOwner, unsigned fileOwner, unsigned user);

// Signals. Every temporary file a FileReplacement has on the disk is known
// to this function, which removes them all and ends the process by
// `signalNumber` as the signal's default action would. While a commit
// renames files the end waits for it, so that a set of files is found whole,
// all old or all new. Safe in a signal handler (it does nothing else); a
// program calls it from the handlers of the signals that end it.
void EndLeavingNoTemporary(int signalNumber);

}  // namespace zelmar
