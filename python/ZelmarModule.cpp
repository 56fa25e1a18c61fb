// zelmar._core: the bindings under the Python package `zelmar` (see
// python/zelmar/__init__.py for the documented API). Every function here is
// a thin call into the core; the heavy ones release the GIL.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/FastField.h"
#include "calc/FieldMap.h"
#include "calc/Grid.h"
#include "calc/NumberText.h"
#include "calc/PointField.h"
#include "design/CageDesigner.h"
#include "design/Designer.h"
#include "design/DesignTexts.h"
#include "design/Goals.h"
#include "export/FieldExport.h"
#include "files/Batch.h"
#include "files/Commands.h"
#include "files/CsvText.h"
#include "files/FileSystem.h"
#include "files/ResultsFile.h"
#include "model/CoilTable.h"
#include "model/ThreeAxis.h"
#include "numeric/Errors.h"
#include "numeric/FloatingPoint.h"
#include "numeric/Messages.h"
#include "python/CoilColumns.h"
#include "session/Calculate.h"
#include "session/InputPanel.h"
#include "session/ThreeAxis.h"
#include "session/Workspace.h"

namespace py = pybind11;

namespace zelmar::python {
namespace {

// The progress callback of a heavy call, run on the calling thread: it lets
// Ctrl+C through. The pending KeyboardInterrupt ends the call (and sets the
// run's cancel flag, when it has one, so that its workers stop too).
std::function<void(double)> StopOnSignal(std::atomic<bool>* cancel) {
  return [cancel](double) {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) {
      if (cancel) *cancel = true;
      throw py::error_already_set();
    }
  };
}

// A run's control (RunControl, ExportControl): its threads, and a cancel
// flag that Ctrl+C sets.
template <class Control>
void Interruptible(Control& control, std::atomic<bool>& cancel, unsigned threads) {
  control.threads = threads;
  control.cancel = &cancel;
  control.progress = StopOnSignal(&cancel);
}

// --- Coil tables ------------------------------------------------------------------

// R and U of each coil and the power, derived as the program derives them.
py::tuple Derived(const py::sequence& columns) {
  const CoilTable t = TableOf(columns);
  return py::make_tuple(ColumnOf(t, t.R), ColumnOf(t, t.U), LongScalar(SystemPower(t)));
}

// --- Ranges ---------------------------------------------------------------------

// The levels of the grid of a range along x, y and z, as the run walks them.
py::tuple GridLevels(const py::sequence& range) {
  const Grid grid(RangeOf(range));
  grid.RefuseTooLarge();
  py::list axes;
  for (int a = 0; a < 3; ++a) {
    const GridAxis& axis = grid.Axis(a);
    std::vector<long double> levels;
    for (std::int32_t k = 1; k <= axis.count; ++k) levels.push_back(axis.CheckedLevel(k));
    axes.append(LongVector(levels));
  }
  return py::tuple(axes);
}

// --- Files --------------------------------------------------------------------------

// The coil data file and its range file, read as Open reads them and turned
// into numbers as Calculate reads them: (columns, range values).
py::tuple Load(const std::string& path) {
  Workspace ws;
  InitialiseWorkspace(ws);
  RefuseNulIn(path);
  LoadDataFile(ws, path);
  ReadInputData(ws);
  if (ws.coils.n < 1) {
    // Without coils the range is not read: read it here, the same way.
    long double v[kRangeFieldCount];
    for (int i = 0; i < kRangeFieldCount; ++i) v[i] = ReadReal(ws.range[i], ws.decimalSeparator);
    ws.calcRange = CalcRange{v[kXmin], v[kYmin], v[kZmin], v[kXmax], v[kYmax], v[kZmax], v[kStepX], v[kStepY], v[kStepZ]};
  }
  return py::make_tuple(ColumnsOf(ws.coils), RangeValues(ws.calcRange));
}

void Save(const std::string& path, const py::sequence& columns, const py::sequence& range, bool comma) {
  RefuseNulIn(path);
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.coils = TableOf(columns);
  const CalcRange r = RangeOf(range);
  const long double values[kRangeFieldCount] = {r.Xmin, r.Xmax, r.StepX, r.Ymin, r.Ymax,
                                                r.StepY, r.Zmin, r.Zmax, r.StepZ};
  for (int i = 0; i < kRangeFieldCount; ++i) ws.range[i] = WriteGeneral15(values[i], ws.decimalSeparator);
  py::gil_scoped_release release;
  SaveCoilFiles(ws, path, comma ? SaveFormat::Comma : SaveFormat::Point);
}

// --- Points -----------------------------------------------------------------------

// The points as an array of the engine's type, converted when they are not:
// ValueError when they are not numbers, the MemoryError of a conversion that
// cannot be held as it is (pybind11's ensure would turn it into a null).
template <class Array>
Array PointArray(const py::handle& points) {
  try {
    return Array(py::reinterpret_borrow<py::object>(points));
  } catch (py::error_already_set& e) {
    if (e.matches(PyExc_MemoryError)) throw;
    throw py::value_error("points must be an array of numbers");
  }
}

PointFieldOptions OptionsFor(unsigned threads, long double unitFactor) {
  PointFieldOptions options;
  options.threads = threads;
  options.unitFactor = unitFactor;
  options.progress = StopOnSignal(nullptr);
  return options;
}

// Whether a point lies on the line of a side of one of the coils (in the
// coil's plane, on the straight line through the side), where the exact
// evaluation faults; for a three-axis system, of a set's coil in its frame.
// With `inDouble` the point was given in float64: it is on the line when its
// coordinates equal the float64 rounding of the side's line (the file's
// 0.136 read to 80 bits differs from the float64 0.136 by 1e-17, which at
// the user's precision is no distance).
bool OnSideLine(const CoilTable& t, long double x, long double y, long double z, bool inDouble) {
  auto same = [inDouble](long double point, long double line) {
    return inDouble ? static_cast<double>(point) == static_cast<double>(line) : point == line;
  };
  for (int i = 1; i <= t.n; ++i) {
    const auto c = static_cast<std::size_t>(i);
    if (same(z, t.dz[c]) && (same(std::fabs(x), t.a[c] / 2) || same(std::fabs(y), t.b[c] / 2))) return true;
  }
  return false;
}

bool OnSideLine(const ThreeAxisCoils& coils, long double x, long double y, long double z, bool inDouble) {
  for (const SetAxis axis : kSetAxes) {
    const Triple<long double> p = ToSetFrame(axis, x, y, z);
    if (OnSideLine(coils.Of(axis), p.x, p.y, p.z, inDouble)) return true;
  }
  return false;
}

// Fields at points: `points` an (n, 3) array (any strides; converted to
// long double when it is not), `columns` the values wanted, a subset of
// "xyzBF" (Bx, By, Bz, B, Fi) in the order wanted. Returns (n, k) or, for
// one column, (n,). With `faultsAsNan` a point whose evaluation faults (on
// the line of a side, an overflow next to one) gets NaN in every column
// and the evaluation goes on after it; otherwise the first one raises.
// `inDouble`: the points were given in float64, and one on the float64
// rounding of a side's line is on it (OnSideLine).
// System: a CoilTable or a ThreeAxisCoils, evaluated by EvaluatePoints.
template <class System>
py::array EvaluateAt(const System& t, const py::handle& points, int unitFactor, unsigned threads,
                     const std::string& columns, bool faultsAsNan, bool inDouble) {
  py::array_t<long double> in = PointArray<py::array_t<long double>>(points);
  if (in.ndim() != 2 || in.shape(1) != 3) throw py::value_error("points must be an (n, 3) array of x, y, z");
  constexpr auto kSize = static_cast<py::ssize_t>(sizeof(long double));
  if (in.strides(0) % kSize != 0 || in.strides(1) % kSize != 0) {
    in = PointArray<py::array_t<long double, py::array::c_style | py::array::forcecast>>(in);
  }
  const auto n = static_cast<std::size_t>(in.shape(0));
  const std::size_t k = columns.size();
  if (k == 0 || k > 5) throw py::value_error("between one and five columns");
  py::array_t<long double> out = k == 1 ? py::array_t<long double>({in.shape(0)})
                                        : py::array_t<long double>({in.shape(0), static_cast<py::ssize_t>(k)});

  const long double* base = in.data();
  const std::ptrdiff_t s0 = in.strides(0) / kSize, s1 = in.strides(1) / kSize;
  // Any strides in whole elements are read in place (a reversed or a
  // broadcast view too); others were copied above.
  long double* o = out.mutable_data();
  ValueColumns vc;
  vc.stride = static_cast<std::ptrdiff_t>(k);
  for (std::size_t c = 0; c < k; ++c) {
    long double** slot = nullptr;
    switch (columns[c]) {
      case 'x': slot = &vc.Bx; break;
      case 'y': slot = &vc.By; break;
      case 'z': slot = &vc.Bz; break;
      case 'B': slot = &vc.B; break;
      case 'F': slot = &vc.Fi; break;
      default: throw py::value_error("unknown column");
    }
    if (*slot) throw py::value_error("a column asked twice");
    *slot = o + c;
  }
  const PointFieldOptions options = OptionsFor(threads, unitFactor);
  py::gil_scoped_release release;
  if (!faultsAsNan) {
    // A point on a side's line at the user's float64 precision faults as
    // one exactly on it does; the points before it are evaluated first, so
    // that the first fault in array order is the one raised.
    std::size_t onLine = n;
    if (inDouble) {
      for (std::size_t i = 0; i < n && onLine == n; ++i) {
        const long double* p = base + static_cast<std::ptrdiff_t>(i) * s0;
        if (OnSideLine(t, p[0], p[s1], p[2 * s1], true)) onLine = i;
      }
    }
    EvaluatePoints(t, onLine, PointColumns{base, base + s1, base + 2 * s1, s0}, vc, options);
    if (onLine != n) throw PointFaultError(FloatingPointError::Kind::Invalid, onLine);
    return out;
  }
  // The points on the line of a side get NaN at once; the others are
  // evaluated together (gathered when some were left out), and a rarer
  // fault among them (an overflow next to a side) is skipped over.
  constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    const long double* p = base + static_cast<std::ptrdiff_t>(i) * s0;
    if (!std::isfinite(p[0]) || !std::isfinite(p[s1]) || !std::isfinite(p[2 * s1])) {
      throw NonFiniteInputError("Point " + std::to_string(i) + " has a coordinate that is not a finite number",
                                static_cast<std::ptrdiff_t>(i));
    }
    if (OnSideLine(t, p[0], p[s1], p[2 * s1], inDouble)) {
      std::fill(o + i * k, o + (i + 1) * k, kNan);
    } else {
      kept.push_back(i);
    }
  }
  const bool gathered = kept.size() != n;
  std::vector<long double> gatheredPoints, gatheredValues;
  const long double* from = base;
  std::ptrdiff_t r0 = s0, r1 = s1;
  long double* to = o;
  if (gathered) {
    gatheredPoints.resize(3 * kept.size());
    gatheredValues.resize(k * kept.size());
    for (std::size_t j = 0; j < kept.size(); ++j) {
      const long double* p = base + static_cast<std::ptrdiff_t>(kept[j]) * s0;
      for (int c = 0; c < 3; ++c) gatheredPoints[3 * j + static_cast<std::size_t>(c)] = p[c * s1];
    }
    from = gatheredPoints.data();
    r0 = 3;
    r1 = 1;
    to = gatheredValues.data();
  }
  const std::size_t m = kept.size();
  for (std::size_t first = 0; first < m;) {
    const auto skip = static_cast<std::ptrdiff_t>(first);
    const long double* p = from + skip * r0;
    ValueColumns part = vc;
    for (long double** column : {&part.Bx, &part.By, &part.Bz, &part.B, &part.Fi})
      if (*column) *column = to + (*column - o) + skip * vc.stride;
    try {
      EvaluatePoints(t, m - first, PointColumns{p, p + r1, p + 2 * r1, r0}, part, options);
      break;
    } catch (const PointFaultError& e) {
      const std::size_t at = first + e.index();
      std::fill(to + at * k, to + (at + 1) * k, kNan);
      first = at + 1;
    }
  }
  if (gathered) {
    for (std::size_t j = 0; j < m; ++j) std::copy_n(to + j * k, k, o + kept[j] * k);
  }
  return out;
}

// Bx, By, Bz at the points of a C-ordered (n, 3) float64 array in float64
// (calc/FastField.h): NaN at a point on the line of a side. System: a
// CoilTable or a ThreeAxisCoils.
template <class System>
py::array_t<double> FastFieldAt(const System& t, const py::handle& points, double unitFactor, unsigned threads) {
  using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
  const DoubleArray in = PointArray<DoubleArray>(points);
  if (in.ndim() != 2 || in.shape(1) != 3) throw py::value_error("points must be an (n, 3) array of x, y, z");
  const auto n = static_cast<std::size_t>(in.shape(0));
  const double* p = in.data();
  for (std::size_t i = 0; i < 3 * n; ++i) {
    if (!std::isfinite(p[i])) {
      throw NonFiniteInputError("Point " + std::to_string(i / 3) + " has a coordinate that is not a finite number",
                                static_cast<std::ptrdiff_t>(i / 3));
    }
  }
  py::array_t<double> out({in.shape(0), py::ssize_t{3}});
  FastFieldControl control;
  control.threads = threads;
  control.unitFactor = unitFactor;
  double* o = out.mutable_data();
  py::gil_scoped_release release;
  FastField(t, p, o, n, control);
  return out;
}

// --- Calculate ------------------------------------------------------------------------

// The values of the result rows shown: x, y, z, Bx, By, Bz, deviation, B,
// Fi. The texts were written by the run; the numbers behind them are those
// of the point evaluation (the same values, bit for bit). System: the
// CoilTable or the ThreeAxisCoils that was calculated.
template <class System>
py::array RowValues(const System& coils, const Workspace& ws, int rows, long double unitFactor, unsigned threads) {
  py::array_t<long double> out({static_cast<py::ssize_t>(rows), py::ssize_t{9}});
  if (rows == 0) return out;
  const Grid grid(ws.calcRange);
  std::vector<Point3> points(static_cast<std::size_t>(rows));
  for (int p = 0; p < rows; ++p) points[static_cast<std::size_t>(p)] = grid.CheckedPointAt(p);
  std::vector<PointValues> values(points.size());
  PointFieldOptions options;
  options.threads = threads;
  options.unitFactor = unitFactor;
  EvaluatePoints(coils, points, values, options);
  auto o = out.mutable_unchecked<2>();
  for (int p = 0; p < rows; ++p) {
    const Point3& x = points[static_cast<std::size_t>(p)];
    const PointValues& v = values[static_cast<std::size_t>(p)];
    const long double row[9] = {x.x, x.y, x.z, v.Bx, v.By, v.Bz,
                                ReadReal(ws.sgOutput.Cell(kResultDeviation, p + 1), ws.decimalSeparator), v.B, v.Fi};
    for (int c = 0; c < 9; ++c) o(p, c) = row[c];
  }
  return out;
}

// What a finished Calculate shows in `ws` (its result rows, Bc, P) as
// numbers and texts; `coils` the system it calculated.
template <class System>
py::dict ResultsOf(const System& coils, const Workspace& ws, unsigned threads) {
  int rows = 0;
  while (rows < kOutputRows && !ws.sgOutput.Cell(kResultColumnCount, rows + 1).empty()) ++rows;
  py::list texts;
  for (int p = 1; p <= rows; ++p) {
    py::list row;
    for (int c = 1; c <= kResultColumnCount; ++c) row.append(ws.sgOutput.Cell(c, p));
    texts.append(py::tuple(row));
  }
  const long double unitFactor = UnitFactorOf(UnitOf(ws.tesla));
  py::dict result;
  result["values"] = RowValues(coils, ws, rows, unitFactor, threads);
  result["texts"] = texts;
  result["Bc"] = LongScalar(zelmar::Evaluate([&]<class T>() { return T(ws.Bc) * T(unitFactor); }));
  result["Bc_text"] = ws.eBav;
  result["P"] = LongScalar(ws.P);
  result["Bc_tesla"] = LongScalar(ws.Bc);
  result["P_text"] = ws.eP;
  return result;
}

// The Calculate command over a coil table and range given as numbers.
py::dict Calculate(const py::sequence& columns, const py::sequence& range, bool tesla, unsigned threads) {
  Workspace ws;
  InitialiseWorkspace(ws);
  if (tesla) SwitchUnit(ws, true);
  ws.coils = TableOf(columns);
  ws.calcRange = RangeOf(range);
  std::atomic<bool> cancel{false};
  RunControl control;
  Interruptible(control, cancel, threads);
  {
    py::gil_scoped_release release;
    CalculateTable(ws, control);
  }
  RefuseUnlessReady(ws);
  py::dict result = ResultsOf(ws.coils, ws, threads);
  result["R"] = ColumnOf(ws.coils, ws.coils.R);
  result["U"] = ColumnOf(ws.coils, ws.coils.U);
  return result;
}

// Calculate over a three-axis system: the sets' columns (x, y, z), their
// scales and the range as numbers. R and U of each set at its scaled
// currents (the U that goes into P).
py::dict CalculateThreeAxis(const py::sequence& sets, const py::sequence& scales, const py::sequence& range,
                            bool tesla, unsigned threads) {
  ThreeAxisWorkspace w;
  InitialiseThreeAxis(w);
  if (tesla) SwitchUnit(w.results, true);
  w.coils = ScaledSetsOf(sets, scales);
  w.results.calcRange = RangeOf(range);
  std::atomic<bool> cancel{false};
  RunControl control;
  Interruptible(control, cancel, threads);
  {
    py::gil_scoped_release release;
    CalculateThreeAxisTable(w, control);
  }
  RefuseUnlessReady(w.results);
  py::dict result = ResultsOf(w.coils, w.results, threads);
  py::list R, U;
  for (const CoilTable& set : w.coils.sets) {
    R.append(ColumnOf(set, set.R));
    U.append(ColumnOf(set, set.U));
  }
  result["R"] = py::tuple(R);
  result["U"] = py::tuple(U);
  return result;
}

// zelmar-cli calc: Open, Calculate and the results file of Save.
void CalculateFile(const std::string& path, const std::string& results, bool tesla, bool comma,
                   const std::optional<std::string>& decimalSeparator, unsigned threads) {
  // One character, as zelmar-cli --decimal-separator takes it.
  const auto characters = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  if (decimalSeparator && characters(*decimalSeparator) != 1) {
    throw py::value_error("decimal_separator is one character, not '" + *decimalSeparator + "'");
  }
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.decimalSeparator = decimalSeparator.value_or(LocaleDecimalSeparator());
  if (tesla) SwitchUnit(ws, true);
  RefuseNulIn(path);
  RefuseNulIn(results);
  const std::string data = AbsolutePath(path);
  const std::string target = results.empty() ? FolderOf(data) + "/" + CompanionName(data, "_Results")
                                             : AbsolutePath(results);
  std::atomic<bool> cancel{false};
  RunControl control;
  Interruptible(control, cancel, threads);
  py::gil_scoped_release release;
  LoadAndCalculate(ws, data, control);
  WriteResultsFile(ws, target, comma ? SaveFormat::Comma : SaveFormat::Point);
}

// --- Full-grid export -------------------------------------------------------------------

// The export of a finished calculation: every grid point to a VTKHDF or CSV
// file. The record is the one the program takes when its Calculate succeeds.
std::int64_t ExportRecord(const CalculationRecord& record, const std::string& path, const std::string& format,
                          unsigned threads, const std::string& precision) {
  std::optional<ExportFormat> chosen;
  if (format.empty()) {
    chosen = ExportFormatOf(path);
    if (!chosen) throw py::value_error("give format='vtkhdf' or 'csv', or a name ending in .hdf, .vtkhdf, .h5 or .csv");
  } else if (format == "vtkhdf") {
    chosen = ExportFormat::VtkHdf;
  } else if (format == "csv") {
    chosen = ExportFormat::Csv;
  } else {
    throw py::value_error("format is 'vtkhdf' or 'csv'");
  }
  std::atomic<bool> cancel{false};
  ExportControl control;
  Interruptible(control, cancel, threads);
  control.precision = precision == "double" ? ExportPrecision::Double : ExportPrecision::Exact;
  py::gil_scoped_release release;
  return ExportField(record, AbsolutePath(path), *chosen, control);
}

CalculationRecord RecordOf(const py::sequence& range, bool tesla, const py::handle& BcTesla, const py::handle& power,
                           const std::string& path, const std::string& precision) {
  if (precision != "exact" && precision != "double") throw py::value_error("precision is 'exact' or 'double'");
  CalculationRecord record;
  record.range = RangeOf(range);
  record.unit = tesla ? FieldUnit::Tesla : FieldUnit::Gauss;
  record.Bc = LongOf(BcTesla);
  record.power = LongOf(power);
  RefuseNulIn(path);
  return record;
}

std::int64_t ExportGridField(const py::sequence& columns, const py::sequence& range, bool tesla,
                             const py::handle& BcTesla, const py::handle& power, const std::string& path,
                             const std::string& format, unsigned threads, const std::string& precision) {
  CalculationRecord record = RecordOf(range, tesla, BcTesla, power, path, precision);
  record.coils = TableOf(columns);
  // The range may have been changed since the calculation: the checks of
  // Calculate once more.
  const std::int32_t check = CheckInputData(record.coils, record.range);
  if (check != kCheckPassed) throw Refused(StatusTextOf(check), check);
  return ExportRecord(record, path, format, threads, precision);
}

// The same of a three-axis system's calculation: its total field.
std::int64_t ExportThreeAxisField(const py::sequence& sets, const py::sequence& scales, const py::sequence& range,
                                  bool tesla, const py::handle& BcTesla, const py::handle& power,
                                  const std::string& path, const std::string& format, unsigned threads,
                                  const std::string& precision) {
  CalculationRecord record = RecordOf(range, tesla, BcTesla, power, path, precision);
  record.threeAxis = ScaledSetsOf(sets, scales);
  record.coils = record.threeAxis->Of(SetAxis::Z);
  RefuseUnlessCalculable(*record.threeAxis, record.range);
  return ExportRecord(record, path, format, threads, precision);
}

// --- The designer -------------------------------------------------------------------

// A Python error set aside (with the GIL held) to be raised later.
class PendingError {
 public:
  PendingError() = default;
  PendingError(const PendingError&) = delete;
  PendingError& operator=(const PendingError&) = delete;
  ~PendingError() {
    if (type_ != nullptr) {
      py::gil_scoped_acquire gil;
      Py_XDECREF(type_);
      Py_XDECREF(value_);
      Py_XDECREF(traceback_);
    }
  }
  explicit operator bool() const { return type_ != nullptr; }
  // Takes the error now pending.
  void Take() { PyErr_Fetch(&type_, &value_, &traceback_); }
  void RaiseIfAny() {
    if (type_ == nullptr) return;
    PyErr_Restore(type_, value_, traceback_);
    type_ = value_ = traceback_ = nullptr;
    throw py::error_already_set();
  }

 private:
  PyObject* type_ = nullptr;
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
};

std::vector<long double> LongsOf(const py::handle& values) {
  const LongArray a = LongArray::ensure(values);
  if (!a || a.ndim() != 1) throw py::value_error("a 1-D array of numbers is expected");
  return std::vector<long double>(a.data(), a.data() + a.size());
}

design::Region RegionOf(const py::object& given) {
  if (py::isinstance<py::str>(given)) return design::ParseRegion(given.cast<std::string>());
  const py::sequence r = given;
  design::Region region;
  const std::string shape = r[0].cast<std::string>();
  if (shape == "box" && py::len(r) == 4) {
    region.shape = design::Region::Shape::Box;
    region.hx = LongOf(r[1]);
    region.hy = LongOf(r[2]);
    region.hz = LongOf(r[3]);
  } else if (shape == "sphere" && py::len(r) == 2) {
    region.shape = design::Region::Shape::Sphere;
    region.r = LongOf(r[1]);
  } else {
    throw py::value_error("a region is ('box', hx, hy, hz) or ('sphere', r), in metres");
  }
  return region;
}

py::tuple RegionTuple(const design::Region& r) {
  if (r.shape == design::Region::Shape::Sphere) return py::make_tuple("sphere", LongScalar(r.r));
  return py::make_tuple("box", LongScalar(r.hx), LongScalar(r.hy), LongScalar(r.hz));
}

// The goals' Python words, in the order of the table of goals.
py::tuple GoalNames() {
  py::list names;
  for (const design::GoalEntry& g : design::kGoals) names.append(g.pythonName);
  return py::tuple(names);
}

design::Goal GoalNamed(const py::handle& word) {
  if (py::isinstance<py::str>(word))
    if (const design::GoalEntry* g = design::GoalByPythonName(word.cast<std::string>())) return g->goal;
  throw py::value_error("goal is one of " + py::repr(GoalNames()).cast<std::string>());
}

// The single set's problem from zelmar.design's keyword values (zelmar.design
// names and checks them, the goal's word is checked here).
design::Problem ProblemOf(const py::dict& o) {
  design::Problem p;
  p.n = o["n"].cast<int>();
  p.a = LongsOf(o["a"]);
  p.b = LongsOf(o["b"]);
  p.goal = GoalNamed(o["goal"]);
  p.freedom = o["free_currents"].cast<bool>() ? design::Freedom::PositionsAndCurrents : design::Freedom::Positions;
  p.symmetric = o["symmetric"].cast<bool>();
  p.minGap = LongOf(o["min_gap"]);
  if (!o["max_length"].is_none()) p.maxLength = LongOf(o["max_length"]);
  if (!o["region"].is_none()) p.region = RegionOf(o["region"]);
  // In percent, divided as the batch tool's text is.
  if (!o["tolerance_percent"].is_none()) p.tolerance = LongOf(o["tolerance_percent"]) / 100;
  if (!o["ratios"].is_none()) p.fixedRatios = LongsOf(o["ratios"]);
  p.turns = LongOf(o["turns"]);
  p.current = LongOf(o["current"]);
  // Refused as the batch tool refuses their texts: no design whose coil data
  // file calc could not calculate.
  design::RefuseUnwritableCoilValues(p.turns, p.current, WriteGeneral15(p.turns, "."), WriteGeneral15(p.current, "."));
  p.roundTurns = o["round_turns"].cast<bool>();
  p.wireDiameter = LongOf(o["D"]);
  p.resistivity = LongOf(o["Roe"]);
  return p;
}

// Runs `run(control)` (a design or a cage) with the GIL released, the time
// limit max_time of the keyword values. NLopt turns an exception thrown
// through it into its own failure: the KeyboardInterrupt waits here while
// the cancel flag stops the search, and is raised once the designer has
// returned.
template <class Run>
auto RunDesigner(const py::dict& o, const Run& run) {
  std::atomic<bool> cancel{false};
  PendingError interrupt;
  design::Control control;
  control.cancel = &cancel;
  control.progress = [&](double) {
    py::gil_scoped_acquire gil;
    if (!interrupt && PyErr_CheckSignals() != 0) {
      interrupt.Take();
      cancel = true;
    }
  };
  if (o.contains("max_time") && !o["max_time"].is_none()) {
    control.maxSeconds = o["max_time"].cast<double>();
    if (!(control.maxSeconds > 0)) throw py::value_error("max_time is a positive number of seconds");
  }
  decltype(run(control)) result;
  std::exception_ptr failure;
  {
    py::gil_scoped_release release;
    try {
      result = run(control);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  interrupt.RaiseIfAny();
  if (failure) std::rethrow_exception(failure);
  return result;
}

// A design's figures, deviations and shares in percent as the batch tool
// reports them.
void PutFigures(py::dict& out, const design::Figures& f) {
  out["B0"] = LongScalar(f.B0);
  out["G"] = LongScalar(f.G);
  out["gradient"] = f.gradient;
  out["worst"] = LongScalar(f.worst * 100);
  out["worst_angle"] = LongScalar(f.worstAngle);
  out["share"] = LongScalar(f.share * 100);
  out["grid_points"] = f.gridPoints;
  out["P"] = LongScalar(f.P);
}

// dBz/dz (T/m) at (n, 3) points by the designer's own rule (GradientAt):
// the gradient a gradient design's deviation is taken from.
py::array_t<long double> GradientOf(const py::sequence& columns, const py::handle& points) {
  const CoilTable t = TableOf(columns);
  const auto in = PointArray<py::array_t<long double, py::array::c_style | py::array::forcecast>>(points);
  if (in.ndim() != 2 || in.shape(1) != 3) throw py::value_error("points must be an (n, 3) array of x, y, z");
  std::vector<Point3> at(static_cast<std::size_t>(in.shape(0)));
  const long double* p = in.data();
  for (std::size_t k = 0; k < at.size(); ++k) at[k] = {p[3 * k], p[3 * k + 1], p[3 * k + 2]};
  std::vector<long double> gradient;
  {
    py::gil_scoped_release release;
    gradient = design::GradientAt(t, at);
  }
  return LongVector(gradient);
}

// What a design found besides its coil table and figures.
void PutSearch(py::dict& out, const design::Design& d) {
  out["ratios"] = LongVector(d.ratios);
  out["ratio_error"] = LongScalar(d.ratioError * 100);
  out["flat_orders"] = d.flatOrders;
  out["flat_residuals"] = LongVector(d.flatResiduals);
  out["stopped"] = d.stop == design::Design::Stop::TimeLimit;
}

// The designer over a problem given as keyword values; the design as a dict.
py::dict Design(const py::dict& o) {
  const design::Problem p = ProblemOf(o);
  const design::Design d = RunDesigner(o, [&p](const design::Control& c) { return design::DesignSystem(p, c); });
  if (d.stop == design::Design::Stop::Cancelled) throw design::DesignCancelled();
  py::dict out;
  out["coils"] = ColumnsOf(d.coils);
  out["range"] = RangeValues(d.range);
  out["region"] = RegionTuple(d.region);
  out["scale"] = LongScalar(d.scale);
  PutFigures(out, d.figures);
  PutSearch(out, d);
  out["meets_tolerance"] = d.meetsTolerance;
  out["evaluations"] = d.evaluations;
  out["seconds"] = d.seconds;
  return out;
}

// A range as its file holds it: each value written with 15 digits, as the
// batch tool writes it, and read back.
CalcRange AsWritten(const CalcRange& r) {
  const auto w = [](long double v) { return ReadReal(WriteGeneral15(v, "."), "."); };
  return CalcRange{w(r.Xmin), w(r.Ymin), w(r.Zmin), w(r.Xmax), w(r.Ymax), w(r.Zmax), w(r.StepX), w(r.StepY), w(r.StepZ)};
}

// The cage designer over zelmar.design_cage's keyword values: the single
// set's (its sides not used: the outer side is "side"), the order and the
// clearance, taken apart as CageProblemFromTexts takes the batch tool's.
py::dict DesignCage(const py::dict& o) {
  design::CageProblem cp;
  cp.set = ProblemOf(o);
  cp.side = LongOf(o["side"]);
  cp.region = cp.set.region;
  cp.set.region.reset();
  cp.order = design::ParseCageOrder(o["order"].cast<std::string>());
  if (!o["clearance"].is_none()) cp.clearance = LongOf(o["clearance"]);
  const design::Cage cage = RunDesigner(o, [&cp](const design::Control& c) { return design::DesignCage(cp, c); });
  static const char* const kLevels[] = {"outer", "middle", "inner"};
  const CalcRange range = AsWritten(cage.range);
  py::list sets;
  for (std::size_t level = 0; level < cage.sets.size(); ++level) {
    const design::CageSet& s = cage.sets[level];
    py::dict set;
    set["axis"] = NameOf(s.axis);
    set["level"] = kLevels[level];
    set["side"] = LongScalar(s.side);
    set["coils"] = ColumnsOf(s.design.coils);
    set["range"] = RangeValues(RangeInSetFrame(s.axis, range));
    set["region"] = RegionTuple(design::RegionInSetFrame(s.axis, cage.region));
    set["scale"] = LongScalar(s.design.scale);
    PutFigures(set, s.figures);
    PutSearch(set, s.design);
    set["meets_tolerance"] = s.meetsTolerance;
    set["designs"] = s.designs;
    sets.append(set);
  }
  py::list clearances;
  for (const design::CageClearance& g : cage.clearances)
    clearances.append(py::make_tuple(NameOf(g.outer), NameOf(g.inner), LongScalar(g.clearance)));
  py::dict out;
  out["order"] = design::CageOrderText(cp.order);
  out["clearance"] = LongScalar(cp.Clearance());
  out["sets"] = sets;
  out["range"] = RangeValues(range);
  out["region"] = RegionTuple(cage.region);
  out["scale"] = LongScalar(cage.scale);
  out["clearances"] = clearances;
  out["coupling"] = LongMatrix(cage.coupling);
  out["meets_tolerance"] = cage.meetsTolerance;
  out["stopped"] = cage.stop == design::Design::Stop::TimeLimit;
  out["evaluations"] = cage.evaluations;
  out["seconds"] = cage.seconds;
  return out;
}

// --- Errors ---------------------------------------------------------------------------

const char* KindName(FloatingPointError::Kind kind) {
  switch (kind) {
    case FloatingPointError::Kind::Invalid: return "invalid";
    case FloatingPointError::Kind::DivideByZero: return "divide_by_zero";
    case FloatingPointError::Kind::Overflow: return "overflow";
  }
  return "invalid";
}

// A path as Python's os.fsdecode gives it (bytes that are not UTF-8 kept by
// the surrogate escapes); None for none.
py::object PathObject(const std::string& path) {
  if (path.empty()) return py::none();
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
}

// The language of the exceptions' messages: module state that
// zelmar.set_language sets (the user's locale at import), never the locale.
std::atomic<zelmar::Language> messageLanguage{zelmar::LanguageOfEnvironment()};

// Raises errors.<name>(*args) as the pending Python exception, its message
// (the first argument) in the module's language.
void Raise(const char* name, const py::tuple& args) {
  const py::object cls = py::module_::import("zelmar.errors").attr(name);
  py::list said(args);
  said[0] = py::str(zelmar::TranslateLines(py::cast<std::string>(said[0]), messageLanguage.load()));
  const py::object instance = cls(*py::tuple(said));
  PyErr_SetObject(cls.ptr(), instance.ptr());
}

void TranslateErrors(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const PointFaultError& e) {
    Raise("FloatingPointError", py::make_tuple(e.what(), KindName(e.kind()), e.index()));
  } catch (const FloatingPointError& e) {
    Raise("FloatingPointError", py::make_tuple(e.what(), KindName(e.kind()), py::none()));
  } catch (const Refused& e) {
    Raise("InputRejected", py::make_tuple(e.what(), e.code() ? py::object(py::int_(*e.code())) : py::object(py::none())));
  } catch (const CoilRowError& e) {
    static const char* const kColumns[] = {"", "dz", "a", "b", "N", "I", "D", "Roe"};
    const int column = e.column() >= 1 && e.column() <= 7 ? e.column() : 0;
    Raise("CoilRowRejected", py::make_tuple(e.message(), e.row(), kColumns[column]));
  } catch (const NonFiniteInputError& e) {
    Raise("InputRejected", py::make_tuple(e.what(), py::none()));
  } catch (const InputError& e) {
    Raise("InputRejected", py::make_tuple(e.what(), py::none()));
  } catch (const ConversionError& e) {
    Raise("ConversionError", py::make_tuple(e.what()));
  } catch (const ListIndexError& e) {
    Raise("ListIndexError", py::make_tuple(e.what(), e.index()));
  } catch (const InOutError& e) {
    const py::object errnoValue = e.errnoValue() != 0 ? py::object(py::int_(e.errnoValue())) : py::none();
    Raise("FileError", py::make_tuple(e.what(), e.code(), errnoValue, PathObject(e.path())));
  } catch (const RunCancelled& e) {
    Raise("Cancelled", py::make_tuple(e.what()));
  } catch (const ExportCancelled& e) {
    Raise("Cancelled", py::make_tuple(e.what()));
  } catch (const Error& e) {
    Raise("ZelmarError", py::make_tuple(e.what()));
  } catch (const design::DesignCancelled& e) {
    Raise("Cancelled", py::make_tuple(e.what()));
  } catch (const design::DesignError& e) {
    Raise("InputRejected", py::make_tuple(e.what(), py::none()));
  }
}

}  // namespace

void DefineCircuit(py::module_& m);    // python/CircuitBindings.cpp
void DefineThreeAxis(py::module_& m);  // python/ThreeAxisBindings.cpp
void DefineTolerance(py::module_& m, design::Region (*readRegion)(const py::object&));  // python/ToleranceBindings.cpp

}  // namespace zelmar::python

PYBIND11_MODULE(_core, m) {
  using namespace zelmar::python;
  zelmar::ResetFloatingPointControl();
  m.doc() = "Bindings of the Zelmar core; use the package `zelmar`.";
  py::register_exception_translator(&TranslateErrors);

  m.def(
      "evaluate",
      [](const py::sequence& coils, const py::handle& points, int unitFactor, unsigned threads,
         const std::string& columns, bool faultsAsNan, bool inDouble) {
        return EvaluateAt(TableOf(coils), points, unitFactor, threads, columns, faultsAsNan, inDouble);
      },
      py::arg("coils"), py::arg("points"), py::arg("unit_factor"), py::arg("threads"), py::arg("columns"),
      py::arg("faults_as_nan"), py::arg("in_double"), "Field values at points (see zelmar.fields).");
  m.def(
      "evaluate_three_axis",
      [](const py::sequence& sets, const py::sequence& scales, const py::handle& points, int unitFactor,
         unsigned threads, const std::string& columns, bool faultsAsNan, bool inDouble) {
        return EvaluateAt(ScaledSetsOf(sets, scales), points, unitFactor, threads, columns, faultsAsNan, inDouble);
      },
      py::arg("sets"), py::arg("scales"), py::arg("points"), py::arg("unit_factor"), py::arg("threads"),
      py::arg("columns"), py::arg("faults_as_nan"), py::arg("in_double"), "Values of a three-axis system's field at points.");
  m.def(
      "fast_field",
      [](const py::sequence& coils, const py::handle& points, double unitFactor, unsigned threads) {
        return FastFieldAt(TableOf(coils), points, unitFactor, threads);
      },
      py::arg("coils"), py::arg("points"), py::arg("unit_factor"), py::arg("threads"),
      "Bx, By, Bz at points in float64 (see zelmar.field, precision='double').");
  m.def(
      "fast_field_three_axis",
      [](const py::sequence& sets, const py::sequence& scales, const py::handle& points, double unitFactor,
         unsigned threads) { return FastFieldAt(ScaledSetsOf(sets, scales), points, unitFactor, threads); },
      py::arg("sets"), py::arg("scales"), py::arg("points"), py::arg("unit_factor"), py::arg("threads"),
      "A three-axis system's Bx, By, Bz at points in float64.");
  m.def("derived", &Derived, py::arg("coils"), "R and U of each coil, and the power P.");
  m.def("load", &Load, py::arg("path"), "Coil columns and range of a coil data file.");
  m.def("save", &Save, py::arg("path"), py::arg("coils"), py::arg("range"), py::arg("comma"),
        "Writes the coil data file and its range file.");
  m.def("calculate", &Calculate, py::arg("coils"), py::arg("range"), py::arg("tesla"), py::arg("threads"),
        "The Calculate command over numbers.");
  m.def("calculate_three_axis", &CalculateThreeAxis, py::arg("sets"), py::arg("scales"), py::arg("range"),
        py::arg("tesla"), py::arg("threads"), "The Calculate command over a three-axis system's numbers.");
  m.def("calculate_file", &CalculateFile, py::arg("path"), py::arg("results"), py::arg("tesla"),
        py::arg("comma"), py::arg("decimal_separator"), py::arg("threads"), "zelmar-cli calc.");
  m.def("export_three_axis_field", &ExportThreeAxisField, py::arg("sets"), py::arg("scales"), py::arg("range"),
        py::arg("tesla"), py::arg("Bc_tesla"), py::arg("power"), py::arg("path"), py::arg("format"),
        py::arg("threads"), py::arg("precision"), "The full-grid export of a three-axis calculation.");
  m.def("export_field", &ExportGridField, py::arg("coils"), py::arg("range"), py::arg("tesla"),
        py::arg("Bc_tesla"), py::arg("power"), py::arg("path"), py::arg("format"), py::arg("threads"),
        py::arg("precision"), "The full-grid export of a calculation.");
  m.def("grid_levels", &GridLevels, py::arg("range"), "The x, y and z levels of the grid of a range.");
  m.def("design", &Design, py::arg("options"), "The coil-system designer.");
  m.def("design_cage", &DesignCage, py::arg("options"), "The cage designer.");
  m.def("gradient", &GradientOf, py::arg("coils"), py::arg("points"),
        "dBz/dz (T/m) at (n, 3) points, as the designer takes it for gradient goals.");
  m.attr("goals") = GoalNames();
  m.def(
      "set_language",
      [](const std::string& code) {
        const std::optional<zelmar::Language> language = zelmar::LanguageOfCode(code);
        if (!language) throw py::value_error("the language is \"ru\" or \"en\", not \"" + code + "\"");
        messageLanguage.store(*language);
      },
      py::arg("code"), "The language of the exceptions' messages: \"ru\" or \"en\".");
  m.def("language", [] { return zelmar::CodeOfLanguage(messageLanguage.load()); },
        "The language of the exceptions' messages.");
  DefineCircuit(m);
  DefineTolerance(m, &RegionOf);
  DefineThreeAxis(m);
  m.def(
      "read_number", [](const std::string& text) { return LongScalar(zelmar::ReadReal(text, ".")); },
      py::arg("text"),
      "A number text read as the program reads it ('.' as the decimal separator).");
  m.def(
      "format_number",
      [](const py::handle& number, int digits) {
        if (digits != 15 && digits != 4) throw py::value_error("digits is 15 or 4");
        const long double value = LongOf(number);
        // The program's number form has no text for them (it would write 0).
        if (!std::isfinite(value)) throw py::value_error("a finite number is expected");
        return digits == 15 ? zelmar::WriteGeneral15(value, ".") : zelmar::WriteGeneral4(value, ".");
      },
      py::arg("value"), py::arg("digits") = 15, "A number in the program's general form.");
}
