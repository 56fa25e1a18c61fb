// zelmar._core.tolerance: the Monte Carlo of manufacturing errors
// (design/Tolerance.h) for zelmar.tolerance (python/zelmar/tolerance.py),
// its figures in percent as the batch tool prints them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "design/Tolerance.h"
#include "model/CoilTable.h"
#include "python/CoilColumns.h"

namespace py = pybind11;

namespace zelmar::python {

namespace {

design::Region (*regionOf)(const py::object&) = nullptr;

py::tuple RegionTupleOf(const design::Region& r) {
  if (r.shape == design::Region::Shape::Sphere) return py::make_tuple("sphere", LongScalar(r.r));
  return py::make_tuple("box", LongScalar(r.hx), LongScalar(r.hy), LongScalar(r.hz));
}

// The coil columns and the keyword values zelmar.tolerance checked:
// position, size (m), turns (%), samples, seed, region (None, a text or a
// tuple), gradient.
py::dict Tolerance(const py::sequence& columns, const py::dict& o) {
  const CoilTable t = TableOf(columns);
  design::ToleranceProblem p;
  p.position = LongOf(o["position"]);
  p.size = LongOf(o["size"]);
  p.turns = LongOf(o["turns"]) / 100;
  p.samples = o["samples"].cast<int>();
  p.seed = o["seed"].cast<std::uint64_t>();
  p.gradient = o["gradient"].cast<bool>();
  p.region = o["region"].is_none() ? design::DefaultToleranceRegion(t) : regionOf(o["region"]);
  design::ToleranceFigures f;
  try {
    py::gil_scoped_release release;
    f = design::AnalyseTolerances(t, p);
  } catch (const design::ZeroCentreField& e) {
    // A gradient system: the field's deviation means nothing, the gradient's does.
    throw design::DesignError(std::string(e.what()) + "; для градиентной системы укажите gradient=True");
  }
  const auto percent = [](long double v) { return LongScalar(v * 100); };
  py::dict out;
  out["samples"] = f.samples;
  out["region"] = RegionTupleOf(p.region);
  out["nominal"] = percent(f.nominal);
  out["median"] = percent(f.median);
  out["p95"] = percent(f.p95);
  py::list coils;
  for (long double m : f.coilMedian) coils.append(percent(m));
  out["coils"] = coils;
  out["position_median"] = percent(f.positionMedian);
  out["size_median"] = percent(f.sizeMedian);
  out["turns_median"] = percent(f.turnsMedian);
  out["evaluations"] = f.evaluations;
  out["seconds"] = f.seconds;
  return out;
}

}  // namespace

void DefineTolerance(py::module_& m, design::Region (*readRegion)(const py::object&)) {
  regionOf = readRegion;
  m.def("tolerance", &Tolerance, py::arg("coils"), py::arg("options"),
        "Manufacturing tolerances of a coil table (Monte Carlo).");
}

}  // namespace zelmar::python
