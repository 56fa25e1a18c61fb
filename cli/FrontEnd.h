// zelmar-cli's front end: one command-line parser (CLI11) for every command,
// the options they share, one load-and-calculate and one table of exit
// statuses. Each command lives in its own file and only says what is its own.
//
// Adding a command, say `frob` (the pattern calc, point, map and stats follow):
//   1. cli/FrobCommand.cpp: its help block and its definition,
//        const char* const kFrobHelp = R"(
//          zelmar-cli frob DATA.csv [--width N] [--unit gauss|tesla] ...
//        frob    What it does, in the words of `zelmar-cli --help`.
//        )";
//        Runner DefineFrob(CLI::App& command, const SharedOptions& shared) {
//          auto width = std::make_shared<std::string>();
//          command.add_option("--width", *width);      // its own options, as text
//          return [width, &shared] {
//            const std::string data = shared.DataFile("frob takes one coil data file");
//            if (bad(*width)) throw UsageError("--width takes ..., not '" + *width + "'");
//            Workspace ws;
//            LoadAndCalculate(ws, shared);             // refusals and errors: thrown
//            ...print or write...
//            return kExitSuccess;
//          };
//        }
//      Check every value in the runner before loading, with a UsageError
//      naming the option; throw Refused (files/Batch.h) for a refused
//      calculation and any zelmar::Error for the rest: the front end prints
//      and picks the status.
//   2. its declaration in cli/Commands.h and one line in kCommands
//      (cli/Commands.cpp): {"frob", kFrobHelp, kFrobHelp, DefineFrob}.
//   3. the file in cli/CMakeLists.txt (ZELMAR_CLI_COMMANDS).
//   4. a line in tests/cli/HeadlessTest.cpp (the command runs without Qt) and
//      the command with its options in the manual page packaging/zelmar-cli.1
//      (tests/cli/ManPageTest.cpp checks it names everything --help names).
// A command that draws with Qt hands over to a helper program, so that no Qt
// library is linked into zelmar-cli: see cli/MapHandOver.cpp.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/Batch.h"
#include "numeric/Messages.h"

namespace CLI {
class App;
}

namespace zelmar {
struct FieldSample;
struct Workspace;
struct ThreeAxisWorkspace;
class FieldPlotData;
}  // namespace zelmar

namespace zelmar::cli {

// The exit statuses of every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;    // the command line is wrong
inline constexpr int kExitRefused = 3;  // the calculation was refused (reason on standard error)
inline constexpr int kExitError = 4;    // an error (its message on standard error)

// A command line that cannot be understood: "zelmar-cli: <message>" on
// standard error, followed by the pointer to --help when the fault is in
// the words of the command line rather than in what they ask of the data.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, bool pointToHelp = true)
      : std::runtime_error(message), pointToHelp_(pointToHelp) {}
  bool PointToHelp() const { return pointToHelp_; }

 private:
  bool pointToHelp_;
};

// What every command may take: the words after the command, --unit and
// --decimal-separator. Filled by the parser, read by the command's runner.
struct SharedOptions {
  std::vector<std::string> arguments;  // positional words after the command
  std::string unit;                    // "gauss" or "tesla"; checked by Tesla()
  std::string decimalSeparator;        // one character; checked by Separator()
  bool unitGiven = false;
  bool separatorGiven = false;

  // arguments[0] when there are exactly `count` arguments; otherwise a
  // UsageError with `message`.
  const std::string& DataFile(const char* message, std::size_t count = 1) const;
  bool Tesla() const;             // throws UsageError for a wrong --unit
  std::string Separator() const;  // the option's, else the locale's
  void Check() const;             // both checks, in the order the options are documented
};

// Runs the command after the parse; returns its exit status.
using Runner = std::function<int()>;
// Adds a command's own options to its subcommand and returns its runner.
using Definition = Runner (*)(CLI::App& command, const SharedOptions& shared);

struct Command {
  const char* name;
  // The block this command adds to `zelmar-cli --help` (nullptr: its text is
  // in an earlier command's block).
  const char* helpBlock;
  // `zelmar-cli NAME --help` prints "Usage:" and this block's part that is
  // NAME's (its usage lines and paragraphs); nullptr: the whole help.
  const char* ownHelp;
  Definition define;
};

// The name of a data file that stands for standard input.
inline constexpr const char* kStandardInput = "-";
// What messages call it.
inline const std::string kStandardInputName = "(stdin)";

// Open of DATA.csv (which must be an existing regular file; "-" reads it
// from standard input, with the start range) into a fresh
// workspace with the shared options applied, the working directory staying
// where it is (LoadDataFile). Throws Refused when a header is wrong; its
// status text is printed as it is; UsageError for a three-axis project.
void Load(Workspace& ws, const SharedOptions& shared);

// Load, then Calculate as the button does (the core's LoadAndCalculate),
// with a progress bar on a terminal and Ctrl+C stopping between points
// (RunCancelled). Keeps every point's field in `samples` when given. Throws
// Refused when the load or the calculation is refused.
//
// A three-axis project (a name ending in ".toml") is loaded and calculated
// whole (files/ThreeAxisProject.h): `ws` then holds its range and the
// results of its total field, and its coils are the z set's; `threeAxis`,
// when given, receives the whole system (its results moved into `ws`).
void LoadAndCalculate(Workspace& ws, const SharedOptions& shared,
                      std::vector<FieldSample>* samples = nullptr, ThreeAxisWorkspace* threeAxis = nullptr);

// LoadAndCalculate keeping every point's field, as the plots see the run
// (a three-axis project's with its three sets).
FieldPlotData CalculatePlotData(Workspace& ws, const SharedOptions& shared);

// A fresh three-axis workspace with the shared options applied, and the
// project arguments[0] loaded into it (LoadThreeAxisProject).
void Load(ThreeAxisWorkspace& w, const SharedOptions& shared);

// Set by Ctrl+C or a termination request once LoadAndCalculate has begun: a
// long step after the calculation stops on it too.
const std::atomic<bool>* StopRequest();

// Ctrl+C or a termination request from now on sets the flag returned (a
// second one ends the process at once, leaving no temporary file), for a
// command's own long run.
const std::atomic<bool>* StopOnSignalsFromNow();

// The file name that stands for standard output (calc --results -, export -o -).
inline constexpr const char* kStandardOutput = "-";

// Refuses (UsageError, before anything is read or computed) an output file
// `output` given by `option` that is one of the files the command reads for
// its data file: the data file, its range file, a project's files, or the
// file standard input is redirected from. The same file is found by device
// and inode when both exist (other spellings and links too), else by the
// full name.
void RefuseOutputOverInput(const std::string& output, const std::string& option, const SharedOptions& shared);

// Writes all of `bytes` to standard output, after what std::cout holds.
// Throws InOutError when it cannot.
void WriteStandardOutput(std::string_view bytes);

// Alive while a command writes a file. The writer itself keeps every
// signal from leaving a temporary file or half a set (a second Ctrl+C ends
// the process at once, its temporary files removed; during the renames of a
// set, once they are done), so this marks the writing and does no more.
class FileWriting {
 public:
  FileWriting();
  ~FileWriting();
  FileWriting(const FileWriting&) = delete;
  FileWriting& operator=(const FileWriting&) = delete;
};

// The words zelmar-cli was started with, for a command that hands over to
// a helper program.
const std::vector<std::string>& CommandLineWords();

// The language of the messages and reports the batch tool prints: --lang,
// else the user's locale (LanguageOfEnvironment), Russian before the parse.
Language MessageLanguage();
// A message or report, each line in that language, in the character set of
// the user's locale (InTerminalCharset). The files written and the JSON
// output never pass through it.
std::string Said(std::string_view text);

// A UTF-8 text in the character set of the user's LC_CTYPE (windows-1251 for
// ru_RU.CP1251, KOI8-R, ISO-8859-5), a character it lacks transliterated or
// "?", a byte that is not UTF-8 kept as it is; unchanged under UTF-8 and
// under the C locale.
std::string InTerminalCharset(std::string text);

// The whole tool: parse, run, print, exit status.
int Run(int argc, char** argv);

}  // namespace zelmar::cli
