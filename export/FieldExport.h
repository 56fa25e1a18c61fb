// Export of the whole field map: every grid point of a finished calculation,
// with full precision, for ParaView, Python, MATLAB and spreadsheets.
//
// The results file keeps the first 10000 points as the program's short
// number texts; an export writes every point, each value the calculation's
// long double rounded once to double, in one of two formats:
//
//  * VTKHDF ImageData (an HDF5 file that ParaView opens as an image and that
//    h5py or MATLAB read as plain datasets): the grid's origin, spacing and
//    extent, and the point data B (Bx, By, Bz), |B|, Deviation ((B-Bc)/Bc in
//    percent) and Fi, each stored as a (nz, ny, nx[, 3]) array in C order, so
//    that x varies fastest as VTK's images do; attributes with the unit, Bc,
//    the power, the program's version and the coil table;
//  * CSV for data tools: UTF-8, "," between fields, "." in numbers, a header
//    naming the columns and their units, one row per point, each number the
//    shortest text that reads back to the same double.
//
// Both write the points in VTK's order (x fastest, z slowest), not in the
// calculation's (x outermost, z innermost). The grid is walked in blocks of
// a bounded number of points, so memory does not grow with the grid. The file
// appears only complete: it is written under a temporary name and renamed
// over the target at the end; a failure or a cancel leaves nothing behind and
// an existing file untouched.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calc/CalcRange.h"
#include "export/CalculationRecord.h"
#include "numeric/Errors.h"
#include "model/ThreeAxis.h"
#include "session/Workspace.h"

namespace zelmar {

// The record of the workspace's last calculation. Take it right after the
// calculation succeeded: later commands may read the window's texts again.
CalculationRecord RecordOfCalculation(const Workspace& ws);
// The same of a three-axis system's last calculation, its results in
// `results` and its sets (currents scaled) in `sets`: its total field.
CalculationRecord RecordOfCalculation(const Workspace& results, const ThreeAxisCoils& sets);

enum class ExportFormat { VtkHdf, Csv };

// The format a file name asks for by its suffix, in any letter case: ".hdf",
// ".vtkhdf" and ".h5" are VTKHDF, ".csv" is CSV; nullopt for any other name.
std::optional<ExportFormat> ExportFormatOf(const std::string& path);

// "Экспорт прерван": an export stopped through its cancel flag.
class ExportCancelled : public Error {
 public:
  ExportCancelled();
};

struct ExportControl {
  // Called on the calling thread now and then with the fraction done (0..1).
  std::function<void(double)> progress;
  // Set from any thread to stop the export; it then throws ExportCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Worker threads for the field evaluation; 0 means one per usable processor (ThreadsFor)
  unsigned threads = 0;
  // Points per block (the unit of evaluation, writing and HDF5 chunking);
  // 0 picks the default. Tests use small blocks to cross block boundaries.
  std::int64_t blockPoints = 0;
  // The exact evaluation, or the float64 one (CalculationRecord.h).
  ExportPrecision precision = ExportPrecision::Exact;
};

// The grid of a record: level counts and the total number of points.
struct ExportGrid {
  std::int32_t nx = 0, ny = 0, nz = 0;
  std::int64_t points = 0;
};
ExportGrid ExportGridOf(const CalcRange& range);

// Writes every grid point of `record` to `path` in `format` and returns the
// number of points written. Throws InOutError (the file could not be written;
// 101 "Disk full" when the disk filled up), FloatingPointError (a point's
// evaluation faulted; never for the float64 evaluation, which writes NaN
// at a point on a side's line), InputError (a grid without points; a VTKHDF file
// asked of a device or a pipe, which HDF5 cannot write), ExportCancelled.
// The VTKHDF file is written through the descriptor of the temporary file,
// never opened again by name.
std::int64_t ExportField(const CalculationRecord& record, const std::string& path, ExportFormat format,
                         const ExportControl& control = {});
// The same written straight into the open file `fd` (an unnamed one, say),
// from its current offset; `name` is what messages call it.
std::int64_t ExportField(const CalculationRecord& record, int fd, const std::string& name, ExportFormat format,
                         const ExportControl& control = {});

// For a program that exports: HDF5 prints nothing on standard error for the
// rest of the process, neither its error stacks nor its messages at exit;
// the program reports the export's errors itself. (The export silences it
// while it runs in any case.)
void SilenceHdf5();

// The program's name and version as the files record it.
std::string ExportProgramVersion();

}  // namespace zelmar
