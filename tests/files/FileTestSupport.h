// Helpers of the data file tests: temporary folders, exact bytes, a small
// tmpfs that can be filled or made read-only, and running code as an
// ordinary user (the tests run as root, whom file modes deny nothing).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace zelmar::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Every entry of a folder and its bytes (folders, links and devices by kind).
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      const std::string path = folder + "/" + name;
      if (::lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        files[name] = "<dir>";
      } else if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        files[name] = "<link to " + std::string(target, length > 0 ? length : 0) + ">";
      } else if (!S_ISREG(st.st_mode)) {
        files[name] = "<special>";
      } else {
        files[name] = ReadBytes(path);
      }
    }
    ::closedir(dir);
  }
  return files;
}

inline std::string CurrentFolder() {
  char* here = ::getcwd(nullptr, 0);
  std::string cwd = here ? here : "/";
  std::free(here);
  return cwd;
}

// A temporary folder, removed with everything in it; the working directory
// is restored too, since Open and Save move it.
class TempFolder {
 public:
  TempFolder() : savedCwd_(CurrentFolder()) {
    char pattern[] = "/tmp/zelmar-files-XXXXXX";
    path_ = ::mkdtemp(pattern);
    ::chmod(path_.c_str(), 0755);
  }
  ~TempFolder() {
    [[maybe_unused]] const int ignored = ::chdir(savedCwd_.c_str());
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string savedCwd_;
  std::string path_;
};

// A tmpfs of `kilobytes` mounted on a fresh folder, or nothing where
// mounting is not allowed (Mounted() false; the test then skips).
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
    mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string WhyNot() const { return "cannot mount a tmpfs here (" + reason_ + "); run as root"; }
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  bool MakeReadOnly() {
    return ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills the disk to its last byte.
  void Fill() {
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
  }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string reason_;
};

inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the user nobody (when the tests run as
// root) or as the user running the tests, and returns what it returned;
// nullopt when the child cannot become nobody. The child's working
// directory is that of the parent.
inline std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    std::string result;
    try {
      result = body();
    } catch (...) {
      result = "<unexpected exception>";
    }
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.append(buffer, got);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

inline constexpr const char* kNoOrdinaryUser = "cannot run as the user nobody here";

// Folder modes for a test that needs a folder its user may not write; the
// tests' own user, when not root, owns the folder and is denied by its mode.
class FolderMode {
 public:
  FolderMode(const std::string& folder, mode_t mode) : folder_(folder) { ::chmod(folder.c_str(), mode); }
  ~FolderMode() { ::chmod(folder_.c_str(), 0755); }
  FolderMode(const FolderMode&) = delete;
  FolderMode& operator=(const FolderMode&) = delete;

 private:
  std::string folder_;
};

// Names of the files left in a folder that look like temporary files.
inline std::set<std::string> LeftoverTemporaries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : Snapshot(folder)) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.insert(name);
  }
  return names;
}

}  // namespace zelmar::test
