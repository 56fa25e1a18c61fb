// zelmar-cli design: the coil-system designer without a window. The work is
// the designer's (design/); this file turns the options into its inputs,
// prints the report and writes the coil data file and its range file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <string>

#include "cli/CommandJson.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "design/DesignOutput.h"
#include "design/DesignTexts.h"
#include "design/Goals.h"
#include "files/Commands.h"
#include "calc/FieldMap.h"

namespace zelmar::cli {

namespace {

// The column where the options' texts start.
constexpr std::size_t kHelpColumn = 22;

// design::kDefaultMaxSeconds as the help gives it.
constexpr const char* kMaxTimeText = "60";
static_assert(design::kDefaultMaxSeconds == 60);

// The help, its goals from the designer's table of goals; built by the
// compiler, so that the table of commands takes it as a constant.
constexpr std::string DesignHelpText() {
  std::string words, lines;
  for (const design::GoalEntry& g : design::kGoals) {
    if (!words.empty()) words += '|';
    words += g.option;
    // "--goal WORD" and the help's lines in the column of the other options.
    const std::string option = "        --goal " + std::string(g.option);
    // A word too long for the column puts its lines under it.
    std::string line = option;
    if (option.size() < kHelpColumn) {
      line.append(kHelpColumn - option.size(), ' ');
    } else {
      line += '\n';
      line.append(kHelpColumn, ' ');
    }
    for (const char* c = g.help; *c != '\0'; ++c) {
      line += *c;
      if (*c == '\n') line += std::string(kHelpColumn, ' ');
    }
    lines += line + '\n';
  }
  return R"(
  zelmar-cli design [--coils N] [--a A] [--b B]
                    [--goal )" + words + R"(]
                    [--free positions|positions,currents] [--no-symmetric]
                    [--region box:HX,HY,HZ|sphere:R] [--tolerance PERCENT]
                    [--min-gap G] [--max-length L] [--turns N] [--current I]
                    [--round-turns] [--wire-diameter MM] [--resistivity ROE]
                    [--max-time SECONDS] [-o DATA.csv] [--comma]
                    [--unit gauss|tesla] [--json]

design  Designs a system of N coaxial coils of sides A x B (m; B = A when not
        given) for a uniform field or gradient: it finds the positions dz
        and, with --free positions,currents, the ampere-turns of the coils,
        and prints the design and its figures as the program's own
        evaluation gives them over the target region: B0 (the field at the
        centre) or G (the gradient), the worst relative deviation, the share
        of the grid points within the tolerance, the power P, the field
        evaluations and the time. With no option it designs the classic
        four-coil system: N = 4, A = 1, --goal flat, --free
        positions,currents, symmetric about z = 0.
)" + lines + R"(        --region      a box of half sides HX, HY, HZ or a sphere of radius R
                      about the centre (m; default box 0.2A,0.2B,0.2A); it
                      must stay inside the coils' outlines
        --tolerance   in percent (--goal size needs it); a region design that
                      does not reach it is printed and refused (status 3)
        --free        positions (equal ampere-turns) or positions,currents
                      (default)
        --symmetric, --no-symmetric   positions and currents mirror about
                      z = 0 (default), or not
        --min-gap, --max-length   the least distance between neighbouring
                      coils and the greatest from the first to the last (m;
                      default 0 and twice the largest side)
        --turns, --current        the coil values written (default 1 and 1 A):
                      free ampere-turn ratios (the largest 1) go into each
                      coil's current; with --round-turns into integer turns
                      at the common current, and the ratio error that the
                      rounding causes is printed
        --wire-diameter, --resistivity   the wire for R, U and P (default
                      1 mm and 1.67E-8 ohm*m)
        --max-time    the search's time limit in seconds (default )" + kMaxTimeText + R"(); a
                      region search then stops with the best design it has
                      found, says so and writes it; a flat goal not solved by
                      then is refused. Ctrl+C stops the search too: the best
                      design so far is printed, nothing is written, status 4
                      ("Расчет прерван"). A terminal shows a progress bar.
        -o DATA.csv   writes the coil data file and its range file
                      DATA_Range.csv (the region's grid, 21 levels a side) in
                      the program's formats (--comma: with decimal commas),
                      both or neither, so that Open and calc read them.
        --json        prints the design and its figures as JSON (keys goal,
                      symmetric, n, coils: [{dz, a, b, N, I, ratio}], D (m),
                      Roe, region, scale, unit, B0, G, worst (%), worst_angle,
                      tolerance (%), share (%), grid_points, P, ratio_error
                      (%), flat_orders, meets_tolerance, stopped,
                      evaluations, seconds) in place of the report
        The option values are numbers with a decimal point. An impossible
        design (contradictory constraints, a region that reaches a wire, no
        solution) is refused with its reason (status 3) and nothing is written.
)";
}

constexpr auto kDesignHelpChars = [] {
  std::array<char, DesignHelpText().size() + 1> chars{};
  const std::string text = DesignHelpText();
  std::copy(text.begin(), text.end(), chars.begin());
  return chars;
}();

}  // namespace

const char* const kDesignHelp = kDesignHelpChars.data();

namespace {

struct DesignOptions {
  design::DesignTexts texts;
  std::string output;
  CLI::Option* outputGiven = nullptr;
  bool comma = false;
  bool json = false;
};

int Design(const DesignOptions& o, const SharedOptions& shared) {
  if (!shared.arguments.empty()) throw UsageError("design takes no file name but -o DATA.csv");
  if (o.outputGiven->count() > 0 && o.output.empty()) throw UsageError("-o needs a file name");
  if (o.output == kStandardOutput) {
    throw UsageError("design writes two files, DATA.csv and DATA_Range.csv, so -o takes a file name, not '-'");
  }
  design::Problem problem;
  design::Control control;
  try {
    problem = design::ProblemFromTexts(o.texts);
    control.maxSeconds = design::MaxSecondsFromText(o.texts.maxTime);
  } catch (const design::DesignInputError& e) {
    throw UsageError(e.what(), false);
  }
  const bool tesla = shared.Tesla();
  const std::string separator = shared.Separator();
  // Ctrl+C stops the search with the best design so far, which is printed
  // but not written.
  control.cancel = StopOnSignalsFromNow();
  ProgressBar bar;
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  design::Design result;
  try {
    result = design::DesignSystem(problem, control);
  } catch (const design::DesignCancelled&) {
    bar.Clear();
    throw RunCancelled();
  } catch (const design::DesignError& e) {
    bar.Clear();
    throw Refused(e.what());
  }
  bar.Clear();
  std::cout << (o.json ? DesignJson(problem, result, tesla) : design::DesignReport(problem, result, tesla, separator));
  if (result.stop == design::Design::Stop::Cancelled) {
    std::cout.flush();
    throw RunCancelled();
  }
  if (!result.meetsTolerance) throw Refused("Допуск не достигнут: файлы не записаны");
  if (!o.output.empty()) {
    const FileWriting writing;
    design::WriteDesignFiles(result, o.output, o.comma ? SaveFormat::Comma : SaveFormat::Point);
  }
  return kExitSuccess;
}

}  // namespace

Runner DefineDesign(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<DesignOptions>();
  design::DesignTexts& t = o->texts;
  command.add_option("--coils", t.coils);
  command.add_option("--a", t.a);
  command.add_option("--b", t.b);
  command.add_option("--goal", t.goal);
  command.add_option("--free", t.freedom);
  command.add_option("--region", t.region);
  command.add_option("--tolerance", t.tolerance);
  command.add_flag("--symmetric,!--no-symmetric", t.symmetric);
  command.add_option("--min-gap", t.minGap);
  command.add_option("--max-length", t.maxLength);
  command.add_option("--turns", t.turns);
  command.add_option("--current", t.current);
  command.add_flag("--round-turns", t.roundTurns);
  command.add_option("--wire-diameter", t.wireDiameter);
  command.add_option("--resistivity", t.resistivity);
  command.add_option("--max-time", t.maxTime);
  o->outputGiven = command.add_option("-o,--output", o->output);
  command.add_flag("--comma", o->comma);
  command.add_flag("--json", o->json);
  return [o, &shared] { return Design(*o, shared); };
}

}  // namespace zelmar::cli
