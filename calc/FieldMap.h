// The field-map run: the field at every point of the grid, Bc, the power and
// the result rows, written into the stores the caller gives.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include "calc/TextTable.h"
#include "model/CoilTable.h"
#include "model/ThreeAxis.h"
#include "numeric/Errors.h"

namespace zelmar {

inline constexpr const char* kStatusCancelled = "Расчет прерван";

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
  // Worker threads; 0 means one per usable processor (ThreadsFor)
  unsigned threads = 0;
  // When set, receives the field at every grid point in grid order.
  std::vector<FieldSample>* samples = nullptr;
};

// What the run reads. A three-axis system's run gives threeAxis, whose total
// field and power it computes; `coils` is then its z set.
struct FieldMapInput {
  const CoilTable& coils;
  const CalcRange& range;
  FieldUnit unit;
  const std::string& decimalSeparator;
  const ThreeAxisCoils* threeAxis = nullptr;
};

// Where the run writes: the result rows, the texts of Bc and P, and their
// values (Bc in tesla).
struct FieldMapOutput {
  TextTable& rows;
  std::string& BcText;
  std::string& powerText;
  long double& Bc;
  long double& power;
};

namespace engine {

struct Options {
  // Points per chunk; 0 picks a size from the number of coils.
  std::size_t chunkPoints = 0;
  // A non-zero modulus below this makes the engine evaluate the points past
  // row 10001 again once Bc is known, to find a deviation fault among them.
  // Moduli that small cannot arise (tests raise it to take that road).
  long double tinyModulus = 0x1p-16000L;
};

}  // namespace engine

// The field-map run over input.range with input.coils, writing result rows
// 1..10000 into output.rows, Bc and the power into the other outputs. On an
// error (FloatingPointError, RunCancelled) everything written before the
// point where the literal evaluation stops stays written. A grid that 32-bit
// level counts and row numbers cannot hold is refused with InputError (the
// status text of kCheckGridTooLarge) before anything is written.
void CalculateField(const FieldMapInput& input, const FieldMapOutput& output, const RunControl& control = {},
                    const engine::Options& options = {});

}  // namespace zelmar
