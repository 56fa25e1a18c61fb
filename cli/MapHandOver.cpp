// zelmar-cli map in the batch tool itself: once the command line is checked,
// the process becomes the map helper (zelmar-cli-map), which loads Qt Gui and
// draws. So every other command runs without a single Qt library loaded.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/MapCommand.h"

namespace zelmar::cli {

namespace {

constexpr const char* kHelperName = "zelmar-cli-map";

std::string FolderOfThisProgram() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// Beside the batch tool (the build tree), else in the installed libexec
// folder relative to it.
std::string HelperPath() {
  const std::string folder = FolderOfThisProgram();
  for (const std::string& candidate :
       {folder + "/" + kHelperName, folder + "/" ZELMAR_MAP_HELPER_FROM_BIN "/" + kHelperName}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return folder + "/" ZELMAR_MAP_HELPER_FROM_BIN "/" + kHelperName;
}

}  // namespace

int DrawMap(const MapRequest&, const SharedOptions&) {
  const std::string helper = HelperPath();
  std::vector<std::string> words = CommandLineWords();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(helper.c_str()));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(helper.c_str(), argv.data());
  throw std::runtime_error("zelmar-cli map: cannot start " + helper + ": " + std::strerror(errno));
}

}  // namespace zelmar::cli
