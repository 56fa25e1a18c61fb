// zelmar-cli tolerance: how manufacturing errors of the coils spread the
// worst deviation of the field over a region (design/Tolerance.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>

#include "calc/FieldMap.h"
#include "calc/NumberText.h"
#include "cli/CommandJson.h"
#include "cli/Commands.h"
#include "design/DesignTexts.h"
#include "design/Tolerance.h"
#include "session/InputPanel.h"
#include "session/Workspace.h"

namespace zelmar::cli {

// A raw string, so its line breaks and indentation are printed as typed. The defaults quoted for
// --samples and --seed repeat the initial values in ToleranceOptions; change both together.
const char* const kToleranceHelp = R"(
  zelmar-cli tolerance DATA.csv [--position SIGMA] [--size SIGMA]
                                [--turns PERCENT] [--samples N] [--seed S]
                                [--region box:HX,HY,HZ|sphere:R] [--gradient]
                                [--decimal-separator C] [--json]

tolerance  Loads DATA.csv like point and draws N systems (default 1000) whose
        coils carry independent normal manufacturing errors: of each coil's
        height dz (standard deviation SIGMA in m), of each side a and b (m)
        and of each coil's ampere-turns N*I (PERCENT); it prints the worst
        |B - B0|/|B0| over the region (B0 each system's own field at the
        centre) of the system as given, its median and 95th percentile over
        the drawn systems, the median with the errors of one coil alone (the
        coils whose errors matter most first) and with one kind of error
        alone. The region (default box 0.2A,0.2B,0.2A of the smallest coil)
        is sampled on its boundary, where the worst deviation lies, with the
        float64 field on every core. Tilts and lateral offsets are left out:
        the program's coils are coaxial, so its field cannot represent them.
        The same --seed (default 1) draws the same systems. --gradient
        analyses a gradient system (a pair with opposite currents, whose
        field at the centre is zero): each figure is then the worst
        |G - G0|/|G0| of the gradient G = dBz/dz (G0 at the centre), taken
        as design's gradient goals take it. A drawn system whose errors are
        too large to analyse (a wire in the region, a figure that is not a
        finite number) refuses the analysis. --json prints the figures as
        JSON (keys samples, position, size, turns, region, mode ("field" or
        "gradient"), nominal, median, p95, coils: [{coil, median}],
        position_median, size_median, turns_median, evaluations, seconds;
        deviations in %).
)";

namespace {

// The options stay as text until Tolerance parses them, so a bad value gets this command's own
// message naming the option. The zero defaults mean that a kind of error not asked for has no
// spread. An empty region stands for the default one, which can be chosen only once the coils are
// known.
struct ToleranceOptions {
  std::string position = "0", size = "0", turns = "0", samples = "1000", seed = "1", region;
};

// Written as !(v >= 0) rather than v < 0 so that a NaN is refused too; the isfinite test then
// refuses infinity. Zero is accepted.
long double NonNegative(const std::string& text, const char* option) {
  long double v = 0;
  if (!TryReadArgument(text, true, v) || !(v >= 0) || !std::isfinite(v))
    throw UsageError(std::string(option) + " takes a number of 0 or more, not '" + text + "'");
  return v;
}

// A count read as every whole-number argument is (1e3 and 1000.0 are 1000),
// refused unless within [least, most].
std::int64_t Whole(const std::string& text, const char* option, std::int64_t least, std::int64_t most) {
  std::int64_t v = 0;
  if (!TryReadWholeArgument(text, v) || v < least || v > most)
    throw UsageError(std::string(option) + " takes a whole number from " + std::to_string(least) + " to " +
                     std::to_string(most) + ", not '" + text + "'");
  return v;
}

// Runs in three stages: the options are parsed into a ToleranceProblem, the coils are loaded and
// analysed, and the figures are printed as JSON or text. Options are judged before Load, so a
// mistyped one ends the command before that work. The analysis's exceptions are translated here
// into the command's own UsageError, RunCancelled and Refused.
int Tolerance(const ToleranceOptions& o, bool gradient, bool json, const SharedOptions& shared) {
  shared.DataFile("tolerance takes one coil data file");
  design::ToleranceProblem problem;
  problem.position = NonNegative(o.position, "--position");
  problem.size = NonNegative(o.size, "--size");
  // The option is in percent but the problem holds a share: --turns 0.5 is stored as 0.005. The
  // text output multiplies by 100 again.
  problem.turns = NonNegative(o.turns, "--turns") / 100;
  // The upper limit of ten million fits an int, so the narrowing cast keeps the value.
  problem.samples = static_cast<int>(Whole(o.samples, "--samples", 1, 10000000));
  // The lower limit of 0 keeps the cast to unsigned from wrapping a negative seed into a huge one.
  problem.seed = static_cast<std::uint64_t>(Whole(o.seed, "--seed", 0, std::numeric_limits<std::int32_t>::max()));
  problem.gradient = gradient;
  if (!o.region.empty()) {
    try {
      problem.region = design::ParseRegion(o.region);
    } catch (const design::DesignInputError& e) {
      throw UsageError(e.what(), false);
    }
  }
  Workspace ws;
  Load(ws, shared);
  ReadInputData(ws);
  const CoilTable& coils = ws.coils;
  if (coils.n < 1) throw Refused(kStatusNoInput);
  // The default region is derived from the coils, so it has to wait until they are read and the
  // empty table is refused. A region given by the user was already parsed above.
  if (o.region.empty()) problem.region = design::DefaultToleranceRegion(coils);
  design::ToleranceFigures f;
  // Handlers are tried in order, so the specific exceptions must stay ahead of DesignError; a
  // general handler placed first would also take those derived from it, and the --gradient hint or
  // the cancelled status could be lost.
  try {
    f = design::AnalyseTolerances(coils, problem, StopOnSignalsFromNow());
  } catch (const design::DesignCancelled&) {
    throw RunCancelled();
  } catch (const design::ZeroCentreField& e) {
    // A gradient system: the field's deviation means nothing, the gradient's does.
    throw Refused(std::string(e.what()) + "; для градиентной системы укажите --gradient");
  } catch (const design::DesignError& e) {
    throw Refused(e.what());
  }
  if (json) {
    std::cout << ToleranceJson(problem, f);
    return kExitSuccess;
  }
  const std::string& sep = ws.decimalSeparator;
  auto figure = [&](long double v) { return WriteReal(v, 6, 0, sep); };
  // Deviations arrive as shares of the central value and are printed in percent: 0.0123 is shown
  // as 1.23.
  auto percent = [&](long double v) { return figure(v * 100); };
  std::ostringstream out;
  out << "Допуски катушек: испытаний " << f.samples << ", положение σ = " << WriteGeneral15(problem.position, sep)
      << " м, стороны σ = " << WriteGeneral15(problem.size, sep) << " м, ампер-витки σ = "
      << WriteGeneral15(problem.turns * 100, sep) << " %\n";
  // Read from problem, not from the option text, so the printed region is the one analysed even
  // when the default was used.
  const design::Region& r = problem.region;
  if (r.shape == design::Region::Shape::Box)
    out << "Область: параллелепипед с полуразмерами " << figure(r.hx) << " x " << figure(r.hy) << " x "
        << figure(r.hz) << " м\n";
  else
    out << "Область: шар радиуса " << figure(r.r) << " м\n";
  out << (gradient ? "Наибольшее отклонение |G - G0|/|G0| без ошибок, % = "
                   : "Наибольшее отклонение |B - B0|/|B0| без ошибок, % = ")
      << percent(f.nominal) << '\n';
  out << "Медиана наибольшего отклонения, % = " << percent(f.median) << '\n';
  out << "95-й процентиль наибольшего отклонения, % = " << percent(f.p95) << '\n';
  out << "Ошибки одной катушки (медиана наибольшего отклонения, %), по убыванию:\n";
  // Coil indices sorted in place of the medians, so each figure keeps its coil's number.
  // coilMedian counts from 0, hence the i + 1 when printing.
  std::vector<int> order(coils.n);
  std::iota(order.begin(), order.end(), 0);
  // The largest median comes first, and the stable sort leaves equal ones in coil order: medians
  // of 0.2, 0.5 and 0.2 % list coils 2, 1, 3.
  std::stable_sort(order.begin(), order.end(), [&](int i, int j) { return f.coilMedian[i] > f.coilMedian[j]; });
  for (int i : order) out << "  катушка " << i + 1 << ": " << percent(f.coilMedian[i]) << '\n';
  out << "Ошибки одного вида на всех катушках (медиана, %): положения " << percent(f.positionMedian)
      << ", стороны " << percent(f.sizeMedian) << ", ампер-витки " << percent(f.turnsMedian) << '\n';
  out << "Вычислений поля: " << f.evaluations << ", время, с = " << figure(f.seconds) << '\n';
  // The whole report is collected first and passed through Said in one piece. The JSON branch
  // returned earlier and does not go through it.
  std::cout << Said(out.str());
  return kExitSuccess;
}

}  // namespace

Runner DefineTolerance(CLI::App& command, const SharedOptions& shared) {
  // CLI11 keeps references to these fields and fills them during parsing, after this function has
  // returned. The runner's copies of the shared pointers keep them alive until it has run; shared
  // is captured by reference and must outlive it.
  auto o = std::make_shared<ToleranceOptions>();
  command.add_option("--position", o->position);
  command.add_option("--size", o->size);
  command.add_option("--turns", o->turns);
  command.add_option("--samples", o->samples);
  command.add_option("--seed", o->seed);
  command.add_option("--region", o->region);
  auto gradient = std::make_shared<bool>(false);
  command.add_flag("--gradient", *gradient);
  auto json = std::make_shared<bool>(false);
  command.add_flag("--json", *json);
  return [o, gradient, json, &shared] { return Tolerance(*o, *gradient, *json, shared); };
}

}  // namespace zelmar::cli
