// The float64 field kernel, compiled once per instruction set by Highway
// (hwy/foreach_target.h includes this file again for every target) and
// chosen at run time; the threads and the coil constants are set up once,
// below HWY_ONCE.

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "calc/FastField.h"
#include "calc/FieldMap.h"
#include "model/CoilField.h"
#include "numeric/Threads.h"

// SSSE3 adds nothing over SSE4 for doubles; the scalar form stays as the
// fallback for processors without SSE4.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS HWY_SSSE3
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "calc/FastField.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#ifndef ZELMAR_FAST_FIELD_COIL
#define ZELMAR_FAST_FIELD_COIL
namespace zelmar::fast {

// One coil in doubles: the half sides and the height as the sum of two
// doubles (hi + lo, exact for a long double), the full sides L = 2A and 2B,
// and K = mu0*N*I/(4 pi) rounded once from its long double value.
struct Coil {
  double Ahi, Alo, Bhi, Blo, dzHi, dzLo, a, b, K;
};

}  // namespace zelmar::fast
#endif

HWY_BEFORE_NAMESPACE();
namespace zelmar::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The bracket of one side over rho^2, without K: (u/r1 - v/r2) / rho^2 in
// whichever of the two forms cancels nowhere for this point (calc/FastField.h).
// same: u and v have the same sign; lsum = L*(u + v).
template <class D, class V = hn::Vec<D>, class M = hn::Mask<D>>
HWY_INLINE V SideOverRho2(M same, V lsum, V u, V v, V r1, V r2, V rho2) {
  const V ur2 = hn::Mul(u, r2);
  const V vr1 = hn::Mul(v, r1);
  const V num = hn::IfThenElse(same, lsum, hn::Sub(ur2, vr1));
  const V den = hn::IfThenElse(same, hn::Add(ur2, vr1), rho2);
  const V r12 = hn::Mul(r1, r2);
  return hn::Div(num, hn::Mul(r12, den));
}

// bx, by, bz += the field of coil c at the points (x, y, z); onLine gets
// the points on one of its sides' lines.
template <class D, class V = hn::Vec<D>, class M = hn::Mask<D>>
HWY_INLINE void AddCoil(D d, const Coil& c, V x, V y, V z, V& bx, V& by, V& bz, M& onLine) {
  const V Ahi = hn::Set(d, c.Ahi), Alo = hn::Set(d, c.Alo);
  const V Bhi = hn::Set(d, c.Bhi), Blo = hn::Set(d, c.Blo);
  // Offsets from the sides' lines, exact up to the last rounding: the first
  // subtraction is exact where the two nearly cancel.
  const V h = hn::Sub(hn::Sub(z, hn::Set(d, c.dzHi)), hn::Set(d, c.dzLo));
  const V xp = hn::Add(hn::Add(x, Ahi), Alo);
  const V xm = hn::Sub(hn::Sub(x, Ahi), Alo);
  const V yp = hn::Add(hn::Add(y, Bhi), Blo);
  const V ym = hn::Sub(hn::Sub(y, Bhi), Blo);
  const V h2 = hn::Mul(h, h);
  const V xp2 = hn::Mul(xp, xp), xm2 = hn::Mul(xm, xm);
  const V yp2 = hn::Mul(yp, yp), ym2 = hn::Mul(ym, ym);
  // rho^2 of the sides at offset xp, xm (along Y) and yp, ym (along X).
  const V rxp = hn::Add(h2, xp2), rxm = hn::Add(h2, xm2);
  const V ryp = hn::Add(h2, yp2), rym = hn::Add(h2, ym2);
  const V zero = hn::Zero(d);
  onLine = hn::Or(onLine, hn::Eq(hn::Min(hn::Min(rxp, rxm), hn::Min(ryp, rym)), zero));
  // The points are float64: one whose coordinates equal the float64 rounding
  // of a side's line is on it at the user's precision, although the 80-bit
  // line may lie 1e-17 beside it (the file's 0.136 against float64 0.136).
  const V absX = hn::Abs(x), absY = hn::Abs(y);
  const auto onSideX = hn::Or(hn::Eq(absX, Ahi), hn::Eq(absY, Bhi));
  onLine = hn::Or(onLine, hn::And(hn::Eq(z, hn::Set(d, c.dzHi)), onSideX));
  // Corner distances.
  const V r_pp = hn::Sqrt(hn::Add(rxp, yp2));
  const V r_pm = hn::Sqrt(hn::Add(rxp, ym2));
  const V r_mp = hn::Sqrt(hn::Add(rxm, yp2));
  const V r_mm = hn::Sqrt(hn::Add(rxm, ym2));
  // The sides along Y run from v = ym to u = yp, those along X from v = xm
  // to u = xp.
  const auto sameY = hn::Gt(hn::Mul(yp, ym), zero);
  const auto sameX = hn::Gt(hn::Mul(xp, xm), zero);
  const V lsumY = hn::Mul(hn::Set(d, c.b), hn::Add(yp, ym));
  const V lsumX = hn::Mul(hn::Set(d, c.a), hn::Add(xp, xm));
  const V g1 = SideOverRho2<D>(sameY, lsumY, yp, ym, r_pp, r_pm, rxp);  // at x = -A
  const V g3 = SideOverRho2<D>(sameY, lsumY, yp, ym, r_mp, r_mm, rxm);  // at x = +A
  const V g2 = SideOverRho2<D>(sameX, lsumX, xp, xm, r_pm, r_mm, rym);  // at y = +B
  const V g4 = SideOverRho2<D>(sameX, lsumX, xp, xm, r_pp, r_mp, ryp);  // at y = -B
  // Bx from the sides along Y, By from those along X, Bz from all four: each
  // side's term is its bracket times h or times its offset.
  const V K = hn::Set(d, c.K);
  const V cx = hn::Mul(h, hn::Sub(g3, g1));
  const V cy = hn::Mul(h, hn::Sub(g2, g4));
  const V zx = hn::Sub(hn::Mul(g1, xp), hn::Mul(g3, xm));
  const V zy = hn::Sub(hn::Mul(g4, yp), hn::Mul(g2, ym));
  const V cz = hn::Add(zx, zy);
  bx = hn::Add(bx, hn::Mul(K, cx));
  by = hn::Add(by, hn::Mul(K, cy));
  bz = hn::Add(bz, hn::Mul(K, cz));
}

// The field of every coil at one vector of points, stored interleaved.
template <class D>
HWY_INLINE void FieldOfVector(D d, const Coil* coils, std::size_t coilCount, const double* HWY_RESTRICT points,
                              double* HWY_RESTRICT out, double unit) {
  using V = hn::Vec<D>;
  V x, y, z;
  hn::LoadInterleaved3(d, points, x, y, z);
  V bx = hn::Zero(d), by = hn::Zero(d), bz = hn::Zero(d);
  auto onLine = hn::FirstN(d, 0);
  for (std::size_t i = 0; i < coilCount; ++i) AddCoil(d, coils[i], x, y, z, bx, by, bz, onLine);
  const V u = hn::Set(d, unit);
  const V nan = hn::NaN(d);
  bx = hn::IfThenElse(onLine, nan, hn::Mul(bx, u));
  by = hn::IfThenElse(onLine, nan, hn::Mul(by, u));
  bz = hn::IfThenElse(onLine, nan, hn::Mul(bz, u));
  hn::StoreInterleaved3(bx, by, bz, d, out);
}

// out[3k..3k+2] for the count points at points[3k..3k+2].
void FieldOfPoints(const Coil* coils, std::size_t coilCount, const double* points, double* out, std::size_t count,
                   double unit) {
  const hn::ScalableTag<double> d;
  const std::size_t lanes = hn::Lanes(d);
  std::size_t k = 0;
  for (; k + lanes <= count; k += lanes) FieldOfVector(d, coils, coilCount, points + 3 * k, out + 3 * k, unit);
  if (k == count) return;
  // The last points, in a full vector padded with copies of the last one.
  constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);
  HWY_ALIGN double in[3 * kMaxLanes];
  HWY_ALIGN double res[3 * kMaxLanes];
  const std::size_t rest = count - k;
  for (std::size_t j = 0; j < lanes; ++j) {
    const double* p = points + 3 * (k + std::min(j, rest - 1));
    in[3 * j] = p[0], in[3 * j + 1] = p[1], in[3 * j + 2] = p[2];
  }
  FieldOfVector(d, coils, coilCount, in, res, unit);
  std::copy(res, res + 3 * rest, out + 3 * k);
}

std::int64_t Target() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace zelmar::fast
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zelmar {
namespace fast {

namespace {

// Highway's library measures its timer's resolution as it is loaded: some
// milliseconds, which every command of the batch tool paid at start-up when
// it was linked. It is opened here instead, at the first float64 field, for
// the two functions the dispatch needs; Highway's own dispatch (HWY_EXPORT)
// would tie the library to start-up again.
static_assert(HWY_MAJOR == 1, "the library opened below is libhwy.so.1");
class Highway {
 public:
  static const Highway& Get() {
    static const Highway library;
    return library;
  }
  // The index into a table of DispatchTable's form for this processor, as
  // HWY_DYNAMIC_DISPATCH picks it; 0 when the library cannot be opened.
  std::size_t TargetIndex() const {
    if (chosen_ == nullptr || supported_ == nullptr) return 0;
    hwy::ChosenTarget& chosen = chosen_();
    if (!chosen.IsInitialized()) chosen.Update(supported_());
    return chosen.GetIndex();
  }

 private:
  Highway() {
    // Kept open for the rest of the process, as a linked library would be.
    void* library = ::dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    chosen_ = reinterpret_cast<hwy::ChosenTarget& (*)()>(::dlsym(library, "_ZN3hwy15GetChosenTargetEv"));
    supported_ = reinterpret_cast<std::int64_t (*)()>(::dlsym(library, "_ZN3hwy16SupportedTargetsEv"));
  }
  hwy::ChosenTarget& (*chosen_)() = nullptr;
  std::int64_t (*supported_)() = nullptr;
};

// Each target's version of a function, indexed as HWY_EXPORT's table: entry
// 0 (there the initialiser) is the version compiled for the baseline, used
// when the library cannot be opened.
template <class Function>
struct DispatchTable {
  Function entries[HWY_MAX_DYNAMIC_TARGETS + 2];
  Function operator()() const { return entries[Highway::Get().TargetIndex()]; }
};

#define ZELMAR_DISPATCH_TABLE(FUNCTION)                                                            \
  DispatchTable<decltype(&HWY_STATIC_DISPATCH(FUNCTION))> {                                       \
    { &HWY_STATIC_DISPATCH(FUNCTION), HWY_CHOOSE_TARGET_LIST(FUNCTION), HWY_CHOOSE_FALLBACK(FUNCTION) } \
  }

const auto kFieldOfPoints = ZELMAR_DISPATCH_TABLE(FieldOfPoints);
const auto kTarget = ZELMAR_DISPATCH_TABLE(Target);

// A long double as hi + lo, both doubles; exact for 64-bit significands
// within the double range.
void Split(long double v, double& hi, double& lo) {
  hi = static_cast<double>(v);
  lo = static_cast<double>(v - static_cast<long double>(hi));
}

std::vector<Coil> CoilsOf(const CoilTable& table) {
  std::vector<Coil> coils;
  for (int i = 1; i <= table.n; ++i) {
    const CoilConstants<long double> k = CoilConstantsOf<long double>(table, i);
    Coil c{};
    Split(k.A, c.Ahi, c.Alo);
    Split(k.B, c.Bhi, c.Blo);
    Split(table.dz[i], c.dzHi, c.dzLo);
    c.a = static_cast<double>(k.A + k.A);
    c.b = static_cast<double>(k.B + k.B);
    c.K = static_cast<double>(k.K);
    coils.push_back(c);
  }
  return coils;
}

// Points per chunk a worker takes at a time: about 2^16 coil-points of work.
std::size_t ChunkPoints(std::size_t coilCount) {
  const std::size_t points = (std::size_t{1} << 16) / std::max<std::size_t>(coilCount, 1);
  return std::clamp<std::size_t>(points, 64, 16384);
}

// Puts the floating-point status flags of this thread back as they were.
class KeepFlags {
 public:
  KeepFlags() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
  ~KeepFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
  KeepFlags(const KeepFlags&) = delete;
  KeepFlags& operator=(const KeepFlags&) = delete;

 private:
  std::fexcept_t flags_;
};

}  // namespace
}  // namespace fast

void FastField(const CoilTable& table, const double* points, double* out, std::size_t count,
               const FastFieldControl& control) {
  // A point on a side's line raises the invalid-operation and division
  // flags on the thread that evaluates it, and the constants raise inexact;
  // the caller's flags stay as they were.
  const fast::KeepFlags keepFlags;
  const std::vector<fast::Coil> coils = fast::CoilsOf(table);
  const auto kernel = fast::kFieldOfPoints();
  const std::size_t chunk = fast::ChunkPoints(coils.size());
  const std::size_t chunks = (count + chunk - 1) / chunk;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> cancelled{false};
  auto work = [&] {
    for (;;) {
      if (control.cancel && control.cancel->load(std::memory_order_relaxed)) {
        cancelled.store(true, std::memory_order_relaxed);
        return;
      }
      const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks) return;
      const std::size_t begin = c * chunk;
      const std::size_t n = std::min(chunk, count - begin);
      kernel(coils.data(), coils.size(), points + 3 * begin, out + 3 * begin, n, control.unitFactor);
    }
  };
  unsigned threads = ThreadsFor(control.threads, chunks);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(chunks, 1)));
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
  }
  if (cancelled.load()) throw RunCancelled();
}

std::int64_t FastFieldTargets() { return HWY_TARGETS; }

const char* FastFieldTargetName() { return hwy::TargetName(fast::kTarget()()); }

void FastField(const ThreeAxisCoils& coils, const double* points, double* out, std::size_t count,
               const FastFieldControl& control) {
  std::vector<double> own(3 * count), part(3 * count);
  for (std::size_t k = 0; k < 3 * count; ++k) out[k] = 0;
  for (const SetAxis axis : kSetAxes) {
    const CoilTable& set = coils.Of(axis);
    if (set.n < 1) continue;
    for (std::size_t k = 0; k < count; ++k) {
      const Triple<double> p = ToSetFrame(axis, points[3 * k], points[3 * k + 1], points[3 * k + 2]);
      own[3 * k] = p.x, own[3 * k + 1] = p.y, own[3 * k + 2] = p.z;
    }
    FastField(set, own.data(), part.data(), count, control);
    for (std::size_t k = 0; k < count; ++k) {
      const Triple<double> b = FromSetFrame(axis, part[3 * k], part[3 * k + 1], part[3 * k + 2]);
      out[3 * k] = out[3 * k] + b.x;
      out[3 * k + 1] = out[3 * k + 1] + b.y;
      out[3 * k + 2] = out[3 * k + 2] + b.z;
    }
  }
}

}  // namespace zelmar
#endif  // HWY_ONCE
