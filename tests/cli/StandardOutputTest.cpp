// zelmar-cli writing its reports to a standard output that cannot take
// them: a full device or a pipe whose reader has gone. Such a run is an
// error, told on standard error, never a success.
#include <gtest/gtest.h>

#ifdef ZELMAR_CLI_PATH

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "support/Files.h"

namespace zelmar {
namespace {

const std::string kExamples = ZELMAR_SOURCE_DIR "/examples";

// Where the child's standard output goes.
enum class Sink { DevFull, ClosedPipeIgnored, ClosedPipe };

const char* NameOf(Sink sink) {
  switch (sink) {
    case Sink::DevFull: return "DevFull";
    case Sink::ClosedPipeIgnored: return "ClosedPipeSigpipeIgnored";
    case Sink::ClosedPipe: return "ClosedPipe";
  }
  return "?";
}

struct Ending {
  int status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string err;
};

// Runs zelmar-cli with `args` in `folder`, its standard output `sink`. The
// pipe's reading end is closed before the child starts, so that every write
// of the child meets a pipe without a reader.
Ending RunInto(Sink sink, const std::vector<std::string>& args, const std::string& folder) {
  test::TempFolder capture;
  const std::string errPath = capture / "err";
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int out = -1;
  if (sink == Sink::DevFull) {
    out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    ::close(fds[0]);
    out = fds[1];
  }
  if (out < 0 || err < 0) return {};
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::signal(SIGPIPE, sink == Sink::ClosedPipeIgnored ? SIG_IGN : SIG_DFL);
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    ::alarm(60);  // a hang fails the test instead of stalling the suite
    std::string path = ZELMAR_CLI_PATH;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{path.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(122);
  }
  ::close(out);
  ::close(err);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0,
          test::ReadBytes(errPath)};
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
};

// Every command that prints, in its text and its JSON form.
const OutputCase kPrinting[] = {
    {"Point", {"point", "helmholtz_square.csv", "0", "0", "0"}},
    {"PointJson", {"point", "helmholtz_square.csv", "0", "0", "0", "--json"}},
    {"Stats", {"stats", "helmholtz_square.csv"}},
    {"StatsJson", {"stats", "helmholtz_square.csv", "--json"}},
    {"Inductance", {"inductance", "helmholtz_square.csv"}},
    {"InductanceJson", {"inductance", "helmholtz_square.csv", "--json"}},
    {"Cage", {"cage", "cage.toml"}},
    {"CageJson", {"cage", "cage.toml", "--json"}},
    {"Design", {"design", "--coils", "2"}},
    {"DesignJson", {"design", "--coils", "2", "--json"}},
    {"Tolerance", {"tolerance", "helmholtz_square.csv", "--samples", "10"}},
    {"ToleranceJson", {"tolerance", "helmholtz_square.csv", "--samples", "10", "--json"}},
    {"CalcToStandardOutput", {"calc", "helmholtz_square.csv", "--results", "-"}},
    {"ExportToStandardOutput", {"export", "helmholtz_square.csv", "-o", "-"}},
    {"Help", {"--help"}},
    {"CommandHelp", {"point", "--help"}},
    {"Version", {"--version"}},
};

// Failures name the case, not its bytes.
void PrintTo(Sink sink, std::ostream* os) { *os << NameOf(sink); }
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

using Param = std::tuple<Sink, OutputCase>;

class StandardOutputFailure : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    test::CopyExampleSystem(kExamples, folder_.path());
    for (const char* name : {"cage.toml", "cage_X.csv", "cage_Y.csv", "cage_Z.csv", "cage_Range.csv"}) {
      test::WriteBytes(folder_ / name, test::ReadBytes(kExamples + "/" + name));
    }
  }
  test::TempFolder folder_;
};

TEST_P(StandardOutputFailure, IsAnErrorToldOnStandardError) {
  const auto& [sink, c] = GetParam();
  const Ending e = RunInto(sink, c.args, folder_.path());
  switch (sink) {
    case Sink::DevFull:
      EXPECT_EQ(e.status, 4) << e.err;
      EXPECT_EQ(e.err, "zelmar-cli: -: Disk full\n");
      break;
    case Sink::ClosedPipeIgnored:
      // With SIGPIPE ignored the write fails with EPIPE: an error, told once.
      EXPECT_EQ(e.status, 4) << e.err;
      EXPECT_TRUE(e.err.starts_with("zelmar-cli: -: ")) << e.err;
      EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << e.err;
      break;
    case Sink::ClosedPipe:
      // SIGPIPE's own action ends it, or a handler ends it with an error:
      // never a success.
      EXPECT_TRUE(e.signal == SIGPIPE || e.status == 4) << "status " << e.status << ", signal " << e.signal;
      break;
  }
  EXPECT_TRUE(test::LeftoverTemporaries(folder_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryPrintingCommand, StandardOutputFailure,
                         ::testing::Combine(::testing::Values(Sink::DevFull, Sink::ClosedPipeIgnored,
                                                              Sink::ClosedPipe),
                                            ::testing::ValuesIn(kPrinting)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace zelmar

#endif  // ZELMAR_CLI_PATH
