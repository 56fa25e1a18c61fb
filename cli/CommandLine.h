// The command line of zelmar-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmar::cli {

// A command line that cannot be understood (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Command { Help, Calc, Point };

struct Options {
  Command command = Command::Help;
  std::string dataFile;
  std::vector<std::string> point;  // X, Y, Z texts for `point`
  bool tesla = false;
  bool comma = false;
  std::optional<std::string> resultsPath;
  std::optional<std::string> decimalSeparator;  // one character, UTF-8
};

// Throws UsageError.
Options ParseCommandLine(const std::vector<std::string>& args);

// The help: the commands, then the options and exit statuses.
extern const char* const kHelpText;
extern const char* const kHelpOptionsText;

}  // namespace zelmar::cli
