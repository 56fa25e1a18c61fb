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
#include "design/CageDesigner.h"
#include "design/CageOutput.h"
#include "design/DesignOutput.h"
#include "design/DesignTexts.h"
#include "design/Goals.h"
#include "files/Commands.h"
#include "files/ThreeAxisProject.h"
#include "calc/FieldMap.h"

namespace zelmar::cli {

namespace {

// The column where the options' texts start.
constexpr std::size_t kHelpColumn = 22;

// design::kDefaultMaxSeconds as the help gives it.
constexpr const char* kMaxTimeText = "60";
// Fails the build when the designer's default changes. The check compares with the number 60 and
// not with kMaxTimeText, so the text and this line must be changed together.
static_assert(design::kDefaultMaxSeconds == 60);

// The help, its goals from the designer's table of goals; built by the
// compiler, so that the table of commands takes it as a constant.
constexpr std::string DesignHelpText() {
  // One pass over the goals fills both: words becomes the choice in the usage line, lines the
  // paragraph on each goal.
  std::string words, lines;
  for (const design::GoalEntry& g : design::kGoals) {
    // The bar goes in front of a word unless it is the first, so flat followed by size gives
    // "flat|size" with no bar at either end.
    if (!words.empty()) words += '|';
    words += g.option;
    // "--goal WORD" and the help's lines in the column of the other options.
    const std::string option = "        --goal " + std::string(g.option);
    // A word too long for the column puts its lines under it.
    std::string line = option;
    // The text before the goal's word takes 15 characters, so a word of up to 6 letters still
    // leaves a space before column 22: flat ends at 19 and gets 3 spaces, while a word of 7
    // letters ends at 22 and takes the other branch.
    if (option.size() < kHelpColumn) {
      line.append(kHelpColumn - option.size(), ' ');
    } else {
      line += '\n';
      line.append(kHelpColumn, ' ');
    }
    for (const char* c = g.help; *c != '\0'; ++c) {
      line += *c;
      // The table's help texts carry bare line breaks; the indent is added here so that each
      // continued line starts in the same column as the first.
      if (*c == '\n') line += std::string(kHelpColumn, ' ');
    }
    // The closing line break matters: the text joined on after lines goes straight on with the
    // --region row.
    lines += line + '\n';
  }
  // HelpOf in cli/FrontEnd.cpp depends on this layout: usage lines start with two spaces and
  // "zelmar-cli", and the paragraph starts with the command's name. InLanguage pairs double quotes
  // through the whole help and translates what stands between them, so an odd quote here would
  // shift the pairs in the blocks that follow.
  return R"(
  zelmar-cli design [--coils N] [--a A] [--b B]
                    [--goal )" + words + R"(]
                    [--free positions|positions,currents] [--no-symmetric]
                    [--region box:HX,HY,HZ|sphere:R] [--tolerance PERCENT]
                    [--min-gap G] [--max-length L] [--turns N] [--current I]
                    [--round-turns] [--wire-diameter MM] [--resistivity ROE]
                    [--max-time SECONDS] [-o DATA.csv] [--comma]
                    [--unit gauss|tesla] [--json]
  zelmar-cli design --cage [--order zyx] [--clearance C] [--a A] [options as
                    above] [-o CAGE.toml]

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
        --cage        designs a cage: three sets of square coils at right
                      angles (the z set's axis along z, the x set's along x
                      with its a along y, the y set's along y with its a along
                      z), nested about the centre. The outer set has the side
                      A; each set inside is the largest that keeps the
                      clearance from the wires of the sets around it. Each set
                      is designed as above (the same --coils, --goal, --free,
                      --tolerance, ... options; --min-gap and --max-length
                      are the outer set's, scaled with each set's side; --b is
                      not taken) for the common region (--region, in the
                      cage's coordinates; default box 0.2A,0.2A,0.2A), each
                      set's side settled to a millionth. The report gives
                      each set's side, coil table and figures over the common
                      region, the clearances between the sets and the
                      coupling matrix (the centre field of each set at its
                      table's currents).
                      -o CAGE.toml writes the three-axis project with
                      CAGE_X.csv, CAGE_Y.csv, CAGE_Z.csv and CAGE_Range.csv
                      (the common region's grid), all five or none; --json
                      prints the cage (keys order, clearance, goal, symmetric,
                      n, region, scale, unit, tolerance, sets: [{axis, level,
                      side, coils, D, Roe, B0, G, worst, worst_angle, share,
                      grid_points, P, ratio_error, flat_orders,
                      meets_tolerance, stopped, designs}], clearances:
                      [{outer, inner, clearance}], coupling, P,
                      meets_tolerance, stopped, evaluations, seconds).
                      --max-time is the time of the whole cage.
        --order       the sets from the outside in (default zyx)
        --clearance   the least distance between the wires of two sets (m;
                      default A/100)
        The option values are numbers with a decimal point. An impossible
        design (contradictory constraints, a region that reaches a wire, no
        solution; a cage whose region does not fit inside a set or whose
        clearance leaves a set no room) is refused with its reason (status 3)
        and nothing is written.
)";
}

// A string built during compilation cannot outlive it, so its characters are copied into an array
// that can. The text is built twice, once for the array's size and once for its contents. The
// extra element stays zero from the initialiser and ends the C string: a text of 5 characters
// takes 6.
constexpr auto kDesignHelpChars = [] {
  std::array<char, DesignHelpText().size() + 1> chars{};
  const std::string text = DesignHelpText();
  std::copy(text.begin(), text.end(), chars.begin());
  return chars;
}();

}  // namespace

// The address is a compile-time constant, so the pointer is set before any run-time
// initialisation, and the table in cli/Commands.cpp can copy it whatever the order in which the
// files are initialised.
const char* const kDesignHelp = kDesignHelpChars.data();

namespace {

// What the command line said, still unchecked. CLI11 writes into these fields while parsing, so
// the object must stay at one address from DefineDesign until the command has run.
struct DesignOptions {
  design::DesignTexts texts;
  std::string output;
  // Tells an -o with an empty value from no -o at all, which the string cannot. The option belongs
  // to the CLI::App; the pointer is null only until DefineDesign sets it, and the run uses it
  // without a check.
  CLI::Option* outputGiven = nullptr;
  bool comma = false;
  bool json = false;
  // The cage mode.
  bool cage = false;
  // Never empty by default, so only orderGiven can tell whether the user wrote --order.
  std::string order = "zyx";
  std::string clearance;
  CLI::Option* orderGiven = nullptr;
  CLI::Option* clearanceGiven = nullptr;
};

// Runs a design with the progress bar on a terminal and Ctrl+C stopping it:
// a design that was stopped ends in RunCancelled, a refusal in Refused.
template <class Run>
auto WithProgress(design::Control& control, Run run) {
  // From here the first SIGINT or SIGTERM only sets the flag that control.cancel points to; a
  // second one ends the process at once.
  control.cancel = StopOnSignalsFromNow();
  ProgressBar bar;
  // The callback refers to the local bar, while control belongs to the caller and lives longer: it
  // must not be used for another run once this function has returned.
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  try {
    auto result = run();
    // The bar is cleared on each way out, before the report or the error message is printed, so
    // that neither lands on the bar's line.
    bar.Clear();
    return result;
  } catch (const design::DesignCancelled&) {
    bar.Clear();
    // A stop that arrives as an exception brings no design to show. A stopped search that has one
    // returns normally, and Design then looks at result.stop.
    throw RunCancelled();
  } catch (const design::DesignError& e) {
    bar.Clear();
    throw Refused(e.what());
  }
}

// design --cage: the three sets, the report and the project's five files.
int DesignCage(const DesignOptions& o, const SharedOptions& shared) {
  // The checks of the command line come before the search, so a wrong file name is told at once
  // and not after the whole time limit.
  if (!shared.arguments.empty()) throw UsageError("design takes no file name but -o CAGE.toml");
  if (o.outputGiven->count() > 0 && o.output.empty()) throw UsageError("-o needs a file name");
  // Tested before the suffix: "-" does not end in .toml either, and the user would get the less
  // helpful message.
  if (o.output == kStandardOutput) {
    throw UsageError("design --cage writes five files, CAGE.toml and its coil and range files, so -o takes a file "
                     "name, not '-'");
  }
  if (!o.output.empty() && !IsThreeAxisProjectName(o.output)) {
    throw UsageError("design --cage writes a three-axis project: -o takes a name ending in .toml, not '" + o.output +
                     "'");
  }
  design::CageProblem problem;
  design::Control control;
  try {
    // The texts become numbers only here, so a value that cannot be used ends as a usage error
    // (status 2), while a design that proves impossible during the search is a refusal (status 3).
    problem = design::CageProblemFromTexts({o.texts, o.order, o.clearance});
    control.maxSeconds = design::MaxSecondsFromText(o.texts.maxTime);
  } catch (const design::DesignInputError& e) {
    // The false leaves out the line pointing to --help, since the designer's message already names
    // what is wrong.
    throw UsageError(e.what(), false);
  }
  const bool tesla = shared.Tesla();
  const std::string separator = shared.Separator();
  // The lambda must take control by reference: WithProgress sets its cancel flag and progress
  // callback just before calling run, and a copy taken here would have neither.
  const design::Cage result = WithProgress(control, [&] { return design::DesignCage(problem, control); });
  // JSON goes out as it was built, for programs to read; the report goes through Said, which
  // translates it and converts it to the terminal's character set.
  std::cout << (o.json ? CageJson(problem, result, tesla)
                      : Said(design::CageReport(problem, result, tesla, separator)));
  // Thrown after the printing, so the user sees the figures of the cage that missed the tolerance,
  // and before the writing, so existing files stay as they were.
  if (!result.meetsTolerance) throw Refused("Допуск не достигнут: файлы не записаны");
  if (!o.output.empty()) {
    const FileWriting writing;
    // The files' format follows --comma alone; --decimal-separator affects the printed report.
    // With --comma and --decimal-separator . the report has points and the files commas.
    design::WriteCageFiles(result, o.output, o.comma ? SaveFormat::Comma : SaveFormat::Point);
  }
  return kExitSuccess;
}

int Design(const DesignOptions& o, const SharedOptions& shared) {
  // Branches off first because the cage has its own rules for -o and accepts --order and
  // --clearance, which are refused below.
  if (o.cage) return DesignCage(o, shared);
  // Options that would have no effect are refused instead of ignored. The counts are asked because
  // order holds a value even when not given.
  if (o.orderGiven->count() > 0 || o.clearanceGiven->count() > 0)
    throw UsageError("--order and --clearance go with --cage");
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
  const design::Design result = WithProgress(control, [&] { return design::DesignSystem(problem, control); });
  std::cout << (o.json ? DesignJson(problem, result, tesla)
                      : Said(design::DesignReport(problem, result, tesla, separator)));
  // Comes before the tolerance test, so a stopped design that also misses the tolerance ends with
  // status 4 and not 3. Either way it returns before the writing.
  if (result.stop == design::Design::Stop::Cancelled) {
    // Sends the design to standard output before Guarded puts the reason on standard error, so the
    // two appear in that order on a terminal.
    std::cout.flush();
    throw RunCancelled();
  }
  if (!result.meetsTolerance) throw Refused("Допуск не достигнут: файлы не записаны");
  // Without -o the printed report is the whole result, and the run still succeeds.
  if (!o.output.empty()) {
    const FileWriting writing;
    design::WriteDesignFiles(result, o.output, o.comma ? SaveFormat::Comma : SaveFormat::Point);
  }
  return kExitSuccess;
}

}  // namespace

// Adds the options and returns the runner; nothing is parsed yet. The options are held by a shared
// pointer because CLI11 keeps references to the fields and fills them after this function has
// returned.
Runner DefineDesign(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<DesignOptions>();
  design::DesignTexts& t = o->texts;
  // Numbers are taken as texts too, so that CLI11 does not judge them and a bad one is refused in
  // the designer's words. RunCommandLine attaches Unescape to the options once this function
  // returns, which is how a value such as -.5 gets its minus sign back; an option added later
  // would miss that.
  command.add_option("--coils", t.coils);
  command.add_option("--a", t.a);
  command.add_option("--b", t.b);
  command.add_option("--goal", t.goal);
  command.add_option("--free", t.freedom);
  command.add_option("--region", t.region);
  command.add_option("--tolerance", t.tolerance);
  // CLI11 reads the "!" as a negated name: --no-symmetric stores false in the field that
  // --symmetric sets to true. With neither, the field keeps its default.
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
  command.add_flag("--cage", o->cage);
  o->orderGiven = command.add_option("--order", o->order);
  o->clearanceGiven = command.add_option("--clearance", o->clearance);
  // The copy of o keeps the options alive until the run. shared is only referred to, so it must
  // outlive the runner, and its flags for given options are filled in after parsing.
  return [o, &shared] { return Design(*o, shared); };
}

}  // namespace zelmar::cli
