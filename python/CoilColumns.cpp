/*
 * Converts values between Python and the core without leaving long double. Incoming objects pass
 * through LongArray, which makes numpy convert them to a contiguous longdouble array, and shapes
 * and lengths are checked before elements are read. The table, range and set readers build on
 * these conversions, and the functions for the way back use the same column and value order, so a
 * result can be passed in again.
 */
#include "python/CoilColumns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/ThreeAxis.h"
#include "session/Workspace.h"

namespace py = pybind11;

namespace zelmar::python {

// ensure gives a null array instead of throwing when the conversion fails, so that case is tested
// before the size. Any shape with exactly one element passes.
long double LongOf(const py::handle& value) {
  const LongArray a = LongArray::ensure(value);
  if (!a || a.size() != 1) throw py::value_error("a number is expected");
  return *a.data();
}

py::object LongScalar(long double v) {
  // An empty shape makes a 0-d array with one element. Indexing it with an empty tuple then yields
  // the numpy scalar rather than an array.
  py::array_t<long double> a(std::vector<py::ssize_t>{});
  *a.mutable_data() = v;
  return a[py::tuple()];
}

py::array_t<long double> LongVector(const std::vector<long double>& values) {
  py::array_t<long double> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

namespace {
// For error messages only; the order must match targets in TableOf.
constexpr const char* kColumnNames[] = {"dz", "a", "b", "N", "I", "D", "Roe"};
}  // namespace

CoilTable TableOf(const py::sequence& columns) {
  if (py::len(columns) != 7) throw py::value_error("a coil table has seven columns: dz, a, b, N, I, D, Roe");
  CoilTable t;
  CoilTable::Column* targets[] = {&t.dz, &t.a, &t.b, &t.N, &t.I, &t.D, &t.Roe};
  // -1 means no column has been read yet, so the first column sets the length the others must
  // have.
  py::ssize_t n = -1;
  for (int c = 0; c < 7; ++c) {
    const LongArray column = LongArray::ensure(columns[c]);
    if (!column || column.ndim() != 1) {
      throw py::value_error(std::string("coil column ") + kColumnNames[c] + " must be a 1-D array of numbers");
    }
    if (n >= 0 && column.shape(0) != n) throw py::value_error("the coil columns differ in length");
    n = column.shape(0);
    // Checked before the copy below, which would otherwise write past the table's coil limit.
    if (n > kMaxCoils) throw py::value_error("a coil system holds at most 100 coils");
    auto v = column.unchecked<1>();
    // numpy counts from 0 and the table from 1: v(0) goes to element 1, and element 0 is not
    // written.
    for (py::ssize_t i = 0; i < n; ++i) (*targets[c])[static_cast<std::size_t>(i) + 1] = v(i);
  }
  // Seven empty columns give n = 0 without an error; callers that need coils check for that
  // themselves, as Circuit does.
  t.n = static_cast<std::int32_t>(n);
  // Done once all seven columns are in place, so each coil's derived values are based on its
  // complete row.
  for (int i = 1; i <= t.n; ++i) {
    DeriveResistance(t, i);
    DeriveVoltage(t, i);
  }
  return t;
}

py::array_t<long double> ColumnOf(const CoilTable& t, const CoilTable::Column& column) {
  py::array_t<long double> out(t.n);
  auto o = out.mutable_unchecked<1>();
  for (int i = 1; i <= t.n; ++i) o(i - 1) = column[static_cast<std::size_t>(i)];
  return out;
}

// The same order as TableOf reads, so the tuple can be passed straight back to it. R and U are
// left out because TableOf derives them again.
py::tuple ColumnsOf(const CoilTable& t) {
  return py::make_tuple(ColumnOf(t, t.dz), ColumnOf(t, t.a), ColumnOf(t, t.b), ColumnOf(t, t.N), ColumnOf(t, t.I),
                        ColumnOf(t, t.D), ColumnOf(t, t.Roe));
}

void RefuseNulIn(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw py::value_error("embedded null byte in the path");
}

// Only the count and the conversion of each value are checked here, not whether a minimum lies
// below its maximum or a step is usable.
CalcRange RangeOf(const py::sequence& values) {
  if (py::len(values) != 9) throw py::value_error("a range has nine values: xmin, xmax, stepx, ymin, ...");
  long double v[9];
  for (int i = 0; i < 9; ++i) v[i] = LongOf(values[i]);
  CalcRange r;
  r.Xmin = v[kXmin];
  r.Xmax = v[kXmax];
  r.StepX = v[kStepX];
  r.Ymin = v[kYmin];
  r.Ymax = v[kYmax];
  r.StepY = v[kStepY];
  r.Zmin = v[kZmin];
  r.Zmax = v[kZmax];
  r.StepZ = v[kStepZ];
  return r;
}

py::tuple RangeValues(const CalcRange& r) {
  return py::make_tuple(LongScalar(r.Xmin), LongScalar(r.Xmax), LongScalar(r.StepX), LongScalar(r.Ymin),
                        LongScalar(r.Ymax), LongScalar(r.StepY), LongScalar(r.Zmin), LongScalar(r.Zmax),
                        LongScalar(r.StepZ));
}

ThreeAxisCoils SetsOf(const py::sequence& sets) {
  if (py::len(sets) != 3) throw py::value_error("a three-axis system has three coil sets: x, y, z");
  ThreeAxisCoils coils;
  // IndexOf picks the sequence item for each axis, so the sets must come in the order x, y, z. A
  // set without coils is accepted.
  for (const SetAxis axis : kSetAxes) coils.Of(axis) = TableOf(sets[IndexOf(axis)]);
  return coils;
}

std::array<long double, 3> TripleOf(const py::handle& values, const char* what) {
  const LongArray a = LongArray::ensure(values);
  // A 3 x 1 array is refused although it holds three numbers. Direct access through data() works
  // even for a strided slice, because LongArray makes it contiguous.
  if (!a || a.ndim() != 1 || a.size() != 3) throw py::value_error(std::string(what) + " is three numbers");
  return {a.data()[0], a.data()[1], a.data()[2]};
}

ThreeAxisCoils ScaledSetsOf(const py::sequence& sets, const py::sequence& scales) {
  const ThreeAxisCoils own = SetsOf(sets);
  const std::array<long double, 3> k = TripleOf(scales, "scales");
  // The tables are read before the scales, so a faulty table is reported first.
  return WithScales(own, k);
}

py::array_t<long double> LongTriple(long double x, long double y, long double z) {
  return LongVector({x, y, z});
}

py::array_t<long double> LongMatrix(const Matrix3& m) {
  py::array_t<long double> out({py::ssize_t{3}, py::ssize_t{3}});
  auto o = out.mutable_unchecked<2>();
  for (py::ssize_t r = 0; r < 3; ++r)
    for (py::ssize_t c = 0; c < 3; ++c) o(r, c) = m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  return out;
}

}  // namespace zelmar::python
