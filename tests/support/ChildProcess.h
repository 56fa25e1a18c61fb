// Running code or a program in a child process: as an ordinary user (the
// tests run as root, whom file modes deny nothing), under limits that would
// harm the test process, and with an alarm, so that a hang fails the test
// instead of stalling the suite.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelmar::test {

inline constexpr uid_t kNobody = 65534;

// The exit status of a child that could not become the user nobody.
inline constexpr int kCannotBecomeOrdinaryUser = 121;
inline constexpr const char* kNoOrdinaryUser = "cannot run as the user nobody here";

struct ChildOptions {
  bool ordinaryUser = false;      // as the user nobody when the tests run as root
  std::function<void()> prepare;  // runs in the child before the body
  unsigned alarmSeconds = 10;     // a body still running then ends as "<hung>"
};

// Runs `body` in a child process and returns what it returned; "<hung>" when
// it did not end within the alarm, "<signal N>" when a signal ended it,
// "<cannot become an ordinary user>" when asked to and it could not. The
// child's working directory is that of the parent.
std::string InChild(const std::function<std::string()>& body, const ChildOptions& options = {});

// InChild as the user nobody (when the tests run as root) or as the user
// running the tests; nullopt when the child cannot become nobody.
std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body);

struct ProgramRun {
  int status = -1;  // the exit status, -1 when a signal ended it
  std::string out;
  std::string err;
  int signal = 0;  // the signal that ended it
};

// Runs `program` with `args` in the folder `folder` and waits for it; as the
// user nobody when asked (status kCannotBecomeOrdinaryUser when it cannot).
// `whileRunning` is called with the program's process id once it started
// (to signal it, say); the wait begins when it returns.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder, bool asOrdinaryUser = false,
                      const std::function<void(pid_t)>& whileRunning = {});

}  // namespace zelmar::test
