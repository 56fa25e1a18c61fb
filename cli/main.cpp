// zelmar-cli: Open, Calculate and the results file of Save without a window,
// or the field at one point.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "session/InputPanel.h"
#include "calc/CalcRange.h"
#include "numeric/Errors.h"
#include "session/Calculate.h"
#include "numeric/FloatingPoint.h"
#include "calc/NumberText.h"
#include "session/Workspace.h"
#include "cli/CommandLine.h"
#include "cli/PlotCommands.h"
#include "cli/ProgressBar.h"
#include "files/Commands.h"
#include "files/CsvText.h"
#include "files/FileSystem.h"
#include "files/ResultsFile.h"
#include "model/SystemField.h"

namespace zelmar::cli {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;
constexpr int kExitError = 4;

// Ctrl+C or a termination request stops a calculation between points; the
// results file is then left alone. A second signal ends the process at once.
std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int signalNumber) {
  stopRequested.store(true);
  ::signal(signalNumber, SIG_DFL);
}

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

// The coil data file must exist: Open of a missing name would quietly load
// nothing, which a batch run must not take for success.
void RequireDataFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) ThrowInOut(errno, path);
  if (S_ISDIR(st.st_mode)) ThrowInOut(EISDIR, path);
  if (!S_ISREG(st.st_mode)) ThrowInOut(EINVAL, path);
}

// Workspace after Open of the data file; false (status printed) when a
// header was wrong.
bool Load(Workspace& ws, const Options& options) {
  InitialiseWorkspace(ws);
  ws.decimalSeparator = options.decimalSeparator.value_or(LocaleDecimalSeparator());
  if (options.tesla) SwitchUnit(ws, true);
  const std::string data = AbsolutePath(options.dataFile);
  RequireDataFile(data);
  OpenCommand(ws, data);
  return ws.eReady != kStatusBadFormat;
}

int Calc(const Options& options) {
  // Names are made absolute first: Open moves the working directory.
  const std::string data = AbsolutePath(options.dataFile);
  const std::string results = options.resultsPath
                                  ? AbsolutePath(*options.resultsPath)
                                  : FolderOf(data) + "/" + CompanionName(data, "_Results");
  Workspace ws;
  if (!Load(ws, options)) {
    std::cerr << ws.eReady << '\n';
    return kExitRefused;
  }
  StopOnSignals();
  ProgressBar bar;
  RunControl control;
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  control.cancel = &stopRequested;
  CalculateCommand(ws, control);
  bar.Clear();
  if (ws.eReady != kStatusReady) {
    std::cerr << ws.eReady << '\n';
    return kExitRefused;
  }
  if (stopRequested.load()) throw RunCancelled();
  WriteResultsFile(ws, results, options.comma ? SaveFormat::Comma : SaveFormat::Point);
  return kExitSuccess;
}

long double InUnit(long double tesla, long double unitFactor) {
  return (Checked(tesla) * Checked(unitFactor)).value();
}

int Point(const Options& options) {
  Workspace ws;
  if (!Load(ws, options)) {
    std::cerr << ws.eReady << '\n';
    return kExitRefused;
  }
  const std::string& sep = ws.decimalSeparator;
  const long double x = ReadReal(options.point[0], sep);
  const long double y = ReadReal(options.point[1], sep);
  const long double z = ReadReal(options.point[2], sep);

  ReadInputData(ws);
  if (ws.coils.n < 1) {
    std::cerr << kStatusNoInput << '\n';
    return kExitRefused;
  }
  // The checks of a one-point grid: the coil values, and the point kept off
  // the sides of every coil.
  CalcRange here;
  here.Xmin = here.Xmax = x;
  here.Ymin = here.Ymax = y;
  here.Zmin = here.Zmax = z;
  here.StepX = here.StepY = here.StepZ = 1;
  if (const std::int32_t code = CheckInputData(ws.coils, here); code != 0) {
    std::cerr << StatusTextOf(code) << '\n';
    return kExitRefused;
  }

  const long double unitFactor = ws.tesla ? 1 : 10000;
  const std::string unit = ws.tesla ? "Тл" : "Гс";
  const long double Bx = InUnit(SumBx(ws.coils, x, y, z), unitFactor);
  const long double By = InUnit(SumBy(ws.coils, x, y, z), unitFactor);
  const long double Bz = InUnit(SumBz(ws.coils, x, y, z), unitFactor);
  const long double B = InUnit(ModB(ws.coils, x, y, z), unitFactor);
  const long double Fi = AngleFi(ws.coils, x, y, z);
  std::cout << "Bx, " << unit << " = " << WriteGeneral15(Bx, sep) << '\n'
            << "By, " << unit << " = " << WriteGeneral15(By, sep) << '\n'
            << "Bz, " << unit << " = " << WriteGeneral15(Bz, sep) << '\n'
            << "B, " << unit << " = " << WriteGeneral15(B, sep) << '\n'
            << "Fi, градусов = " << WriteGeneral15(Fi, sep) << '\n';
  return kExitSuccess;
}

int Run(int argc, char** argv) {
  if (argc >= 2) {
    const std::string command = argv[1];
    const std::vector<std::string> rest(argv + 2, argv + argc);
    if (command == "map") return RunMapCommand(rest);
    if (command == "stats") return RunStatsCommand(rest);
  }
  Options options;
  try {
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "zelmar-cli: " << e.what() << "\nTry 'zelmar-cli --help'.\n";
    return kExitUsage;
  }
  try {
    switch (options.command) {
      case Command::Help:
        std::cout << kHelpText;
        std::cout << kPlotHelpText;
        std::cout << kHelpOptionsText;
        return kExitSuccess;
      case Command::Calc:
        return Calc(options);
      case Command::Point:
        return Point(options);
    }
  } catch (const Error& e) {
    std::cerr << e.what() << '\n';
    return kExitError;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitError;
  }
  return kExitUsage;
}

}  // namespace

}  // namespace zelmar::cli

int main(int argc, char** argv) {
  zelmar::ResetFloatingPointControl();
  return zelmar::cli::Run(argc, argv);
}
