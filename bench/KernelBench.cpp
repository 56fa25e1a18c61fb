// The coil kernel: all three components of one coil at one point, against
// the throughput of the x87 division and square root it is built on.
//
// A coil-point needs 16 divisions and 4 square roots whose operands differ,
// so none can be merged without changing bits. BM_X87DivSqrtLimit times that
// mix of independent operations: the ratio of a kernel's time to it is how
// far the kernel is from what the divider allows.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

#include "calc/FieldMapEngine.h"
#include "model/CoilField.h"
#include "model/SystemField.h"

namespace zelmar {
namespace {

struct Point {
  long double x, y, h;
};

std::vector<Point> RandomPoints(std::size_t count) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> pos(-0.6, 0.6);
  std::vector<Point> points(count);
  for (Point& p : points) p = {pos(rng), pos(rng), pos(rng) / 2 + 0.01};
  return points;
}

CoilTable OneCoil() {
  CoilTable t;
  t.n = 1;
  t.a[1] = 0.2L;
  t.b[1] = 0.1L;
  t.N[1] = 100;
  t.I[1] = 1;
  return t;
}

// The engine's kernel: shared quotients, side factors formed first.
void BM_CoilField3(benchmark::State& state) {
  const CoilTable t = OneCoil();
  const CoilConstants<long double> c = CoilConstantsOf<long double>(t, 1);
  const std::vector<Point> points = RandomPoints(1024);
  for (auto _ : state) {
    for (const Point& p : points) {
      const CoilComponents f = CoilField3(c, p.x, p.y, p.h);
      benchmark::DoNotOptimize(f);
    }
  }
  state.counters["coil_points_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * points.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoilField3);

// The three literal kernels one after the other (the second pass of the
// literal run calls them five times over).
void BM_LiteralKernels(benchmark::State& state) {
  const CoilTable t = OneCoil();
  const std::vector<Point> points = RandomPoints(1024);
  for (auto _ : state) {
    for (const Point& p : points) {
      benchmark::DoNotOptimize(literal::CoilBx<long double>(t, 1, p.x, p.y, p.h));
      benchmark::DoNotOptimize(literal::CoilBy<long double>(t, 1, p.x, p.y, p.h));
      benchmark::DoNotOptimize(literal::CoilBz<long double>(t, 1, p.x, p.y, p.h));
    }
  }
  state.counters["coil_points_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * points.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiteralKernels);

// The system field at a point over 100 coils, as the engine evaluates it.
void BM_SystemField3(benchmark::State& state) {
  CoilTable t;
  t.n = 100;
  for (int i = 1; i <= t.n; ++i) {
    t.a[i] = 0.3L + 0.002L * i;
    t.b[i] = 0.2L;
    t.N[i] = 100;
    t.I[i] = 1;
    t.dz[i] = -0.5L + i / 100.0L;
  }
  std::vector<CoilConstants<long double>> consts(t.n + 1);
  for (int i = 1; i <= t.n; ++i) consts[i] = CoilConstantsOf<long double>(t, i);
  const std::vector<Point> points = RandomPoints(64);
  for (auto _ : state) {
    for (const Point& p : points) {
      const FieldComponents f = SystemField3(t, consts.data(), p.x, p.y, p.h);
      benchmark::DoNotOptimize(f);
    }
  }
  state.counters["coil_points_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * points.size() * t.n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SystemField3);

// Independent x87 operations: six chains, each dividing (or taking the root
// of) its own value, far more than the latency needs to keep the divider busy.
template <bool kSqrt>
inline void SixChains(long double* v, long double divisor, int rounds) {
  long double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
  for (int r = 0; r < rounds; ++r) {
    if constexpr (kSqrt) {
      asm volatile("fsqrt" : "+t"(a));
      asm volatile("fsqrt" : "+t"(b));
      asm volatile("fsqrt" : "+t"(c));
      asm volatile("fsqrt" : "+t"(d));
      asm volatile("fsqrt" : "+t"(e));
      asm volatile("fsqrt" : "+t"(f));
    } else {
      a = a / divisor;
      b = b / divisor;
      c = c / divisor;
      d = d / divisor;
      e = e / divisor;
      f = f / divisor;
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(b);
      benchmark::DoNotOptimize(c);
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(e);
      benchmark::DoNotOptimize(f);
    }
  }
  v[0] = a, v[1] = b, v[2] = c, v[3] = d, v[4] = e, v[5] = f;
}

constexpr int kRounds = 64;
const long double kStart[6] = {1.2345678901234567L, 2.718281828459045L, 3.1415926535897932L,
                               1.6180339887498948L, 1.4142135623730950L, 5.5511151231257827L};

void BM_X87Div(benchmark::State& state) {
  const long double divisor = 1.0000000123456789L;
  for (auto _ : state) {
    long double v[6] = {kStart[0], kStart[1], kStart[2], kStart[3], kStart[4], kStart[5]};
    SixChains<false>(v, divisor, kRounds);
    benchmark::DoNotOptimize(v);
  }
  state.counters["ops_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * 6 * kRounds),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_X87Div);

void BM_X87Sqrt(benchmark::State& state) {
  for (auto _ : state) {
    long double v[6] = {kStart[0], kStart[1], kStart[2], kStart[3], kStart[4], kStart[5]};
    SixChains<true>(v, 0, kRounds);
    benchmark::DoNotOptimize(v);
  }
  state.counters["ops_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * 6 * kRounds),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_X87Sqrt);

// The limit for one coil-point: 16 divisions and 4 square roots, all
// independent, in the same proportion as the kernel.
void BM_X87DivSqrtLimit(benchmark::State& state) {
  const long double divisor = 1.0000000123456789L;
  for (auto _ : state) {
    long double v[6] = {kStart[0], kStart[1], kStart[2], kStart[3], kStart[4], kStart[5]};
    for (int r = 0; r < 8; ++r) {
      SixChains<false>(v, divisor, 4);  // 24 divisions
      SixChains<true>(v, 0, 1);         // 6 square roots
    }
    benchmark::DoNotOptimize(v);
  }
  // 8 * (24 divisions + 6 roots) = 192 + 48, i.e. 12 coil-points' worth.
  state.counters["coil_point_limit_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 12), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_X87DivSqrtLimit);

// The kernel and the limit timed side by side on this thread's CPU clock (so
// other load on the machine cancels out): kernel_over_limit is the time of a
// coil-point over the time of its 16 divisions and 4 square roots.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_KernelOverLimit(benchmark::State& state) {
  const CoilTable t = OneCoil();
  const CoilConstants<long double> c = CoilConstantsOf<long double>(t, 1);
  const std::vector<Point> points = RandomPoints(1200);
  const long double divisor = 1.0000000123456789L;
  double kernelSeconds = 0, limitSeconds = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (const Point& p : points) {
      const CoilComponents f = CoilField3(c, p.x, p.y, p.h);
      benchmark::DoNotOptimize(f);
    }
    kernelSeconds += ThreadSeconds() - start;
    start = ThreadSeconds();
    for (std::size_t i = 0; i < points.size() / 12; ++i) {  // 12 coil-points' worth each
      long double v[6] = {kStart[0], kStart[1], kStart[2], kStart[3], kStart[4], kStart[5]};
      for (int r = 0; r < 8; ++r) {
        SixChains<false>(v, divisor, 4);
        SixChains<true>(v, 0, 1);
      }
      benchmark::DoNotOptimize(v);
    }
    limitSeconds += ThreadSeconds() - start;
  }
  const double coilPoints = static_cast<double>(state.iterations() * points.size());
  state.counters["kernel_coil_points_per_s"] = coilPoints / kernelSeconds;
  state.counters["limit_coil_points_per_s"] = coilPoints / limitSeconds;
  state.counters["kernel_over_limit"] = kernelSeconds / limitSeconds;
}
BENCHMARK(BM_KernelOverLimit);

}  // namespace
}  // namespace zelmar
