/*
 * Turns the status that a load or a calculation leaves in the Workspace into a thrown Refused.
 * LoadAndCalculate chains the steps, so a refused load throws before the calculation starts.
 */
#include "files/Batch.h"

#include "files/Commands.h"
#include "session/Calculate.h"

namespace zelmar {

void LoadDataFile(Workspace& ws, const std::string& path) {
  if (!OpenDataFile(ws, path)) throw Refused(FormatRefusal(ws));
}

void RefuseUnlessCalculable(const ThreeAxisCoils& coils, const CalcRange& range) {
  if (coils.CoilCount() < 1) throw Refused(kStatusNoInput);
  const ThreeAxisCheck check = CheckThreeAxisInput(coils, range);
  if (check.code != kCheckPassed) throw Refused(StatusTextOf(check), check.code);
}

void RefuseUnlessReady(const Workspace& ws) {
  if (ws.eReady == kStatusReady) return;
  // The code goes along only when ws.errorCode differs from kCheckPassed; otherwise the exception
  // carries the status text alone.
  throw Refused(ws.eReady, ws.errorCode != kCheckPassed ? std::optional<std::int32_t>(ws.errorCode) : std::nullopt);
}

void LoadAndCalculate(Workspace& ws, const std::string& path, const RunControl& control) {
  LoadDataFile(ws, path);
  CalculateCommand(ws, control);
  RefuseUnlessReady(ws);
}

}  // namespace zelmar
