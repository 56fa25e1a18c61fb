/*
 * Turns finished figures into JSON text and calculates little beyond unit changes, percentages and
 * one spread. Small helpers build inline fragments for coils, regions, gaps and stop reasons, and
 * the public functions place these in a complete document. On the way, field values are multiplied
 * by the factor of the chosen unit, fractions become percent, and 1-based coil arrays become
 * 0-based JSON lists. Figures that do not apply are mostly written as null, so that their keys
 * stay present. The functions share no state and may be called in any order.
 */
#include "cli/CommandJson.h"

#include <cstddef>

#include "calc/Columns.h"
#include "cli/JsonWriter.h"
#include "design/Goals.h"

namespace zelmar::cli {

namespace {

std::string GapJson(const GapForce& g) {
  return JsonObject().Integer("lower", g.lower).Integer("upper", g.upper).Number("pull", g.pull).Inline();
}

// The word must come from the same flag as the factor UnitFactorOf(UnitOf(tesla)), or the numbers
// would be labelled with the wrong unit.
const char* UnitWord(bool tesla) { return tesla ? "T" : "G"; }

// The coil arrays count from 1 and ratios from 0, so the first entry reads dz[1] beside ratios[0].
// A coil with no stored ratio gets 0, and a design with no coils gives an empty list. The count
// must not be negative, since the cast would make it huge.
std::string CoilsJson(const design::Design& d) {
  return JsonList(static_cast<std::size_t>(d.coils.n), [&d](std::size_t k) {
    const std::size_t i = k + 1;
    return JsonObject()
        .Number("dz", d.coils.dz[i])
        .Number("a", d.coils.a[i])
        .Number("b", d.coils.b[i])
        .Number("N", d.coils.N[i])
        .Number("I", d.coils.I[i])
        .Number("ratio", k < d.ratios.size() ? d.ratios[k] : 0)
        .Inline();
  });
}

// The keys depend on the shape: a sphere has only r, a box has hx, hy and hz, so a reader has to
// look at "shape" first.
std::string RegionJson(const design::Region& r) {
  JsonObject region;
  if (r.shape == design::Region::Shape::Sphere) {
    region.Text("shape", "sphere").Number("r", r.r);
  } else {
    region.Text("shape", "box").Number("hx", r.hx).Number("hy", r.hy).Number("hz", r.hz);
  }
  return region.Inline();
}

// Returns ready JSON with the quotes included, because null must stay unquoted. Pass it to Json(),
// as Text() is for plain strings.
const char* StoppedJson(design::Design::Stop stop) {
  return stop == design::Design::Stop::TimeLimit   ? "\"time_limit\""
         : stop == design::Design::Stop::Cancelled ? "\"cancelled\""
                                                   : "null";
}

// The tolerance as the option gives it: the fraction's percent rounded to a
// double (the default 0.1 % when none is given).
std::string ToleranceJson(const design::Problem& problem) {
  // The stored tolerance is a fraction: 0.002 is written as 0.2, and a missing one counts as
  // 0.001.
  return JsonNumber(static_cast<double>(problem.tolerance.value_or(0.001L) * 100));
}

}  // namespace

// The matrix is read through a 1-based accessor, while forceZ and gaps count from 0. forceZ must
// hold at least n values, because its list is as long as the matrix is wide.
std::string CircuitJson(const CircuitFigures& f) {
  const auto n = static_cast<std::size_t>(f.n);
  // Shifts both indices by one, so list position (0, 1) reads f.M(1, 2), the coupling of the first
  // coil with the second. The self-inductances reuse it with equal indices, which keeps them
  // identical to the diagonal of the matrix.
  const auto M = [&f](std::size_t i, std::size_t j) {
    return JsonNumber(f.M(static_cast<int>(i) + 1, static_cast<int>(j) + 1));
  };
  // The two optional gaps are tested before they are dereferenced; a system without such a gap
  // gets null.
  return JsonObject()
      .Integer("n", f.n)
      .Json("matrix", JsonList(n, [&](std::size_t i) { return JsonList(n, [&](std::size_t j) { return M(i, j); }); }))
      .Json("self_inductance", JsonList(n, [&](std::size_t i) { return M(i, i); }))
      .Number("series_inductance", f.seriesInductance)
      .Number("series_resistance", f.seriesResistance)
      .Number("time_constant", f.timeConstant)
      .Number("series_current", f.seriesCurrent)
      .Bool("equal_currents", f.equalCurrents)
      .Number("energy", f.energy)
      .Number("frequency", f.frequency)
      .Number("reactance", f.reactance)
      .Number("impedance", f.impedance)
      .Number("voltage", f.voltage)
      .Json("force_z", JsonList(n, [&f](std::size_t i) { return JsonNumber(f.forceZ[i]); }))
      .Number("net_force", f.netForce)
      .Json("gaps", JsonList(f.gaps.size(), [&f](std::size_t k) { return GapJson(f.gaps[k]); }))
      .Json("largest_pull", f.largestPull ? GapJson(*f.largestPull) : "null")
      .Json("largest_load", f.largestLoad ? GapJson(*f.largestLoad) : "null")
      .Document();
}

// Writes the numbers as they come. The caller must already have converted the field values to the
// unit named by tesla, unlike in UniformityJson and DesignJson, which do the scaling themselves.
std::string PointJson(const PointFigures& p, bool tesla) {
  return JsonObject()
      .Text("unit", UnitWord(tesla))
      .Number("x", p.x)
      .Number("y", p.y)
      .Number("z", p.z)
      .Number("Bx", p.Bx)
      .Number("By", p.By)
      .Number("Bz", p.Bz)
      .Number("B", p.B)
      .Number("Fi", p.Fi)
      .Document();
}

// Field values are multiplied by the unit factor here, but the centre coordinates are lengths and
// stay as they are. B0 and centre are filled only when the deviations are taken from the centre.
std::string UniformityJson(const UniformityFigures& f, bool tesla) {
  const long double unit = UnitFactorOf(UnitOf(tesla));
  const bool centre = f.reference == DeviationReference::Centre;
  // The reference is left unscaled because the spread divides one field by another and the unit
  // cancels. With Bmin 0.99, Bmax 1.01 and a reference of 1 the spread is 2 percent; a zero
  // reference gives null instead of a division by zero.
  const long double reference = centre ? f.B0 : f.Bc;
  JsonObject out;
  out.Text("unit", UnitWord(tesla))
      .Integer("points", f.points)
      .Text("reference", centre ? "centre" : "mean")
      .Number("Bc", f.Bc * unit)
      .Json("B0", centre ? JsonNumber(f.B0 * unit) : "null")
      .Json("centre", centre ? JsonList(3, [&f](std::size_t a) { return JsonNumber(f.centre[a]); }) : "null")
      .Number("Bmin", f.Bmin * unit)
      .Number("Bmax", f.Bmax * unit)
      .Json("spread", reference != 0 ? JsonNumber((f.Bmax - f.Bmin) * 100 / reference) : "null")
      .Json("within", JsonList(kUniformityLimits.size(), [&f](std::size_t i) {
              // The limit is written as stored, while the share is a fraction: 0.25 becomes 25.
              // Both are read at the same index, so the shares must follow the order of
              // kUniformityLimits.
              return JsonObject()
                  .Json("limit", JsonNumber(kUniformityLimits[i]))
                  .Json("share", JsonNumber(f.share[i] * 100))
                  .Inline();
            }));
  return out.Document();
}

// Combines the request, from problem, with the outcome, from d. Goal, symmetry and tolerance are
// what was asked for; the region and all the figures are taken from the design.
std::string DesignJson(const design::Problem& problem, const design::Design& d, bool tesla) {
  const char* goal = design::GoalOf(problem.goal).option;
  // A design without coils has no element 1 to read, so the wire diameter and the resistivity then
  // come from the problem. Otherwise the first coil speaks for all of them.
  const bool any = d.coils.n > 0;
  // Only B0 follows the chosen unit; the gradient G is written without the factor and is null for
  // designs without one. Deviations, share and ratio error are fractions multiplied by 100, while
  // the angle is written unchanged.
  return JsonObject()
      .Text("goal", goal)
      .Bool("symmetric", problem.symmetric)
      .Integer("n", d.coils.n)
      .Json("coils", CoilsJson(d))
      .Number("D", any ? d.coils.D[1] : problem.wireDiameter)
      .Number("Roe", any ? d.coils.Roe[1] : problem.resistivity)
      .Json("region", RegionJson(d.region))
      .Number("scale", d.scale)
      .Text("unit", UnitWord(tesla))
      .Number("B0", d.figures.B0 * UnitFactorOf(UnitOf(tesla)))
      .Json("G", d.figures.gradient ? JsonNumber(d.figures.G) : "null")
      .Number("worst", d.figures.worst * 100)
      .Number("worst_angle", d.figures.worstAngle)
      .Json("tolerance", ToleranceJson(problem))
      .Number("share", d.figures.share * 100)
      .Integer("grid_points", d.figures.gridPoints)
      .Number("P", d.figures.P)
      .Number("ratio_error", d.ratioError * 100)
      .Json("flat_orders",
            JsonList(d.flatOrders.size(), [&d](std::size_t k) { return std::to_string(d.flatOrders[k]); }))
      .Bool("meets_tolerance", d.meetsTolerance)
      .Json("stopped", StoppedJson(d.stop))
      .Integer("evaluations", d.evaluations)
      .Number("seconds", d.seconds)
      .Document();
}

// Three lambdas write one set, one clearance and one matrix row, and the final chain places them
// in lists. They capture by reference, which is sound because the lists are built before the
// function returns.
std::string CageJson(const design::CageProblem& problem, const design::Cage& cage, bool tesla) {
  // The words are matched to the sets by position, so cage.sets must run from the outermost
  // inwards and hold no more than three entries.
  static const char* const kLevels[] = {"outer", "middle", "inner"};
  const long double unit = UnitFactorOf(UnitOf(tesla));
  const auto set = [&](std::size_t level) {
    const design::CageSet& s = cage.sets[level];
    const design::Design& d = s.design;
    // Two sources meet in each set: the field figures come from the set itself, but the coils,
    // ratio error, flat orders and stop reason come from its design. meets_tolerance is also the
    // set's own, so do not replace it with the design's flag.
    const design::Figures& f = s.figures;
    return JsonObject()
        .Text("axis", NameOf(s.axis))
        .Text("level", kLevels[level])
        .Number("side", s.side)
        .Json("coils", CoilsJson(d))
        .Number("D", d.coils.n > 0 ? d.coils.D[1] : problem.set.wireDiameter)
        .Number("Roe", d.coils.n > 0 ? d.coils.Roe[1] : problem.set.resistivity)
        .Number("B0", f.B0 * unit)
        .Json("G", f.gradient ? JsonNumber(f.G) : "null")
        .Number("worst", f.worst * 100)
        .Number("worst_angle", f.worstAngle)
        .Number("share", f.share * 100)
        .Integer("grid_points", f.gridPoints)
        .Number("P", f.P)
        .Number("ratio_error", d.ratioError * 100)
        .Json("flat_orders",
              JsonList(d.flatOrders.size(), [&d](std::size_t k) { return std::to_string(d.flatOrders[k]); }))
        .Bool("meets_tolerance", s.meetsTolerance)
        .Json("stopped", StoppedJson(d.stop))
        .Integer("designs", s.designs)
        .Inline();
  };
  const auto clearance = [&cage](std::size_t k) {
    const design::CageClearance& g = cage.clearances[k];
    return JsonObject()
        .Text("outer", NameOf(g.outer))
        .Text("inner", NameOf(g.inner))
        .Number("clearance", g.clearance)
        .Inline();
  };
  // Row r is a field component and column c a set. Each entry is a field, so it takes the unit
  // factor.
  const auto row = [&](std::size_t r) {
    return JsonList(3, [&](std::size_t c) { return JsonNumber(cage.coupling[r][c] * unit); });
  };
  // The clearance at this level is the one the problem asks for; the distances between the sets
  // themselves stand in the clearances list. P is computed from the coils of the whole cage.
  return JsonObject()
      .Text("order", design::CageOrderText(problem.order))
      .Number("clearance", problem.Clearance())
      .Text("goal", design::GoalOf(problem.set.goal).option)
      .Bool("symmetric", problem.set.symmetric)
      .Integer("n", problem.set.n)
      .Json("region", RegionJson(cage.region))
      .Number("scale", cage.scale)
      .Text("unit", UnitWord(tesla))
      .Json("tolerance", ToleranceJson(problem.set))
      .Json("sets", JsonList(cage.sets.size(), set))
      .Json("clearances", JsonList(cage.clearances.size(), clearance))
      .Json("coupling", JsonList(3, row))
      .Number("P", ThreeAxisPower(cage.coils))
      .Bool("meets_tolerance", cage.meetsTolerance)
      .Json("stopped", StoppedJson(cage.stop))
      .Integer("evaluations", cage.evaluations)
      .Number("seconds", cage.seconds)
      .Document();
}

// An overload of the one-argument helper above, told apart by its parameters. Position and size
// errors are lengths and are written unchanged; the turns error and the deviations are fractions
// and go through percent.
std::string ToleranceJson(const design::ToleranceProblem& problem, const design::ToleranceFigures& f) {
  // Turns a fraction into percent, so a median of 0.004 is written as 0.4.
  const auto percent = [](long double v) { return JsonNumber(v * 100); };
  return JsonObject()
      .Integer("samples", f.samples)
      .Number("position", problem.position)
      .Number("size", problem.size)
      .Json("turns", percent(problem.turns))
      .Json("region", RegionJson(problem.region))
      .Text("mode", problem.gradient ? "gradient" : "field")
      .Json("nominal", percent(f.nominal))
      .Json("median", percent(f.median))
      .Json("p95", percent(f.p95))
      .Json("coils", JsonList(f.coilMedian.size(),
                              [&f, &percent](std::size_t i) {
                                // Coils are numbered from 1 in the output, so coilMedian[0]
                                // appears as coil 1.
                                return JsonObject()
                                    .Integer("coil", static_cast<std::int64_t>(i) + 1)
                                    .Json("median", percent(f.coilMedian[i]))
                                    .Inline();
                              }))
      .Json("position_median", percent(f.positionMedian))
      .Json("size_median", percent(f.sizeMedian))
      .Json("turns_median", percent(f.turnsMedian))
      .Integer("evaluations", f.evaluations)
      .Number("seconds", f.seconds)
      .Document();
}

}  // namespace zelmar::cli
