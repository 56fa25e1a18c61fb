// zelmar-cli point: the field at one point of space, in the 15-digit
// general form (its help is in calc's block).
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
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

namespace zelmar::cli {

namespace {

long double InUnit(long double tesla, long double unitFactor) {
  return (Checked(tesla) * Checked(unitFactor)).value();
}

int Point(const SharedOptions& shared, bool json) {
  shared.DataFile("point takes a coil data file and X Y Z", 4);
  Workspace ws;
  Load(ws, shared);
  const std::string& sep = ws.decimalSeparator;
  const long double x = ReadReal(shared.arguments[1], sep);
  const long double y = ReadReal(shared.arguments[2], sep);
  const long double z = ReadReal(shared.arguments[3], sep);

  ReadInputData(ws);
  if (ws.coils.n < 1) throw Refused(kStatusNoInput);
  // The checks of a one-point grid: the coil values, and the point kept off
  // the sides of every coil.
  CalcRange here;
  here.Xmin = here.Xmax = x;
  here.Ymin = here.Ymax = y;
  here.Zmin = here.Zmax = z;
  here.StepX = here.StepY = here.StepZ = 1;
  if (const std::int32_t code = CheckInputData(ws.coils, here); code != 0) {
    throw Refused(StatusTextOf(code));
  }

  const long double unitFactor = UnitFactorOf(UnitOf(ws.tesla));
  const std::string unit = UnitNameOf(UnitOf(ws.tesla));
  const long double Bx = InUnit(SumBx(ws.coils, x, y, z), unitFactor);
  const long double By = InUnit(SumBy(ws.coils, x, y, z), unitFactor);
  const long double Bz = InUnit(SumBz(ws.coils, x, y, z), unitFactor);
  const long double B = InUnit(ModB(ws.coils, x, y, z), unitFactor);
  const long double Fi = AngleFi(ws.coils, x, y, z);
  if (json) {
    std::cout << PointJson({x, y, z, Bx, By, Bz, B, Fi}, ws.tesla);
    return kExitSuccess;
  }
  std::cout << "Bx, " << unit << " = " << WriteGeneral15(Bx, sep) << '\n'
            << "By, " << unit << " = " << WriteGeneral15(By, sep) << '\n'
            << "Bz, " << unit << " = " << WriteGeneral15(Bz, sep) << '\n'
            << "B, " << unit << " = " << WriteGeneral15(B, sep) << '\n'
            << "Fi, градусов = " << WriteGeneral15(Fi, sep) << '\n';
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
