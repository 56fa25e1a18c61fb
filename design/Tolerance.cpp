#include "design/Tolerance.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "calc/FastField.h"
#include "numeric/Threads.h"

namespace zelmar::design {

namespace {

// Boundary samples per half edge.
constexpr int kDensity = 12;
// Draws of each coil's errors alone, and of each kind alone.
constexpr int kPartDraws = 200;

[[noreturn]] void Fail(const std::string& message) { throw DesignError(message); }

constexpr const char* kTooLarge =
    "Ошибки катушек слишком велики для анализа: у испытания провод попадает в область или наибольшее отклонение "
    "не является конечным числом; уменьшите разброс";

// Which errors a draw makes: every coil or one, every kind or one.
struct Part {
  int coil = -1;  // -1: every coil
  int kind = -1;  // -1: every kind; 0 position, 1 size, 2 turns
  int draws = 0;
};

// Whether the region reaches a wire of a coil (a side of a drawn system may
// shrink to it or below zero).
bool ReachesWire(const CoilTable& coils, const Region& r) {
  const bool box = r.shape == Region::Shape::Box;
  for (int i = 1; i <= coils.n; ++i)
    if (!((box ? r.hx : r.r) < coils.a[i] / 2) || !((box ? r.hy : r.r) < coils.b[i] / 2)) return true;
  return false;
}

class Analysis {
 public:
  Analysis(const CoilTable& coils, const ToleranceProblem& problem) : coils_(coils), problem_(problem) {
    std::vector<Point3> samples = RegionBoundary(problem.region, kDensity);
    samples.push_back({0, 0, 0});  // the centre, last
    count_ = samples.size();
    // The gradient takes Bz at four heights about each sample, GradientAt's
    // rule with the step of the system as given, the same for every draw.
    std::vector<double> offsets{0.0};
    if (problem.gradient) {
      h_ = static_cast<double>(GradientStep(coils));
      const std::array<double, 4> o = GradientOffsets(h_);
      offsets.assign(o.begin(), o.end());
    }
    for (double o : offsets)
      for (const Point3& q : samples) {
        points_.push_back(static_cast<double>(q.x));
        points_.push_back(static_cast<double>(q.y));
        points_.push_back(static_cast<double>(q.z) + o);
      }
  }

  // Field evaluations of a system at a point per analysed system.
  std::size_t Count() const { return points_.size() / 3; }

  // The worst deviation of a system over the samples: |B - B0|/|B0|, or
  // |G - G0|/|G0| for the gradient. NaN where it is not a finite number: a
  // centre value that is zero or too small for float64 (a denormal), a wire
  // through a sample (NaN there). `centre` gets B0 or G0 (0 for a gradient
  // lost in rounding).
  double Worst(const CoilTable& t, std::vector<double>& out, double* centre = nullptr) const {
    out.resize(points_.size());
    FastFieldControl control;
    control.threads = 1;
    FastField(t, points_.data(), out.data(), Count(), control);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::size_t c = count_ - 1;
    double worst = 0;
    if (!problem_.gradient) {
      const double b0 = out[3 * c + 2];
      if (centre) *centre = b0;
      if (!std::isnormal(b0)) return nan;
      for (std::size_t k = 0; k < c; ++k) {
        const double dx = out[3 * k], dy = out[3 * k + 1], dz = out[3 * k + 2] - b0;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz) / std::fabs(b0);
        if (!std::isfinite(d)) return nan;
        worst = std::max(worst, d);
      }
      return worst;
    }
    const auto bz = [&](std::size_t s, std::size_t k) { return out[3 * (s * count_ + k) + 2]; };
    const auto gradient = [&](std::size_t k) { return FivePointGradient(bz(0, k), bz(1, k), bz(2, k), bz(3, k), h_); };
    // A centre gradient lost in the rounding of the fields it is taken from
    // (a Helmholtz pair's: |G0| h below 1e-10 of the field there) is zero.
    const double scale =
        std::fabs(bz(0, c)) + 8 * std::fabs(bz(1, c)) + 8 * std::fabs(bz(2, c)) + std::fabs(bz(3, c));
    const double g0 = std::fabs(gradient(c)) * 12 * h_ <= 1e-10 * scale ? 0 : gradient(c);
    if (centre) *centre = g0;
    if (!std::isnormal(g0)) return nan;
    for (std::size_t k = 0; k < c; ++k) {
      const double d = std::fabs(gradient(k) - g0) / std::fabs(g0);
      if (!std::isfinite(d)) return nan;
      worst = std::max(worst, d);
    }
    return worst;
  }

  // Draw k of a part: its own generator, so a draw does not depend on the
  // threads.
  CoilTable Draw(const Part& part, int partIndex, int k) const {
    std::mt19937_64 gen(problem_.seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(partIndex) * 1000003ULL +
                        static_cast<std::uint64_t>(k));
    std::normal_distribution<double> normal;
    CoilTable t = coils_;
    for (int i = 1; i <= t.n; ++i) {
      // Every coil's errors are drawn, so that a coil's draw does not
      // depend on which others are exact.
      const double e[4] = {normal(gen), normal(gen), normal(gen), normal(gen)};
      if (part.coil >= 0 && part.coil != i - 1) continue;
      if (part.kind < 0 || part.kind == 0) t.dz[i] += problem_.position * e[0];
      if (part.kind < 0 || part.kind == 1) {
        t.a[i] += problem_.size * e[1];
        t.b[i] += problem_.size * e[2];
      }
      if (part.kind < 0 || part.kind == 2) t.N[i] *= 1 + problem_.turns * e[3];
    }
    return t;
  }

 private:
  const CoilTable& coils_;
  const ToleranceProblem& problem_;
  std::vector<double> points_;
  std::size_t count_ = 0;  // samples with the centre
  double h_ = 0;           // the gradient's step
};

long double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The nearest rank.
  const std::size_t rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

}  // namespace

Region DefaultToleranceRegion(const CoilTable& coils) {
  long double a = coils.a[1], b = coils.b[1];
  for (int i = 1; i <= coils.n; ++i) {
    a = std::min(a, coils.a[i]);
    b = std::min(b, coils.b[i]);
  }
  Region r;
  r.hx = 0.2L * a;
  r.hy = 0.2L * b;
  r.hz = 0.2L * a;
  return r;
}

ZeroCentreField::ZeroCentreField() : DesignError("Поле в центре системы равно нулю") {}

ToleranceFigures AnalyseTolerances(const CoilTable& coils, const ToleranceProblem& problem,
                                   const std::atomic<bool>* cancel) {
  const auto start = std::chrono::steady_clock::now();
  if (coils.n < 1) Fail("Нет катушек");
  for (long double s : {problem.position, problem.size, problem.turns})
    if (!(s >= 0) || !std::isfinite(s)) Fail("Разброс не может быть отрицательным");
  if (problem.samples < 1) Fail("Число испытаний должно быть не меньше 1");
  const Region& r = problem.region;
  const bool box = r.shape == Region::Shape::Box;
  if (box ? (r.hx < 0 || r.hy < 0 || r.hz < 0 || (r.hx == 0 && r.hy == 0 && r.hz == 0)) : !(r.r > 0))
    Fail("Размеры области должны быть больше нуля");
  if (ReachesWire(coils, r))
    Fail("Область достигает провода катушки: её полуразмеры по X и Y должны быть меньше половины сторон катушек");

  const Analysis analysis(coils, problem);
  std::vector<double> work;
  ToleranceFigures f;
  f.samples = problem.samples;
  double centre = 0;
  f.nominal = analysis.Worst(coils, work, &centre);
  if (centre == 0) {
    if (problem.gradient) Fail("Градиент в центре системы равен нулю");
    throw ZeroCentreField();
  }
  if (std::isnan(static_cast<double>(f.nominal)))
    Fail("Наибольшее отклонение системы без ошибок не является конечным числом");

  // The parts: every error of every coil; each coil alone; each kind alone.
  std::vector<Part> parts;
  parts.push_back({-1, -1, problem.samples});
  const int partDraws = std::min(problem.samples, kPartDraws);
  for (int i = 0; i < coils.n; ++i) parts.push_back({i, -1, partDraws});
  for (int kind = 0; kind < 3; ++kind) parts.push_back({-1, kind, partDraws});
  std::vector<std::vector<double>> worst(parts.size());
  std::vector<std::pair<int, int>> tasks;  // part, draw
  for (std::size_t p = 0; p < parts.size(); ++p) {
    worst[p].assign(parts[p].draws, 0.0);
    for (int k = 0; k < parts[p].draws; ++k) tasks.emplace_back(static_cast<int>(p), k);
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> cancelled{false}, tooLarge{false};
  auto run = [&] {
    std::vector<double> out;
    for (;;) {
      if (cancel && cancel->load()) {
        cancelled = true;
        return;
      }
      if (tooLarge) return;
      const std::size_t t = next.fetch_add(1);
      if (t >= tasks.size()) return;
      const auto [p, k] = tasks[t];
      const CoilTable drawn = analysis.Draw(parts[p], p, k);
      // A drawn system the analysis cannot describe refuses the whole:
      // a median over figures that are not numbers would be no figure.
      const double w = ReachesWire(drawn, problem.region) ? std::numeric_limits<double>::quiet_NaN()
                                                          : analysis.Worst(drawn, out);
      if (std::isnan(w)) tooLarge = true;
      worst[p][k] = w;
    }
  };
  {
    const unsigned threads = ThreadsFor(0, tasks.size());
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run);
    run();
  }
  if (cancelled) throw DesignCancelled();
  if (tooLarge) Fail(kTooLarge);
  f.median = Quantile(worst[0], 0.5);
  f.p95 = Quantile(worst[0], 0.95);
  for (int i = 0; i < coils.n; ++i) f.coilMedian.push_back(Quantile(worst[1 + i], 0.5));
  f.positionMedian = Quantile(worst[1 + coils.n], 0.5);
  f.sizeMedian = Quantile(worst[2 + coils.n], 0.5);
  f.turnsMedian = Quantile(worst[3 + coils.n], 0.5);
  f.evaluations = static_cast<std::int64_t>(tasks.size() + 1) * static_cast<std::int64_t>(analysis.Count());
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return f;
}

}  // namespace zelmar::design
