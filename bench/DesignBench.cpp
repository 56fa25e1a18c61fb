// The coil-system designer: the time and the field evaluations it takes to
// design a symmetric four-coil square system for a cube of half side 0.2 a,
// the worst deviation it reaches, and the largest cube within 0.1 % of the
// square Helmholtz pair, the flat-centre four-coil design and the optimised
// one (reported as counters: worst_percent, evaluations, cube_half_side in
// units of a, volume_vs_helmholtz).
#include <benchmark/benchmark.h>

#include "design/Designer.h"

namespace zelmar::design {
namespace {

Problem Square(int n, Freedom freedom, Goal goal) {
  Problem p = EqualCoils(n, 1, 1, goal, freedom);
  p.symmetric = true;
  Region cube;
  cube.hx = cube.hy = cube.hz = 0.2L;
  p.region = cube;
  p.tolerance = 0.001L;
  return p;
}

Region UnitCube() {
  Region r;
  r.hx = r.hy = r.hz = 1;
  return r;
}

long double HelmholtzCube() {
  static const long double h =
      LargestScale(DesignSystem(Square(2, Freedom::Positions, Goal::FlatCentre)).coils, UnitCube(), 0.001L);
  return h;
}

void Report(benchmark::State& state, const Design& d) {
  const long double cube = LargestScale(d.coils, UnitCube(), 0.001L);
  const long double ratio = cube / HelmholtzCube();
  state.counters["worst_percent_on_0.2a_cube"] = static_cast<double>(d.figures.worst * 100);
  state.counters["evaluations"] = static_cast<double>(d.evaluations);
  state.counters["cube_half_side_within_0.1pct"] = static_cast<double>(cube);
  state.counters["volume_vs_helmholtz"] = static_cast<double>(ratio * ratio * ratio);
}

// One design, as the named case asks: n coils, free parameters, goal.
void BM_Design(benchmark::State& state, int n, Freedom freedom, Goal goal) {
  Design d;
  for (auto _ : state) d = DesignSystem(Square(n, freedom, goal));
  Report(state, d);
}
BENCHMARK_CAPTURE(BM_Design, HelmholtzPair, 2, Freedom::Positions, Goal::FlatCentre)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Design, FlatCentreFourCoils, 4, Freedom::PositionsAndCurrents, Goal::FlatCentre)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Design, UniformCubeFourCoils, 4, Freedom::PositionsAndCurrents, Goal::UniformRegion)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Design, LargestCubeFourCoils, 4, Freedom::PositionsAndCurrents, Goal::LargestRegion)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelmar::design
