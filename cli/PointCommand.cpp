// zelmar-cli point: the field at one point of space, in the 15-digit
// general form (its help is in calc's block).
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <memory>

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"
#include "calc/NumberText.h"
#include "session/InputPanel.h"
#include "session/Workspace.h"
#include "cli/CommandJson.h"
#include "cli/Commands.h"
#include "model/SystemField.h"
#include "model/ThreeAxis.h"
#include "files/ThreeAxisProject.h"
#include "session/ThreeAxis.h"

namespace zelmar::cli {

namespace {

long double InUnit(long double tesla, long double unitFactor) {
  return (Checked(tesla) * Checked(unitFactor)).value();
}

// The checks of a one-point grid: the coil values, and the point kept off
// the sides of every coil.
CalcRange OnePointGrid(long double x, long double y, long double z) {
  CalcRange here;
  here.Xmin = here.Xmax = x;
  here.Ymin = here.Ymax = y;
  here.Zmin = here.Zmax = z;
  here.StepX = here.StepY = here.StepZ = 1;
  return here;
}

struct PointField {
  long double Bx, By, Bz, B, Fi;  // the unit's, degrees
};

// The program's own coil data file.
PointField SingleSetPoint(Workspace& ws, long double x, long double y, long double z) {
  ReadInputData(ws);
  if (ws.coils.n < 1) throw Refused(kStatusNoInput);
  if (const std::int32_t code = CheckInputData(ws.coils, OnePointGrid(x, y, z)); code != 0) {
    throw Refused(StatusTextOf(code));
  }
  const long double unitFactor = UnitFactorOf(UnitOf(ws.tesla));
  return {InUnit(SumBx(ws.coils, x, y, z), unitFactor), InUnit(SumBy(ws.coils, x, y, z), unitFactor),
          InUnit(SumBz(ws.coils, x, y, z), unitFactor), InUnit(ModB(ws.coils, x, y, z), unitFactor),
          AngleFi(ws.coils, x, y, z)};
}

// A three-axis project: its total field, the sets' currents scaled.
PointField ThreeAxisPoint(ThreeAxisWorkspace& w, long double x, long double y, long double z) {
  ReadThreeAxisInput(w);
  RefuseUnlessCalculable(w.coils, OnePointGrid(x, y, z));
  const long double unitFactor = UnitFactorOf(UnitOf(w.results.tesla));
  const Triple<long double> b = ThreeAxisField(w.coils, x, y, z);
  const long double B = literal::ModulusOf<Checked>(b.x, b.y, b.z).value();
  return {InUnit(b.x, unitFactor), InUnit(b.y, unitFactor), InUnit(b.z, unitFactor), InUnit(B, unitFactor),
          literal::AngleOf<Checked>(b.x, b.y, b.z).value()};
}

// A coordinate as the command line gives it, the same in every locale.
long double Coordinate(const std::string& text, const char* name) {
  long double v = 0;
  if (!TryReadArgument(text, true, v)) throw UsageError(std::string("point: ") + name + " takes a number, not '" + text + "'");
  return v;
}

int Point(const SharedOptions& shared, bool json) {
  shared.DataFile("point takes a coil data file and X Y Z", 4);
  const bool cage = IsThreeAxisProjectName(shared.arguments[0]);
  Workspace ws;
  auto w = std::make_unique<ThreeAxisWorkspace>();
  if (cage) {
    Load(*w, shared);
  } else {
    Load(ws, shared);
  }
  const Workspace& shown = cage ? w->results : ws;
  const std::string& sep = shown.decimalSeparator;
  const long double x = Coordinate(shared.arguments[1], "X");
  const long double y = Coordinate(shared.arguments[2], "Y");
  const long double z = Coordinate(shared.arguments[3], "Z");
  const PointField f = cage ? ThreeAxisPoint(*w, x, y, z) : SingleSetPoint(ws, x, y, z);
  // The modulus is formed from the squares of the components: a field below
  // about 1e-2466 T loses it (B = 0, Fi = 0 beside a component of 1e-2472),
  // and such figures are refused rather than printed as a field of 0.
  const auto printed = [](long double v) { return v != 0 && IsWrittenAsItself(v); };
  if (!printed(f.B) && (printed(f.Bx) || printed(f.By) || printed(f.Bz))) {
    throw Refused("Поле в точке слишком мало: его модуль B не вычисляется (квадраты составляющих меньше "
                  "наименьшего числа)");
  }
  const std::string unit = UnitNameOf(UnitOf(shown.tesla));
  const long double Bx = f.Bx, By = f.By, Bz = f.Bz, B = f.B, Fi = f.Fi;
  if (json) {
    std::cout << PointJson({x, y, z, Bx, By, Bz, B, Fi}, shown.tesla);
    return kExitSuccess;
  }
  std::ostringstream out;
  out << "Bx, " << unit << " = " << WriteGeneral15(Bx, sep) << '\n'
            << "By, " << unit << " = " << WriteGeneral15(By, sep) << '\n'
            << "Bz, " << unit << " = " << WriteGeneral15(Bz, sep) << '\n'
            << "B, " << unit << " = " << WriteGeneral15(B, sep) << '\n'
            << "Fi, градусов = " << WriteGeneral15(Fi, sep) << '\n';
  std::cout << Said(out.str());
  return kExitSuccess;
}

}  // namespace

Runner DefinePoint(CLI::App& command, const SharedOptions& shared) {
  // calc's options, named so that a user who gives them learns why not.
  auto misplaced = std::make_shared<std::string>();
  CLI::Option* comma = command.add_flag("--comma")->group("");
  CLI::Option* results = command.add_option("--results", *misplaced)->group("");
  auto json = std::make_shared<bool>(false);
  command.add_flag("--json", *json);
  return [&shared, comma, results, misplaced, json] {
    if (comma->count() > 0 || results->count() > 0) {
      shared.DataFile("point takes a coil data file and X Y Z", 4);
      throw UsageError("--comma and --results belong to calc");
    }
    return Point(shared, *json);
  };
}

}  // namespace zelmar::cli
