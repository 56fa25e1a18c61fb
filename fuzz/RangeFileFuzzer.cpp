// The range file reader, through the Open command after a cancelled dialog,
// which reads the range file of the data file last named.
//
// Input: byte 0 chooses the decimal separator, the rest is the range file.
// Asserts that the range texts are exactly what a plain restatement of the
// format gives (a wrong header, or a value line longer than the line
// readers' limit, lowered here: nothing changes and the status says so; a
// short value line: the fields present are set and ListIndexError carries the
// number of items), and that reading the texts as numbers and checking them
// may only fail with a conversion error quoting one of the texts or a
// floating-point fault.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/InputPanel.h"
#include "calc/CalcRange.h"
#include "session/Workspace.h"
#include "files/Commands.h"
#include "files/RangeFile.h"
#include "fuzz/FuzzFiles.h"

using namespace zelmar;
using namespace zelmar::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LowerLineLimit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view sep = kSeparatorChoices[data[0] % 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ScratchFolder();
  WriteScratchFile("c_Range.csv", bytes);

  static Workspace& ws = LastingWorkspace();
  ReadyForInput(ws, sep);
  ws.DataFileName = InScratch("c.csv");
  // One complete coil row, so that the range texts are read as numbers.
  const char* coil[] = {"0", "1", "1", "10", "1", "1", "2E-8"};
  for (int c = 1; c <= 7; ++c) ws.sgInput.SetCell(c, 1, coil[c - 1]);
  RangeTexts before;
  for (int i = 0; i < kRangeFieldCount; ++i) before[i] = ws.range[i] = "s" + std::to_string(i);

  const Outcome open = RunAllowing(kListIndex, "OpenCommand", [&] { OpenCommand(ws, std::nullopt); });
  Require(ws.RangeFileName == "c_Range.csv", "range file name is " + Escaped(ws.RangeFileName));
  Require(ws.sgInput.Cell(1, 1) == "0" && ws.sgInput.Cell(7, 1) == "2E-8",
          "a cancelled Open changed the coil rows");

  const std::vector<std::string> lines = Lines(bytes);
  RangeTexts expected = before;
  int missingItem = -1;
  // Only the value line is read after the header: longer than the limit, it
  // refuses the file and no field changes.
  const bool headerMatches = !lines.empty() && lines[0] == RangeHeaderBytes() && !HasLongLine(lines, 1, 1);
  // The same header in UTF-8, after a byte-order mark or not: the file is
  // read as its windows-1251 form, which the checks below do not rebuild.
  const std::string utf8Header = kRangeHeader;
  if (!lines.empty() && (lines[0] == utf8Header || lines[0] == "\xEF\xBB\xBF" + utf8Header)) {
    Require(ws.eReady == (HasLongLine(lines, 1, 1) ? kStatusBadFormat : kStatusReady) || open.kind != kNoError,
            "a UTF-8 file: status " + ws.eReady);
    return 0;
  }
  if (headerMatches && (sep == "." || sep == ",")) {
    const std::vector<std::string> items =
        SplitAtSemicolons(FromWindows1251(lines.size() > 1 ? lines[1] : std::string()));
    for (int i = 0; i < kRangeFieldCount; ++i) {
      if (static_cast<std::size_t>(i) >= items.size()) {
        missingItem = static_cast<int>(items.size());
        break;
      }
      expected[i] = Converted(items[static_cast<std::size_t>(i)], sep);
    }
  }
  Require(ws.eReady == (headerMatches ? kStatusReady : kStatusBadFormat), "status is " + ws.eReady);
  if (missingItem >= 0) {
    Require(open.kind == kListIndex && open.detail == missingItem,
            "short value line of " + std::to_string(missingItem) + " items ended with '" +
                open.message + "'");
  } else {
    Require(open.kind == kNoError, "Open failed: " + open.message);
  }
  for (int i = 0; i < kRangeFieldCount; ++i) {
    Require(ws.range[i] == expected[i], "range field " + std::to_string(i) + " is '" +
                                            Escaped(ws.range[i]) + "', expected '" +
                                            Escaped(expected[i]) + "'");
  }

  // The texts as the next Calculate reads and checks them.
  const Outcome read = RunAllowing(kConversion | kFloatingPoint, "ReadInputData",
                                   [&] { ReadInputData(ws); });
  if (read.kind == kConversion) {
    // Compared as shown: a text holding a NUL byte cuts its message there.
    bool isRangeText = false;
    for (const std::string& text : ws.range) {
      isRangeText = isRangeText || AsShown("'" + text + "' is not a valid floating point value") == read.message;
    }
    Require(isRangeText, "conversion error quotes no range text: " + Escaped(read.message));
    return 0;
  }
  if (read.kind != kNoError) return 0;
  Require(ws.coils.n == 1, "the coil row was not read");
  const Outcome check = RunAllowing(kFloatingPoint, "CheckInputData",
                                    [&] { ws.errorCode = CheckInputData(ws.coils, ws.calcRange); });
  if (check.kind == kNoError) {
    Require(ws.errorCode == kCheckPassed || (ws.errorCode >= kCheckD && ws.errorCode <= kCheckGridTooLarge),
            "unknown check code " + std::to_string(ws.errorCode));
    Require(ws.errorCode == kCheckPassed || StatusTextOf(ws.errorCode) != nullptr,
            "check code without a status text");
  }
  return 0;
}
