#include "files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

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
  throw InOutError(InOutCodeOf(errnoValue, path), errnoValue, path);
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

LineTooLong::LineTooLong(const std::string& path, std::size_t line, std::size_t limit)
    : InputError(path + ", строка " + std::to_string(line) + ": строка длиннее " + std::to_string(limit) + " байт"),
      path_(path),
      line_(line),
      limit_(limit) {}

std::string LineTooLong::Fault() const {
  return "строка " + std::to_string(line_) + ": строка длиннее " + std::to_string(limit_) + " байт";
}

namespace {
std::atomic<std::size_t> defaultMaxLineBytes{LineReader::kDefaultMaxLineBytes};
}  // namespace

std::size_t LineReader::DefaultMaxLineBytes() noexcept { return defaultMaxLineBytes.load(std::memory_order_relaxed); }

void LineReader::SetDefaultMaxLineBytes(std::size_t bytes) noexcept {
  defaultMaxLineBytes.store(bytes, std::memory_order_relaxed);
}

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

LineReader LineReader::OfDescriptor(int fd, const std::string& name) {
  LineReader reader;
  reader.path_ = name;
  reader.fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (reader.fd_ < 0) ThrowInOut(errno, name);
  return reader;
}

LineReader::LineReader(LineReader&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      begin_(other.begin_),
      end_(other.end_),
      maxLineBytes_(other.maxLineBytes_),
      lineNumber_(other.lineNumber_),
      bytesRead_(other.bytesRead_) {}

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
    bytesRead_ += end_;
    return got > 0;
  }
}

bool LineReader::AtEnd() { return !Fill(); }

std::string LineReader::ReadLine(std::size_t limit) {
  std::string line;
  if (Fill()) ++lineNumber_;
  while (Fill()) {
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    std::size_t i = 0;
    while (i < available && start[i] != '\n') ++i;
    for (std::size_t j = 0; j < i; ++j) {
      if (start[j] != '\r') line.push_back(start[j]);
      if (line.size() > maxLineBytes_) {
        // No valid line is this long: refused before more of it is read.
        begin_ += j + 1;
        throw LineTooLong(path_, lineNumber_, maxLineBytes_);
      }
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

ReplacementCalls replacementCalls{&::renameat, &::linkat};

namespace {

// The kernel's limit of links followed in one name.
constexpr int kMaxLinks = 40;

// A pipe's reader gets this many waits of kPipeWaitMicroseconds to open its
// end (two seconds in all) before writing to the pipe fails.
constexpr int kPipeWaits = 200;
constexpr useconds_t kPipeWaitMicroseconds = 10000;

// A temporary file's name ends in "." + 12 hex digits + ".tmp": the writing
// process's id in the first six, a number unique within it in the last six.
constexpr std::size_t kTemporaryDigits = 12;
constexpr std::string_view kTemporaryEnd = ".tmp";

// --- Temporary files known to a signal handler ------------------------------
// Sections of the writer in which the files on the disk and the table of
// temporary files may disagree (a file created and not yet entered), or in
// which the process must not end (a commit's renames): twice their number,
// plus 1 once a signal is ending the process (no section may then start).
std::atomic<unsigned> sections{0};
// The signal ending the process, once one came during a section.
std::atomic<int> endingSignal{0};

// The temporary files on the disk, for a signal handler to remove: each
// entry's folder descriptor and name are written before it is marked in use.
constexpr std::size_t kKnownTemporaries = 256;
struct KnownTemporary {
  std::atomic<int> state{0};  // 0 free, 1 being filled in, 2 a file on the disk
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
KnownTemporary knownTemporaries[kKnownTemporaries];

// The entry of the temporary file `name` in `folder`; -1 when the table is
// full (the file is then left to the next write's cleanup, as after SIGKILL).
int Remember(int folder, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  for (std::size_t i = 0; i < kKnownTemporaries; ++i) {
    KnownTemporary& t = knownTemporaries[i];
    int free = 0;
    if (!t.state.compare_exchange_strong(free, 1)) continue;
    t.folder = folder;
    std::memcpy(t.name, name.c_str(), name.size() + 1);
    t.state.store(2);
    return static_cast<int>(i);
  }
  return -1;
}

void Forget(int& entry) {
  if (entry >= 0) knownTemporaries[entry].state.store(0);
  entry = -1;
}

// Async-signal-safe from here to EndLeavingNoTemporary.
void RemoveKnownTemporaries() {
  for (KnownTemporary& t : knownTemporaries) {
    if (t.state.load() == 2) ::unlinkat(t.folder, t.name, 0);
  }
}

// Ends the process by `signalNumber`'s default action (an exit with status
// 128 + the number, should that action not end it).
[[noreturn]] void EndBy(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
  ::raise(signalNumber);
  // In its own handler the signal is blocked: it strikes once let through.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::_exit(128 + signalNumber);
}

// Removes the temporary files and ends the process when no section runs.
void EndIfIdle() {
  unsigned idle = 0;
  if (!sections.compare_exchange_strong(idle, 1)) return;
  RemoveKnownTemporaries();
  EndBy(endingSignal.load());
}

// A section in which a signal does not end the process: the end waits for
// the section's end.
class Section {
 public:
  Section() {
    unsigned state = sections.load();
    do {
      // A signal is ending the process in another thread: wait for the end.
      while ((state & 1) != 0) {
        ::pause();
        state = sections.load();
      }
    } while (!sections.compare_exchange_weak(state, state + 2));
  }
  ~Section() {
    if (sections.fetch_sub(2) == 2 && endingSignal.load() != 0) EndIfIdle();
  }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
};

// The tests' hold on a writer at `place` (ZELMAR_TEST_PAUSE=PLACE:FD, see
// FileReplacement). Signals are blocked from before the line that tells the
// test where the writer stands until ppoll lets them in atomically, so a
// signal sent as soon as the test reads that line interrupts the wait (and is
// told as "interrupted") instead of arriving before it and leaving the
// writer waiting for a release that never comes.
void PauseForTest(std::string_view place) {
  const char* setting = ::getenv("ZELMAR_TEST_PAUSE");
  if (setting == nullptr) return;
  const std::string_view given(setting);
  const auto colon = given.find(':');
  if (colon == std::string_view::npos || given.substr(0, colon) != place) return;
  const int fd = std::atoi(setting + colon + 1);
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const std::string said = std::string(place) + "\n";
  if (::write(fd, said.data(), said.size()) >= 0) {
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::ppoll(&p, 1, nullptr, &before) >= 0) {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(fd, &byte, 1);
        break;
      }
      if (errno != EINTR || ::write(fd, "interrupted\n", 12) < 0) break;
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Closes a descriptor when it goes out of scope, unless Close() reported the
// outcome first.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.Release();
    }
    return *this;
  }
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
    const int fd = Release();
    if (::close(fd) != 0 && errno != EINTR) ThrowInOut(errno, path);
  }

 private:
  int fd_;
};

std::string JoinName(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name of the folder above `folder`, which names no link.
std::string ParentName(const std::string& folder) {
  const auto slash = folder.rfind('/');
  if (folder == "." || folder.ends_with("..") || slash == std::string::npos) return JoinName(folder, "..");
  return slash == 0 ? "/" : folder.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens a folder to work in by descriptor; `name` is one entry of `at`
// (which must not have turned into a link since it was examined), or "/".
Descriptor OpenFolder(int at, const char* name, const std::string& path) {
  const int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) ThrowInOut(errno, path);
  return Descriptor(fd);
}

std::string ReadLink(int folder, const std::string& name, const std::string& path) {
  char text[PATH_MAX + 1];
  const ssize_t length = ::readlinkat(folder, name.c_str(), text, sizeof text);
  if (length < 0) ThrowInOut(errno, path);
  if (length == 0) ThrowInOut(ENOENT, path);
  if (static_cast<std::size_t>(length) == sizeof text) ThrowInOut(ENAMETOOLONG, path);
  return std::string(text, static_cast<std::size_t>(length));
}

// Whether the kernel's protection of links lets the user follow `link` in
// `folder`: in a sticky folder that everyone may write, a link made by
// someone else could send the user's writes anywhere, so only the user's
// own links and those of the folder's owner are followed there.
bool MayFollow(int folder, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat st;
  if (::fstat(folder, &st) != 0) return false;
  if ((st.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return st.st_uid == link.st_uid;
}

// The components of `name` pushed onto `pending`, the first one last (where
// the walk takes the next one). A name that ends in "/", "." or ".." names a
// folder: a "." left at its end says so.
void PushComponents(std::vector<std::string>& pending, const std::string& name) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(begin, end - begin);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    begin = end + 1;
  }
  const auto last = name.rfind('/');
  const std::string tail = last == std::string::npos ? name : name.substr(last + 1);
  if (!parts.empty() && (tail.empty() || tail == "." || tail == "..")) parts.push_back(".");
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

// Where a save to `path` writes: an entry `leaf` of a folder held open, so
// that every later step works in the folder that was examined, whatever
// happens to the names leading to it meanwhile.
struct SaveTarget {
  Descriptor folder;
  std::string folderName;  // for the names handed out and for messages
  std::string leaf;
  bool exists = false;
  struct stat st {};  // when it exists
};

// Walks `path` component by component as the kernel would, following each
// symbolic link only where MayFollow allows it (any other one ends the save
// with EACCES). The file a link leads to is the target; a dangling link is
// itself the target, to be replaced by the new file.
SaveTarget TargetOf(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  const bool fromRoot = absolute.starts_with('/');
  SaveTarget t;
  t.folder = OpenFolder(AT_FDCWD, fromRoot ? "/" : ".", path);
  t.folderName.assign(1, fromRoot ? '/' : '.');
  std::vector<std::string> pending;
  PushComponents(pending, absolute);
  int links = 0;
  SaveTarget linkPlace;  // the named link, once the last component turned out to be one
  bool followedLast = false;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name == ".") {
      if (last) ThrowInOut(EISDIR, path);  // the name of a folder
      continue;
    }
    if (name == "..") {
      t.folder = OpenFolder(t.folder.get(), "..", path);
      t.folderName = ParentName(t.folderName);
      if (last) ThrowInOut(EISDIR, path);
      continue;
    }
    struct stat st;
    if (::fstatat(t.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      if (err == ENOENT && followedLast) return linkPlace;
      if (err != ENOENT || !last) ThrowInOut(err, path);
      t.leaf = name;
      return t;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) ThrowInOut(ELOOP, path);
      if (!MayFollow(t.folder.get(), st)) ThrowInOut(EACCES, path);
      const std::string content = ReadLink(t.folder.get(), name, path);
      if (last && !followedLast) {
        followedLast = true;
        linkPlace.folder = Descriptor(::fcntl(t.folder.get(), F_DUPFD_CLOEXEC, 0));
        if (linkPlace.folder.get() < 0) ThrowInOut(errno, path);
        linkPlace.folderName = t.folderName;
        linkPlace.leaf = name;
      }
      if (content.starts_with('/')) {
        t.folder = OpenFolder(AT_FDCWD, "/", path);
        t.folderName.assign(1, '/');
      }
      PushComponents(pending, content);
      continue;
    }
    if (last) {
      t.leaf = name;
      t.exists = true;
      t.st = st;
      return t;
    }
    if (!S_ISDIR(st.st_mode)) ThrowInOut(ENOTDIR, path);
    t.folder = OpenFolder(t.folder.get(), name.c_str(), path);
    t.folderName = JoinName(t.folderName, name);
  }
  ThrowInOut(EISDIR, path);  // the root folder
}

// Opens a device or a pipe, which cannot be replaced, to write straight into
// it. The opening does not block: a pipe that nobody reads would hold the
// command for ever, so a reader on its way gets two seconds to open its end;
// after that the opening fails (ENXIO). The writes wait as usual, so that a
// reader gets every byte.
Descriptor OpenInPlace(const SaveTarget& target, const std::string& path) {
  int fd;
  for (int wait = 0;; ++wait) {
    fd = ::openat(target.folder.get(), target.leaf.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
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
  return file;
}

// A name for a temporary file beside `target` that no file has yet:
// ".<name>.<process><unique>.tmp". It does not end in ".csv", so the file
// dialogs never list it.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long unique = (stamp ^ (counter++ * 0x9E3779B9ull)) & 0xFFFFFFull;
  const unsigned long long process = static_cast<unsigned long long>(::getpid()) & 0xFFFFFFull;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%06llx%06llx", process, unique);
  std::string name(1, '.');
  name.append(target, 0, kTemporaryNameKeep).append(suffix).append(kTemporaryEnd);
  return name;
}

// Whether `name` is one that TemporaryNameFor gives; the process id in it
// when it is.
bool IsTemporaryName(std::string_view name, pid_t& process) {
  constexpr std::size_t tail = 1 + kTemporaryDigits + kTemporaryEnd.size();
  if (name.size() < 2 + tail || name.size() > 1 + kTemporaryNameKeep + tail) return false;
  if (name.front() != '.' || !name.ends_with(kTemporaryEnd) || name[name.size() - tail] != '.') return false;
  unsigned long long digits = 0;
  for (const char c : name.substr(name.size() - tail + 1, kTemporaryDigits)) {
    const bool decimal = c >= '0' && c <= '9', letter = c >= 'a' && c <= 'f';
    if (!decimal && !letter) return false;
    digits = digits * 16 + static_cast<unsigned>(decimal ? c - '0' : c - 'a' + 10);
  }
  process = static_cast<pid_t>(digits >> 24);
  return true;
}

// Opens a new temporary file for `target` in `folder` and returns its name
// there. With `existing`, the file takes the owner and mode of the file it
// will replace; until then only its writer may open it, so that no one can
// read through a descriptor opened early what the target's mode would deny.
Descriptor CreateTemporary(int folder, const std::string& target, const struct stat* existing, std::string& name,
                           const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryNameFor(target);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            existing != nullptr ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      ThrowInOut(errno, path);
    }
    if (existing != nullptr) {
      // Best effort: an ordinary user cannot give a file away, and the
      // replacement is still right with the user's own ownership.
      if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
      }
      [[maybe_unused]] const int ignored = ::fchmod(fd, existing->st_mode & 07777);
    }
    return Descriptor(fd);
  }
  ThrowInOut(EEXIST, path);
}

long long Nanoseconds(const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// The wall-clock time at which the current process started, in nanoseconds;
// -1 when it cannot be told. /proc/self/stat gives it in clock ticks since
// the boot, cut to a whole tick, so the time found is never later than the
// real one.
long long ProcessStart() {
  const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[1024];
  const ssize_t length = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (length <= 0) return -1;
  text[length] = '\0';
  // The command's name, in parentheses, may hold anything; the fields after
  // it are numbers: the process's state is field 3, its start field 22.
  const char* field = std::strrchr(text, ')');
  for (int n = 2; field != nullptr && n < 22; ++n) field = std::strchr(field + 1, ' ');
  if (field == nullptr) return -1;
  char* end;
  const unsigned long long ticks = std::strtoull(field + 1, &end, 10);
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  struct timespec now, sinceBoot;
  if (end == field + 1 || perSecond <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
      ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) {
    return -1;
  }
  const long long startSinceBoot = static_cast<long long>(ticks / static_cast<unsigned long long>(perSecond)) *
                                       1000000000LL +
                                   static_cast<long long>(ticks % static_cast<unsigned long long>(perSecond)) *
                                       (1000000000LL / perSecond);
  return Nanoseconds(now) - (Nanoseconds(sinceBoot) - startSinceBoot);
}

// Whether the process `process` may still be running (one that is gone, or
// whose id came back to another process, counts as running).
bool ProcessRunning(pid_t process) { return process <= 0 || ::kill(process, 0) == 0 || errno != ESRCH; }

// Removes the entry `name` of `folder` when it is still the file `file`.
void RemoveIfSame(int folder, const std::string& name, const struct stat& file) {
  struct stat st;
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, file)) {
    ::unlinkat(folder, name.c_str(), 0);
  }
}

// Removes the temporary files a killed process of this user left in
// `folder`: regular files named as TemporaryNameFor names them, owned by the
// user, unchanged since before the current process started, whose process
// is no longer running. Nothing else is touched, and nothing here fails the
// save: a file that cannot be examined stays.
void RemoveStaleTemporaries(int folder) {
  const long long start = ProcessStart();
  if (start < 0) return;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    pid_t process;
    if (!IsTemporaryName(entry->d_name, process)) continue;
    struct stat st;
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
    if (Nanoseconds(st.st_ctim) >= start || Nanoseconds(st.st_mtim) >= start) continue;
    if (ProcessRunning(process)) continue;
    RemoveIfSame(fd, entry->d_name, st);
  }
  ::closedir(entries);
}

}  // namespace

// One file of the set: its target `target` in `folder`, the temporary file
// that will replace it (empty once renamed, or when the target is written
// directly), and the backup Commit keeps of the target.
struct FileReplacement::Staged {
  std::string path;  // as the caller named it, for messages
  Descriptor folder;
  std::string folderName;
  std::string target;
  std::string temporary;
  struct stat written {};  // the temporary file
  Descriptor file;         // while it is being written
  std::string backup;
  int known = -1;  // the temporary file's entry in knownTemporaries
  std::string Name(const std::string& leaf) const { return JoinName(folderName, leaf); }
};

namespace {

using Staged = FileReplacement::Staged;

// Keeps the target of `s` under a new temporary name as its backup, a hard
// link to it. Where the link cannot be made (a file system without hard
// links, or the kernel's protection of hard links for a file of someone
// else) the backup is a copy, with the file's owner, mode and times as far
// as the user may give them. Nothing is kept when there is no target yet,
// or a folder, which the rename will fail to replace.
void KeepBackup(Staged& s) {
  std::string name;
  int linkError = 0;
  for (int attempt = 0; attempt < 100 && linkError == 0; ++attempt) {
    name = TemporaryNameFor(s.target);
    if (replacementCalls.linkAt(s.folder.get(), s.target.c_str(), s.folder.get(), name.c_str(), 0) == 0) {
      s.backup = name;
      return;
    }
    if (errno == ENOENT) return;
    if (errno != EEXIST) linkError = errno;
  }
  if (linkError == 0) ThrowInOut(EEXIST, s.path);

  struct stat st;
  if (::fstatat(s.folder.get(), s.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    ThrowInOut(errno, s.path);
  }
  if (S_ISDIR(st.st_mode)) return;
  if (S_ISLNK(st.st_mode)) {
    const std::string content = ReadLink(s.folder.get(), s.target, s.path);
    for (int attempt = 0;; ++attempt) {
      name = TemporaryNameFor(s.target);
      if (::symlinkat(content.c_str(), s.folder.get(), name.c_str()) == 0) break;
      if (errno != EEXIST || attempt == 100) ThrowInOut(errno, s.path);
    }
    s.backup = name;
    [[maybe_unused]] const int ignored =
        ::fchownat(s.folder.get(), name.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    return;
  }
  if (!S_ISREG(st.st_mode)) ThrowInOut(linkError, s.path);
  Descriptor from(::openat(s.folder.get(), s.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (from.get() < 0 || ::fstat(from.get(), &st) != 0) ThrowInOut(errno, s.path);
  if (!S_ISREG(st.st_mode)) ThrowInOut(linkError, s.path);
  Descriptor to = CreateTemporary(s.folder.get(), s.target, &st, name, s.path);
  s.backup = name;
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowInOut(errno, s.path);
    if (got == 0) break;
    WriteAll(to.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)), s.path);
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  [[maybe_unused]] const int ignored = ::futimens(to.get(), times);
  to.Close(s.path);
}

void RemoveBackup(Staged& s) {
  if (s.backup.empty()) return;
  ::unlinkat(s.folder.get(), s.backup.c_str(), 0);
  s.backup.clear();
}

// Undoes the rename of `s`: its backup goes back over the target, or the new
// file is removed when there was no target before. A backup that cannot be
// renamed back stays, with the old content, under its temporary name.
void UndoRename(Staged& s) {
  if (s.backup.empty()) {
    RemoveIfSame(s.folder.get(), s.target, s.written);
  } else if (replacementCalls.renameAt(s.folder.get(), s.backup.c_str(), s.folder.get(), s.target.c_str()) == 0) {
    s.backup.clear();
  }
}

void RemoveTemporary(Staged& s) {
  if (s.temporary.empty()) return;
  const Section section;
  RemoveIfSame(s.folder.get(), s.temporary, s.written);
  Forget(s.known);
  s.temporary.clear();
}

// The advisory locks of a commit: one on each folder of the set, taken in
// the order of the folders' (device, inode), so that two commits never
// wait for each other crosswise. A folder that cannot be opened for the lock
// (one the user may write but not read) is committed without it.
class FolderLocks {
 public:
  explicit FolderLocks(const std::vector<Staged*>& files) {
    std::vector<std::pair<std::pair<unsigned long long, unsigned long long>, int>> folders;
    for (const Staged* s : files) {
      struct stat st;
      if (::fstat(s->folder.get(), &st) != 0) continue;
      const std::pair<unsigned long long, unsigned long long> id{st.st_dev, st.st_ino};
      if (std::none_of(folders.begin(), folders.end(), [&](const auto& f) { return f.first == id; })) {
        folders.emplace_back(id, s->folder.get());
      }
    }
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
      const int fd = ::openat(folder.second, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) continue;
      locks_.push_back(fd);
      while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLocks() {
    for (const int fd : locks_) ::close(fd);  // closing lets the lock go
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

 private:
  std::vector<int> locks_;
};

}  // namespace

bool MayWriteFileIn(unsigned folderMode, unsigned folderOwner, unsigned fileOwner, unsigned user) {
  if ((folderMode & S_ISVTX) == 0 || (folderMode & (S_IWOTH | S_IWGRP)) == 0) return true;
  return fileOwner == user || fileOwner == folderOwner;
}

void EndLeavingNoTemporary(int signalNumber) {
  int none = 0;
  endingSignal.compare_exchange_strong(none, signalNumber);
  EndIfIdle();  // else the section running ends the process at its end
}

FileReplacement::FileReplacement() = default;

FileReplacement::~FileReplacement() {
  if (open_) RemoveTemporary(*open_);
  for (Staged& s : staged_) RemoveTemporary(s);
}

void FileReplacement::Stage(const std::string& path, std::string_view bytes) {
  Open(path);
  Append(bytes);
  Close();
}

std::string FileReplacement::Open(const std::string& path) {
  if (open_) throw std::logic_error("FileReplacement: a staged file is still open");
  SaveTarget target = TargetOf(path);
  if (target.exists && S_ISDIR(target.st.st_mode)) ThrowInOut(EISDIR, path);
  // Renaming would replace a file that may not be written; refuse as
  // opening it for writing would.
  if (target.exists && ::faccessat(target.folder.get(), target.leaf.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowInOut(errno, path);
  }
  if (target.exists && (S_ISREG(target.st.st_mode) || S_ISFIFO(target.st.st_mode))) {
    struct stat folder;
    if (::fstat(target.folder.get(), &folder) != 0) ThrowInOut(errno, path);
    if (!MayWriteFileIn(folder.st_mode, folder.st_uid, target.st.st_uid, ::geteuid())) ThrowInOut(EACCES, path);
  }
  auto file = std::make_unique<Staged>();
  file->path = path;
  file->folderName = target.folderName;
  file->target = target.leaf;
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    file->file = OpenInPlace(target, path);
    file->folder = std::move(target.folder);
    open_ = std::move(file);
    return open_->Name(open_->target);
  }

  struct stat folder;
  if (::fstat(target.folder.get(), &folder) == 0) {
    const std::pair<unsigned long long, unsigned long long> id{folder.st_dev, folder.st_ino};
    if (std::find(clearedFolders_.begin(), clearedFolders_.end(), id) == clearedFolders_.end()) {
      clearedFolders_.push_back(id);
      RemoveStaleTemporaries(target.folder.get());
    }
  }
  {
    // The new file is known to the signal handlers before a signal may end
    // the process.
    const Section section;
    file->file = CreateTemporary(target.folder.get(), target.leaf, target.exists ? &target.st : nullptr,
                                 file->temporary, file->Name(target.leaf));
    file->folder = std::move(target.folder);
    file->known = Remember(file->folder.get(), file->temporary);
    if (::fstat(file->file.get(), &file->written) != 0) {
      const int err = errno;
      ::unlinkat(file->folder.get(), file->temporary.c_str(), 0);
      Forget(file->known);
      ThrowInOut(err, path);
    }
  }
  open_ = std::move(file);
  return open_->Name(open_->temporary);
}

void FileReplacement::OpenDescriptorTarget(int fd, const std::string& name) {
  if (open_) throw std::logic_error("FileReplacement: a staged file is still open");
  auto file = std::make_unique<Staged>();
  file->path = name;
  file->folderName = FolderOf(name);
  file->target = name;
  file->file = Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (file->file.get() < 0) ThrowInOut(errno, name);
  open_ = std::move(file);
}

int FileReplacement::OpenDescriptor() const {
  if (!open_) throw std::logic_error("FileReplacement: no staged file is open");
  return open_->file.get();
}

void FileReplacement::Append(std::string_view bytes) {
  if (!open_) throw std::logic_error("FileReplacement: no staged file is open");
  WriteAll(open_->file.get(), bytes, open_->path);
}

void FileReplacement::Close() {
  if (!open_) throw std::logic_error("FileReplacement: no staged file is open");
  const std::unique_ptr<Staged> file = std::move(open_);
  PauseForTest("written");
  if (file->temporary.empty()) {
    file->file.Close(file->path);
    return;
  }
  try {
    // The data must be on the disk before the name points at it, or a crash
    // soon after the rename could leave an empty file in place of a good one.
    if (::fsync(file->file.get()) != 0 && errno != EINVAL && errno != EROFS) ThrowInOut(errno, file->path);
    file->file.Close(file->path);
  } catch (...) {
    RemoveTemporary(*file);
    throw;
  }
  staged_.push_back(std::move(*file));
}

void FileReplacement::Commit() {
  std::vector<Staged*> renames;
  for (Staged& s : staged_) {
    if (!s.temporary.empty()) renames.push_back(&s);
  }
  const FolderLocks locks(renames);
  // A signal now ends the process only once the set is whole, old or new.
  const Section section;
  try {
    // A failing rename leaves its own target as it was: the last one needs
    // no backup.
    for (std::size_t i = 0; i + 1 < renames.size(); ++i) KeepBackup(*renames[i]);
  } catch (...) {
    for (Staged* s : renames) RemoveBackup(*s);
    throw;
  }
  for (std::size_t i = 0; i < renames.size(); ++i) {
    Staged& s = *renames[i];
    if (i == 1 || renames.size() == 1) PauseForTest("commit");
    if (replacementCalls.renameAt(s.folder.get(), s.temporary.c_str(), s.folder.get(), s.target.c_str()) != 0) {
      const int err = errno;
      for (std::size_t j = i; j-- > 0;) UndoRename(*renames[j]);
      for (std::size_t j = i; j < renames.size(); ++j) RemoveBackup(*renames[j]);
      ThrowInOut(err, s.Name(s.target));
    }
    s.temporary.clear();
    Forget(s.known);
  }
  for (Staged* s : renames) RemoveBackup(*s);
  staged_.clear();
}

}  // namespace zelmar
