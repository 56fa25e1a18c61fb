// Ctrl+C and termination requests at random moments of the commands that
// write files (calc, design, export), once or twice in quick succession: no
// temporary file is ever left, and the file written is either the old one,
// byte for byte, or the whole new one. A command stopped by the first signal
// says so and keeps the old file; a second signal ends the process, but only
// once the file being written is renamed or removed.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

}  // namespace
}  // namespace zelmar

#endif
