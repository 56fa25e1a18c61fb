#include "design/Tolerance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "calc/FastField.h"

namespace zelmar::design {

namespace {

// Boundary samples per half edge.
constexpr int kDensity = 12;
// Draws of each coil's errors alone, and of each kind alone.
constexpr int kPartDraws = 200;

[[noreturn]] void Fail(const std::string& message) { throw DesignError(message); }

// Which errors a draw makes: every coil or one, every kind or one.
struct Part {
  int coil = -1;  // -1: every coil
  int kind = -1;  // -1: every kind; 0 position, 1 size, 2 turns
  int draws = 0;
};

class Analysis {
 public:
  Analysis(const CoilTable& coils, const ToleranceProblem& problem) : coils_(coils), problem_(problem) {
    for (const Point3& q : RegionBoundary(problem.region, kDensity)) {
      points_.push_back(static_cast<double>(q.x));
      points_.push_back(static_cast<double>(q.y));
      points_.push_back(static_cast<double>(q.z));
    }
    points_.insert(points_.end(), {0.0, 0.0, 0.0});  // the centre, last
  }

  std::size_t Count() const { return points_.size() / 3; }

  // The worst |B - B0|/|B0| of a system over the samples; +inf where it is
  // not finite (a drawn wire through a sample).
  double Worst(const CoilTable& t, std::vector<double>& out) const {
    out.resize(points_.size());
    FastFieldControl control;
    control.threads = 1;
    FastField(t, points_.data(), out.data(), Count(), control);
    const double b0 = out[out.size() - 1];
    double worst = 0;
    for (std::size_t k = 0; k + 1 < Count(); ++k) {
      const double dx = out[3 * k], dy = out[3 * k + 1], dz = out[3 * k + 2] - b0;
      worst = std::max(worst, std::sqrt(dx * dx + dy * dy + dz * dz) / std::fabs(b0));
    }
    return std::isfinite(worst) ? worst : std::numeric_limits<double>::infinity();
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
};

long double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The nearest rank.
  const std::size_t rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

}  // namespace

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
  for (int i = 1; i <= coils.n; ++i)
    if ((box ? r.hx : r.r) >= coils.a[i] / 2 || (box ? r.hy : r.r) >= coils.b[i] / 2)
      Fail("Область достигает провода катушки: её полуразмеры по X и Y должны быть меньше половины сторон катушек");

  const Analysis analysis(coils, problem);
  std::vector<double> work;
  ToleranceFigures f;
  f.samples = problem.samples;
  f.nominal = analysis.Worst(coils, work);
  if (!std::isfinite(static_cast<double>(f.nominal))) Fail("Поле в центре системы равно нулю");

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
  std::atomic<bool> cancelled{false};
  auto run = [&] {
    std::vector<double> out;
    for (;;) {
      if (cancel && cancel->load()) {
        cancelled = true;
        return;
      }
      const std::size_t t = next.fetch_add(1);
      if (t >= tasks.size()) return;
      const auto [p, k] = tasks[t];
      worst[p][k] = analysis.Worst(analysis.Draw(parts[p], p, k), out);
    }
  };
  {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run);
    run();
  }
  if (cancelled) throw DesignCancelled();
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
