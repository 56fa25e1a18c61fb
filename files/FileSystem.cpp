#include "files/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "numeric/Errors.h"

namespace zelmar {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Bytes of the target's name kept in a temporary file's name, so that the
// temporary name stays within the name limit whenever the target's does.
constexpr std::size_t kTemporaryNameKeep = 200;

bool FolderExists(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string BareNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowInOut(errno, path);
    }
    if (written == 0) ThrowInOut(ENOSPC, path);
    done += static_cast<std::size_t>(written);
  }
}

// A name for a temporary file beside `target` that no file has yet:
// "<folder>/.<name>.<unique>.tmp". It does not end in ".csv", so the file
// dialogs never list it.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long unique =
      stamp ^ (static_cast<unsigned long long>(::getpid()) << 40) ^ (counter++ * 0x9E3779B9ull);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", unique & 0xFFFFFFFFFFFFull);
  std::string name = BareNameOf(target).substr(0, kTemporaryNameKeep);
  const std::string folder = FolderOf(target);
  return (folder == "/" ? folder : folder + "/") + "." + name + suffix;
}

// Opens a new temporary file beside `target`. With `existing`, the file
// takes the owner and mode of the file it will replace.
int CreateTemporary(const std::string& target, const struct stat* existing, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryNameFor(target);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      ThrowInOut(errno, target);
    }
    if (existing != nullptr) {
      // Best effort: an ordinary user cannot give a file away, and the
      // replacement is still right with the user's own ownership.
      if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
      }
      [[maybe_unused]] const int ignored = ::fchmod(fd, existing->st_mode & 07777);
    }
    return fd;
  }
  ThrowInOut(EEXIST, target);
}

}  // namespace

int InOutCodeOf(int errnoValue, const std::string& path) {
  switch (errnoValue) {
    case ENOENT:
      return FolderExists(FolderOf(path)) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    default:
      return 1000 + errnoValue;
  }
}

void ThrowInOut(int errnoValue, const std::string& path) {
  throw InOutError(InOutCodeOf(errnoValue, path));
}

bool RegularFileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string cwd;
  if (char* here = ::getcwd(nullptr, 0)) {
    cwd = here;
    std::free(here);
  } else {
    return path;
  }
  if (path.empty()) return cwd;
  return cwd == "/" ? "/" + path : cwd + "/" + path;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void EnterFolderOf(const std::string& path) {
  [[maybe_unused]] const int ignored = ::chdir(FolderOf(path).c_str());
}

// --- Folder -----------------------------------------------------------------

Folder::Folder(const std::string& path) : path_(path) {
  do {
    fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) ThrowInOut(errno, path);
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Folder::PathOf(const std::string& name) const {
  if (path_.empty()) return name;
  return path_ == "/" ? "/" + name : path_ + "/" + name;
}

int Folder::Descriptor() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }

bool RegularFileExists(const Folder& folder, const std::string& name) {
  struct stat st;
  return ::fstatat(folder.Descriptor(), name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

// --- LineReader -------------------------------------------------------------

LineReader::LineReader(const std::string& path) : LineReader(Folder(), path) {}

LineReader::LineReader(const Folder& folder, const std::string& name) : path_(folder.PathOf(name)) {
  // Not blocking: a name that turned into a pipe after it was tested would
  // otherwise wait for a writer for ever. A pipe without one reads as empty.
  do {
    fd_ = ::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) ThrowInOut(errno, path_);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    ThrowInOut(err, path_);
  }
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
  if (begin_ < end_) return true;
  if (fd_ < 0) return false;
  buffer_.resize(kReadChunk);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowInOut(errno, path_);
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return got > 0;
  }
}

bool LineReader::AtEnd() { return !Fill(); }

std::string LineReader::ReadLine(std::size_t limit) {
  std::string line;
  while (Fill()) {
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    std::size_t i = 0;
    while (i < available && start[i] != '\n') ++i;
    for (std::size_t j = 0; j < i; ++j) {
      if (start[j] != '\r') line.push_back(start[j]);
      if (line.size() >= limit && limit != std::string::npos) {
        // Only the header test reads with a limit; what follows is not read.
        begin_ += j + 1;
        return line;
      }
    }
    if (i < available) {
      begin_ += i + 1;
      return line;
    }
    begin_ = end_;
  }
  return line;
}

void LineReader::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowInOut(errno, path_);
}

// --- FileReplacement --------------------------------------------------------

FileReplacement::~FileReplacement() {
  if (openFd_ >= 0) {
    ::close(openFd_);
    if (!openTemporary_.empty()) ::unlink(openTemporary_.c_str());
  }
  for (const Staged& s : staged_) {
    if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
  }
}

namespace {

// A pipe's reader gets this many waits of kPipeWaitMicroseconds to open its
// end (two seconds in all) before writing to the pipe fails.
constexpr int kPipeWaits = 200;
constexpr useconds_t kPipeWaitMicroseconds = 10000;

// Closes a descriptor when it goes out of scope, unless Close() reported the
// outcome first.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor over to the caller.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; a failing close is an error of `path` (EINTR is not: the
  // descriptor is gone either way).
  void Close(const std::string& path) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowInOut(errno, path);
  }

 private:
  int fd_;
};

// The file a save to `path` writes: the path itself, or the file a symbolic
// link there leads to (the link is kept). `exists` tells whether it exists,
// `st` its status then.
struct SaveTarget {
  std::string name;
  bool exists = false;
  struct stat st {};
};

SaveTarget TargetOf(const std::string& path) {
  SaveTarget t{path};
  if (::lstat(path.c_str(), &t.st) == 0) {
    t.exists = true;
    if (S_ISLNK(t.st.st_mode)) {
      if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        t.name = resolved;
        std::free(resolved);
        if (::stat(t.name.c_str(), &t.st) != 0) ThrowInOut(errno, path);
      } else if (errno == ENOENT) {
        t.exists = false;  // a dangling link: the new file takes its place
      } else {
        ThrowInOut(errno, path);
      }
    }
  } else if (errno != ENOENT) {
    ThrowInOut(errno, path);
  }
  return t;
}

// Opens a device or a pipe, which cannot be replaced, to write straight into
// it. The opening does not block: a pipe that nobody reads would hold the
// command for ever, so a reader on its way gets two seconds to open its end;
// after that the opening fails (ENXIO). The writes wait as usual, so that a
// reader gets every byte.
int OpenInPlace(const std::string& target, const std::string& path) {
  int fd;
  for (int wait = 0;; ++wait) {
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) break;
    if (errno == ENXIO && wait < kPipeWaits) {
      ::usleep(kPipeWaitMicroseconds);
    } else if (errno != EINTR) {
      ThrowInOut(errno, path);
    }
  }
  Descriptor file(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowInOut(errno, path);
  return file.Release();
}

}  // namespace

void FileReplacement::Stage(const std::string& path, std::string_view bytes) {
  Open(path);
  Append(bytes);
  Close();
}

std::string FileReplacement::Open(const std::string& path) {
  if (openFd_ >= 0) throw std::logic_error("FileReplacement: a staged file is still open");
  const SaveTarget target = TargetOf(path);
  if (target.exists && S_ISDIR(target.st.st_mode)) ThrowInOut(EISDIR, path);
  // Renaming would replace a file that may not be written; refuse as
  // opening it for writing would.
  if (target.exists && ::faccessat(AT_FDCWD, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowInOut(errno, path);
  }
  openPath_ = path;
  openTarget_ = target.name;
  openTemporary_.clear();
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    openFd_ = OpenInPlace(target.name, path);
    return target.name;
  }
  std::string temporary;
  openFd_ = CreateTemporary(target.name, target.exists ? &target.st : nullptr, temporary);
  openTemporary_ = temporary;
  return temporary;
}

void FileReplacement::Append(std::string_view bytes) {
  if (openFd_ < 0) throw std::logic_error("FileReplacement: no staged file is open");
  WriteAll(openFd_, bytes, openPath_);
}

void FileReplacement::Close() {
  if (openFd_ < 0) throw std::logic_error("FileReplacement: no staged file is open");
  Descriptor file(openFd_);
  const std::string temporary = std::move(openTemporary_);
  openFd_ = -1;
  openTemporary_.clear();
  if (temporary.empty()) {
    file.Close(openPath_);
    return;
  }
  try {
    // The data must be on the disk before the name points at it, or a crash
    // soon after the rename could leave an empty file in place of a good one.
    if (::fsync(file.get()) != 0 && errno != EINVAL && errno != EROFS) ThrowInOut(errno, openPath_);
    file.Close(openPath_);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  staged_.push_back({temporary, openTarget_});
}

void FileReplacement::Commit() {
  for (Staged& s : staged_) {
    if (s.temporary.empty()) continue;
    if (::rename(s.temporary.c_str(), s.target.c_str()) != 0) ThrowInOut(errno, s.target);
    s.temporary.clear();
  }
}

}  // namespace zelmar
