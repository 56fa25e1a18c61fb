// The float64 field (calc/FastField.h) against the exact 80-bit one at the
// same points: 100 coils and the 46^3 = 97336 points of the grid of
// bench/numpy_fieldmap.py, on one thread and on every core. The exact side
// is the field-map engine's kernel (SystemField3, bit for bit the literal
// sums) with the coils' constants formed once, split over the same threads.
// BM_FastAgainstExact times both in turn in each iteration, so that other
// load on the machine touches both alike, and reports the ratio.
// bench/fast_field.py runs the numpy implementation side by side with it.
//
// The CPU column is that of every thread of the process.
//
// The context names the processor (/proc/cpuinfo), the instruction set the
// kernel runs with and the load average when the run starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "calc/FastField.h"
#include "numeric/Threads.h"
#include "model/SystemField.h"

namespace zelmar {
namespace {

// The coil system of bench/numpy_fieldmap.py (and bench/FieldMapBench.cpp).
CoilTable BenchCoils(int coils) {
  CoilTable t;
  t.n = coils;
  for (int i = 1; i <= coils; ++i) {
    t.a[i] = 0.3L + 0.002L * i;
    t.b[i] = 0.2L + 0.001L * i;
    t.N[i] = 100;
    t.I[i] = 1 + 0.01L * i;
    t.dz[i] = -0.5L + static_cast<long double>(i) / (coils + 1);
  }
  return t;
}

// The grid of bench/numpy_fieldmap.py for about `points` points, z fastest.
std::vector<double> BenchPoints(int points) {
  const int side = static_cast<int>(std::lround(std::cbrt(points)));
  const double step = 1.3 / side;
  std::vector<double> xyz;
  xyz.reserve(3 * static_cast<std::size_t>(side) * side * side);
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      for (int k = 0; k < side; ++k) xyz.insert(xyz.end(), {i * step - 0.6537, j * step - 0.6537, k * step - 0.6611});
    }
  }
  return xyz;
}

constexpr int kCoils = 100;
constexpr int kPoints = 100000;

unsigned ThreadsOf(std::int64_t arg) {
  return ThreadsFor(static_cast<unsigned>(arg), static_cast<std::size_t>(kPoints));
}

// The exact components at every point, the points split evenly over the
// threads.
void ExactField(const CoilTable& t, const std::vector<CoilConstants<long double>>& consts, const std::vector<double>& xyz,
                std::vector<long double>& out, unsigned threads) {
  const std::size_t n = xyz.size() / 3;
  auto range = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const FieldComponents f = SystemField3(t, consts.data(), xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
      out[3 * k] = f.Bx, out[3 * k + 1] = f.By, out[3 * k + 2] = f.Bz;
    }
  };
  std::vector<std::jthread> workers;
  for (unsigned w = 1; w < threads; ++w) workers.emplace_back(range, n * w / threads, n * (w + 1) / threads);
  range(0, n / threads);
}

std::vector<CoilConstants<long double>> ConstantsOf(const CoilTable& t) {
  std::vector<CoilConstants<long double>> consts(t.n + 1);
  for (int i = 1; i <= t.n; ++i) consts[i] = CoilConstantsOf<long double>(t, i);
  return consts;
}

void SetRate(benchmark::State& state, std::size_t points) {
  state.counters["points"] = static_cast<double>(points);
  state.counters["coil_points_per_s"] = benchmark::Counter(
      static_cast<double>(points) * kCoils * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Argument: threads, 0 for one per core.
void BM_FastField(benchmark::State& state) {
  const CoilTable t = BenchCoils(kCoils);
  const std::vector<double> xyz = BenchPoints(kPoints);
  std::vector<double> out(xyz.size());
  FastFieldControl control;
  control.threads = ThreadsOf(state.range(0));
  for (auto _ : state) {
    FastField(t, xyz.data(), out.data(), xyz.size() / 3, control);
    benchmark::DoNotOptimize(out.data());
  }
  SetRate(state, xyz.size() / 3);
}
BENCHMARK(BM_FastField)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ExactField(benchmark::State& state) {
  const CoilTable t = BenchCoils(kCoils);
  const std::vector<CoilConstants<long double>> consts = ConstantsOf(t);
  const std::vector<double> xyz = BenchPoints(kPoints);
  std::vector<long double> out(xyz.size());
  const unsigned threads = ThreadsOf(state.range(0));
  for (auto _ : state) {
    ExactField(t, consts, xyz, out, threads);
    benchmark::DoNotOptimize(out.data());
  }
  SetRate(state, xyz.size() / 3);
}
BENCHMARK(BM_ExactField)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Both on every core, in turn: exact_over_fast is the ratio of their times.
void BM_FastAgainstExact(benchmark::State& state) {
  const CoilTable t = BenchCoils(kCoils);
  const std::vector<CoilConstants<long double>> consts = ConstantsOf(t);
  const std::vector<double> xyz = BenchPoints(kPoints);
  std::vector<double> fast(xyz.size());
  std::vector<long double> exact(xyz.size());
  const unsigned threads = ThreadsOf(0);
  FastFieldControl control;
  control.threads = threads;
  using Clock = std::chrono::steady_clock;
  double fastSeconds = 0, exactSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ExactField(t, consts, xyz, exact, threads);
    const Clock::time_point middle = Clock::now();
    FastField(t, xyz.data(), fast.data(), xyz.size() / 3, control);
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(exact.data());
    benchmark::DoNotOptimize(fast.data());
    exactSeconds += std::chrono::duration<double>(middle - start).count();
    fastSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["exact_ms"] = 1e3 * exactSeconds / iterations;
  state.counters["fast_ms"] = 1e3 * fastSeconds / iterations;
  state.counters["exact_over_fast"] = exactSeconds / fastSeconds;
}
BENCHMARK(BM_FastAgainstExact)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string ProcessorModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(std::min(colon + 2, line.size()));
    }
  }
  return "unknown";
}

std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string text;
  std::getline(loadavg, text);
  return text.empty() ? "unknown" : text;
}

}  // namespace
}  // namespace zelmar

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("cpu_model", zelmar::ProcessorModel());
  benchmark::AddCustomContext("fast_field_isa", zelmar::FastFieldTargetName());
  benchmark::AddCustomContext("proc_loadavg", zelmar::LoadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
