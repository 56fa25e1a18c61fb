// zelmar-cli design: the coil-system designer without a window. The work is
// the designer's (design/); this file turns the options into its inputs,
// prints the report and writes the coil data file and its range file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "design/DesignOutput.h"
#include "design/DesignTexts.h"
#include "design/Goals.h"
#include "files/Commands.h"

namespace zelmar::cli {

namespace {

// The column where the options' texts start.
constexpr std::size_t kHelpColumn = 22;

// The help, its goals from the designer's table of goals; built by the
// compiler, so that the table of commands takes it as a constant.
constexpr std::string DesignHelpText() {
  std::string words, lines;
  for (const design::GoalEntry& g : design::kGoals) {
    if (!words.empty()) words += '|';
    words += g.option;
    // "--goal WORD" and the help's lines in the column of the other options.
    const std::string option = "        --goal " + std::string(g.option);
    std::string line = option + std::string(option.size() < kHelpColumn ? kHelpColumn - option.size() : 1, ' ');
    for (const char* c = g.help; *c != '\0'; ++c) {
      line += *c;
      if (*c == '\n') line += std::string(kHelpColumn, ' ');
    }
    lines += line + '\n';
  }
  return R"(
  zelmar-cli design [--coils N] [--a A] [--b B] [--goal )" + words + R"(]
                    [--free positions|positions,currents] [--symmetric]
                    [--region box:HX,HY,HZ|sphere:R] [--tolerance PERCENT]
                    [--min-gap G] [--max-length L] [--turns N] [--current I]
                    [--round-turns] [--wire-diameter MM] [--resistivity ROE]
                    [-o DATA.csv] [--comma] [--unit gauss|tesla]

design  Designs a system of N coaxial coils of sides A x B (m; B = A when not
        given; N = 4, A = 1 by default) for a uniform field: it finds the
        positions dz and, with --free positions,currents, the ampere-turns of
        the coils, and prints the design and its figures as the program's
        own evaluation gives them over the target region: B0 (the field at
        the centre), the worst |B - B0|/|B0|, the share of the grid points
        within the tolerance, the power P, the field evaluations and the time.
)" + lines + R"(        --region      a box of half sides HX, HY, HZ or a sphere of radius R
                      about the centre (m; default box 0.2A,0.2B,0.2A); it
                      must stay inside the coils' outlines
        --tolerance   in percent (--goal size needs it); a region design that
                      does not reach it is printed and refused (status 3)
        --symmetric   positions and currents mirror about z = 0
        --min-gap, --max-length   the least distance between neighbouring
                      coils and the greatest from the first to the last (m)
        --turns, --current        the coil values written (default 1 and 1 A):
                      free ampere-turn ratios (the largest 1) go into each
                      coil's current; with --round-turns into integer turns
                      at the common current, and the ratio error that the
                      rounding causes is printed
        --wire-diameter, --resistivity   the wire for R, U and P (default
                      1 mm and 1.67E-8 ohm*m)
        -o DATA.csv   writes the coil data file and its range file
                      DATA_Range.csv (the region's grid, 21 levels a side) in
                      the program's formats (--comma: with decimal commas),
                      both or neither, so that Open and calc read them.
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
};

int Design(const DesignOptions& o, const SharedOptions& shared) {
  if (!shared.arguments.empty()) throw UsageError("design takes no file name but -o DATA.csv");
  if (o.outputGiven->count() > 0 && o.output.empty()) throw UsageError("-o needs a file name");
  design::Problem problem;
  try {
    problem = design::ProblemFromTexts(o.texts);
  } catch (const design::DesignInputError& e) {
    throw UsageError(e.what(), false);
  }
  StopOnSignals();
  design::Control control;
  control.cancel = StopRequest();
  design::Design result;
  try {
    result = design::DesignSystem(problem, control);
  } catch (const design::DesignError& e) {
    throw Refused(e.what());
  }
  if (StopRequest()->load()) throw design::DesignCancelled();
  std::cout << design::DesignReport(problem, result, shared.Tesla(), shared.Separator());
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
  command.add_flag("--symmetric", t.symmetric);
  command.add_option("--min-gap", t.minGap);
  command.add_option("--max-length", t.maxLength);
  command.add_option("--turns", t.turns);
  command.add_option("--current", t.current);
  command.add_flag("--round-turns", t.roundTurns);
  command.add_option("--wire-diameter", t.wireDiameter);
  command.add_option("--resistivity", t.resistivity);
  o->outputGiven = command.add_option("-o,--output", o->output);
  command.add_flag("--comma", o->comma);
  return [o, &shared] { return Design(*o, shared); };
}

}  // namespace zelmar::cli
