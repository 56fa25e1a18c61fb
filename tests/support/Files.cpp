#include "support/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zelmar::test {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void CopyExampleSystem(const std::string& examples, const std::string& folder) {
  for (const char* name : {"helmholtz_square.csv", "helmholtz_square_Range.csv"}) {
    WriteBytes(folder + "/" + name, ReadBytes(examples + "/" + name));
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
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

std::set<std::string> LeftoverTemporaries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : Snapshot(folder)) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.insert(name);
  }
  return names;
}

std::string CurrentFolder() {
  char* here = ::getcwd(nullptr, 0);
  std::string cwd = here ? here : "/";
  std::free(here);
  return cwd;
}

// The folder's name starts with "zelmar-files-": CI unmounts whatever tmpfs
// a failed test left on such a folder.
TempFolder::TempFolder() : savedCwd_(CurrentFolder()) {
  char pattern[] = "/tmp/zelmar-files-XXXXXX";
  path_ = ::mkdtemp(pattern);
  ::chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder() {
  [[maybe_unused]] const int ignored = ::chdir(savedCwd_.c_str());
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

SmallDisk::SmallDisk(int kilobytes) {
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
  mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (!mounted_) reason_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

bool SmallDisk::MakeReadOnly() {
  return ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void SmallDisk::Fill() {
  const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char block[512] = {};
  while (::write(fd, block, sizeof block) > 0) {
  }
  while (::write(fd, block, 1) > 0) {
  }
  ::close(fd);
}

FolderMode::FolderMode(const std::string& folder, mode_t mode) : folder_(folder) { ::chmod(folder.c_str(), mode); }

FolderMode::~FolderMode() { ::chmod(folder_.c_str(), 0755); }

}  // namespace zelmar::test
