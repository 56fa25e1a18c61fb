// Ctrl+C and termination requests at random moments of the commands that
// write files (calc, design, export), once or twice in quick succession: no
// temporary file is ever left, and the file written is either the old one,
// byte for byte, or the whole new one. A command stopped by the first signal
// says so and keeps the old file; a second signal ends the process, its
// temporary file removed.
//
// Then every signal whose default action ends the process, sent to each
// command that writes files while it is held inside the writing (through
// the writer's test hold, ZELMAR_TEST_PAUSE): with its new content written
// and not yet in place, the signal ends the process and leaves the old files
// and no temporary file; held between the renames of its set, it ends the
// process once the whole set is in place.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

namespace zelmar {
namespace {

struct Interruptible {
  const char* name;
  // The command writing `target` with the old content, and with the new.
  std::vector<std::string> old, fresh;
  const char* target;
  std::vector<const char*> stopped;  // its messages when the first signal stopped it
};

void PrintTo(const Interruptible& c, std::ostream* out) { *out << c.name; }

const std::string kExample = ZELMAR_SOURCE_DIR "/examples/helmholtz_square.csv";

// The example's coils over 31 x 31 x 11 points: a calculation and an export
// long enough to be hit at every stage.
void WriteData(const test::TempFolder& folder) {
  test::WriteBytes(folder / "data.csv", test::ReadBytes(kExample));
  const std::string range = test::ReadBytes(ZELMAR_SOURCE_DIR "/examples/helmholtz_square_Range.csv");
  test::WriteBytes(folder / "data_Range.csv",
                   range.substr(0, range.find("\r\n") + 2) + "-0.15;0.15;0.01;-0.15;0.15;0.01;-0.1;0.1;0.02");
}

const Interruptible kCommands[] = {
    {"calc",
     {"calc", "data.csv", "--results", "out.csv", "--unit", "gauss"},
     {"calc", "data.csv", "--results", "out.csv", "--unit", "tesla"},
     "out.csv",
     {"Расчет прерван"}},
    {"design",
     {"design", "--coils", "6", "--free", "positions,currents", "--symmetric", "--turns", "2", "-o", "out.csv"},
     {"design", "--coils", "6", "--free", "positions,currents", "--symmetric", "--turns", "3", "-o", "out.csv"},
     "out.csv",
     {"Расчет прерван"}},
    {"export",
     {"export", "data.csv", "-o", "out.csv", "--unit", "gauss"},
     {"export", "data.csv", "-o", "out.csv", "--unit", "tesla"},
     "out.csv",
     {"Расчет прерван", "Экспорт прерван"}},
};

// Waits until a temporary file (a name ending in ".tmp") is created in the
// folder watched by `watch` (inotify), at most `limit` milliseconds.
void AwaitTemporary(int watch, int limit) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
  alignas(inotify_event) char events[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    const ssize_t got = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      const std::string name = e->len > 0 ? e->name : "";
      if (name.size() > 4 && name.ends_with(".tmp")) return;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

class Interrupt : public ::testing::TestWithParam<Interruptible> {};

TEST_P(Interrupt, NeverLeavesATemporaryFileOrAPartOfTheNewFile) {
  const Interruptible& c = GetParam();
  test::TempFolder folder;
  WriteData(folder);
  auto run = [&](const std::vector<std::string>& args, const std::function<void(pid_t)>& whileRunning = {}) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder.path(), false, whileRunning);
  };
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run(c.fresh).status, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const std::string fresh = test::ReadBytes(folder / c.target);
  ASSERT_EQ(run(c.old).status, 0);
  const std::string old = test::ReadBytes(folder / c.target);
  ASSERT_NE(old, fresh);

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<unsigned> moment(0, static_cast<unsigned>(took.count() * 5 / 4));
  std::uniform_int_distribution<unsigned> gap(0, 60000);
  int stopped = 0, ended = 0, finished = 0;
  for (int attempt = 0; attempt < 32; ++attempt) {
    SCOPED_TRACE(attempt);
    const int number = attempt % 8 >= 6 ? SIGTERM : SIGINT;
    // At a random moment, or right as the temporary file appears; once, or
    // twice in quick succession.
    const bool onTemporary = attempt % 4 >= 2, twice = attempt % 2 == 1;
    const test::ProgramRun r = run(c.fresh, [&](pid_t program) {
      if (onTemporary) {
        AwaitTemporary(watch, static_cast<int>(took.count() / 250 + 1000));
      } else {
        ::usleep(moment(random));
      }
      ::kill(program, number);
      if (twice) {
        ::usleep(gap(random) / (onTemporary ? 20 : 1));
        ::kill(program, number);
      }
    });
    char drain[4096];
    while (::read(watch, drain, sizeof drain) > 0) {
    }
    const std::string now = test::ReadBytes(folder / c.target);
    EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
    if (r.status == 0) {
      ++finished;
      EXPECT_EQ(now, fresh);
    } else if (r.signal == number) {
      ++ended;
      EXPECT_TRUE(now == old || now == fresh);
    } else {
      ++stopped;
      EXPECT_EQ(r.status, 4) << r.err;
      EXPECT_TRUE(std::any_of(c.stopped.begin(), c.stopped.end(),
                              [&](const char* m) { return r.err.find(m) != std::string::npos; }))
          << r.err;
      EXPECT_EQ(now, old);
    }
    if (now != old) test::WriteBytes(folder / c.target, old);
  }
  ::close(watch);
  std::printf("%s: stopped %d, ended by the signal %d, finished %d\n", c.name, stopped, ended, finished);
  EXPECT_GT(stopped + ended, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, Interrupt, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Every ending signal, with the writer held in place -----------------------

struct WritingCommand {
  const char* name;
  // The command writing its files with the old content, and with the new.
  std::vector<std::string> old, fresh;
  std::vector<std::string> targets;  // the files it writes; none for standard output
  bool renames;                      // whether it renames files into place
  // Whether two runs write the same bytes (HDF5 files differ in places).
  bool sameBytesEachRun = true;
};

const WritingCommand kWritingCommands[] = {
    {"calc_results",
     {"calc", "data.csv", "--results", "out.csv", "--unit", "gauss"},
     {"calc", "data.csv", "--results", "out.csv", "--unit", "tesla"},
     {"out.csv"},
     true},
    {"export_csv",
     {"export", "data.csv", "-o", "out.csv", "--unit", "gauss"},
     {"export", "data.csv", "-o", "out.csv", "--unit", "tesla"},
     {"out.csv"},
     true},
    {"export_vtkhdf",
     {"export", "data.csv", "-o", "out.vtkhdf", "--unit", "gauss"},
     {"export", "data.csv", "-o", "out.vtkhdf", "--unit", "tesla"},
     {"out.vtkhdf"},
     true,
     false},
    {"export_to_standard_output", {}, {"export", "data.csv", "-o", "-"}, {}, false},
    {"design",
     {"design", "--coils", "2", "--turns", "2", "-o", "d.csv"},
     {"design", "--coils", "2", "--turns", "3", "-o", "d.csv"},
     {"d.csv", "d_Range.csv"},
     true},
    {"design_cage",
     {"design", "--cage", "--turns", "2", "-o", "cage.toml"},
     {"design", "--cage", "--turns", "3", "-o", "cage.toml"},
     {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"},
     true},
};

// Where the writer is held: its new content written ("written"), or
// between the renames of its set ("commit").
struct HeldWrite {
  WritingCommand command;
  const char* place;
};

void PrintTo(const HeldWrite& c, std::ostream* out) { *out << c.command.name << "_" << c.place; }

std::vector<HeldWrite> HeldWrites() {
  std::vector<HeldWrite> cases;
  for (const WritingCommand& c : kWritingCommands) {
    cases.push_back({c, "written"});
    // The set put in place is told by its bytes.
    if (c.renames && c.sameBytesEachRun) cases.push_back({c, "commit"});
  }
  return cases;
}

// The signals whose default action ends a process and that it may catch:
// all but those ignored by default, the stop and continue signals, SIGKILL,
// and the two the C library keeps for its threads.
std::vector<int> EndingSignals() {
  const std::set<int> notEnding = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};
  std::vector<int> numbers;
  for (int n = 1; n <= SIGRTMAX; ++n) {
    if (notEnding.count(n) == 0 && (n < 32 || n >= SIGRTMIN)) numbers.push_back(n);
  }
  return numbers;
}

std::string SignalName(int number) {
  if (number >= SIGRTMIN) return "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
  const char* abbreviation = ::sigabbrev_np(number);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : std::to_string(number);
}

// A run of the program held at a place of its writing: it talks with the
// test through a socket, and its standard output and error go to files.
class HeldRun {
 public:
  HeldRun(const std::vector<std::string>& args, const test::TempFolder& folder, const std::string& place)
      : out_(folder / "run.out"), err_(folder / "run.err") {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    std::fflush(nullptr);
    child_ = ::fork();
    if (child_ == 0) {
      // Default actions, nothing blocked, and no core file to litter the folder.
      for (int n = 1; n <= SIGRTMAX; ++n) ::signal(n, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
          ::dup2(ends[1], 3) < 0 || ::chdir(folder.path().c_str()) != 0) {
        ::_exit(120);
      }
      ::setenv("ZELMAR_TEST_PAUSE", (place + ":3").c_str(), 1);
      ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
      std::string program = ZELMAR_CLI_PATH;
      std::vector<std::string> words = args;
      std::vector<char*> argv{program.data()};
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(122);
    }
    ::close(ends[1]);
    socket_ = ends[0];
  }
  ~HeldRun() {
    if (socket_ >= 0) ::close(socket_);
    if (child_ > 0 && status_ < 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  pid_t Process() const { return child_; }
  // The next line the program says; empty once it has ended (or has said
  // nothing for a minute: a hang fails the test instead of stalling it).
  std::string NextLine() {
    std::string line;
    char c;
    pollfd p{socket_, POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&p, 1, 60000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) silent_ = true;
      if (ready != 1 || ::read(socket_, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
  }
  // True when the program said nothing for a minute: it is stuck, and the
  // object's end kills it.
  bool Silent() const { return silent_; }
  // Lets the held writer go on.
  void Release() { [[maybe_unused]] const ssize_t ignored = ::write(socket_, "g", 1); }
  // Waits for the end of the program; its wait status.
  int Wait() {
    ::waitpid(child_, &status_, 0);
    return status_;
  }
  std::string Out() const { return test::ReadBytes(out_); }
  std::string Err() const { return test::ReadBytes(err_); }

 private:
  std::string out_, err_;
  pid_t child_ = -1;
  int socket_ = -1;
  int status_ = -1;
  bool silent_ = false;
};

// The files of a folder by name, each told as "old" or "new" when it holds
// the old or the new content of a target, else by its size.
std::map<std::string, std::string> Described(const std::map<std::string, std::string>& files,
                                             const std::map<std::string, std::string>& old,
                                             const std::map<std::string, std::string>& fresh) {
  std::map<std::string, std::string> told;
  for (const auto& [name, bytes] : files) {
    const auto o = old.find(name), f = fresh.find(name);
    if (o != old.end() && o->second == bytes) {
      told[name] = "old";
    } else if (f != fresh.end() && f->second == bytes) {
      told[name] = "new";
    } else {
      told[name] = std::to_string(bytes.size()) + " bytes";
    }
  }
  return told;
}

class EndingSignal : public ::testing::TestWithParam<HeldWrite> {};

TEST_P(EndingSignal, EndsTheProcessAndLeavesNoTemporaryAndNoHalfSet) {
  const WritingCommand& c = GetParam().command;
  const std::string place = GetParam().place;
  test::TempFolder folder;
  test::WriteBytes(folder / "data.csv", test::ReadBytes(kExample));
  test::WriteBytes(folder / "data_Range.csv", test::ReadBytes(ZELMAR_SOURCE_DIR "/examples/helmholtz_square_Range.csv"));
  auto run = [&](const std::vector<std::string>& args) {
    return test::RunProgram(ZELMAR_CLI_PATH, args, folder.path());
  };
  std::map<std::string, std::string> fresh, old;
  if (!c.targets.empty()) {
    const test::ProgramRun made = run(c.fresh);
    ASSERT_EQ(made.status, 0) << made.err;
    for (const std::string& t : c.targets) fresh[t] = test::ReadBytes(folder / t);
    ASSERT_EQ(run(c.old).status, 0);
    for (const std::string& t : c.targets) old[t] = test::ReadBytes(folder / t);
    ASSERT_NE(old, fresh);
  }
  ::mkdir((folder / "tmp").c_str(), 0700);
  const auto before = test::Snapshot(folder.path());
  for (const int number : EndingSignals()) {
    SCOPED_TRACE(SignalName(number));
    int status;
    std::string out, err;
    {
      HeldRun held(c.fresh, folder, place);
      ASSERT_GT(held.Process(), 0);
      ASSERT_EQ(held.NextLine(), place) << test::ReadBytes(folder / "run.err");
      ::kill(held.Process(), number);
      // Ctrl+C and a termination request stop the command first: the second
      // one ends it. A commit under way is let go on, to its end.
      int sent = 1;
      for (std::string said = held.NextLine(); !said.empty(); said = held.NextLine()) {
        if (said == "interrupted" && (number == SIGINT || number == SIGTERM) && sent == 1) {
          ::kill(held.Process(), number);
          ++sent;
        } else {
          held.Release();
        }
      }
      ASSERT_FALSE(held.Silent()) << "the program stopped answering; standard error: " << held.Err();
      status = held.Wait();
      out = held.Out();
      err = held.Err();
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number)
        << "status " << status << ", standard error: " << err;
    ::unlink((folder / "run.out").c_str());
    ::unlink((folder / "run.err").c_str());
    auto expected = before;
    if (place == "commit") {
      for (const auto& [name, bytes] : fresh) expected[name] = bytes;
    }
    EXPECT_EQ(Described(test::Snapshot(folder.path()), old, fresh), Described(expected, old, fresh));
    EXPECT_TRUE(test::Snapshot(folder / "tmp").empty());
    if (c.targets.empty()) {
      EXPECT_EQ(out, "");
    }
    for (const auto& [name, bytes] : old) test::WriteBytes(folder / name, bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, EndingSignal, ::testing::ValuesIn(HeldWrites()),
                         [](const auto& info) { return std::string(info.param.command.name) + "_" + info.param.place; });

// The export to standard output names the folder of temporary files it
// cannot use, and prints nothing.
TEST(ExportToStandardOutput, MissingTemporaryFolderIsNamed) {
  test::TempFolder folder;
  test::WriteBytes(folder / "data.csv", test::ReadBytes(kExample));
  const char* earlier = std::getenv("TMPDIR");
  const std::string kept = earlier != nullptr ? earlier : "";
  ::setenv("TMPDIR", (folder / "missing").c_str(), 1);
  const test::ProgramRun r = test::RunProgram(ZELMAR_CLI_PATH, {"export", "data.csv", "-o", "-"}, folder.path());
  if (earlier != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelmar-cli: Папка временных файлов " + folder / "missing" + " (TMPDIR) не найдена\n");
}

}  // namespace
}  // namespace zelmar

#endif
