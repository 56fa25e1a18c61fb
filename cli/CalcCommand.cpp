// zelmar-cli calc: Open, Calculate and the results file of Save without a
// window. Its help block also explains point, and heads the whole help.
#include <CLI/CLI.hpp>
#include <memory>

#include "session/Workspace.h"
#include "cli/Commands.h"
#include "files/Commands.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/ResultsFile.h"

namespace zelmar::cli {

const char* const kCalcHelp = R"(Usage:
  zelmar-cli calc DATA.csv [--unit gauss|tesla] [--comma] [--results PATH]
                           [--decimal-separator C]
  zelmar-cli point DATA.csv X Y Z [--unit gauss|tesla] [--decimal-separator C]
                                  [--json]
  zelmar-cli --help | --version

Computes the static magnetic field of the coaxial rectangular coils of a
Zelmar coil data file, exactly as the desktop program does.

calc    Loads DATA.csv and its range file DATA_Range.csv from the same folder,
        as the program's Open command does (without a range file the range is
        0 to 0 by 0.1 along each axis), calculates as the Calculate button
        does, and writes the results file as the Save command would:
        DATA_Results.csv beside DATA.csv, or PATH ("-": standard output). An
        existing results file is replaced only when the new one is complete.
        As in the program, the file holds at most the first 10000 points of
        the grid. DATA.csv "-" reads the coil data from standard input (every
        command that reads it once: calc with --results, point, stats, map,
        export, inductance, tolerance), with the start range.

point   Loads DATA.csv like calc and prints Bx, By, Bz, B and Fi at the point
        (X, Y, Z), in metres, in the 15-digit general form, one per line:
        "Bx, <unit> = <value>" and so on. The coil values are checked as by
        Calculate, and the point must not lie on a side of a coil. The range
        file is read, and its fields must be numbers, but its grid is unused.
        --json prints them as JSON, each number the shortest text that reads
        back to the extended value (keys unit, x, y, z, Bx, By, Bz, B, Fi).
)";

namespace {

// resultsGiven separates a missing --results, which selects the default name, from an empty one,
// which is refused.
struct CalcOptions {
  bool comma = false;
  std::string results;
  CLI::Option* resultsGiven = nullptr;
};

// Settles where the results go before it loads anything, then calculates, then writes. Bad
// arguments therefore cost no calculation, and a failed calculation throws before the output is
// touched.
int Calc(const CalcOptions& o, const SharedOptions& shared) {
  if (o.resultsGiven->count() > 0 && o.results.empty()) throw UsageError("--results needs a file name");
  const std::string& dataFile = shared.DataFile("calc takes one coil data file");
  if (dataFile == kStandardInput && o.resultsGiven->count() == 0)
    throw UsageError("calc reading standard input (-) needs --results: there is no data file to write beside");
  // With "-" as the data file this path goes unused, because the check above has made --results
  // compulsory.
  const std::string data = AbsolutePath(dataFile);
  const bool toOutput = o.resultsGiven->count() > 0 && o.results == kStandardOutput;
  // There are three cases: "-" is kept as it is, so that it is not turned into a path; a given
  // name is made absolute; otherwise the name comes from the data file, /d/coil.csv giving
  // /d/coil_Results.csv.
  const std::string results = o.resultsGiven->count() > 0
                                  ? (toOutput ? o.results : AbsolutePath(o.results))
                                  : FolderOf(data) + "/" + CompanionName(data, "_Results");
  // Only a name the user gave is compared with the inputs, and this happens before the load.
  if (o.resultsGiven->count() > 0) RefuseOutputOverInput(o.results, "--results", shared);
  const SaveFormat format = o.comma ? SaveFormat::Comma : SaveFormat::Point;
  Workspace ws;
  LoadAndCalculate(ws, shared);
  if (toOutput) {
    // The text is converted as a whole, once, before it is written; converting it a second time
    // would garble the Cyrillic.
    std::string text = ResultsText(ws, format);
    ToWindows1251InPlace(text);
    WriteStandardOutput(text);
  } else {
    // The object needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before WriteResultsFile runs, instead of lasting for the whole write.
    const FileWriting writing;
    WriteResultsFile(ws, results, format);
  }
  return kExitSuccess;
}

}  // namespace

// The runner keeps the options alive through the shared pointer, since they are filled and read
// after this function has returned.
Runner DefineCalc(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<CalcOptions>();
  command.add_flag("--comma", o->comma);
  o->resultsGiven = command.add_option("--results", o->results);
  return [o, &shared] { return Calc(*o, shared); };
}

}  // namespace zelmar::cli
