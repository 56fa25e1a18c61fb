// zelmar._core.circuit: the coils' inductances, series circuit, energy and
// axial forces (calc/CoilCircuit.h) for CoilSystem.inductance_matrix,
// .forces and .circuit (python/zelmar/__init__.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/CoilCircuit.h"
#include "model/CoilTable.h"
#include "numeric/Errors.h"
#include "python/CoilColumns.h"
#include "session/Workspace.h"

namespace py = pybind11;

namespace zelmar::python {

namespace {

// Checks the table, the frequency and the winding in that order, computes everything in one
// ComputeCircuit call and copies the figures into a dict. Bad coil data raise InputError, while a
// malformed argument raises ValueError. The frequency arrives as a plain handle so that LongOf can
// read it in extended precision.
py::dict Circuit(const py::sequence& columns, const py::handle& frequency, const py::object& winding) {
  const CoilTable t = TableOf(columns);
  // An empty table is refused first, with its own status text. From here on there is at least one
  // coil.
  if (t.n < 1) throw InputError(kStatusNoInput);
  if (const std::int32_t code = CheckCircuitInput(t); code != 0) throw InputError(StatusTextOf(code));
  CircuitInput input;
  input.frequency = LongOf(frequency);
  // As the batch tool and the window take it: a finite frequency of 0 Hz or
  // more (a NaN would end in a floating-point error, a negative one be
  // reported as given).
  if (!(input.frequency >= 0) || std::isinf(input.frequency)) {
    throw py::value_error("frequency is a number of hertz, 0 or more, not " + std::string(py::str(frequency)));
  }
  // None leaves the winding section of CircuitInput at its default. Otherwise the order matters:
  // width first, then height, both in millimetres.
  if (!winding.is_none()) {
    const py::sequence sizes = winding;
    if (py::len(sizes) != 2) throw py::value_error("winding is (width, height) in millimetres");
    input.winding = WindingSectionOfMillimetres(LongOf(sizes[0]), LongOf(sizes[1]));
  }
  const CircuitFigures f = ComputeCircuit(t, input);

  py::dict out;
  // An n by n array in row order, filled by one flat copy, so f.matrix has to hold its n * n
  // values row by row. With two coils, element 1 of the flat data becomes matrix[0, 1].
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
  // Each gap becomes (lower, upper, pull), the same layout as largest_pull and largest_load below.
  for (const GapForce& g : f.gaps) gaps.append(py::make_tuple(g.lower, g.upper, LongScalar(g.pull)));
  out["gaps"] = gaps;
  // Both branches are wrapped in py::object because the conditional operator needs one common
  // type. Python sees None when there is no such gap.
  out["largest_pull"] = f.largestPull ? py::object(py::make_tuple(f.largestPull->lower, f.largestPull->upper,
                                                                  LongScalar(f.largestPull->pull)))
                                      : py::object(py::none());
  out["largest_load"] = f.largestLoad ? py::object(py::make_tuple(f.largestLoad->lower, f.largestLoad->upper,
                                                                  LongScalar(f.largestLoad->pull)))
                                      : py::object(py::none());
  return out;
}

}  // namespace

void DefineCircuit(py::module_& m) {
  // No argument has a default, so the Python side must pass winding explicitly, as None when there
  // is none.
  m.def("circuit", &Circuit, py::arg("coils"), py::arg("frequency"), py::arg("winding"),
        "Inductances, series circuit, energy and axial forces of a coil table.");
}

}  // namespace zelmar::python
