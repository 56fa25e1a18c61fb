// zelmar._core's three-axis calls besides the field and Calculate (which
// share the single set's code in ZelmarModule.cpp): the project file, the
// power, the coupling matrix, the currents for a target or against an
// ambient field and the uniformity over the grid (calc/ThreeAxisCurrents.h),
// for zelmar.ThreeAxisSystem (python/zelmar/__init__.py).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "calc/CalcRange.h"
#include "calc/NumberText.h"
#include "calc/ThreeAxisCurrents.h"
#include "files/Batch.h"
#include "files/ThreeAxisProject.h"
#include "model/ThreeAxis.h"
#include "numeric/FloatingPoint.h"
#include "python/CoilColumns.h"
#include "session/InputPanel.h"
#include "session/ThreeAxis.h"
#include "session/Workspace.h"

namespace py = pybind11;

namespace zelmar::python {

namespace {

// The project file and the files it names, read as the program's Open reads
// them and turned into numbers as its Calculate does: (the sets' columns x,
// y, z at the files' currents, the scales, the range values).
py::tuple Load(const std::string& path) {
  RefuseNulIn(path);
  ThreeAxisWorkspace w;
  InitialiseThreeAxis(w);
  LoadThreeAxisProject(w, path);
  ReadThreeAxisInput(w);
  py::list sets;
  for (const SetAxis axis : kSetAxes) sets.append(ColumnsOf(w.Set(axis).coils));
  return py::make_tuple(py::tuple(sets), LongTriple(w.scales[0], w.scales[1], w.scales[2]),
                        RangeValues(w.results.calcRange));
}

// The project file and its four files beside it (SaveThreeAxisProject).
void Save(const std::string& path, const py::sequence& sets, const py::handle& scales, const py::sequence& range,
          bool comma) {
  RefuseNulIn(path);
  ThreeAxisWorkspace w;
  InitialiseThreeAxis(w);
  const ThreeAxisCoils own = SetsOf(sets);
  for (const SetAxis axis : kSetAxes) {
    // The table's texts, which the save reads back as the window's Save does.
    Workspace& set = w.Set(axis);
    set.coils = own.Of(axis);
    ShowCoilTable(set);
  }
  w.scales = TripleOf(scales, "scales");
  const CalcRange r = RangeOf(range);
  const long double values[kRangeFieldCount] = {r.Xmin, r.Xmax, r.StepX, r.Ymin, r.Ymax,
                                                r.StepY, r.Zmin, r.Zmax, r.StepZ};
  for (int i = 0; i < kRangeFieldCount; ++i) w.results.range[i] = WriteGeneral15(values[i], w.results.decimalSeparator);
  py::gil_scoped_release release;
  SaveThreeAxisProject(w, path, comma ? SaveFormat::Comma : SaveFormat::Point);
}

py::array_t<long double> VectorOf(const Vector3& v) { return LongTriple(v[0], v[1], v[2]); }

// Runs a walk over the grid on a thread of its own while the calling thread,
// the GIL released, looks for Ctrl+C every 50 ms: the pending
// KeyboardInterrupt sets the walk's cancel flag and is raised once the walk
// has stopped. The walk's own errors are raised as they are.
template <class Walk>
auto Interruptibly(unsigned threads, const Walk& walk) {
  std::atomic<bool> cancel{false};
  GridWalkOptions options;
  options.threads = threads;
  options.cancel = &cancel;
  py::gil_scoped_release release;
  auto done = std::async(std::launch::async, [&] {
    ResetFloatingPointControl();
    return walk(options);
  });
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) {
      cancel = true;
      done.wait();
      throw py::error_already_set();
    }
  }
  return done.get();
}

// The scales that give the field `target` (T) at the centre.
py::array_t<long double> CurrentsFor(const py::sequence& sets, const py::handle& target) {
  return VectorOf(SolveScales(CouplingMatrix(SetsOf(sets)), TripleOf(target, "the field")));
}

// The scales that cancel `ambient` (T) at the centre, and what is left of
// ambient plus the sets' field over the grid of `range`.
py::dict Cancel(const py::sequence& sets, const py::handle& ambient, const py::sequence& range, unsigned threads) {
  const ThreeAxisCoils own = SetsOf(sets);
  const Vector3 b = TripleOf(ambient, "the ambient field");
  const CalcRange r = RangeOf(range);
  const CurrentsPlan plan = PlanCurrents(own, FieldGoal::Cancel, b);
  RefuseUnlessCalculable(plan.scaled, r);
  const Residual residual =
      Interruptibly(threads, [&](const GridWalkOptions& o) { return ResidualOverGrid(plan.scaled, r, b, o); });
  py::dict out;
  out["scales"] = VectorOf(plan.scales);
  out["points"] = residual.points;
  out["largest"] = LongScalar(residual.largest);
  out["mean"] = LongScalar(residual.mean);
  out["at"] = LongTriple(residual.at.x, residual.at.y, residual.at.z);
  out["centre"] = VectorOf(residual.centre);
  return out;
}

py::dict FiguresOf(const Uniformity3& u) {
  py::dict out;
  out["B0"] = VectorOf(u.B0);
  out["modulus"] = LongScalar(u.modulus);
  out["worst"] = LongScalar(u.worst);
  out["at"] = LongTriple(u.at.x, u.at.y, u.at.z);
  return out;
}

// The uniformity over the grid of each set alone (None for an empty set)
// and of the total, the sets' currents scaled.
py::dict Uniformity(const py::sequence& sets, const py::sequence& scales, const py::sequence& range,
                    unsigned threads) {
  const ThreeAxisCoils scaled = ScaledSetsOf(sets, scales);
  const CalcRange r = RangeOf(range);
  RefuseUnlessCalculable(scaled, r);
  const SetsUniformity f =
      Interruptibly(threads, [&](const GridWalkOptions& o) { return UniformityOfSets(scaled, scaled, r, o); });
  py::dict out;
  for (const SetAxis axis : kSetAxes) {
    // An empty set has no figures.
    out[NameOf(axis)] = scaled.Of(axis).n >= 1 ? py::object(FiguresOf(f[IndexOf(axis)])) : py::object(py::none());
  }
  out["total"] = FiguresOf(f[3]);
  return out;
}

}  // namespace

void DefineThreeAxis(py::module_& m) {
  m.def("load_three_axis", &Load, py::arg("path"), "The sets, scales and range of a three-axis project file.");
  m.def("save_three_axis", &Save, py::arg("path"), py::arg("sets"), py::arg("scales"), py::arg("range"),
        py::arg("comma"), "Writes a three-axis project file and its coil and range files.");
  m.def(
      "three_axis_power",
      [](const py::sequence& sets, const py::sequence& scales) {
        return LongScalar(ThreeAxisPower(ScaledSetsOf(sets, scales)));
      },
      py::arg("sets"), py::arg("scales"), "The power of every coil of the scaled sets, W.");
  m.def(
      "coupling", [](const py::sequence& sets) { return LongMatrix(CouplingMatrix(SetsOf(sets))); },
      py::arg("sets"), "The centre field of each set alone at its table's currents, T.");
  m.def("currents_for", &CurrentsFor, py::arg("sets"), py::arg("target"),
        "The scales that give a field at the centre.");
  m.def("cancel", &Cancel, py::arg("sets"), py::arg("ambient"), py::arg("range"), py::arg("threads"),
        "The scales against an ambient field and the residual over the grid.");
  m.def("uniformity", &Uniformity, py::arg("sets"), py::arg("scales"), py::arg("range"), py::arg("threads"),
        "The uniformity of each set and of the total over the grid.");
}

}  // namespace zelmar::python
