// The coil-system designer: the time and the field evaluations it takes to
// design a symmetric square system for a cube of half side 0.2 a, the worst
// deviation it reaches, and the largest cube within 0.1 % of the square
// Helmholtz pair, the flat-centre four-coil design and the optimised ones
// (reported as counters: worst_percent, evaluations, cube_half_side in units
// of a, volume_vs_helmholtz); the four-coil region design for cubes of half
// side 0.10 to 0.25 a; the gradient designs (worst |dBz/dz - G|/|G|); the
// cages of three nested sets (outer side 1 m, clearance 1 cm) for the cube
// of half side 0.15 m (the inner set's side, its worst deviation and the
// designs the sides took).
#include <benchmark/benchmark.h>

#include "design/CageDesigner.h"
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
BENCHMARK_CAPTURE(BM_Design, UniformCubeSixCoils, 6, Freedom::PositionsAndCurrents, Goal::UniformRegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Design, UniformCubeTwelveCoils, 12, Freedom::PositionsAndCurrents, Goal::UniformRegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Design, UniformCubeTwentyCoils, 20, Freedom::PositionsAndCurrents, Goal::UniformRegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The four-coil region design for the cube of half side state.range(0)/100 a.
void BM_RegionSize(benchmark::State& state) {
  Problem p = Square(4, Freedom::PositionsAndCurrents, Goal::UniformRegion);
  const long double h = static_cast<long double>(state.range(0)) / 100;
  p.region->hx = p.region->hy = p.region->hz = h;
  Design d;
  for (auto _ : state) d = DesignSystem(p);
  state.counters["worst_percent"] = static_cast<double>(d.figures.worst * 100);
  state.counters["evaluations"] = static_cast<double>(d.evaluations);
}
BENCHMARK(BM_RegionSize)->Arg(10)->Arg(12)->Arg(15)->Arg(18)->Arg(20)->Arg(25)->Unit(benchmark::kMillisecond);

// The gradient designs: the flat pair, four coils for the 0.2 a cube.
void BM_Gradient(benchmark::State& state, int n, Goal goal) {
  Problem p = Square(n, n == 2 ? Freedom::Positions : Freedom::PositionsAndCurrents, goal);
  Design d;
  for (auto _ : state) d = DesignSystem(p);
  state.counters["G_T_per_m"] = static_cast<double>(d.figures.G);
  state.counters["gradient_worst_percent"] = static_cast<double>(d.figures.worst * 100);
  state.counters["evaluations"] = static_cast<double>(d.evaluations);
}
BENCHMARK_CAPTURE(BM_Gradient, FlatGradientPair, 2, Goal::FlatGradient)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Gradient, UniformGradientFourCoils, 4, Goal::GradientRegion)->Unit(benchmark::kMillisecond);

// A cage of n-coil sets for the cube of half side 0.15 m.
void BM_Cage(benchmark::State& state, int n, Freedom freedom, Goal goal) {
  CageProblem p;
  p.set = Square(n, freedom, goal);
  p.set.region.reset();
  Region cube;
  cube.hx = cube.hy = cube.hz = 0.15L;
  p.region = cube;
  Cage cage;
  for (auto _ : state) cage = DesignCage(p);
  const CageSet& inner = cage.sets[2];
  state.counters["inner_side_m"] = static_cast<double>(inner.side);
  state.counters["inner_worst_percent"] = static_cast<double>(inner.figures.worst * 100);
  state.counters["outer_worst_percent"] = static_cast<double>(cage.sets[0].figures.worst * 100);
  state.counters["designs"] = static_cast<double>(cage.sets[0].designs + cage.sets[1].designs + inner.designs);
  state.counters["evaluations"] = static_cast<double>(cage.evaluations);
}
BENCHMARK_CAPTURE(BM_Cage, HelmholtzPairs, 2, Freedom::Positions, Goal::FlatCentre)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cage, FlatCentreFourCoils, 4, Freedom::PositionsAndCurrents, Goal::FlatCentre)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cage, UniformCubeFourCoils, 4, Freedom::PositionsAndCurrents, Goal::UniformRegion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace zelmar::design
