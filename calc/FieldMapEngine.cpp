#include "calc/FieldMapEngine.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "numeric/FloatingPoint.h"
#include "numeric/LargePages.h"
#include "numeric/Threads.h"
#include "calc/Grid.h"
#include "calc/GridLevels.h"
#include "calc/NumberText.h"
#include "model/SystemField.h"

namespace zelmar {
namespace engine {
namespace {

using Kind = FloatingPointError::Kind;

// Rows 1..10000 are shown and row 10001 is remembered: the points whose
// values can ever be observed.
constexpr std::int64_t kHeadPoints = std::int64_t{kOutputRows} + 1;

// Writing the rows tests the cancel flag once per this many rows.
constexpr std::int64_t kRowsPerCancelTest = 256;
// The share of the progress bar given to the first pass; writing the rows
// takes the rest.
constexpr double kFirstPassShare = 0.95;

// Where the run meets a fault: the point in grid order and, in the second
// pass, the result column being computed; column 0 is the first pass.
struct Fault {
  std::int64_t point = -1;
  int column = 0;
  Kind kind = Kind::Invalid;
  bool Any() const { return point >= 0; }
  bool Before(const Fault& other) const {
    if (!other.Any()) return Any();
    if (!Any()) return false;
    return point != other.point ? point < other.point : column < other.column;
  }
};

// The values of one observable point.
struct HeadPoint {
  long double x, y, z, B;
  long double BxU, ByU, BzU, BU, Fi;  // pass-2 values that do not need Bc
  std::int64_t deviation;
  // Texts of columns 1-6, 8 and 9, made on the worker when its chunk had no
  // fault (the deviation waits for Bc).
  bool formatted = false;
  std::array<std::string, 8> texts;
};

// Index into `texts` and TextValuesOf of a result column other than the
// deviation.
constexpr int TextIndexOf(int column) {
  return column < kResultDeviation ? column - kResultX : column - kResultX - 1;
}

// The value of each column but the deviation, in the order of `texts`.
std::array<long double, 8> TextValuesOf(const HeadPoint& h) {
  static_assert(kResultX == 1 && kResultBz == 6 && kResultDeviation == 7 && kResultFi == 9);
  return {h.x, h.y, h.z, h.BxU, h.ByU, h.BzU, h.BU, h.Fi};
}

struct Setup {
  const CoilTable* coils;
  std::vector<CoilConstants<long double>> constants;  // index 1..n
  // A three-axis system's sets and their constants (then `constants` is unused).
  const ThreeAxisCoils* threeAxis = nullptr;
  std::array<std::vector<CoilConstants<long double>>, 3> setConstants;
  ThreeAxisConstants setConstantsOf{};
  bool constantsFault = false;
  Grid grid;
  long double unitFactor;
  long double tinyModulus;
  const std::string* decimalSeparator;
  HeadPoint* head;  // kHeadPoints entries at most
  std::int64_t headCount;
  FieldSample* samples;  // total entries, or null
  long double Bc = 0;   // for the re-evaluation of the deviations
};

struct Chunk {
  std::int64_t first = 0, count = 0;
  std::vector<long double> B, term, ratio;  // modulus, B/k and (k-1)/k
  bool tiny = false;                        // a modulus in (0, Options::tinyModulus)
  Fault pass1;  // first point whose modulus faults (ends the first pass)
  Fault pass2;  // first Bc-independent fault of the second pass
  std::exception_ptr error;
};

FieldSample SampleOf(long double Bx, long double By, long double Bz) {
  // A value beyond the float range becomes an infinity without touching the
  // fault flags.
  auto narrow = [](long double v) {
    if (v > FLT_MAX) return __builtin_inff();
    if (v < -FLT_MAX) return -__builtin_inff();
    return static_cast<float>(v);
  };
  return {narrow(Bx), narrow(By), narrow(Bz)};
}

// The first Bc-independent pass-2 fault at a point, in column order: the
// three components times the unit factor, the modulus times the unit factor
// and the angle.
std::optional<Fault> IndependentFault(std::int64_t p, long double Bx, long double By, long double Bz,
                                      long double B, long double unitFactor) {
  const Checked uf(unitFactor);
  const std::pair<int, long double> products[] = {{kResultBx, Bx}, {kResultBy, By}, {kResultBz, Bz}, {kResultB, B}};
  for (const auto& [column, value] : products) {
    try {
      (void)(Checked(value) * uf);
    } catch (const FloatingPointError& e) {
      return Fault{p, column, e.kind()};
    }
  }
  try {
    (void)literal::AngleOf<Checked>(Checked(Bx), Checked(By), Checked(Bz));
  } catch (const FloatingPointError& e) {
    return Fault{p, kResultFi, e.kind()};
  }
  return std::nullopt;
}

// The work of one point in plain arithmetic; the caller tests the flags.
struct PointWork {
  FieldComponents f;
  long double B;
};

inline PointWork EvaluatePoint(const Setup& s, long double x, long double y, long double z) {
  PointWork w;
  w.f = s.threeAxis ? ThreeAxisField3(*s.threeAxis, s.setConstantsOf, x, y, z)
                    : SystemField3(*s.coils, s.constants.data(), x, y, z);
  w.B = literal::ModulusOf<long double>(w.f.Bx, w.f.By, w.f.Bz);
  return w;
}

// The x-side factors of every coil (CoilXSides) for the points of one x level
// of a chunk, per z level, formed when the first point of that z needs them
// and reused for every y level after it: a quarter of the kernel's divisions
// fewer per point, the same values to the last bit. Formed within the chunk
// only, so that their faults raise the chunk's own flags.
class XSideCache {
 public:
  // Used where points of one (x, z) repeat over y and the table stays small.
  static bool Worthwhile(const Grid& g, int coils) {
    constexpr std::int64_t kMaxBytes = std::int64_t{8} << 20;
    return g.y.count > 1 && coils > 0 &&
           std::int64_t{g.z.count} * coils * static_cast<std::int64_t>(sizeof(XSideFactors)) <= kMaxBytes;
  }

  void Start(const Grid& g, int coils) {
    coils_ = coils;
    ix_ = -1;
    factors_.resize(static_cast<std::size_t>(g.z.count) * static_cast<std::size_t>(coils));
    have_.assign(static_cast<std::size_t>(g.z.count), 0);
  }

  const XSideFactors* At(const Setup& s, const GridIndex& at, long double x, long double z) {
    if (at.ix != ix_) {
      ix_ = at.ix;
      std::fill(have_.begin(), have_.end(), 0);
    }
    XSideFactors* f = &factors_[static_cast<std::size_t>(at.iz) * static_cast<std::size_t>(coils_)];
    if (!have_[static_cast<std::size_t>(at.iz)]) {
      for (int i = 1; i <= coils_; ++i) f[i - 1] = CoilXSides(s.constants[i], x, z - s.coils->dz[i]);
      have_[static_cast<std::size_t>(at.iz)] = 1;
    }
    return f;
  }

 private:
  int coils_ = 0;
  std::int64_t ix_ = -1;
  std::vector<XSideFactors, LargePageAllocator<XSideFactors>> factors_;
  std::vector<std::uint8_t> have_;
};

inline PointWork EvaluatePoint(const Setup& s, const XSideFactors* sides, long double x, long double y,
                               long double z) {
  PointWork w;
  w.f = SystemField3(*s.coils, s.constants.data(), sides, x, y, z);
  w.B = literal::ModulusOf<long double>(w.f.Bx, w.f.By, w.f.Bz);
  return w;
}

// Pass-2 work of a point that does not need Bc. For an observable point the
// values are kept; for any other only their faults matter, and of the angle
// only t/Bz can fault (the squares were formed for the modulus already, the
// arctangent of a finite value and the scaling after it cannot fault).
inline void SecondPassWork(const Setup& s, std::int64_t p, const PointWork& w, long double unitFactor,
                           long double x, long double y, long double z) {
  const long double BxU = w.f.Bx * unitFactor;
  const long double ByU = w.f.By * unitFactor;
  const long double BzU = w.f.Bz * unitFactor;
  const long double BU = w.B * unitFactor;
  if (p < s.headCount) {
    HeadPoint& h = s.head[p];
    h.x = x;
    h.y = y;
    h.z = z;
    h.formatted = false;
    h.B = w.B;
    h.BxU = BxU;
    h.ByU = ByU;
    h.BzU = BzU;
    h.BU = BU;
    h.Fi = literal::AngleOf<long double>(w.f.Bx, w.f.By, w.f.Bz);
  } else {
    Materialize(BxU);
    Materialize(ByU);
    Materialize(BzU);
    Materialize(BU);
    if (w.f.Bz != 0) {
      const long double by2 = w.f.By * w.f.By;
      const long double bx2 = w.f.Bx * w.f.Bx;
      const long double t = Sqrt(by2 + bx2);
      const long double q = t / w.f.Bz;
      Materialize(q);
    }
  }
}

// Walks a chunk whose flags went up point by point: the first point whose
// modulus faults in the literal evaluation ends the chunk; before it, the
// first Bc-independent pass-2 fault is kept.
void LocateFaults(const Setup& s, Chunk& c) {
  const Grid& g = s.grid;
  for (std::int64_t j = 0; j < c.count; ++j) {
    const std::int64_t p = c.first + j;
    const auto [x, y, z] = g.PointAt(p);
    ClearFaultFlags();
    PointWork w = EvaluatePoint(s, x, y, z);
    Materialize(w);
    if (s.constantsFault || FaultFlagsRaised()) {
      try {
        // The literal order names the error.
        if (s.threeAxis) {
          ThreeAxisModB(*s.threeAxis, x, y, z);
        } else {
          ModB(*s.coils, x, y, z);
        }
      } catch (const FloatingPointError& e) {
        c.pass1 = Fault{p, 0, e.kind()};
        return;
      }
    }
    if (!c.pass2.Any()) {
      if (auto fault = IndependentFault(p, w.f.Bx, w.f.By, w.f.Bz, w.B, s.unitFactor)) c.pass2 = *fault;
    }
  }
}

// Texts of the observable points of a fault-free chunk, made after its flag
// test (formatting is no part of the arithmetic whose faults are looked
// for). A coordinate repeats over many rows: each level is written once.
void FormatHead(const Setup& s, const Chunk& c) {
  const Grid& g = s.grid;
  const std::string& sep = *s.decimalSeparator;
  const std::int64_t end = std::min(c.first + c.count, s.headCount);
  GridIndex at = g.IndicesOf(c.first);
  std::int64_t lastIx = -1, lastIy = -1;
  std::string xText, yText;
  std::vector<std::string> zTexts(static_cast<std::size_t>(std::min<std::int64_t>(g.z.count, end - c.first)));
  for (std::int64_t p = c.first; p < end; ++p) {
    HeadPoint& h = s.head[p];
    const bool newX = at.ix != lastIx;
    if (newX) {
      xText = WriteGeneral4(h.x, sep);
      lastIx = at.ix;
    }
    if (newX || at.iy != lastIy) {
      yText = WriteGeneral4(h.y, sep);
      lastIy = at.iy;
    }
    h.texts[0] = xText;
    h.texts[1] = yText;
    if (at.iz < static_cast<std::int64_t>(zTexts.size())) {
      std::string& z = zTexts[static_cast<std::size_t>(at.iz)];
      if (z.empty()) z = WriteGeneral4(h.z, sep);
      h.texts[2] = z;
    } else {
      h.texts[2] = WriteGeneral4(h.z, sep);
    }
    const std::array<long double, 8> values = TextValuesOf(h);
    for (std::size_t i = 3; i < values.size(); ++i) h.texts[i] = WriteGeneral4(values[i], sep);
    h.formatted = true;
    if (++at.iz == g.z.count) {
      at.iz = 0;
      if (++at.iy == g.y.count) {
        at.iy = 0;
        ++at.ix;
      }
    }
  }
}

void EvaluateChunk(const Setup& s, Chunk& c) {
  ResetFloatingPointControl();
  c.B.resize(c.count);
  c.term.resize(c.count);
  c.ratio.resize(c.count);
  c.tiny = false;
  c.pass1 = Fault{};
  c.pass2 = Fault{};

  Grid g = s.grid;
  long double unitFactor = s.unitFactor;
  ClearFaultFlags();
  // Nothing computed from these may start before the flags are cleared.
  Launder(g);
  Launder(unitFactor);

  GridIndex at = g.IndicesOf(c.first);
  long double x = g.x.Level(at.ix + 1);
  long double y = g.y.Level(at.iy + 1);
  long double z = g.z.Level(at.iz + 1);
  bool tiny = false;
  // Kept by the worker thread for its next chunks: no allocation per chunk.
  thread_local XSideCache sides;
  // The x-side factors repeat over y only in the z set's frame.
  const bool cached = !s.threeAxis && XSideCache::Worthwhile(g, s.coils->n);
  if (cached) sides.Start(g, s.coils->n);
  for (std::int64_t j = 0; j < c.count; ++j) {
    const std::int64_t p = c.first + j;
    const PointWork w =
        cached ? EvaluatePoint(s, sides.At(s, at, x, z), x, y, z) : EvaluatePoint(s, x, y, z);
    const auto k = static_cast<long double>(static_cast<std::int32_t>(p + 1));
    const long double km1 = static_cast<long double>(static_cast<std::int32_t>(p));
    c.B[j] = w.B;
    c.term[j] = w.B / k;
    c.ratio[j] = km1 / k;
    tiny |= w.B != 0 && w.B < s.tinyModulus;
    SecondPassWork(s, p, w, unitFactor, x, y, z);
    if (s.samples) s.samples[p] = SampleOf(w.f.Bx, w.f.By, w.f.Bz);
    // Next point, z fastest.
    if (++at.iz < g.z.count) {
      z = g.z.Level(at.iz + 1);
    } else {
      at.iz = 0;
      z = g.z.Level(1);
      if (++at.iy < g.y.count) {
        y = g.y.Level(at.iy + 1);
      } else {
        at.iy = 0;
        ++at.ix;
        y = g.y.Level(1);
        x = g.x.Level(at.ix + 1);
      }
    }
  }
  c.tiny = tiny;
  if (s.constantsFault || FaultFlagsRaised()) {
    LocateFaults(s, c);
    return;
  }
  if (c.first < s.headCount) FormatHead(s, c);
}

// d = ((B - Bc) * 100) / Bc, rounded to an integer ties to even.
std::optional<Kind> DeviationOf(long double B, long double Bc, std::int64_t& rounded) {
  try {
    const long double d = Evaluate(
        []<class T>(T b, T bc) {
          const T difference = b - bc;
          const T percent = difference * T(100);
          return percent / bc;
        },
        B, Bc);
    rounded = Round(d);
    return std::nullopt;
  } catch (const FloatingPointError& e) {
    return e.kind();
  }
}

// For the rescan: the first point of the chunk whose deviation faults.
void EvaluateDeviations(const Setup& s, Chunk& c) {
  ResetFloatingPointControl();
  c.pass1 = Fault{};
  c.pass2 = Fault{};
  const Grid& g = s.grid;
  for (std::int64_t j = 0; j < c.count; ++j) {
    const std::int64_t p = c.first + j;
    const auto [x, y, z] = g.PointAt(p);
    // The first pass evaluated this point without a fault.
    const PointWork w = EvaluatePoint(s, x, y, z);
    std::int64_t rounded;
    if (auto kind = DeviationOf(w.B, s.Bc, rounded)) {
      c.pass2 = Fault{p, kResultDeviation, *kind};
      return;
    }
  }
}

// Chunks of [begin, end) evaluated by `threads` workers and handed to the
// calling thread in order. With one thread the calling thread evaluates them.
class ChunkPipeline {
 public:
  using Work = void (*)(const Setup&, Chunk&);

  ChunkPipeline(const Setup& setup, Work work, std::int64_t begin, std::int64_t end,
                std::int64_t chunkPoints, unsigned threads)
      : setup_(setup), work_(work), begin_(begin), end_(end), chunkPoints_(chunkPoints) {
    chunkCount_ = end > begin ? (end - begin + chunkPoints - 1) / chunkPoints : 0;
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, chunkCount_));
    if (threads <= 1) {
      slots_.resize(1);
      return;
    }
    slots_.resize(2 * threads + 2);
    ready_.assign(slots_.size(), -1);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { WorkerLoop(); });
  }

  ~ChunkPipeline() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    freed_.notify_all();
    workers_.clear();  // joins
  }

  // The next chunk in order, or nullptr after the last; the chunk returned
  // before is released.
  Chunk* Next() {
    if (workers_.empty()) {
      if (consumed_ >= chunkCount_) return nullptr;
      Chunk& c = slots_[0];
      Prepare(c, consumed_++);
      Run(c);
      return &c;
    }
    std::unique_lock lock(mutex_);
    if (holding_) {
      holding_ = false;
      ++consumed_;
      freed_.notify_all();
    }
    if (consumed_ >= chunkCount_) return nullptr;
    const std::int64_t c = consumed_;
    Chunk& slot = slots_[c % slots_.size()];
    filled_.wait(lock, [&] { return ready_[c % slots_.size()] == c; });
    holding_ = true;
    return &slot;
  }

 private:
  void Prepare(Chunk& c, std::int64_t index) const {
    c.first = begin_ + index * chunkPoints_;
    c.count = std::min(chunkPoints_, end_ - c.first);
    c.error = nullptr;
  }

  void Run(Chunk& c) const {
    try {
      work_(setup_, c);
    } catch (...) {
      c.error = std::current_exception();
    }
  }

  void WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto inFlight = static_cast<std::int64_t>(slots_.size());
      freed_.wait(lock, [&] { return stop_ || next_ >= chunkCount_ || next_ < consumed_ + inFlight; });
      if (stop_ || next_ >= chunkCount_) return;
      const std::int64_t index = next_++;
      Chunk& c = slots_[index % slots_.size()];
      lock.unlock();
      Prepare(c, index);
      Run(c);
      lock.lock();
      ready_[index % slots_.size()] = index;
      filled_.notify_all();
    }
  }

  const Setup& setup_;
  Work work_;
  std::int64_t begin_, end_, chunkPoints_, chunkCount_;
  std::vector<Chunk> slots_;
  std::vector<std::int64_t> ready_;  // per slot, the chunk it holds when done
  std::mutex mutex_;
  std::condition_variable freed_, filled_;
  std::int64_t next_ = 0, consumed_ = 0;
  bool holding_ = false, stop_ = false;
  std::vector<std::jthread> workers_;
};

// Bc <- B/k + ((k-1)/k) * Bc over a chunk, from the precomputed quotients.
long double ApplyMean(long double Bc, const long double* term, const long double* ratio, std::int64_t count) {
  ClearFaultFlags();
  long double bc = Bc;
  Launder(bc);
  for (std::int64_t j = 0; j < count; ++j) {
    const long double scaled = ratio[j] * bc;
    bc = term[j] + scaled;
  }
  Materialize(bc);
  if (!FaultFlagsRaised()) return bc;
  Checked checked(Bc);
  for (std::int64_t j = 0; j < count; ++j) {
    const Checked scaled = Checked(ratio[j]) * checked;
    checked = Checked(term[j]) + scaled;
  }
  return checked.value();
}

// The first point, in the literal order of the first pass, before which a
// level coordinate overflows: the walk computes x level kx, then for each ky
// the y level, then for each kz the z level and the point.
struct LevelStop {
  std::int64_t point;
  Kind kind;
};
std::optional<LevelStop> FirstLevelFault(const Grid& g) {
  const std::int64_t ny = std::max<std::int64_t>(g.y.count, 0), nz = std::max<std::int64_t>(g.z.count, 0);
  if (g.x.count < 1) return std::nullopt;
  const auto fx = FirstFaultingLevel(g.x.min, g.x.step, g.x.count);
  if (fx && fx->level == 1) return LevelStop{0, fx->kind};
  std::optional<LevelFault> fy;
  if (g.y.count >= 1) {
    fy = FirstFaultingLevel(g.y.min, g.y.step, g.y.count);
    if (fy && fy->level == 1) return LevelStop{0, fy->kind};
    if (g.z.count >= 1) {
      if (const auto fz = FirstFaultingLevel(g.z.min, g.z.step, g.z.count)) return LevelStop{fz->level - 1, fz->kind};
    }
  }
  if (fy) return LevelStop{(fy->level - 1) * nz, fy->kind};
  if (fx) return LevelStop{(fx->level - 1) * ny * nz, fx->kind};
  return std::nullopt;
}

std::int64_t ChunkPointsFor(const Options& options, int coils) {
  if (options.chunkPoints > 0) return static_cast<std::int64_t>(options.chunkPoints);
  // About a millisecond or two of work per chunk: short enough for progress,
  // cancelling and an even share of the last chunks among the workers.
  const std::int64_t target = 32768 / std::max(coils, 1);  // coil-points per chunk
  return std::clamp<std::int64_t>(target, 64, 4096);
}

// Each coil's constants, once; a fault among them is remembered, and the
// literal evaluation names it at the first point.
void ComputeCoilConstants(Setup& s) {
  ClearFaultFlags();
  if (s.threeAxis) {
    for (std::size_t set = 0; set < 3; ++set) {
      FillCoilConstants(s.threeAxis->sets[set], s.setConstants[set]);
      s.setConstantsOf[set] = s.setConstants[set].data();
    }
  } else {
    FillCoilConstants(*s.coils, s.constants);
  }
  s.constantsFault = FaultFlagsRaised();
}

// The store of the observable points. The calling thread keeps one from run
// to run: a few megabytes that would otherwise be allocated and touched anew.
// A run started from a progress callback of another gets its own.
class HeadStore {
 public:
  explicit HeadStore(std::int64_t count) : useKept_(!keptInUse_) {
    keptInUse_ = true;
    Store& store = useKept_ ? kept_ : own_;
    if (store.size() < static_cast<std::size_t>(count)) store.resize(static_cast<std::size_t>(count));
    data_ = store.data();
  }
  HeadStore(const HeadStore&) = delete;
  HeadStore& operator=(const HeadStore&) = delete;
  ~HeadStore() {
    if (useKept_) keptInUse_ = false;
  }
  HeadPoint* data() const { return data_; }

 private:
  using Store = std::vector<HeadPoint, LargePageAllocator<HeadPoint>>;
  static thread_local Store kept_;
  static thread_local bool keptInUse_;
  bool useKept_;
  Store own_;
  HeadPoint* data_;
};
thread_local HeadStore::Store HeadStore::kept_;
thread_local bool HeadStore::keptInUse_ = false;

// What the run's control asks for, in the form the passes use.
class Progress {
 public:
  Progress(const RunControl& control, std::int64_t total) : control_(control), total_(total) {}
  bool Cancelled() const { return control_.cancel && control_.cancel->load(std::memory_order_relaxed); }
  void FirstPass(std::int64_t done) const {
    if (control_.progress) control_.progress(kFirstPassShare * static_cast<double>(done) / static_cast<double>(total_));
  }
  void Finished() const {
    if (control_.progress) control_.progress(1.0);
  }
  // The samples end with the last point evaluated before a stop.
  void KeepSamples(std::int64_t count) const {
    if (control_.samples) control_.samples->resize(static_cast<std::size_t>(count));
  }

 private:
  const RunControl& control_;
  std::int64_t total_;
};

struct FirstPassResult {
  long double Bc = 0;
  Fault independent;  // first Bc-independent pass-2 fault
  bool tiny = false;  // some modulus below Options::tinyModulus
};

// Every point evaluated once, in chunks on the workers; the mean applied in
// grid order on this thread. A point whose modulus faults ends the run.
FirstPassResult FirstPass(const Setup& s, std::int64_t evaluated, std::int64_t chunkPoints, unsigned threads,
                          const Progress& progress) {
  FirstPassResult result;
  ChunkPipeline pipeline(s, EvaluateChunk, 0, evaluated, chunkPoints, threads);
  std::int64_t done = 0;
  while (Chunk* c = pipeline.Next()) {
    if (progress.Cancelled()) {
      progress.KeepSamples(done);
      throw RunCancelled();
    }
    if (c->error) std::rethrow_exception(c->error);
    const std::int64_t usable = c->pass1.Any() ? c->pass1.point - c->first : c->count;
    result.Bc = ApplyMean(result.Bc, c->term.data(), c->ratio.data(), usable);
    if (c->pass1.Any()) {
      progress.KeepSamples(c->pass1.point);
      throw FloatingPointError(c->pass1.kind);
    }
    result.tiny = result.tiny || c->tiny;
    if (!result.independent.Any()) result.independent = c->pass2;
    done += c->count;
    progress.FirstPass(done);
  }
  return result;
}

// The first deviation fault, now that Bc is known.
//
// Past the head a deviation can only fault when some modulus is so small
// that the recurrence rounds in the subnormal range: otherwise every
// operation keeps its relative error, Bc is at least about max(B)/points
// and |d| stays below 100 * 2^31; a Bc of 0 means every modulus is 0 and
// the first deviation faults. (A modulus is a square root of a sum of
// squares, so it is 0 or above 2^-8230: this is a safeguard.) Then the
// points past the head are evaluated again with Bc known.
Fault FirstDeviationFault(const Setup& s, bool tiny, std::int64_t chunkPoints, unsigned threads,
                          const Progress& progress) {
  // The head's deviations in one sweep, testing the flags once: the same
  // operations as DeviationOf's. When a flag went up or a deviation cannot
  // be rounded, point by point again, which names the first fault.
  bool swept = false;
  try {
    ClearFaultFlags();
    long double Bc = s.Bc;
    Launder(Bc);
    for (std::int64_t p = 0; p < s.headCount; ++p) {
      HeadPoint& h = s.head[p];
      const long double difference = h.B - Bc;
      const long double percent = difference * 100.0L;
      h.deviation = Round(percent / Bc);
    }
    swept = !FaultFlagsRaised();
  } catch (const FloatingPointError&) {
  }
  for (std::int64_t p = 0; !swept && p < s.headCount; ++p) {
    if (auto kind = DeviationOf(s.head[p].B, s.Bc, s.head[p].deviation)) return Fault{p, kResultDeviation, *kind};
  }
  if (!tiny || s.grid.total <= kHeadPoints) return Fault{};
  ChunkPipeline pipeline(s, EvaluateDeviations, kHeadPoints, s.grid.total, chunkPoints, threads);
  while (Chunk* c = pipeline.Next()) {
    if (progress.Cancelled()) throw RunCancelled();
    if (c->error) std::rethrow_exception(c->error);
    if (c->pass2.Any()) return c->pass2;
  }
  return Fault{};
}

// The result rows in the order of the second pass, up to the cell before
// `stop`.
void WriteRows(const Setup& s, const Fault& stop, TextTable& rows, const Progress& progress) {
  const std::string& sep = *s.decimalSeparator;
  const std::int64_t count = stop.Any() ? std::min(stop.point + 1, s.headCount) : s.headCount;
  // Neighbouring points mostly share their deviation: its text is made once.
  std::int64_t lastDeviation = 0;
  std::string lastDeviationText;
  for (std::int64_t p = 0; p < count; ++p) {
    if (p % kRowsPerCancelTest == kRowsPerCancelTest - 1 && progress.Cancelled()) throw RunCancelled();
    HeadPoint& h = s.head[p];
    const std::array<long double, 8> values = TextValuesOf(h);
    const int columns = p == stop.point ? stop.column - 1 : kResultColumnCount;
    const int row = static_cast<int>(p + 1);
    for (int col = kResultX; col <= columns; ++col) {
      if (col == kResultDeviation) {
        if (lastDeviationText.empty() || h.deviation != lastDeviation) {
          lastDeviation = h.deviation;
          lastDeviationText = WriteGeneral4(static_cast<long double>(h.deviation), sep);
        }
        rows.SetCell(col, row, lastDeviationText);
      } else {
        const int i = TextIndexOf(col);
        rows.SetCell(col, row, h.formatted ? std::move(h.texts[i]) : WriteGeneral4(values[i], sep));
      }
    }
  }
}

}  // namespace

}  // namespace engine

void CalculateField(const FieldMapInput& input, const FieldMapOutput& output, const RunControl& control,
                    const engine::Options& options) {
  using namespace engine;
  ResetFloatingPointControl();
  Setup s;
  s.coils = &input.coils;
  s.threeAxis = input.threeAxis;
  // A grid that 32-bit level counts and row numbers cannot hold is refused
  // before anything is written.
  s.grid = Grid(input.range);
  s.grid.RefuseTooLarge();
  s.unitFactor = UnitFactorOf(input.unit);
  s.tinyModulus = options.tinyModulus;
  s.decimalSeparator = &input.decimalSeparator;
  const Grid& g = s.grid;

  const std::optional<LevelStop> levelStop = FirstLevelFault(g);
  const std::int64_t evaluated = levelStop ? std::min(levelStop->point, g.total) : g.total;
  ComputeCoilConstants(s);

  s.headCount = std::min(g.total, kHeadPoints);
  HeadStore head(s.headCount);
  s.head = head.data();
  if (control.samples) control.samples->resize(static_cast<std::size_t>(evaluated));
  s.samples = control.samples ? control.samples->data() : nullptr;

  const std::int64_t chunkPoints =
      ChunkPointsFor(options, input.threeAxis ? input.threeAxis->CoilCount() : input.coils.n);
  const unsigned threads = ThreadsFor(control.threads, static_cast<std::size_t>((g.total + chunkPoints - 1) / chunkPoints));
  const Progress progress(control, g.total);

  const FirstPassResult first = FirstPass(s, evaluated, chunkPoints, threads, progress);
  if (levelStop) throw FloatingPointError(levelStop->kind);
  s.Bc = first.Bc;
  const Fault deviation = FirstDeviationFault(s, first.tiny, chunkPoints, threads, progress);
  const Fault stop = deviation.Before(first.independent) ? deviation : first.independent;

  // Bc and P are written before the rows, as the second pass begins.
  const long double BcShown = Evaluate([&]<class T>() { return T(s.Bc) * T(s.unitFactor); });
  output.Bc = s.Bc;
  output.BcText = WriteGeneral4(BcShown, input.decimalSeparator);
  output.power = 0;
  output.power = input.threeAxis ? ThreeAxisPower(*input.threeAxis) : SystemPower(input.coils);
  output.powerText = WriteGeneral4(output.power, input.decimalSeparator);

  WriteRows(s, stop, output.rows, progress);
  if (stop.Any()) throw FloatingPointError(stop.kind);
  progress.Finished();
}

}  // namespace zelmar
