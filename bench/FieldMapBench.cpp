// The field-map run on grids of about 10^4, 10^5 and 10^6 points with 1, 10
// and 100 coils: the literal run on one thread against the engine on one
// thread and on every core. coil_points_per_s counts grid points times coils
// per second of the whole run (writing the cells included), so the three
// are comparable; all_threads_cpu_s is the CPU time of every thread of the
// run, and peak_rss_MB the process's peak so far (getrusage): run one case
// alone (--benchmark_filter) to read the peak of that case.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <string>

#include "session/Calculate.h"
#include "support/LiteralFieldMap.h"

namespace zelmar {
namespace {

enum Mode { kLiteral, kEngineOneThread, kEngineAllCores };

// n coils stacked along Z, the grid a cube of side levels around them.
Workspace BenchWorkspace(int coils, int side) {
  Workspace ws;
  InitialiseWorkspace(ws);
  CoilTable& t = ws.coils;
  t.n = coils;
  for (int i = 1; i <= coils; ++i) {
    t.a[i] = 0.3L + 0.002L * i;
    t.b[i] = 0.2L + 0.001L * i;
    t.N[i] = 100;
    t.I[i] = 1 + 0.01L * i;
    t.dz[i] = -0.5L + static_cast<long double>(i) / (coils + 1);
    t.U[i] = 2;
  }
  const long double step = 1.3L / side;
  CalcRange& r = ws.calcRange;
  r.Xmin = r.Ymin = -0.6537L;
  r.Zmin = -0.6611L;
  r.StepX = r.StepY = r.StepZ = step;
  r.Xmax = r.Xmin + (side - 0.5L) * step;
  r.Ymax = r.Ymin + (side - 0.5L) * step;
  r.Zmax = r.Zmin + (side - 0.5L) * step;
  return ws;
}

// CPU seconds of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FieldMap(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  const int coils = static_cast<int>(state.range(1));
  const auto points = static_cast<double>(state.range(2));
  const int side = static_cast<int>(std::lround(std::cbrt(points)));
  const Workspace start = BenchWorkspace(coils, side);
  const double gridPoints = static_cast<double>(side) * side * side;
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto workspace = std::make_unique<Workspace>(start);  // freed untimed, below
    Workspace& ws = *workspace;
    state.ResumeTiming();
    const double cpuStart = ProcessCpuSeconds();
    try {
      if (mode == kLiteral) {
        reference::LiteralCalculateField(ws);
      } else {
        RunControl control;
        control.threads = mode == kEngineOneThread ? 1 : 0;
        CalculateField(ws, control);
      }
    } catch (const Error& e) {
      state.SkipWithError(e.what());
      return;
    }
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    benchmark::DoNotOptimize(ws.eBav);
    state.PauseTiming();
    workspace.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = gridPoints;
  state.counters["coil_points_per_s"] =
      benchmark::Counter(gridPoints * coils * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = PeakMegabytes();
  state.counters["all_threads_cpu_s"] = cpuSeconds / static_cast<double>(state.iterations());
  static const char* const kNames[] = {"literal", "engine_1_thread", "engine_all_cores"};
  state.SetLabel(kNames[mode]);
}

void FieldMapCases(benchmark::internal::Benchmark* b) {
  for (const int points : {10000, 100000, 1000000}) {
    for (const int coils : {1, 10, 100}) {
      const double work = static_cast<double>(points) * coils;
      // The literal run computes 15 kernels per coil-point: keep it to the
      // smaller cases.
      if (work <= 1e6) b->Args({kLiteral, coils, points});
      if (work <= 1e7) b->Args({kEngineOneThread, coils, points});
      b->Args({kEngineAllCores, coils, points});
    }
  }
}
BENCHMARK(BM_FieldMap)->Apply(FieldMapCases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace zelmar
