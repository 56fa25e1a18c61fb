// The inductance matrix and forces of a 100-coil system (4950 coil pairs, a
// mutual inductance and its slope each, and 100 windings), and one pair's
// formulas alone.
#include <benchmark/benchmark.h>

#include <random>

#include "calc/CoilCircuit.h"
#include "model/Inductance.h"

namespace zelmar {
namespace {

CoilTable HundredCoils() {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> side(0.2, 1.0);
  CoilTable t;
  t.n = 100;
  for (int i = 1; i <= t.n; ++i) {
    t.a[i] = side(rng);
    t.b[i] = side(rng);
    t.dz[i] = 0.01L * i - 0.5L;
    t.N[i] = 100;
    t.I[i] = i % 3 == 0 ? -1 : 1;
    t.D[i] = 0.001L;
    t.Roe[i] = 1.67E-8L;
    DeriveResistance(t, i);
  }
  return t;
}

void BM_CircuitOf100Coils(benchmark::State& state) {
  const CoilTable t = HundredCoils();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeCircuit(t, {}));
  state.counters["pairs"] = benchmark::Counter(4950, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CircuitOf100Coils)->Unit(benchmark::kMicrosecond);

void BM_TurnMutualInductance(benchmark::State& state) {
  long double d = 0.3L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TurnMutualInductance(0.5L, 0.4L, 0.7L, 0.3L, d));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TurnMutualInductance);

void BM_TurnMutualInductanceSlope(benchmark::State& state) {
  long double d = 0.3L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TurnMutualInductanceSlope(0.5L, 0.4L, 0.7L, 0.3L, d));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TurnMutualInductanceSlope);

}  // namespace
}  // namespace zelmar
