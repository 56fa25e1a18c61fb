// The coil data file reader, through the Open command: arbitrary bytes as the
// chosen file, no range file beside it.
//
// Input: byte 0 chooses the decimal separator, the rest is the file.
// Asserts that Open raises nothing and leaves exactly the texts a plain
// restatement of the format gives: with a wrong header nothing changes and
// the status says so; otherwise the tables are cleared and, unless a line is
// longer than the line readers' limit (lowered here; the status then says
// the format is wrong and no row is filled), line k of the file fills row k (its number, then the line converted to the separator and split
// at ";", ten items at most; rows up to 100), and the range texts are the
// start texts written with the separator. Reading the rows into coils
// afterwards may only fail with a floating-point fault: the start texts of
// the range read with every separator.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/InputPanel.h"
#include "session/Workspace.h"
#include "files/CoilDataFile.h"
#include "files/Commands.h"
#include "fuzz/FuzzFiles.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

const std::string kSentinel = "sentinel";

// Row k's cells after a successful Open, by the format's rules.
std::vector<std::string> ExpectedRow(const std::vector<std::string>& lines, int k,
                                     std::string_view sep) {
  std::vector<std::string> row(kTableColumns);
  row[0] = std::to_string(k);
  if (static_cast<std::size_t>(k) < lines.size()) {
    const std::vector<std::string> items = SplitAtSemicolons(
        std::to_string(k) + ";" + Converted(FromWindows1251(lines[static_cast<std::size_t>(k)]), sep));
    for (std::size_t i = 0; i < items.size() && i < row.size(); ++i) row[i] = items[i];
  }
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LowerLineLimit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view sep = kSeparatorChoices[data[0] % 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ScratchFolder();
  WriteScratchFile("c.csv", bytes);

  static Workspace& ws = LastingWorkspace();
  ReadyForInput(ws, sep);
  // Texts that only a successful Open replaces.
  ws.sgInput.SetCell(1, 1, kSentinel);
  ws.sgInput.SetCell(9, 100, kSentinel);
  ws.sgOutput.SetCell(1, 1, kSentinel);
  ws.range[kXmin] = kSentinel;

  RunAllowing(kNoError, "OpenCommand", [&] { OpenCommand(ws, InScratch("c.csv")); });
  Require(ws.DataFileName == InScratch("c.csv"), "DataFileName not set to the chosen file");

  const std::vector<std::string> lines = Lines(bytes);
  const bool headerMatches = !lines.empty() && lines[0] == CoilHeaderBytes();
  // The same header in UTF-8, after a byte-order mark or not: the file is
  // read as its windows-1251 form, which the checks below do not rebuild.
  const std::string utf8Header = kCoilDataHeader;
  // A line longer than the limit (after a header that matches) refuses the
  // file, and the table keeps no part of it.
  const bool longLine = HasLongLine(lines, 1, lines.size());
  if (!lines.empty() && (lines[0] == utf8Header || lines[0] == "\xEF\xBB\xBF" + utf8Header)) {
    Require(ws.eReady == (longLine ? kStatusBadFormat : kStatusReady), "a UTF-8 file: status " + ws.eReady);
    return 0;
  }
  if (!headerMatches) {
    Require(ws.eReady == kStatusBadFormat, "wrong header not reported: status " + ws.eReady);
    Require(ws.sgInput.Cell(1, 1) == kSentinel && ws.sgInput.Cell(9, 100) == kSentinel &&
                ws.sgOutput.Cell(1, 1) == kSentinel && ws.range[kXmin] == kSentinel,
            "a file with a wrong header changed the window");
    return 0;
  }
  Require(ws.eReady == (longLine ? kStatusBadFormat : kStatusReady), "status after Open is " + ws.eReady);
  Require(ws.sgOutput.Cell(1, 1).empty(), "results not cleared by Open");
  Require(ws.range == StartRangeTexts(sep), "range texts are not the start texts without a range file");
  const std::vector<std::string> read = longLine ? std::vector<std::string>{lines[0]} : lines;
  for (int k = 1; k <= kInputRows; ++k) {
    const std::vector<std::string> row = ExpectedRow(read, k, sep);
    for (int c = 0; c < kTableColumns; ++c) {
      if (ws.sgInput.Cell(c, k) != row[static_cast<std::size_t>(c)]) {
        Fail("cell (" + std::to_string(c) + ", " + std::to_string(k) + ") is '" +
             Escaped(ws.sgInput.Cell(c, k)) + "', expected '" + Escaped(row[static_cast<std::size_t>(c)]) + "'");
      }
    }
  }

  // The loaded rows as the next Calculate or Save reads them.
  // Rows that cannot all be read are refused (an input error naming the cell).
  const Outcome rows = RunAllowing(kFloatingPoint | kInput, "ReadInputData", [&] {
    ReadInputData(ws);
    ShowCoilTable(ws);
  });
  if (rows.kind == kNoError) {
    Require(ws.coils.n >= 0 && ws.coils.n <= kInputRows, "coil count out of range");
    Require(ws.coils.n == kInputRows || ws.sgInput.Cell(0, ws.coils.n + 1) == std::to_string(ws.coils.n + 1),
            "row numbers lost");
  }
  return 0;
}
