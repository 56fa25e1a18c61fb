// The figures of the batch tool's commands as JSON (--json), written with
// cli/JsonWriter.h. The keys are listed in the README's table and the
// zelmar-cli(1) manual page; field values are in the command's unit ("unit":
// "G" or "T"), lengths in metres, angles in degrees, deviations, shares and
// tolerances in percent.
#pragma once

#include <string>

#include "calc/CoilCircuit.h"
#include "design/CageDesigner.h"
#include "design/Designer.h"
#include "design/Tolerance.h"
#include "plots/Uniformity.h"

namespace zelmar::cli {

// inductance. Keys: n, matrix (H, n rows of n), self_inductance (H, the
// diagonal), series_inductance (H), series_resistance (ohm), time_constant
// (s), series_current (A), equal_currents, energy (J), frequency (Hz),
// reactance, impedance (ohm), voltage (V), force_z (N, coil by coil),
// net_force (N), gaps ([{lower, upper, pull}], N), largest_pull (the gap
// with the largest attraction, or null), largest_load (the gap with the
// largest |pull|, attraction or repulsion, or null).
std::string CircuitJson(const CircuitFigures& figures);

// point. Keys: unit, x, y, z, Bx, By, Bz, B, Fi.
struct PointFigures {
  long double x, y, z, Bx, By, Bz, B, Fi;
};
std::string PointJson(const PointFigures& figures, bool tesla);

// stats. Keys: unit, points, reference ("mean" or "centre"), Bc, B0 and
// centre ([x, y, z]; null against the mean), Bmin, Bmax, spread ((Bmax -
// Bmin) over the reference, %; null for a zero reference), within ([{limit,
// share}], both %).
std::string UniformityJson(const UniformityFigures& figures, bool tesla);

// design. Keys: goal (the batch tool's word), symmetric, n, coils ([{dz, a,
// b, N, I, ratio}]), D (m), Roe, region ({shape: "box", hx, hy, hz} or
// {shape: "sphere", r}), scale, unit, B0 (the unit), G (T/m; null but for
// gradient goals), worst (%), worst_angle, tolerance (%, the one given or
// the default 0.1 that share is taken against), share (%), grid_points, P (W), ratio_error (%), flat_orders,
// meets_tolerance, stopped (null, "time_limit" or "cancelled"),
// evaluations, seconds.
std::string DesignJson(const design::Problem& problem, const design::Design& design, bool tesla);

// design --cage. Keys: order (the sets from the outside in, "zyx"),
// clearance (m, the least asked for), goal, symmetric, n, region (the common
// region, cage coordinates, as design's), scale, unit, tolerance (%), sets
// (outer first: [{axis ("x", "y" or "z"), level ("outer", "middle" or
// "inner"), side (m), coils ([{dz, a, b, N, I, ratio}], the set's frame), D,
// Roe, B0 (the unit), G (T/m or null), worst (%), worst_angle, share (%),
// grid_points, P (W), ratio_error (%), flat_orders, meets_tolerance, stopped,
// designs}], each set's figures over the common region), clearances
// ([{outer, inner, clearance (m)}]: outer and middle, outer and inner, middle
// and inner), coupling (the unit: rows Bx, By, Bz; columns the sets x, y,
// z), P (W, all sets), meets_tolerance, stopped, evaluations, seconds.
std::string CageJson(const design::CageProblem& problem, const design::Cage& cage, bool tesla);

// tolerance. Keys: samples, position (m), size (m), turns (%: the standard
// deviations drawn), region (as design's), mode ("field" or "gradient"),
// nominal, median, p95 (the worst deviation |B - B0|/|B0|, or |G - G0|/|G0|
// of the gradient for the mode "gradient", %: of the system as given, the
// median and the 95th percentile over the drawn systems), coils ([{coil, median}], each
// coil's errors alone, in the coils' order), position_median, size_median,
// turns_median (each kind of error alone, %), evaluations, seconds.
std::string ToleranceJson(const design::ToleranceProblem& problem, const design::ToleranceFigures& figures);

}  // namespace zelmar::cli
