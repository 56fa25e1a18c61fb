#include "cli/FrontEnd.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>

#include "numeric/Errors.h"
#include "session/Calculate.h"
#include "calc/NumberText.h"
#include "session/Workspace.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "files/Batch.h"
#include "files/Commands.h"
#include "plots/FieldPlots.h"
#include "files/ThreeAxisProject.h"
#include "session/InputPanel.h"
#include "session/ThreeAxis.h"
#include "files/FileSystem.h"

namespace zelmar::cli {

namespace {

const char* const kHelpOptionsText = R"(
Options:
  --unit gauss|tesla        unit of the field values (default gauss)
  --comma                   write the results file with "," in place of "."
                            (the save dialog's comma format)
  --results PATH            where calc writes the results file
  --decimal-separator C     decimal separator for reading and writing numbers
                            (default: the one of the user's locale, "." when
                            the locale has none); files written with the
                            other separator are converted when read
  --lang ru|en              language of the messages and reports (default:
                            English when the language of LC_ALL, LC_MESSAGES
                            or LANG is neither Russian nor C/POSIX); the
                            files written are the same in both
  -h, --help                show this text
  --version                 print the program's name and version

"-" for a file written (calc --results -, export -o -) is standard output.
The unit words may be written in any letter case. A calculation runs on one
thread per processor the process may use (its affinity mask and its cgroup's
CPU quota), or on as many as the environment variable ZELMAR_THREADS says.

Exit status:
  0  success
  2  the command line is wrong (an output file that is one of the inputs,
     however spelt or linked, too)
  3  the calculation was refused: the reason (for example "Введите D > 0",
     "Нет входных данных для расчета" or "Неправильный формат файла" for a
     data or range file whose header is wrong) is printed on standard error
  4  an error: its message (for example "Invalid floating point operation",
     "'abc' is not a valid floating point value", "File not found", or
     "Расчет прерван" when Ctrl+C stopped the calculation, or "-: Disk
     full" when standard output cannot take the report) is printed on
     standard error

On status 3 or 4 no results file is written and an existing one is left as it
was. Standard error shows a progress bar during a long calculation when it is
a terminal, and nothing else except these messages.
)";

std::vector<std::string> words;
Language language = Language::Russian;

// --- Words handed to CLI11 ------------------------------------------------------
// CLI11 takes "-.5" and "-,5" for short options ("-0.5" it already reads as a
// value), and the words after "--" are to be read as they are. Such words are
// handed to it with their leading "-" replaced by a marker byte, and every
// value it gives back loses the marker again; a word that starts with the
// marker itself gets a second one, so the mapping is one to one. An empty
// value written inline ("--results=") is handed over as a word of its own.
constexpr char kMarker = '\x1e';

std::vector<std::string> WordsForParser(const std::vector<std::string>& given) {
  std::vector<std::string> out;
  bool optionsEnded = false;
  for (const std::string& word : given) {
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!word.empty() && word[0] == kMarker) {
      out.push_back(kMarker + word);
    } else if (word.size() >= 2 && word[0] == '-' &&
               (optionsEnded || word[1] == '.' || word[1] == ',')) {
      out.push_back(kMarker + word.substr(1));
    } else if (word.size() > 3 && word.starts_with("--") && word.find('=') == word.size() - 1) {
      out.push_back(word.substr(0, word.size() - 1));
      out.emplace_back();
    } else {
      out.push_back(word);
    }
  }
  return out;
}

std::string Unescape(const std::string& word) {
  if (word.empty() || word[0] != kMarker) return word;
  const std::string rest = word.substr(1);
  if (!rest.empty() && rest[0] == kMarker) return rest;
  return '-' + rest;
}

void UnescapeValuesOf(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) option->transform(Unescape);
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// --- Ctrl+C and the other signals -------------------------------------------------
// Ctrl+C or a termination request stops a calculation between points (a
// design or an export at its next step); no file is then written. A second
// one, and any other signal whose default action ends the process, ends it
// at once: the temporary files of the files being written are removed first,
// and a set of files being renamed into place is finished first (so it is
// whole, old or new). A signal ignored when the program started stays
// ignored (nohup's SIGHUP, say).
std::atomic<bool> stopRequested{false};

// The signals whose default action ends the process and that a handler may
// catch (SIGKILL and SIGSTOP cannot be caught), the real-time ones as well.
std::vector<int> EndingSignals() {
  std::vector<int> numbers{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGIO,
                           SIGPWR,  SIGSYS,  SIGXCPU, SIGVTALRM, SIGPROF, SIGXFSZ};
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) numbers.push_back(n);
  return numbers;
}

extern "C" void EndOnSignal(int signalNumber) { EndLeavingNoTemporary(signalNumber); }

extern "C" void RequestStop(int signalNumber) {
  if (!stopRequested.exchange(true)) return;
  EndLeavingNoTemporary(signalNumber);
}

// From the start: every ending signal removes the temporary files first.
void EndOnSignalsLeavingNoTemporary() {
  for (const int number : EndingSignals()) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal put off by a commit interrupts a wait (the
    // tests' hold tells of it).
    action.sa_flags = 0;
    // A fault of the program's own strikes again when its handler returns
    // (during a commit): then by the default action.
    if (number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE) {
      action.sa_flags |= SA_RESETHAND;
    }
    ::sigaction(number, &action, nullptr);
  }
}

// --- Help -------------------------------------------------------------------------
// The help in the language of the messages: the program's messages that it
// quotes ("Введите D > 0") in their English wording for English.
std::string InLanguage(std::string text) {
  if (language == Language::Russian) return text;
  std::string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find('"', at);
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) break;
    out.append(text, at, open + 1 - at);
    out += Translate(std::string_view(text).substr(open + 1, close - open - 1), language);
    out += '"';
    at = close + 1;
  }
  out.append(text, at);
  return out;
}

void PrintWholeHelp() {
  std::string help;
  for (const Command& command : Commands()) {
    if (command.helpBlock != nullptr) help += command.helpBlock;
  }
  std::cout << InTerminalCharset(InLanguage(help + kHelpOptionsText));
}

bool IsCommandName(std::string_view word) {
  return std::any_of(Commands().begin(), Commands().end(), [word](const Command& c) { return word == c.name; });
}

// A help block shared by several commands (calc and point, map and stats)
// cut down to one command's part: its usage lines and its own paragraph,
// with the paragraphs that are not about another command.
std::string HelpOf(std::string_view block, std::string_view name) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= block.size();) {
    const std::size_t end = std::min(block.find('\n', at), block.size());
    lines.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  std::string out;
  bool keep = true;
  bool paragraphStart = true;
  for (const std::string_view line : lines) {
    if (line == "Usage:") continue;
    if (line.empty()) {
      paragraphStart = true;
      keep = true;
      out += '\n';
      continue;
    }
    if (line.starts_with("  zelmar-cli ")) {
      const std::string_view rest = line.substr(13);
      keep = rest.substr(0, rest.find(' ')) == name;
    } else if (paragraphStart) {
      const std::string_view word = line.substr(0, line.find(' '));
      keep = !(IsCommandName(word) && word != name);
    }
    paragraphStart = false;
    if (keep) {
      out += line;
      out += '\n';
    }
  }
  // Blank lines left by the parts cut out come once.
  std::string tidy;
  for (const char c : out) {
    if (c == '\n' && tidy.ends_with("\n\n")) continue;
    tidy += c;
  }
  if (!tidy.starts_with('\n')) tidy.insert(tidy.begin(), '\n');
  while (tidy.ends_with("\n\n")) tidy.pop_back();
  return tidy;
}

int UsageFailure(const std::string& message, bool pointToHelp = true) {
  std::cerr << "zelmar-cli: " << Said(message) << '\n';
  if (pointToHelp) std::cerr << "Try 'zelmar-cli --help'.\n";
  return kExitUsage;
}

// The word the parser could not place: an unknown option, else a word
// before (or instead of) the command.
std::optional<std::string> FirstUnplacedWord(const CLI::App& app) {
  const std::vector<std::string> left = app.remaining(true);
  for (const std::string& word : left) {
    if (word.size() >= 2 && word[0] == '-') return "unknown option " + Unescape(word);
  }
  if (!left.empty()) return "unknown command '" + Unescape(left.front()) + "'";
  return std::nullopt;
}

// The data file the command has loaded (or is loading): the file its
// refusals and errors are about.
std::string dataFile;

// "zelmar-cli: FILE: message" for a fault in a file: FILE is the file a
// failing operation names, else the command's data file (whose texts a
// refusal or a conversion error is about). Other errors are
// "zelmar-cli: message".
std::string FileErrorLine(const std::string& message, const std::string& failedPath = {}) {
  // The data file as the user named it, also when the failure names it in full.
  const std::string& named = dataFile == kStandardInput ? kStandardInputName : dataFile;
  const bool aboutDataFile = failedPath.empty() || message.find(failedPath) != std::string::npos ||
                             (!named.empty() && failedPath.ends_with(named));
  const std::string& file = aboutDataFile ? named : failedPath;
  if (file.empty() || message.find(file) != std::string::npos) return "zelmar-cli: " + message;
  return "zelmar-cli: " + file + ": " + message;
}

// --- Standard output -------------------------------------------------------------
// Everything a command prints goes through this buffer, which writes to the
// descriptor itself and keeps the first failure (a full disk, a pipe whose
// reader has gone), so that the end of the run can tell it: a report that
// did not reach its reader is not a success.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }

  // Writes all of `bytes` after what the buffer holds; false on a failure,
  // whose errno Failure() gives from then on.
  bool Write(std::string_view bytes) {
    return Drain() && WriteAll(bytes);
  }
  int Failure() const { return failure_; }
  // The failure has been told already (an exception of the command's).
  void MarkTold() { told_ = true; }
  bool Told() const { return told_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes what the buffer holds and empties it; after a failure nothing is
  // written any more (what follows a lost part would mislead).
  bool Drain() {
    const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return WriteAll(held);
  }
  // Writes all of `bytes` to standard output unless a failure came first;
  // the first failure's errno is kept.
  bool WriteAll(std::string_view bytes) {
    while (failure_ == 0 && !bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure_ = n < 0 ? errno : EIO;
      } else {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    return failure_ == 0;
  }

  char buffer_[1 << 16];
  int failure_ = 0;
  bool told_ = false;
};

StandardOutputBuffer& StandardOutput() {
  static StandardOutputBuffer buffer;
  return buffer;
}

// std::cout through StandardOutput() while it is alive.
class StandardOutputInUse {
 public:
  StandardOutputInUse() : earlier_(std::cout.rdbuf(&StandardOutput())) {}
  ~StandardOutputInUse() {
    std::cout.flush();
    std::cout.rdbuf(earlier_);
  }
  StandardOutputInUse(const StandardOutputInUse&) = delete;
  StandardOutputInUse& operator=(const StandardOutputInUse&) = delete;

 private:
  std::streambuf* earlier_;
};

// The run's status once standard output is written out: a failure to write
// it is an error (status 4) told on standard error, unless the command has
// told it already or failed for its own reason first.
int WithStandardOutputWritten(int status) {
  std::cout.flush();
  StandardOutputBuffer& out = StandardOutput();
  if (out.Failure() == 0 || out.Told()) return status;
  out.MarkTold();
  const InOutError failure(InOutCodeOf(out.Failure(), kStandardOutput), out.Failure(), kStandardOutput);
  std::cerr << "zelmar-cli: " << kStandardOutput << ": " << Said(failure.message()) << '\n';
  return status == kExitSuccess ? kExitError : status;
}

int Guarded(const Runner& run) {
  try {
    return run();
  } catch (const UsageError& e) {
    return UsageFailure(e.what(), e.PointToHelp());
  } catch (const Refused& e) {
    // A wrong header is told with its file already.
    const bool named = std::string_view(e.what()).starts_with(std::string(kStatusBadFormat) + ": ");
    std::cerr << (named ? "zelmar-cli: " + Said(e.what()) : FileErrorLine(Said(e.what()))) << '\n';
    return kExitRefused;
  } catch (const CoilRowError& e) {
    // Rows of the coil table that cannot all be read: the data is refused.
    std::cerr << VisibleText(FileErrorLine(Said(e.message()))) << '\n';
    return kExitRefused;
  } catch (const InOutError& e) {
    std::cerr << VisibleText(FileErrorLine(Said(e.message()), e.path())) << '\n';
    return kExitError;
  } catch (const Error& e) {
    // A NUL or control byte is shown, not cut at.
    std::cerr << "zelmar-cli: " << VisibleText(Said(e.message())) << '\n';
    return kExitError;
  } catch (const std::bad_alloc&) {
    std::cerr << "zelmar-cli: " << Said(kOutOfMemory) << '\n';
    return kExitError;
  } catch (const std::exception& e) {
    std::cerr << "zelmar-cli: " << Said(e.what()) << '\n';
    return kExitError;
  }
}

}  // namespace

const std::string& SharedOptions::DataFile(const char* message, std::size_t count) const {
  if (arguments.size() != count) throw UsageError(message);
  return arguments.front();
}

bool SharedOptions::Tesla() const {
  std::string word = unit;
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!unitGiven || word == "gauss") return false;
  if (word == "tesla") return true;
  throw UsageError("--unit takes gauss or tesla, not '" + unit + "'");
}

std::string SharedOptions::Separator() const {
  if (!separatorGiven) return LocaleDecimalSeparator();
  if (Utf8Length(decimalSeparator) != 1) {
    throw UsageError("--decimal-separator takes one character, not '" + decimalSeparator + "'");
  }
  return decimalSeparator;
}

void SharedOptions::Check() const {
  Tesla();
  Separator();
}

namespace {

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}

// A fresh workspace with the shared options applied.
void Prepare(Workspace& ws, const SharedOptions& shared) {
  InitialiseWorkspace(ws);
  ws.decimalSeparator = shared.Separator();
  if (shared.Tesla()) SwitchUnit(ws, true);
}

void Prepare(ThreeAxisWorkspace& w, const SharedOptions& shared) {
  SetDecimalSeparator(w, shared.Separator());
  InitialiseThreeAxis(w);
  if (shared.Tesla()) SwitchUnit(w.results, true);
}

}  // namespace

// The coil data file `path` into `ws`, or, for "-", a coil data file read
// from standard input (with the start range: there is no file beside it).
void LoadData(Workspace& ws, const std::string& path) {
  if (path != kStandardInput) {
    LoadDataFile(ws, path);
    return;
  }
  if (!OpenDataDescriptor(ws, STDIN_FILENO, kStandardInputName)) throw Refused(FormatRefusal(ws));
}

void Load(Workspace& ws, const SharedOptions& shared) {
  // The commands of one coaxial set (inductance, tolerance) have no meaning
  // for three sets at right angles.
  if (IsThreeAxisProjectName(shared.arguments.front())) {
    throw UsageError("this command takes a coil data file, not a three-axis project (.toml)", false);
  }
  Prepare(ws, shared);
  dataFile = shared.arguments.front();
  LoadData(ws, dataFile);
}

// The writer itself keeps a signal from leaving a temporary file or half a
// set (EndLeavingNoTemporary).
FileWriting::FileWriting() = default;

FileWriting::~FileWriting() = default;

void Load(ThreeAxisWorkspace& w, const SharedOptions& shared) {
  Prepare(w, shared);
  dataFile = shared.arguments.front();
  LoadThreeAxisProject(w, dataFile);
}

void LoadAndCalculate(Workspace& ws, const SharedOptions& shared, std::vector<FieldSample>* samples,
                      ThreeAxisWorkspace* threeAxis) {
  const std::string& path = shared.arguments.front();
  dataFile = path;
  const bool cage = IsThreeAxisProjectName(path);
  std::unique_ptr<ThreeAxisWorkspace> own;
  ThreeAxisWorkspace* w = threeAxis;
  if (cage && !w) {
    own = std::make_unique<ThreeAxisWorkspace>();
    w = own.get();
  }
  if (cage) {
    Prepare(*w, shared);
  } else {
    Prepare(ws, shared);
  }
  StopOnSignals();
  ProgressBar bar;
  RunControl control;
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  control.cancel = &stopRequested;
  control.samples = samples;
  if (cage) {
    LoadAndCalculateThreeAxis(*w, path, control);
    ws = std::move(w->results);
  } else {
    LoadData(ws, path);
    CalculateCommand(ws, control);
    RefuseUnlessReady(ws);
  }
  bar.Clear();
  if (stopRequested.load()) throw RunCancelled();
}

FieldPlotData CalculatePlotData(Workspace& ws, const SharedOptions& shared) {
  auto samples = std::make_shared<std::vector<FieldSample>>();
  auto threeAxis = std::make_unique<ThreeAxisWorkspace>();
  LoadAndCalculate(ws, shared, samples.get(), threeAxis.get());
  std::shared_ptr<const ThreeAxisCoils> sets;
  if (IsThreeAxisProjectName(shared.arguments.front())) sets = std::make_shared<ThreeAxisCoils>(threeAxis->coils);
  return FieldPlotData({ws.coils, ws.calcRange, ws.tesla, samples, sets});
}

const std::atomic<bool>* StopRequest() { return &stopRequested; }

const std::atomic<bool>* StopOnSignalsFromNow() {
  StopOnSignals();
  return &stopRequested;
}

namespace {

// The files read for the data file `dataFile` (absolute; missing ones too).
std::vector<std::string> InputFilesOf(const std::string& dataFile) {
  if (dataFile == kStandardInput) return {};
  if (!IsThreeAxisProjectName(dataFile)) {
    const std::vector<std::string> saved = SaveCommandFiles(dataFile);
    return {saved[0], saved[1]};
  }
  std::vector<std::string> files{AbsolutePath(dataFile)};
  try {
    const ThreeAxisProject project = ReadThreeAxisProject(dataFile);
    for (const std::string& coils : project.coils) files.push_back(AbsolutePath(ProjectFilePath(dataFile, coils)));
    if (!project.range.empty()) files.push_back(AbsolutePath(ProjectFilePath(dataFile, project.range)));
  } catch (const std::exception&) {
    // A project that cannot be read is refused by its load, with its reason.
  }
  return files;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void RefuseOutputOverInput(const std::string& output, const std::string& option, const SharedOptions& shared) {
  if (output == kStandardOutput || shared.arguments.empty()) return;
  const std::string& dataFile = shared.arguments.front();
  const std::string target = AbsolutePath(output);
  struct stat outputStat {};
  const bool outputExists = ::stat(target.c_str(), &outputStat) == 0;
  const auto refuse = [&](const std::string& input) {
    throw UsageError(option + " " + output + " names the input file " + input +
                         ": the output would replace it; give another name",
                     false);
  };
  if (dataFile == kStandardInput) {
    struct stat in {};
    if (outputExists && ::fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode) && SameFile(in, outputStat))
      refuse(kStandardInputName);
    return;
  }
  for (const std::string& input : InputFilesOf(dataFile)) {
    struct stat inputStat {};
    const bool same = outputExists && ::stat(input.c_str(), &inputStat) == 0 ? SameFile(inputStat, outputStat)
                                                                                : input == target;
    if (same) refuse(input == AbsolutePath(dataFile) ? dataFile : input);
  }
}

void WriteStandardOutput(std::string_view bytes) {
  std::cout.flush();
  StandardOutputBuffer& out = StandardOutput();
  if (!out.Write(bytes)) {
    out.MarkTold();
    ThrowInOut(out.Failure(), kStandardOutput);
  }
}

const std::vector<std::string>& CommandLineWords() { return words; }

Language MessageLanguage() { return language; }

namespace {

// The character set of the user's LC_CTYPE, as the environment gives it;
// empty for UTF-8 and for the C locale's ASCII, whose users get the UTF-8
// bytes as they are (the program's language and its texts are Russian there
// too).
const std::string& TerminalCodeset() {
  static const std::string codeset = [] {
    std::string name;
    if (locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      if (const char* given = ::nl_langinfo_l(CODESET, locale)) name = given;
      ::freelocale(locale);
    }
    if (name == "UTF-8" || name == "ANSI_X3.4-1968") name.clear();
    return name;
  }();
  return codeset;
}

}  // namespace

std::string InTerminalCharset(std::string text) {
  const std::string& codeset = TerminalCodeset();
  if (codeset.empty() || std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) return text;
  const iconv_t convert = ::iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 2 + 16, '\0');
  char* in = text.data();
  std::size_t inLeft = text.size();
  std::size_t done = 0;
  while (inLeft > 0) {
    char* to = out.data() + done;
    std::size_t outLeft = out.size() - done;
    const std::size_t result = ::iconv(convert, &in, &inLeft, &to, &outLeft);
    done = out.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      // A byte that is not UTF-8 (a file name in the locale's own bytes):
      // passed on as it is.
      if (out.size() - done < 1) out.resize(out.size() * 2);
      out[done++] = *in++;
      --inLeft;
    }
  }
  ::iconv_close(convert);
  out.resize(done);
  return out;
}

std::string Said(std::string_view text) { return InTerminalCharset(TranslateLines(text, language)); }

namespace {

int RunCommandLine(int argc, char** argv);

}  // namespace

int Run(int argc, char** argv) {
  EndOnSignalsLeavingNoTemporary();
  const StandardOutputInUse output;
  return WithStandardOutputWritten(RunCommandLine(argc, argv));
}

namespace {

int RunCommandLine(int argc, char** argv) {
  words.assign(argv + 1, argv + argc);

  CLI::App app("", "zelmar-cli");
  app.set_help_flag();  // the help texts are our own
  app.allow_extras();   // unplaced words are reported below, in our words
  app.require_subcommand(0, 1);
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  SharedOptions shared;
  bool wholeHelp = false;
  bool version = false;
  app.add_flag("-h,--help", wholeHelp);
  app.add_flag("--version", version);
  CLI::Option* unit = app.add_option("--unit", shared.unit);
  CLI::Option* separator = app.add_option("--decimal-separator", shared.decimalSeparator);
  std::string languageCode;
  CLI::Option* lang = app.add_option("--lang", languageCode);
  UnescapeValuesOf(app);

  struct Defined {
    const Command* command;
    CLI::App* app;
    Runner run;
    bool ownHelp = false;
  };
  std::vector<Defined> defined;
  defined.reserve(Commands().size());
  for (const Command& command : Commands()) {
    CLI::App* sub = app.add_subcommand(command.name);
    sub->fallthrough();  // the shared options may come before or after the words
    sub->set_help_flag();
    Defined& d = defined.emplace_back(Defined{&command, sub, {}});
    if (command.ownHelp != nullptr) sub->add_flag("-h,--help", d.ownHelp);
    sub->add_option("words", shared.arguments)->expected(0, CLI::detail::expected_max_vector_size);
    d.run = command.define(*sub, shared);
    UnescapeValuesOf(*sub);
  }

  std::vector<std::string> reversed = WordsForParser(words);
  std::reverse(reversed.begin(), reversed.end());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // An option whose value is missing is the last word.
    std::string option = words.back();
    option.erase(std::min(option.find('='), option.size()));
    return UsageFailure(option + " needs a value");
  } catch (const CLI::ParseError& e) {
    return UsageFailure(e.what());
  }
  language = LanguageOfEnvironment();
  if (lang->count() > 0) {
    const std::optional<Language> chosenLanguage = LanguageOfCode(languageCode);
    if (!chosenLanguage) return UsageFailure("--lang takes ru or en, not '" + languageCode + "'");
    language = *chosenLanguage;
  }
  shared.unitGiven = unit->count() > 0;
  shared.separatorGiven = separator->count() > 0;

  const Defined* chosen = nullptr;
  for (const Defined& d : defined) {
    if (d.app->parsed()) chosen = &d;
  }
  if (chosen != nullptr && chosen->ownHelp) {
    std::cout << "Usage:" << InTerminalCharset(InLanguage(HelpOf(chosen->command->ownHelp, chosen->command->name)))
              << "\nThe options every command takes (--unit, --decimal-separator, --lang) and the exit\n"
                 "statuses: zelmar-cli --help.\n";
    return kExitSuccess;
  }
  if (wholeHelp) {
    PrintWholeHelp();
    return kExitSuccess;
  }
  if (version) {
    std::cout << "zelmar-cli " ZELMAR_VERSION "\n";
    return kExitSuccess;
  }
  if (const auto unplaced = FirstUnplacedWord(app)) return UsageFailure(*unplaced);
  if (chosen == nullptr) return UsageFailure("no command given");
  return Guarded([&] {
    shared.Check();
    return chosen->run();
  });
}

}  // namespace

}  // namespace zelmar::cli
