// zelmar._core.circuit: the coils' inductances, series circuit, energy and
// axial forces (calc/CoilCircuit.h) for CoilSystem.inductance_matrix,
// .forces and .circuit (python/zelmar/__init__.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/CoilCircuit.h"
#include "model/CoilTable.h"
#include "numeric/Errors.h"
#include "session/Workspace.h"

namespace py = pybind11;

namespace zelmar::python {

namespace {

using LongArray = py::array_t<long double, py::array::c_style | py::array::forcecast>;

// Extended values cross in numpy arrays only (pybind11's own conversion goes
// through a double).
long double LongOf(const py::handle& value) {
  const LongArray a = LongArray::ensure(value);
  if (!a || a.size() != 1) throw py::value_error("a number is expected");
  return *a.data();
}

py::object LongScalar(long double v) {
  py::array_t<long double> a(std::vector<py::ssize_t>{});
  *a.mutable_data() = v;
  return a[py::tuple()];
}

py::array_t<long double> LongVector(const std::vector<long double>& values) {
  py::array_t<long double> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// The seven columns dz, a, b, N, I, D (m), Roe, with R derived.
CoilTable TableOf(const py::sequence& columns) {
  if (py::len(columns) != 7) throw py::value_error("a coil table has seven columns: dz, a, b, N, I, D, Roe");
  CoilTable t;
  CoilTable::Column* targets[] = {&t.dz, &t.a, &t.b, &t.N, &t.I, &t.D, &t.Roe};
  for (int c = 0; c < 7; ++c) {
    const LongArray column = LongArray::ensure(columns[c]);
    if (!column || column.ndim() != 1 || (c > 0 && column.shape(0) != t.n) || column.shape(0) > kMaxCoils) {
      throw py::value_error("the coil columns must be 1-D arrays of one length, at most 100");
    }
    t.n = static_cast<std::int32_t>(column.shape(0));
    for (int i = 1; i <= t.n; ++i) (*targets[c])[static_cast<std::size_t>(i)] = column.data()[i - 1];
  }
  for (int i = 1; i <= t.n; ++i) DeriveResistance(t, i);
  return t;
}

py::dict Circuit(const py::sequence& columns, const py::handle& frequency, const py::object& winding) {
  const CoilTable t = TableOf(columns);
  if (t.n < 1) throw InputError(kStatusNoInput);
  if (const std::int32_t code = CheckCircuitInput(t); code != 0) throw InputError(StatusTextOf(code));
  CircuitInput input;
  input.frequency = LongOf(frequency);
  if (!winding.is_none()) {
    const py::sequence sizes = winding;
    if (py::len(sizes) != 2) throw py::value_error("winding is (width, height) in metres");
    input.winding = WindingSection{LongOf(sizes[0]), LongOf(sizes[1])};
  }
  const CircuitFigures f = ComputeCircuit(t, input);

  py::dict out;
  py::array_t<long double> matrix({f.n, f.n});
  std::copy(f.matrix.begin(), f.matrix.end(), matrix.mutable_data());
  out["matrix"] = matrix;
  out["series_inductance"] = LongScalar(f.seriesInductance);
  out["series_resistance"] = LongScalar(f.seriesResistance);
  out["time_constant"] = LongScalar(f.timeConstant);
  out["series_current"] = LongScalar(f.seriesCurrent);
  out["equal_currents"] = f.equalCurrents;
  out["energy"] = LongScalar(f.energy);
  out["frequency"] = LongScalar(f.frequency);
  out["reactance"] = LongScalar(f.reactance);
  out["impedance"] = LongScalar(f.impedance);
  out["voltage"] = LongScalar(f.voltage);
  out["force_z"] = LongVector(f.forceZ);
  out["net_force"] = LongScalar(f.netForce);
  py::list gaps;
  for (const GapForce& g : f.gaps) gaps.append(py::make_tuple(g.lower, g.upper, LongScalar(g.pull)));
  out["gaps"] = gaps;
  out["largest_pull"] = f.largestPull ? py::object(py::make_tuple(f.largestPull->lower, f.largestPull->upper,
                                                                  LongScalar(f.largestPull->pull)))
                                      : py::object(py::none());
  return out;
}

}  // namespace

void DefineCircuit(py::module_& m) {
  m.def("circuit", &Circuit, py::arg("coils"), py::arg("frequency"), py::arg("winding"),
        "Inductances, series circuit, energy and axial forces of a coil table.");
}

}  // namespace zelmar::python
