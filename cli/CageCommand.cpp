// zelmar-cli cage: a three-axis system's coupling matrix, the current scales
// for a target field or against an ambient field at the centre, the residual
// and the uniformity over the grid (calc/ThreeAxisCurrents.h).
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "calc/CalcRange.h"
#include "calc/NumberText.h"
#include "calc/ThreeAxisCurrents.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "files/CsvText.h"
#include "files/ThreeAxisProject.h"
#include "numeric/Errors.h"
#include "session/ThreeAxis.h"

namespace zelmar::cli {

const char* const kCageHelp = R"(
  zelmar-cli cage CAGE.toml [--target BX,BY,BZ | --cancel BX,BY,BZ] [--json]
                            [--decimal-separator C]

cage    Loads the three-axis project CAGE.toml (three coil data files, one
        per set x, y, z, an optional range file and each set's current
        scale) and prints the coupling matrix: the field at the centre (the
        origin) of each set alone with its file's currents, in T, row the
        component Bx, By, Bz, column the set x, y, z. --target gives the
        field wanted at the centre (T) and prints the factor by which each
        set's file currents must be multiplied to give it; --cancel gives an
        ambient field (the Earth's at the site, T) and prints the factors
        whose field cancels it at the centre, with the residual |B + ambient|
        over the range's grid (largest, where, mean). Then the uniformity
        over the grid of each set alone and of the total, at those factors
        (else at the project's scales): the largest |B - B0|/|B0| in %, B0
        the field at the centre. The three values are numbers with a decimal
        point, separated by commas. --json prints the same as JSON (keys
        coupling, target, ambient, scales, centre, residual, uniformity).
        calc, point, stats and export take a CAGE.toml wherever they take a
        coil data file: the total field of the three sets.
)";

namespace {

// CLI11 writes the parsed text straight into these members, so the object has to stay at one
// address until the command has run. The Option pointers tell an option that was left out from one
// given with an empty value, which the strings alone cannot show.
struct CageOptions {
  std::string target, cancel;
  CLI::Option* targetGiven = nullptr;
  CLI::Option* cancelGiven = nullptr;
  bool json = false;
};

// Splits the text at commas and reads each part with "." as the decimal point, whatever decimal
// separator the report uses: "0,0,5e-5" gives {0, 0, 5e-5}, while "1,2" fails on the count. Any
// failure throws UsageError with the option's name and the whole text, so no half-filled vector is
// returned.
Vector3 FieldOption(const std::string& option, const std::string& text) {
  const std::vector<std::string> items = SplitString(text, ",");
  Vector3 v{};
  // The check for a last comma refuses "1,2,3," however the split treats the empty tail. It runs
  // only when there are three items.
  bool good = items.size() == 3 && text.back() != ',';
  // The loop stops at the first bad item because good is part of its condition. The isfinite test
  // keeps an infinity or a NaN out of the current plan.
  for (std::size_t k = 0; good && k < 3; ++k) good = TryReadReal(items[k], ".", v[k]) && std::isfinite(v[k]);
  if (!good) throw UsageError(option + " takes three finite numbers BX,BY,BZ in tesla, not '" + text + "'");
  return v;
}

// The numbers are joined with "; " because sep may itself be a comma: "0,5; 1; 2" still reads as
// three values.
std::string Values(const Vector3& v, const std::string& sep) {
  return WriteGeneral15(v[0], sep) + "; " + WriteGeneral15(v[1], sep) + "; " + WriteGeneral15(v[2], sep);
}

// A uniformity figure: none where a set gives no field at the centre.
std::string Figure(long double worst, const std::string& sep) {
  return std::isfinite(worst) ? WriteGeneral15(worst, sep) : "нет поля";
}

std::string JsonVector(const Vector3& v) {
  return JsonList(3, [&](std::size_t k) { return JsonNumber(v[k]); });
}

std::string JsonPoint(const Point3& p) {
  const Vector3 v{p.x, p.y, p.z};
  return JsonVector(v);
}

// Checks the command line first, then loads the project, settles one set of scales, walks the grid
// with it and prints either JSON or text. Both outputs take their figures from the same variables,
// so a change to the calculation reaches both.
int Cage(const CageOptions& o, const SharedOptions& shared) {
  // The exclusion is needed further down: with both options given, the second PlanCurrents call
  // would overwrite the plan of the first.
  if (o.targetGiven->count() > 0 && o.cancelGiven->count() > 0) {
    throw UsageError("--target and --cancel exclude each other");
  }
  // At most one of the two is set from here on. With neither, no plan is made and the project's
  // own scales are reported.
  std::optional<Vector3> target, ambient;
  if (o.targetGiven->count() > 0) target = FieldOption("--target", o.target);
  if (o.cancelGiven->count() > 0) ambient = FieldOption("--cancel", o.cancel);
  const std::string& path = shared.DataFile("cage takes one three-axis project file (CAGE.toml)");
  if (!IsThreeAxisProjectName(path)) throw UsageError("cage takes a three-axis project file ending in .toml");

  auto w = std::make_unique<ThreeAxisWorkspace>();
  // The order matters: the calculability check uses the coils and the range that the two calls
  // before it leave in the workspace.
  Load(*w, shared);
  ReadThreeAxisInput(*w);
  RefuseUnlessCalculable(w->coils, w->results.calcRange);
  // The coupling is of the files' currents; the project's scales apply
  // where no target or ambient field is given.
  const ThreeAxisCoils files = FileCoils(*w);
  std::optional<CurrentsPlan> plan;
  // An InputError from the planning is rethrown as Refused with the same message. Other exceptions
  // pass through unchanged.
  try {
    if (target) plan = PlanCurrents(files, FieldGoal::Target, *target);
    if (ambient) plan = PlanCurrents(files, FieldGoal::Cancel, *ambient);
  } catch (const InputError& e) {
    throw Refused(e.message());  // sets that cannot give the field asked for
  }
  // From here each value comes from the plan when there is one and from the project otherwise.
  // Take all of them from the same source: mixing them would print scales that do not belong to
  // the printed field. Since scaled may refer into plan or into the workspace, neither may be
  // reset while it is in use.
  const Matrix3 coupling = plan ? plan->coupling : CouplingMatrix(files);
  const Vector3 used = plan ? plan->scales : w->scales;
  const ThreeAxisCoils& scaled = plan ? plan->scaled : w->coils;
  const Vector3 centre = plan ? plan->centre : CentreField(scaled);
  // Unlike used, which holds factors in both cases, scales is set only when they were computed for
  // a target or an ambient field. It decides between a list and null in the JSON and between the
  // two headings in the text.
  const std::optional<Vector3> scales = plan ? std::optional<Vector3>(plan->scales) : std::nullopt;

  GridWalkOptions walk;
  // Both grid walks below get this same cancel value, so a stop request can end either of them.
  walk.cancel = StopOnSignalsFromNow();
  std::optional<Residual> residual;
  // A residual has a meaning only against an ambient field, so with --target or with no option it
  // stays empty.
  if (ambient) residual = ResidualOverGrid(scaled, w->results.calcRange, *ambient, walk);
  // Entries 0 to 2 of the result are the sets, found with IndexOf(axis), and entry 3 is the three
  // sets together.
  const SetsUniformity uniformity = UniformityOfSets(scaled, scaled, w->results.calcRange, walk);

  if (o.json) {
    JsonObject out;
    // The outer list runs over the field components and each inner list over the sets, so
    // coupling[2][0] is Bz of set x. Values that do not apply are written as null, which keeps the
    // keys the same in every run.
    out.Json("coupling", JsonList(3, [&](std::size_t r) { return JsonVector(coupling[r]); }))
        .Json("target", target ? JsonVector(*target) : "null")
        .Json("ambient", ambient ? JsonVector(*ambient) : "null")
        .Json("scales", scales ? JsonVector(*scales) : "null")
        .Json("centre", JsonVector(centre));
    if (residual) {
      out.Json("residual", JsonObject()
                               .Integer("points", residual->points)
                               .Number("largest", residual->largest)
                               .Json("at", JsonPoint(residual->at))
                               .Number("mean", residual->mean)
                               .Json("centre", JsonVector(residual->centre))
                               .Inline());
    } else {
      out.Json("residual", "null");
    }
    JsonObject figures;
    for (const SetAxis axis : kSetAxes) figures.Number(NameOf(axis), uniformity[IndexOf(axis)].worst);
    figures.Number("total", uniformity[3].worst);
    out.Json("uniformity", figures.Inline());
    std::cout << out.Document();
    return kExitSuccess;
  }

  // The separator serves the text report only; the JSON branch has already returned without using
  // it.
  const std::string& sep = w->results.decimalSeparator;
  std::ostringstream text;
  text << "Матрица связи (поле в центре от каждого набора при токах его файла), Тл:\n";
  const char* const rows[] = {"Bx", "By", "Bz"};
  for (int r = 0; r < 3; ++r) text << "  " << rows[r] << ": " << Values(coupling[r], sep) << '\n';
  if (target) text << "Заданное поле в центре, Тл: " << Values(*target, sep) << '\n';
  if (ambient) text << "Внешнее поле, Тл: " << Values(*ambient, sep) << '\n';
  text << (scales ? "Множители токов наборов (токи файлов умножить на):\n" : "Множители токов наборов (из проекта):\n");
  for (const SetAxis axis : kSetAxes) {
    text << "  " << NameOf(axis) << ": " << WriteGeneral15(used[IndexOf(axis)], sep) << '\n';
  }
  text << "Поле наборов в центре, Тл: " << Values(centre, sep) << '\n';
  // The text gives the length of the residual vector at the centre, where the JSON gives its three
  // components.
  if (residual) {
    text << "Остаточное поле |B + Bвнеш| по сетке (" << residual->points << " точек), Тл:\n"
         << "  наибольшее: " << WriteGeneral15(residual->largest, sep) << " в точке ("
         << Values(Vector3{residual->at.x, residual->at.y, residual->at.z}, sep) << ")\n"
         << "  среднее: " << WriteGeneral15(residual->mean, sep) << '\n'
         << "  в центре: " << WriteGeneral15(Length(residual->centre), sep) << '\n';
  }
  text << "Однородность по сетке, наибольшее |B - B0|/|B0|, % (B0 - поле в центре):\n";
  for (const SetAxis axis : kSetAxes) {
    text << "  набор " << NameOf(axis) << ": " << Figure(uniformity[IndexOf(axis)].worst, sep) << '\n';
  }
  text << "  все наборы: " << Figure(uniformity[3].worst, sep) << '\n';
  // The report is built in memory and written at the end, so an exception while it is being built
  // leaves no partial report on standard output.
  std::cout << Said(text.str());
  return kExitSuccess;
}

}  // namespace

// Parsing happens after this function returns, so the runner shares ownership of the options that
// CLI11 fills. It holds shared by reference, and the Option pointers belong to command, so both
// must outlive the runner.
Runner DefineCage(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<CageOptions>();
  o->targetGiven = command.add_option("--target", o->target);
  o->cancelGiven = command.add_option("--cancel", o->cancel);
  command.add_flag("--json", o->json);
  return [o, &shared] { return Cage(*o, shared); };
}

}  // namespace zelmar::cli
