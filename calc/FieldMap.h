// The field-map run and the two commands that start it.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "calc/Errors.h"
#include "calc/Workspace.h"

namespace zelmar {

// Thrown when a run is cancelled through RunControl::cancel.
class RunCancelled : public Error {
 public:
  RunCancelled() : Error(kStatusCancelled) {}
};

// The field at one grid point in compact form, for plots.
struct FieldSample {
  float Bx, By, Bz;  // tesla
};

struct RunControl {
  // Called from the calling thread now and then with the fraction done (0..1).
  std::function<void(double)> progress;
  // Set from any thread to stop the run; the run then throws RunCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Worker threads; 0 means one per core.
  unsigned threads = 0;
  // When set, receives the field at every grid point in grid order.
  std::vector<FieldSample>* samples = nullptr;
};

// CalculateField: the field-map run over ws.calcRange with ws.coils, writing
// result rows into ws.sgOutput, Bc into ws.eBav, the power into ws.P and
// ws.eP. On an error (FloatingPointError, RunCancelled) everything written
// before the point where the literal evaluation stops stays written. A grid
// that 32-bit level counts and row numbers cannot hold is refused with
// InputError (the status text of kCheckGridTooLarge) before anything is
// written.
void CalculateField(Workspace& ws, const RunControl& control = {});

// bCalcClick: read, clear, check, run.
void CalculateCommand(Workspace& ws, const RunControl& control = {});

// rbTeslaClick / rbGaussClick: when `tesla` differs from the selection, select
// it, write the unit headers, and recalculate when cell (1, 1) of sgOutput is
// not empty.
void SwitchUnit(Workspace& ws, bool tesla, const RunControl& control = {});

}  // namespace zelmar
