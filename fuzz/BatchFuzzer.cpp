// The whole batch path from arbitrary coil data and range file bytes: Open,
// Calculate (reading, checks and a small field-map run), perhaps a unit
// switch, Save, and Open of what was saved.
//
// Input: byte 0 holds the options (separator = byte % 3; then, of byte / 3:
// bit 0 tesla, bit 1 save with commas, bit 2 switch the unit after the run,
// bit 3 no range file); the rest is the coil data file up to the first NUL
// byte and the range file after it.
// Asserts that each command ends normally or with an error the program
// reports, with its exact message; that a finished run fills exactly the rows
// of its grid; and that opening what Save wrote gives back the coil rows and
// range texts Save wrote from, each converted to the separator in use. Grids above kMaxPoints points, or above
// kMaxCoilPoints coil-point pairs, are not run, so that every input stays
// quick.
#include <cstdint>
#include <string>
#include <string_view>

#include "session/InputPanel.h"
#include "calc/CalcRange.h"
#include "session/Calculate.h"
#include "calc/GridLevels.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "fuzz/FuzzFiles.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

constexpr std::int64_t kMaxPoints = 2000;
constexpr std::int64_t kMaxCoilPoints = 20000;

// The number of grid points, or -1 when the level counts fault or the grid
// is too large to run here.
std::int64_t SmallGridPoints(const Workspace& ws) {
  const CalcRange& r = ws.calcRange;
  if (r.StepX == 0 || r.StepY == 0 || r.StepZ == 0) return 0;  // the checks refuse it
  std::int64_t q[3] = {};
  const Outcome o = RunAllowing(kFloatingPoint, "LevelQuotient", [&] {
    q[0] = LevelQuotient(r.Xmin, r.Xmax, r.StepX);
    q[1] = LevelQuotient(r.Ymin, r.Ymax, r.StepY);
    q[2] = LevelQuotient(r.Zmin, r.Zmax, r.StepZ);
  });
  if (o.kind != kNoError) return -1;
  if (GridTooLarge(q[0], q[1], q[2])) return -1;
  std::int64_t points = 1;
  for (std::int64_t qi : q) {
    const std::int64_t count = LevelCountOf(qi);
    if (count <= 0) return 0;
    points *= count;
    if (points > kMaxPoints) return -1;
  }
  if (points * ws.coils.n > kMaxCoilPoints) return -1;
  return points;
}

bool RowComplete(const Workspace& ws, int row) {
  for (int c = 1; c <= 9; ++c) {
    if (ws.sgOutput.Cell(c, row).empty()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view sep = kSeparatorChoices[data[0] % 3];
  const unsigned options = data[0] / 3;
  const bool tesla = options & 1, commas = options & 2, switchUnit = options & 4,
             noRangeFile = options & 8;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  ScratchFolder();
  WriteScratchFile("b.csv", rest.substr(0, nul));
  if (noRangeFile) {
    RemoveScratchFile("b_Range.csv");
  } else {
    WriteScratchFile("b_Range.csv", nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1));
  }

  static Workspace& ws = LastingWorkspace();
  ReadyForInput(ws, sep);
  ws.tesla = tesla;
  RunControl control;
  control.threads = 1;

  RunAllowing(kListIndex, "OpenCommand", [&] { OpenCommand(ws, InScratch("b.csv")); });

  const Outcome read = RunAllowing(kConversion | kFloatingPoint | kInput, "ReadInputData", [&] { ReadInputData(ws); });
  std::int64_t points = 0;
  if (read.kind == kNoError && ws.coils.n >= 1) {
    points = SmallGridPoints(ws);
    if (points < 0) return 0;
  }

  const Outcome calc = RunAllowing(kConversion | kFloatingPoint | kInput, "CalculateCommand",
                                   [&] { CalculateCommand(ws, control); });
  if (calc.kind == kNoError) {
    if (ws.coils.n < 1) {
      Require(ws.eReady == kStatusNoInput, "no coil, status " + ws.eReady);
    } else if (ws.errorCode != kCheckPassed) {
      const char* text = StatusTextOf(ws.errorCode);
      Require(text != nullptr && ws.eReady == text, "check code " + std::to_string(ws.errorCode) +
                                                         " with status " + ws.eReady);
      Require(ws.sgOutput.Cell(1, 1).empty(), "a refused calculation wrote results");
    } else {
      Require(!ws.eBav.empty() && !ws.eP.empty(), "a finished run left Bc or P empty");
      for (int r = 1; r <= points && r <= kOutputRows; ++r) {
        Require(RowComplete(ws, r), "row " + std::to_string(r) + " of " + std::to_string(points) + " incomplete");
      }
      Require(points >= kOutputRows || ws.sgOutput.Cell(1, static_cast<int>(points) + 1).empty(),
              "a row beyond the grid was written");
    }
  }

  if (switchUnit) {
    RunAllowing(kFloatingPoint | kInput, "SwitchUnit", [&] { SwitchUnit(ws, !ws.tesla, control); });
  }

  const SaveFormat format = commas ? SaveFormat::Comma : SaveFormat::Point;
  const Outcome save = RunAllowing(kConversion | kFloatingPoint | kInput, "SaveCommand",
                                   [&] { SaveCommand(ws, InScratch("s.csv"), format); });
  // The files hold windows-1251: a separator outside it cannot come back.
  if (save.kind != kNoError || (sep != "." && sep != ",")) return 0;

  static Workspace& reopened = LastingWorkspace();
  ReadyForInput(reopened, sep);
  const Outcome reopen = RunAllowing(kListIndex, "OpenCommand of a saved file",
                                     [&] { OpenCommand(reopened, InScratch("s.csv")); });
  const int n = ws.coils.n;
  for (int r = 1; r <= kInputRows; ++r) {
    for (int c = 1; c <= 9; ++c) {
      const std::string expected = r <= n ? Converted(ws.sgInput.Cell(c, r), sep) : std::string();
      if (reopened.sgInput.Cell(c, r) != expected) {
        Fail("saved and opened again: cell (" + std::to_string(c) + ", " + std::to_string(r) + ") is '" +
             Escaped(reopened.sgInput.Cell(c, r)) + "', saved from '" + Escaped(expected) + "'");
      }
    }
  }
  // Empty texts at the end of the value line are one item short when read
  // back (a single trailing ";" adds no item): Open then ends with the list
  // error after the fields before them.
  std::string line;
  for (int i = 0; i < kRangeFieldCount; ++i) line += (i ? ";" : "") + ws.range[i];
  const int items = static_cast<int>(SplitAtSemicolons(line).size());
  if (items < kRangeFieldCount) {
    Require(reopen.kind == kListIndex && reopen.detail == items,
            "saved range line of " + std::to_string(items) + " items opened with '" + reopen.message + "'");
  } else {
    Require(reopen.kind == kNoError, "saved files opened with '" + reopen.message + "'");
  }
  const RangeTexts start = StartRangeTexts(sep);
  for (int i = 0; i < kRangeFieldCount; ++i) {
    const std::string expected = i < items ? Converted(ws.range[i], sep) : start[i];
    Require(reopened.range[i] == expected, "saved and opened again: range field " + std::to_string(i) +
                                               " is '" + Escaped(reopened.range[i]) + "', expected '" +
                                               Escaped(expected) + "'");
  }
  Require(reopened.eReady == kStatusReady, "opening a saved file gives status " + reopened.eReady);
  return 0;
}
