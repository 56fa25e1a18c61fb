/*
 * Carries a finished design into the window's texts, into a pair of data files, or into a printed
 * report. The files are made from a temporary workspace filled the same way as the window, so they
 * hold what the window would show. That workspace is read back and checked before any file is
 * staged. The report is built from separate line writers, which take the figures apart from the
 * design so that a report of several designs can supply its own.
 */
#include "design/DesignOutput.h"

#include <sstream>

#include "calc/CalcRange.h"
#include "calc/NumberText.h"
#include "design/Goals.h"
#include "files/Batch.h"
#include "files/CoilDataFile.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/RangeFile.h"

namespace zelmar::design {

namespace {

std::string Figure(long double v, std::string_view sep) { return WriteReal(v, 6, 0, sep); }

// The window's texts of a design, read back as Calculate reads them, must
// pass Calculate's checks: a value below the smallest normal number is
// written as 0, and a file calc refuses ("Введите D > 0") is never written.
void RefuseUnlessCalculable(const Workspace& ws, int coils) {
  // The copy takes the values its texts hold, while the caller's workspace keeps the design's
  // numbers.
  Workspace read = ws;
  ReadInputData(read);
  // The count is compared before the checks, since a table that came back with fewer coils could
  // still pass them.
  if (read.coils.n != coils) throw Refused(kStatusNoInput);
  const std::int32_t code = CheckInputData(read.coils, read.calcRange);
  if (code != kCheckPassed) throw Refused(StatusTextOf(code), code);
}

}  // namespace

// The order matters: the input is cleared before the coils are stored, or they would be lost, and
// they are stored before ShowCoilTable, which makes the texts from them.
void ApplyDesign(Workspace& ws, const Design& design) {
  // The separator is the workspace's own, so the texts written here can be read back by the same
  // workspace.
  const std::string& sep = ws.decimalSeparator;
  ClearInputData(ws);
  ws.coils = design.coils;
  ShowCoilTable(ws);
  const CalcRange& r = design.range;
  ws.range[kXmin] = WriteGeneral15(r.Xmin, sep);
  ws.range[kXmax] = WriteGeneral15(r.Xmax, sep);
  ws.range[kStepX] = WriteGeneral15(r.StepX, sep);
  ws.range[kYmin] = WriteGeneral15(r.Ymin, sep);
  ws.range[kYmax] = WriteGeneral15(r.Ymax, sep);
  ws.range[kStepY] = WriteGeneral15(r.StepY, sep);
  ws.range[kZmin] = WriteGeneral15(r.Zmin, sep);
  ws.range[kZmax] = WriteGeneral15(r.Zmax, sep);
  ws.range[kStepZ] = WriteGeneral15(r.StepZ, sep);
  ClearOutputData(ws);
}

void WriteDesignFiles(const Design& design, const std::string& dataPath, SaveFormat format) {
  Workspace ws;  // decimal separator ".", as a new workspace has it
  InitialiseWorkspace(ws);
  ApplyDesign(ws, design);
  RefuseUnlessCalculable(ws, design.coils.n);
  // The path is made absolute first, so that a bare file name also has a folder in which to put
  // the range file.
  const std::string data = AbsolutePath(dataPath);
  const std::string range = FolderOf(data) + "/" + CompanionName(data, "_Range");
  FileReplacement files;
  // Both texts are encoded and staged before Commit, so a failure in either step leaves the
  // existing targets as they were.
  files.Stage(data, ToWindows1251(CoilDataText(ws, format)));
  files.Stage(range, ToWindows1251(RangeText(ws, format)));
  files.Commit();
}

void WriteCoilLines(std::ostream& out, const Problem& problem, const Design& d, std::string_view sep) {
  out << "Катушки (dz, м; a, м; b, м; N; I, А; отношение ампер-витков):\n";
  // Coils are numbered from 1 but ratios from 0: coil 1 takes ratios[0].
  for (int i = 1; i <= d.coils.n; ++i) {
    out << "  " << i << ": " << WriteGeneral15(d.coils.dz[i], sep) << "; " << WriteGeneral15(d.coils.a[i], sep)
        << "; " << WriteGeneral15(d.coils.b[i], sep) << "; " << WriteGeneral15(d.coils.N[i], sep) << "; "
        << WriteGeneral15(d.coils.I[i], sep) << "; " << WriteGeneral15(d.ratios[i - 1], sep) << '\n';
  }
  // The error is kept as a fraction: 0.002 prints as 0.2 %. It is shown only when turns were
  // rounded.
  if (problem.roundTurns)
    out << "Погрешность отношений ампер-витков после округления витков, % = " << Figure(d.ratioError * 100, sep)
        << '\n';
  if (!d.flatOrders.empty()) {
    out << "Обращены в нуль производные Bz по z в центре порядков:";
    for (int k : d.flatOrders) out << ' ' << k;
    out << '\n';
  }
}

void WriteRegionLine(std::ostream& out, const Region& r, std::string_view sep) {
  // Only the fields of the chosen shape are read: three half sides for a box, the radius
  // otherwise.
  if (r.shape == Region::Shape::Box)
    out << "Область: параллелепипед с полуразмерами " << Figure(r.hx, sep) << " x " << Figure(r.hy, sep) << " x "
        << Figure(r.hz, sep) << " м\n";
  else
    out << "Область: шар радиуса " << Figure(r.r, sep) << " м\n";
}

// One of two sets of lines is chosen by f.gradient, not by the problem's goal. The tesla switch
// affects B0 alone: G stays in T/m, and the deviations are relative.
void WriteFigureLines(std::ostream& out, const Problem& problem, const Figures& f, bool tesla, std::string_view sep) {
  // One tesla is 10000 gauss, so a B0 of 0.0005 T prints as 5.
  const long double factor = tesla ? 1 : 10000;
  if (f.gradient) {
    out << "G = dBz/dz в центре, Тл/м = " << WriteGeneral15(f.G, sep) << '\n';
    out << "Наибольшее отклонение градиента |dBz/dz - G|/|G|, % = " << Figure(f.worst * 100, sep) << '\n';
  } else {
    out << "B0, " << (tesla ? "Тл" : "Гс") << " = " << WriteGeneral15(f.B0 * factor, sep) << '\n';
    out << "Наибольшее отклонение |B - B0|/|B0|, % = " << Figure(f.worst * 100, sep) << '\n';
    // The angle is already in degrees and is printed unscaled, unlike the fractions around it.
    out << "Наибольший угол между B и B0, градусов = " << Figure(f.worstAngle, sep) << '\n';
  }
  // Without a tolerance the line names 0.001, printed as 0.1 %. Nothing is counted here, so this
  // fallback has to match the limit used when f.share was found.
  out << "Точек сетки в допуске " << Figure(problem.tolerance.value_or(0.001L) * 100, sep)
      << " %: " << Figure(f.share * 100, sep) << " % из " << f.gridPoints << '\n';
  out << "Мощность P, Вт = " << WriteGeneral15(f.P, sep) << '\n';
}

std::string DesignReport(const Problem& problem, const Design& d, bool tesla, std::string_view sep) {
  std::ostringstream out;
  const GoalEntry& goal = GoalOf(problem.goal);
  out << "Подбор системы: катушек " << d.coils.n << ", цель: " << goal.reportName
      << (problem.symmetric ? ", симметричная" : ", несимметричная") << '\n';
  WriteCoilLines(out, problem, d, sep);
  // The region is taken from the design, not from the problem, because the two can differ when the
  // goal scales it.
  WriteRegionLine(out, d.region, sep);
  if (goal.scalesRegion) out << "Множитель области = " << Figure(d.scale, sep) << '\n';
  WriteFigureLines(out, problem, d.figures, tesla, sep);
  out << "Вычислений поля: " << d.evaluations << ", время, с = " << Figure(d.seconds, sep) << '\n';
  // A finished search adds no line; for the other two endings the reader is told that the system
  // is the best found so far.
  if (d.stop == Design::Stop::TimeLimit)
    out << "Поиск остановлен по истечении времени: лучшая найденная система\n";
  else if (d.stop == Design::Stop::Cancelled)
    out << "Поиск остановлен: лучшая найденная система\n";
  return out.str();
}

}  // namespace zelmar::design
