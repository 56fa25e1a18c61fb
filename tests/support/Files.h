// Files for the tests: exact bytes in and out, what a folder holds,
// temporary folders, a small tmpfs that can be filled or made read-only, and
// folder modes for tests that need a folder their user may not write.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace zelmar::test {

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Copies the example system (helmholtz_square.csv and its _Range.csv) from
// the folder `examples` into `folder`.
void CopyExampleSystem(const std::string& examples, const std::string& folder);
// Whether anything (a file, folder, link, device) has the name.
bool Exists(const std::string& path);

// Every entry of a folder and its bytes (folders, links and devices by kind).
std::map<std::string, std::string> Snapshot(const std::string& folder);

// Names of the files left in a folder that look like temporary files.
std::set<std::string> LeftoverTemporaries(const std::string& folder);

std::string CurrentFolder();

// A temporary folder, removed with everything in it; the working directory
// is restored too, since Open and Save move it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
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
  explicit SmallDisk(int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string WhyNot() const { return "cannot mount a tmpfs here (" + reason_ + "); run as root"; }
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  bool MakeReadOnly();
  // Fills the disk to its last byte (with the file "filler").
  void Fill();

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string reason_;
};

// A folder's mode for the life of the object, then 0755 again. The tests'
// own user, when not root, owns the folder and is denied by its mode; root
// is denied nothing, so such tests run the command as an ordinary user
// (support/ChildProcess.h).
class FolderMode {
 public:
  FolderMode(const std::string& folder, mode_t mode);
  ~FolderMode();
  FolderMode(const FolderMode&) = delete;
  FolderMode& operator=(const FolderMode&) = delete;

 private:
  std::string folder_;
};

}  // namespace zelmar::test
