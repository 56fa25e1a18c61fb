/*
 * Turns a finished cage into a filled three-axis workspace, a saved project or a printed report.
 * Saving starts from a fresh workspace, fills it from the cage, checks what its texts read back
 * as, and only then writes. The report works straight from the cage and its problem, with no
 * workspace or file involved. It borrows the coil, region and figure lines of the single-design
 * report, so both print these parts alike.
 */
#include "design/CageOutput.h"

#include <sstream>

#include "calc/CalcRange.h"
#include "calc/NumberText.h"
#include "design/DesignOutput.h"
#include "design/Goals.h"
#include "files/Batch.h"
#include "files/ThreeAxisProject.h"
#include "session/ThreeAxis.h"

namespace zelmar::design {

namespace {

std::string Figure(long double v, std::string_view sep) { return WriteReal(v, 6, 0, sep); }

// The files as written, read back as Calculate reads them, must pass its
// checks (as a single design's files must).
void RefuseUnlessFilesCalculable(const ThreeAxisWorkspace& w, const Cage& cage) {
  // Reading back overwrites the numbers of the workspace it is given, so it is done on a copy and
  // the caller saves w as it was filled.
  ThreeAxisWorkspace read = w;
  ReadThreeAxisInput(read);
  // A count changed by the round trip means a table did not come back whole. It is refused first,
  // because the checks below see only what was read.
  for (const SetAxis axis : kSetAxes)
    if (read.coils.Of(axis).n != cage.coils.Of(axis).n) throw Refused(kStatusNoInput);
  RefuseUnlessCalculable(read.coils, read.results.calcRange);
}


void SetLines(std::ostringstream& out, const Problem& problem, const CageSet& s, int level, bool tesla,
              std::string_view sep) {
  const Design& d = s.design;
  out << "Набор " << NameOf(s.axis) << " (" << CageLevelName(level) << "): сторона " << WriteGeneral15(s.side, sep)
      << " м, подборов " << s.designs << '\n';
  WriteCoilLines(out, problem, d, sep);
  // The figures are the set's own over the common region, not those in d.figures.
  WriteFigureLines(out, problem, s.figures, tesla, sep);
  if (d.stop == Design::Stop::TimeLimit) out << "Поиск остановлен по истечении времени: лучшая найденная система\n";
  if (!s.meetsTolerance) out << "Допуск не достигнут\n";
}

}  // namespace

// The level is an index into Cage::sets, 0 to 2; any value other than 0 and 1 gives the innermost
// name.
const char* CageLevelName(int level) {
  return level == 0 ? "внешний" : level == 1 ? "средний" : "внутренний";
}

void ApplyCage(ThreeAxisWorkspace& w, const Cage& cage) {
  // Sets are stored from the outside in but filed by axis: with the order zyx, sets[0] goes to Z.
  for (const CageSet& s : cage.sets) ApplyDesign(w.Set(s.axis), s.design);
  w.scales = {1, 1, 1};
  w.coils = cage.coils;
  // The results' range texts: those a design of no coils over the common
  // region would leave.
  Design region;
  region.range = cage.range;
  // This also clears the old input and output of the results part, so no earlier results stay
  // beside the new coils.
  ApplyDesign(w.results, region);
}

void WriteCageFiles(const Cage& cage, const std::string& projectPath, SaveFormat format) {
  ThreeAxisWorkspace w;  // decimal separator ".", as a new workspace has it
  InitialiseThreeAxis(w);
  ApplyCage(w, cage);
  RefuseUnlessFilesCalculable(w, cage);
  SaveThreeAxisProject(w, projectPath, format);
}

std::string CageReport(const CageProblem& problem, const Cage& cage, bool tesla, std::string_view sep) {
  std::ostringstream out;
  const GoalEntry& goal = GoalOf(problem.set.goal);
  out << "Подбор клетки: три набора катушек, снаружи внутрь " << NameOf(cage.sets[0].axis) << ", "
      << NameOf(cage.sets[1].axis) << ", " << NameOf(cage.sets[2].axis) << "; зазор не меньше "
      << WriteGeneral15(problem.Clearance(), sep) << " м\n";
  // The number of coils is that of one set: with n = 4 the whole cage has 12.
  out << "Подбор системы: катушек " << problem.set.n << ", цель: " << goal.reportName
      << (problem.set.symmetric ? ", симметричная" : ", несимметричная") << '\n';
  WriteRegionLine(out, cage.region, sep);
  if (goal.scalesRegion) out << "Множитель области = " << Figure(cage.scale, sep) << '\n';
  for (int level = 0; level < 3; ++level) SetLines(out, problem.set, cage.sets[level], level, tesla, sep);
  out << "Зазоры между наборами, м:";
  for (std::size_t k = 0; k < cage.clearances.size(); ++k) {
    const CageClearance& g = cage.clearances[k];
    out << (k == 0 ? " " : "; ") << NameOf(g.outer) << " и " << NameOf(g.inner) << " = "
        << Figure(g.clearance, sep);
  }
  out << '\n';
  const long double factor = tesla ? 1 : 10000;
  out << "Матрица связи (поле в центре от каждого набора при токах его таблицы, " << (tesla ? "Тл" : "Гс")
      << "; столбцы: наборы x, y, z):\n";
  const char* rows[] = {"Bx", "By", "Bz"};
  // Rows are field components and columns are sets in x, y, z order, whatever the nesting: row By,
  // third value, is coupling[1][2], the By made by set z.
  for (std::size_t r = 0; r < 3; ++r) {
    out << "  " << rows[r] << ":";
    for (std::size_t c = 0; c < 3; ++c)
      out << (c == 0 ? " " : "; ") << WriteGeneral15(cage.coupling[r][c] * factor, sep);
    out << '\n';
  }
  out << "Мощность всех наборов P, Вт = " << WriteGeneral15(ThreeAxisPower(cage.coils), sep) << '\n';
  out << "Вычислений поля: " << cage.evaluations << ", время, с = " << Figure(cage.seconds, sep) << '\n';
  return out.str();
}

}  // namespace zelmar::design
