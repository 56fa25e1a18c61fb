#include "calc/PointField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "numeric/FloatingPoint.h"
#include "numeric/Threads.h"
#include "model/CoilField.h"
#include "model/SystemField.h"

namespace zelmar {
namespace {

using Kind = FloatingPointError::Kind;
constexpr std::size_t kNoFault = std::numeric_limits<std::size_t>::max();

struct Setup {
  const CoilTable* coils;
  std::vector<CoilConstants<long double>> constants;  // index 1..n
  // A three-axis system's sets and their constants (then `constants` is unused).
  const ThreeAxisCoils* threeAxis = nullptr;
  std::array<std::vector<CoilConstants<long double>>, 3> setConstants;
  ThreeAxisConstants setConstantsOf{};
  bool constantsFault = false;
  PointColumns in;
  ValueColumns out;
  long double unitFactor;
  std::size_t count, chunkPoints, chunkCount;
};

void Store(long double* column, std::ptrdiff_t stride, std::size_t k, long double v) {
  if (column) column[static_cast<std::ptrdiff_t>(k) * stride] = v;
}

void StoreAll(const ValueColumns& out, std::size_t k, const PointValues& v) {
  Store(out.Bx, out.stride, k, v.Bx);
  Store(out.By, out.stride, k, v.By);
  Store(out.Bz, out.stride, k, v.Bz);
  Store(out.B, out.stride, k, v.B);
  Store(out.Fi, out.stride, k, v.Fi);
}

Point3 PointAt(const PointColumns& in, std::size_t k) {
  const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) * in.stride;
  return {in.x[at], in.y[at], in.z[at]};
}

long double InUnit(long double tesla, long double unitFactor) {
  return (Checked(tesla) * Checked(unitFactor)).value();
}

// The point as the batch tool's `point` command evaluates it: each value by
// its guarded form, in the order the command forms them.
std::optional<Kind> GuardedPoint(const CoilTable& t, const Point3& p, long double unitFactor, PointValues& v) {
  try {
    v.Bx = InUnit(SumBx(t, p.x, p.y, p.z), unitFactor);
    v.By = InUnit(SumBy(t, p.x, p.y, p.z), unitFactor);
    v.Bz = InUnit(SumBz(t, p.x, p.y, p.z), unitFactor);
    v.B = InUnit(ModB(t, p.x, p.y, p.z), unitFactor);
    v.Fi = AngleFi(t, p.x, p.y, p.z);
    return std::nullopt;
  } catch (const FloatingPointError& e) {
    return e.kind();
  }
}

// A three-axis system's point: its total field by the literal sums, then
// each value from the total in the same order.
std::optional<Kind> GuardedPoint(const ThreeAxisCoils& t, const Point3& p, long double unitFactor, PointValues& v) {
  try {
    const Triple<long double> b = ThreeAxisField(t, p.x, p.y, p.z);
    v.Bx = InUnit(b.x, unitFactor);
    v.By = InUnit(b.y, unitFactor);
    v.Bz = InUnit(b.z, unitFactor);
    v.B = InUnit(literal::ModulusOf<Checked>(b.x, b.y, b.z).value(), unitFactor);
    v.Fi = literal::AngleOf<Checked>(b.x, b.y, b.z).value();
    return std::nullopt;
  } catch (const FloatingPointError& e) {
    return e.kind();
  }
}

struct ChunkFault {
  std::size_t point;
  Kind kind;
};

// One chunk: the fast evaluation and, when a fault flag went up, the walk
// that finds the first faulting point.
std::optional<ChunkFault> EvaluateChunk(const Setup& s, std::size_t first, std::size_t count) {
  ResetFloatingPointControl();
  long double unitFactor = s.unitFactor;
  ClearFaultFlags();
  // Nothing computed from it may start before the flags are cleared.
  Launder(unitFactor);
  const CoilConstants<long double>* constants = s.constants.data();
  for (std::size_t k = first; k < first + count; ++k) {
    const Point3 p = PointAt(s.in, k);
    const FieldComponents f = s.threeAxis ? ThreeAxisField3(*s.threeAxis, s.setConstantsOf, p.x, p.y, p.z)
                                          : SystemField3(*s.coils, constants, p.x, p.y, p.z);
    PointValues v;
    v.Bx = f.Bx * unitFactor;
    v.By = f.By * unitFactor;
    v.Bz = f.Bz * unitFactor;
    const long double B = literal::ModulusOf<long double>(f.Bx, f.By, f.Bz);
    v.B = B * unitFactor;
    v.Fi = literal::AngleOf<long double>(f.Bx, f.By, f.Bz);
    // Every value is formed, written or not, so that its faults are seen.
    Materialize(v);
    StoreAll(s.out, k, v);
  }
  if (!s.constantsFault && !FaultFlagsRaised()) return std::nullopt;
  for (std::size_t k = first; k < first + count; ++k) {
    PointValues v;
    const auto kind = s.threeAxis ? GuardedPoint(*s.threeAxis, PointAt(s.in, k), s.unitFactor, v)
                                  : GuardedPoint(*s.coils, PointAt(s.in, k), s.unitFactor, v);
    if (kind) return ChunkFault{k, *kind};
    StoreAll(s.out, k, v);
  }
  return std::nullopt;  // the flags went up where no guarded form faults
}

std::size_t ChunkPointsFor(const PointFieldOptions& options, int coils) {
  if (options.chunkPoints > 0) return options.chunkPoints;
  // About a millisecond or two of work per chunk.
  const std::size_t target = 32768 / static_cast<std::size_t>(std::max(coils, 1));
  return std::clamp<std::size_t>(target, 64, 4096);
}

// `set`: empty for the program's one set, else the name of a three-axis set.
void CheckFiniteCoils(const CoilTable& coils, const std::string& set) {
  if (coils.n > kMaxCoils) throw InputError("The coil table holds at most 100 coils");
  for (int i = 1; i <= coils.n; ++i) {
    for (const long double v : {coils.dz[i], coils.a[i], coils.b[i], coils.N[i], coils.I[i]}) {
      if (!std::isfinite(v)) {
        const std::string coil = set.empty() ? "Coil " : set + " set: coil ";
        throw NonFiniteInputError(coil + std::to_string(i) + " has a value that is not a finite number", -1);
      }
    }
  }
}

void CheckFinitePoints(std::size_t count, const PointColumns& in) {
  for (std::size_t k = 0; k < count; ++k) {
    const Point3 p = PointAt(in, k);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      throw NonFiniteInputError("Point " + std::to_string(k) + " has a coordinate that is not a finite number",
                                static_cast<std::ptrdiff_t>(k));
    }
  }
}

// Chunks handed out in order to the threads; the first fault in array order
// is kept, and chunks past it are not started.
class Run {
 public:
  Run(const Setup& s, const PointFieldOptions& options) : s_(s), options_(options) {}

  void Execute(unsigned threads) {
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back([this] { Work(false); });
    Work(true);
    workers.clear();  // joins
    if (error_) std::rethrow_exception(error_);
    if (cancelled_.load()) throw RunCancelled();
    const std::size_t fault = fault_.load();
    if (fault != kNoFault) throw PointFaultError(faultKind_, fault);
    if (options_.progress) options_.progress(1.0);
  }

 private:
  void Work(bool callingThread) {
    try {
      for (;;) {
        if (stop_.load(std::memory_order_relaxed)) return;
        if (options_.cancel && options_.cancel->load(std::memory_order_relaxed)) {
          cancelled_.store(true);
          stop_.store(true);
          return;
        }
        const std::size_t chunk = next_.fetch_add(1);
        if (chunk >= s_.chunkCount) return;
        const std::size_t first = chunk * s_.chunkPoints;
        // Chunks are taken in order: past a known fault, every later one is too.
        if (first > fault_.load()) return;
        const std::size_t count = std::min(s_.chunkPoints, s_.count - first);
        if (const auto f = EvaluateChunk(s_, first, count)) {
          std::lock_guard lock(mutex_);
          if (f->point < fault_.load()) {
            fault_.store(f->point);
            faultKind_ = f->kind;
          }
        }
        const std::size_t done = done_.fetch_add(count) + count;
        if (callingThread && options_.progress) {
          options_.progress(static_cast<double>(done) / static_cast<double>(s_.count));
        }
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!error_) error_ = std::current_exception();
      stop_.store(true);
    }
  }

  const Setup& s_;
  const PointFieldOptions& options_;
  std::atomic<std::size_t> next_{0}, done_{0}, fault_{kNoFault};
  std::atomic<bool> stop_{false}, cancelled_{false};
  std::mutex mutex_;
  Kind faultKind_ = Kind::Invalid;
  std::exception_ptr error_;
};

// The evaluation's setup before the coils' constants, the fault flags
// cleared for them.
Setup StartSetup(const CoilTable& coils, std::size_t count, const PointColumns& points, const ValueColumns& out,
                 const PointFieldOptions& options) {
  Setup s;
  s.coils = &coils;
  s.in = points;
  s.out = out;
  s.unitFactor = options.unitFactor;
  s.count = count;
  ClearFaultFlags();
  return s;
}

void Execute(Setup& s, int coilCount, const PointFieldOptions& options) {
  s.chunkPoints = ChunkPointsFor(options, coilCount);
  s.chunkCount = (s.count + s.chunkPoints - 1) / s.chunkPoints;
  unsigned threads = ThreadsFor(options.threads, s.chunkCount);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, s.chunkCount));
  Run run(s, options);
  run.Execute(threads);
}

}  // namespace

void EvaluatePoints(const CoilTable& coils, std::size_t count, const PointColumns& points,
                    const ValueColumns& out, const PointFieldOptions& options) {
  ResetFloatingPointControl();
  CheckFiniteCoils(coils, "");
  CheckFinitePoints(count, points);
  if (count == 0) return;

  Setup s = StartSetup(coils, count, points, out, options);
  FillCoilConstants(coils, s.constants);
  s.constantsFault = FaultFlagsRaised();
  Execute(s, std::max(coils.n, 0), options);
}

void EvaluatePoints(const ThreeAxisCoils& coils, std::size_t count, const PointColumns& points,
                    const ValueColumns& out, const PointFieldOptions& options) {
  ResetFloatingPointControl();
  for (const SetAxis axis : kSetAxes) CheckFiniteCoils(coils.Of(axis), NameOf(axis));
  CheckFinitePoints(count, points);
  if (count == 0) return;

  Setup s = StartSetup(coils.Of(SetAxis::Z), count, points, out, options);
  s.threeAxis = &coils;
  for (std::size_t set = 0; set < 3; ++set) {
    FillCoilConstants(coils.sets[set], s.setConstants[set]);
    s.setConstantsOf[set] = s.setConstants[set].data();
  }
  s.constantsFault = FaultFlagsRaised();
  Execute(s, coils.CoilCount(), options);
}

namespace {

template <class System>
void EvaluatePointArray(const System& coils, std::span<const Point3> points, std::span<PointValues> out,
                        const PointFieldOptions& options) {
  if (out.size() < points.size()) throw InputError("The output holds fewer entries than there are points");
  if (points.empty()) {
    EvaluatePoints(coils, 0, PointColumns{nullptr, nullptr, nullptr, 3}, ValueColumns{}, options);
    return;
  }
  static_assert(sizeof(Point3) == 3 * sizeof(long double) && sizeof(PointValues) == 5 * sizeof(long double));
  const PointColumns in{&points[0].x, &points[0].y, &points[0].z, 3};
  const ValueColumns values{&out[0].Bx, &out[0].By, &out[0].Bz, &out[0].B, &out[0].Fi, 5};
  EvaluatePoints(coils, points.size(), in, values, options);
}

}  // namespace

void EvaluatePoints(const CoilTable& coils, std::span<const Point3> points, std::span<PointValues> out,
                    const PointFieldOptions& options) {
  EvaluatePointArray(coils, points, out, options);
}

void EvaluatePoints(const ThreeAxisCoils& coils, std::span<const Point3> points, std::span<PointValues> out,
                    const PointFieldOptions& options) {
  EvaluatePointArray(coils, points, out, options);
}

}  // namespace zelmar
