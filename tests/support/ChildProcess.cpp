/*
 * Runs a test body or a whole program in a forked child, so that a crash, a hang or a change of
 * user does not touch the test process. InChild brings the body's text back through a pipe, while
 * RunProgram lets the program write to two files and reads them after it has ended. Failures in
 * the child come back as marker texts or as exit statuses.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/Files.h"

namespace zelmar::test {
namespace {

constexpr int kCannotEnterFolder = 120;
constexpr int kCannotStartProgram = 122;

// Gives up root for the user nobody, supplementary groups included; a user
// other than root stays who it is.
bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  // The user goes last: once setuid has given up root, the process may no longer change its
  // groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// Forks a child that runs `inChild` and exits with the status it returns
// (unless it ends the process itself, as exec does).
pid_t Fork(const std::function<int()>& inChild) {
  // Text still buffered here would be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  // _exit skips the exit handlers and static destructors, which belong to the test process.
  if (child == 0) ::_exit(inChild());
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

}  // namespace

std::string InChild(const std::function<std::string()>& body, const ChildOptions& options) {
  int fds[2];
  if (::pipe(fds) != 0) return "<pipe failed>";
  const pid_t child = Fork([&] {
    ::close(fds[0]);
    if (options.ordinaryUser && !BecomeOrdinaryUser()) return kCannotBecomeOrdinaryUser;
    // Runs before the alarm is set, so the time limit covers the body but not the preparation.
    if (options.prepare) options.prepare();
    ::alarm(options.alarmSeconds);
    std::string result;
    try {
      result = body();
    } catch (...) {
      result = "<unexpected exception>";
    }
    [[maybe_unused]] const ssize_t written = ::write(fds[1], result.data(), result.size());
    return 0;
  });
  ::close(fds[1]);
  // The loop below ends when no process holds the write end, so the parent has closed its own copy
  // first. It reads before waiting, because a child with more text than the pipe holds would block
  // in write and never exit.
  std::string result;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(got));
  ::close(fds[0]);
  const int status = WaitFor(child);
  // A child ended by a signal yields only the marker; text it had already sent is dropped.
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "<hung>" : "<signal " + std::to_string(WTERMSIG(status)) + ">";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecomeOrdinaryUser) {
    return "<cannot become an ordinary user>";
  }
  return result;
}

std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body) {
  std::string result = InChild(body, {.ordinaryUser = true, .prepare = {}});
  if (result == "<cannot become an ordinary user>") return std::nullopt;
  return result;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      bool asOrdinaryUser, const std::function<void(pid_t)>& whileRunning) {
  TempFolder capture;
  const std::string outPath = capture / "out", errPath = capture / "err";
  // Opened before the fork, so the child needs no rights to this folder as an ordinary user.
  // O_CLOEXEC closes these descriptors at exec, while the copies made by dup2 stay open.
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t child = Fork([&] {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Entered before root is given up, so a folder closed to the ordinary user still works.
    if (::chdir(folder.c_str()) != 0) return kCannotEnterFolder;
    if (asOrdinaryUser && !BecomeOrdinaryUser()) return kCannotBecomeOrdinaryUser;
    std::string path = program;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{path.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only if execv fails, as it does not return otherwise.
    return kCannotStartProgram;
  });
  ::close(out);
  ::close(err);
  // Called before the wait, so the process id cannot yet have been reused, even if the program has
  // already ended.
  if (whileRunning) whileRunning(child);
  const int status = WaitFor(child);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(outPath), ReadBytes(errPath),
          WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

}  // namespace zelmar::test
