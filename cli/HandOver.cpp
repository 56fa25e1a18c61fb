/*
 * Finds a helper program on disk and turns the current process into it. HandOverTo takes the path
 * from HelperPath, builds an argument vector around the words of the command line and calls execv.
 * That call returns only on failure, so everything after it builds the error that is thrown.
 */
#include "cli/HandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/FrontEnd.h"

namespace zelmar::cli {

namespace {

// readlink writes no terminating zero, so its result sets the length. The folder has no trailing
// slash: /usr/bin/tool gives /usr/bin.
std::string FolderOfThisProgram() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

std::string HelperPath(const std::string& name) {
  const std::string folder = FolderOfThisProgram();
  const std::string installed = folder + "/" ZELMAR_HELPERS_FROM_BIN "/" + name;
  for (const std::string& candidate : {folder + "/" + name, installed}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // Neither candidate can be run: the installed path is still returned, so that execv fails and
  // the message names it.
  return installed;
}

}  // namespace

void HandOverTo(const char* helperName) {
  const std::string helper = HelperPath(helperName);
  std::vector<std::string> words = CommandLineWords();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(helper.c_str()));
  // argv only borrows the characters of helper and words; both must stay unchanged until execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(helper.c_str(), argv.data());
  // Saved at once, because building the message may change errno.
  const int error = errno;
  std::string message = "zelmar-cli: cannot start " + helper + ": " + std::strerror(error);
  if (error == ENOENT && std::string_view(helperName) == kMapHelper) {
    // The Debian packages put the map helper, which loads Qt, in the desktop
    // program's package, so that zelmar-cli alone brings no Qt.
    message += "\nzelmar-cli: map draws with Qt in this helper, which the package zelmar installs (apt-get install zelmar)";
  }
  throw std::runtime_error(message);
}

}  // namespace zelmar::cli
