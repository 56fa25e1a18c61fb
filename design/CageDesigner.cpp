#include "design/CageDesigner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "calc/NumberText.h"
#include "design/Goals.h"

namespace zelmar::design {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds of design and resizing for one inner set before its side must
// have settled; then the largest design that fitted is taken.
constexpr int kResizeRounds = 8;
// The side has settled when the design that fits could grow by no more
// than this share.
constexpr long double kSettled = 1e-6L;
// The fit is exact but for the rounding of the long double arithmetic:
// this share of the outer set's half side, far below the 15 digits of the
// coil files' values.
constexpr long double kSlack = 1e-18L;
// How far inside the fixed point the later rounds aim.
constexpr long double kInside = 1e-7L;
// The shrinks tried, in turn, on a design that still misses the bound after
// the rounds.
constexpr long double kShrinks[] = {1e-9L, 1e-6L, 1e-4L, 1e-2L};
// Designs a set is expected to take (the time is shared out by them).
constexpr int kExpectedDesigns = 3;

// A side to design at: `s` to 12 significant digits, rounded down (but a
// value a few units of its last place below a 12-digit one, as 2 (A/2 - c)
// may come out, is taken as that one).
long double SideNear(long double s) {
  if (!(s > 0) || !std::isfinite(s)) return s;
  const long double unit = std::pow(10.0L, std::floor(std::log10(s)) - 11);
  return std::floor(s * (1 + 1e-14L) / unit) * unit;
}

[[noreturn]] void Fail(const std::string& message) { throw DesignError(message); }

std::string Text(long double v) { return WriteGeneral15(v, "."); }

std::string Name(SetAxis axis) { return NameOf(axis); }

long double Infinity() { return std::numeric_limits<long double>::infinity(); }

long double Along(const Triple<long double>& t, int k) { return k == 0 ? t.x : k == 1 ? t.y : t.z; }

// The half sides of the planes that hold a set's wires, in the cage's
// coordinates; infinite along its own axis, where nothing bounds them.
Triple<long double> WireHalfSides(SetAxis axis, const CoilTable& coils) {
  long double hu = Infinity(), hv = Infinity();
  for (int i = 1; i <= coils.n; ++i) {
    hu = std::min(hu, coils.a[i] / 2);
    hv = std::min(hv, coils.b[i] / 2);
  }
  return FromSetFrame<long double>(axis, hu, hv, Infinity());
}

// Outer's half side less inner's reach, least over outer's lateral axes.
long double ClearanceOf(SetAxis outer, const CoilTable& outerCoils, SetAxis inner, const CoilTable& innerCoils) {
  const Triple<long double> half = WireHalfSides(outer, outerCoils);
  const Triple<long double> reach = CageExtent(inner, innerCoils);
  long double least = Infinity();
  for (int k = 0; k < 3; ++k) least = std::min(least, Along(half, k) - Along(reach, k));
  return least;
}

// The region's half sides across a set's axis (u and v of its frame).
std::pair<long double, long double> LateralHalfSides(SetAxis axis, const Region& region) {
  const Region r = RegionInSetFrame(axis, region);
  if (r.shape == Region::Shape::Sphere) return {r.r, r.r};
  return {r.hx, r.hy};
}

// The region must lie strictly inside the set's wires (the designer's own
// check, named by the set and its half side).
void RefuseUnlessRegionFits(SetAxis axis, const Region& region, long double halfSide) {
  const auto [hu, hv] = LateralHalfSides(axis, region);
  if (!(hu < halfSide) || !(hv < halfSide))
    Fail("Общая область не помещается внутри набора катушек " + Name(axis) +
         ": её полуразмеры поперек его оси должны быть меньше " + Text(halfSide) + " м");
}

void Check(const CageProblem& cp, const Region& common) {
  if (!(cp.side > 0) || !std::isfinite(cp.side)) Fail("Сторона внешнего набора катушек A должна быть больше нуля");
  const long double c = cp.Clearance();
  if (!(c >= 0) || !std::isfinite(c)) Fail("Зазор между наборами катушек не может быть отрицательным");
  bool seen[3] = {false, false, false};
  for (const SetAxis axis : cp.order) {
    const auto k = IndexOf(axis);
    if (k >= 3 || seen[k]) Fail("Порядок наборов катушек должен называть каждый из наборов x, y и z по одному разу");
    seen[k] = true;
  }
  // The largest half side a set at level k can have is A/2 - k c.
  for (int k = 1; k < 3; ++k)
    if (!(cp.side / 2 - k * c > 0))
      Fail("Зазор " + Text(c) + " м не оставляет места для набора катушек " + Name(cp.order[k]) +
           " внутри набора " + Name(cp.order[k - 1]));
  if (GoalOf(cp.set.goal).scalesRegion) return;
  for (int k = 0; k < 3; ++k) RefuseUnlessRegionFits(cp.order[k], common, cp.side / 2 - k * c);
}

// Set `axis`'s problem at side `side`: the least gap and the greatest length
// are the outer set's, scaled with the side, so that every set may take the
// same shape.
Problem SetProblem(const CageProblem& cp, SetAxis axis, long double side, const Region& common) {
  Problem p = cp.set;
  const auto n = static_cast<std::size_t>(std::max(p.n, 0));
  p.a.assign(n, side);
  p.b.assign(n, side);
  p.region = RegionInSetFrame(axis, common);
  if (side != cp.side) {
    const long double scale = side / cp.side;
    p.minGap *= scale;
    if (p.maxLength) *p.maxLength *= scale;
  }
  return p;
}

// The designs of one cage: each gets its share of the time left and its
// stretch of the progress.
class Designs {
 public:
  Designs(const CageProblem& cp, const Region& common, const Control& control, Clock::time_point deadline)
      : cp_(cp), common_(common), control_(control), deadline_(deadline) {}

  // Set `axis` of side `side`, the `round`-th design of level `level`.
  Design Make(int level, int round, SetAxis axis, long double side) {
    if (control_.cancel && control_.cancel->load()) throw DesignCancelled();
    const int left = std::max(1, kExpectedDesigns - round) + kExpectedDesigns * (2 - level) - (level == 0 ? 2 : 0);
    Control sub = control_;
    const Clock::time_point now = Clock::now();
    sub.deadline = deadline_ == Clock::time_point::max() ? deadline_
                   : deadline_ <= now                    ? now
                                                         : now + (deadline_ - now) / left;
    // Level k fills the k-th third of the progress; its rounds halve what is
    // left of it in turn.
    const double from = (level + 1 - std::ldexp(1.0, -round)) / 3;
    const double width = std::ldexp(1.0, -round - 1) / 3;
    if (control_.progress) {
      const auto& progress = control_.progress;
      sub.progress = [progress, from, width](double f) { progress(from + width * f); };
    }
    Design d = DesignSystem(SetProblem(cp_, axis, side, common_), sub);
    if (d.stop == Design::Stop::Cancelled) throw DesignCancelled();
    evaluations += d.evaluations;
    return d;
  }

  std::int64_t evaluations = 0;

 private:
  const CageProblem& cp_;
  const Region& common_;
  const Control& control_;
  Clock::time_point deadline_;
};

CageSet Made(SetAxis axis, Design d, int designs) {
  CageSet s;
  s.axis = axis;
  s.side = d.coils.a[1];
  s.design = std::move(d);
  s.designs = designs;
  return s;
}

// How far a design of set `axis` must shrink to keep the clearance from
// the sets made before it: the largest ratio of its reach to the room
// (above 1: it does not fit), and whether it fits exactly.
struct Fit {
  long double ratio = 0;
  bool fits = true;
};

Fit FitOf(SetAxis axis, const CoilTable& coils, const std::vector<const CageSet*>& around, long double c) {
  Fit f;
  const Triple<long double> reach = CageExtent(axis, coils);
  for (const CageSet* o : around) {
    const Triple<long double> half = WireHalfSides(o->axis, o->design.coils);
    for (int k = 0; k < 3; ++k) {
      const long double room = Along(half, k) - c;
      if (!std::isfinite(room)) continue;
      const long double r = Along(reach, k);
      if (!(r <= room + kSlack * Along(half, k))) f.fits = false;
      f.ratio = std::max(f.ratio, r / room);
    }
  }
  return f;
}

// The largest set of level `level` inside the sets `around`.
CageSet InnerSet(const CageProblem& cp, const Region& common, Designs& designs, int level,
                 const std::vector<const CageSet*>& around) {
  const SetAxis axis = cp.order[static_cast<std::size_t>(level)];
  const long double c = cp.Clearance();
  const bool scales = GoalOf(cp.set.goal).scalesRegion;
  long double room = Infinity();
  for (const CageSet* o : around) room = std::min(room, o->side / 2 - c);
  if (!(room > 0))
    Fail("Зазор " + Text(c) + " м не оставляет места для набора катушек " + Name(axis) + " внутри набора " +
         Name(around.back()->axis));
  long double side = SideNear(2 * room);
  std::optional<CageSet> best;
  int made = 0;
  auto design = [&](long double s) {
    if (!scales) RefuseUnlessRegionFits(axis, common, s / 2);
    Design d = designs.Make(level, made, axis, s);
    ++made;
    return d;
  };
  auto offer = [&](Design d, const Fit& fit) {
    if (!fit.fits) return;
    if (!best || d.coils.a[1] > best->side) best = Made(axis, std::move(d), made);
  };
  // The side whose design, scaled to the room, would keep that side: the
  // fixed point of side -> side / ratio. The shape changes with the side
  // (the region is fixed in metres): mostly a little, the map's slope q
  // small and, for a region goal, negative, so that the sides jump across
  // the fixed point. The secant through the last two rounds finds it where
  // the map is nearly linear; the plain step is taken where the secant falls
  // outside [side, side + 2 (next - side)], the range of q up to 1/2. Where
  // the search's design jumps from one shape to another, the sides that
  // fitted and those that did not bracket the largest, and a side outside
  // the bracket is taken halfway across it.
  long double lastSide = 0, lastStep = 0;
  long double fitted = 0, missed = Infinity();
  for (int round = 0; round < kResizeRounds; ++round) {
    Design d = design(side);
    const Fit fit = FitOf(axis, d.coils, around, c);
    const long double next = side / fit.ratio;
    if (fit.fits)
      fitted = std::max(fitted, side);
    else
      missed = std::min(missed, side);
    const bool settled =
        (fit.fits && next <= side * (1 + kSettled)) || (fitted > 0 && missed <= fitted * (1 + kSettled));
    offer(std::move(d), fit);
    if (settled) break;
    const long double step = next - side;
    long double aim = next;
    if (round > 0 && step != lastStep) {
      const long double t = -(side - lastSide) / (step - lastStep);
      // t: the secant's step as a share of this round's plain step.
      if (t >= 0 && t <= 2) aim = side + t * step;
    }
    lastSide = side;
    lastStep = step;
    // From the third round on, a little inside: the region search settles
    // its design to about 1e-8, which is what keeps it from settling on the
    // fixed point exactly.
    if (round > 0) aim *= 1 - kInside;
    if (fitted > 0 && missed < Infinity() && !(aim > fitted && aim < missed)) aim = (fitted + missed) / 2;
    side = SideNear(aim);
  }
  // None fitted: smaller still, in a few steps, each aimed at the room the
  // last design's shape gives.
  for (const long double shrink : kShrinks) {
    if (best) break;
    const long double s = SideNear(side * (1 - shrink));
    Design d = design(s);
    const Fit fit = FitOf(axis, d.coils, around, c);
    offer(std::move(d), fit);
    side = s / fit.ratio;
  }
  if (!best)
    Fail("Набор катушек " + Name(axis) + " не удается уложить внутри набора " + Name(around.back()->axis) +
         " с зазором " + Text(c) + " м");
  best->designs = made;
  return *best;
}

Figures FiguresOver(const Problem& p, const CoilTable& coils, const Region& region, CalcRange* range,
                    std::int64_t& evaluations) {
  return GoalOf(p.goal).gradient ? GradientFigures(coils, region, p.tolerance, range, &evaluations)
                                 : RegionFigures(coils, region, p.tolerance, range, &evaluations);
}

}  // namespace

Region CageProblem::CommonRegion() const {
  if (region) return *region;
  Region r;
  r.shape = Region::Shape::Box;
  r.hx = r.hy = r.hz = 0.2L * side;
  return r;
}

Region RegionInSetFrame(SetAxis axis, const Region& region) {
  Region r = region;
  if (r.shape == Region::Shape::Box) {
    const Triple<long double> h = ToSetFrame<long double>(axis, region.hx, region.hy, region.hz);
    r.hx = h.x;
    r.hy = h.y;
    r.hz = h.z;
  }
  return r;
}

Triple<long double> CageExtent(SetAxis axis, const CoilTable& coils) {
  long double hu = 0, hv = 0, hw = 0;
  for (int i = 1; i <= coils.n; ++i) {
    hu = std::max(hu, coils.a[i] / 2);
    hv = std::max(hv, coils.b[i] / 2);
    hw = std::max(hw, std::fabs(coils.dz[i]));
  }
  return FromSetFrame<long double>(axis, hu, hv, hw);
}

const CageSet& Cage::Of(SetAxis axis) const {
  for (const CageSet& s : sets)
    if (s.axis == axis) return s;
  return sets[0];
}

Cage DesignCage(const CageProblem& cp, const Control& control) {
  const auto start = Clock::now();
  const Region common = cp.CommonRegion();
  Check(cp, common);
  if (control.cancel && control.cancel->load()) throw DesignCancelled();
  const Clock::time_point deadline =
      control.deadline == Clock::time_point::max() ? DeadlineAfter(start, control.maxSeconds) : control.deadline;
  Designs designs(cp, common, control, deadline);

  Cage cage;
  cage.sets[0] = Made(cp.order[0], designs.Make(0, 0, cp.order[0], cp.side), 1);
  for (int level = 1; level < 3; ++level) {
    std::vector<const CageSet*> around;
    for (int k = 0; k < level; ++k) around.push_back(&cage.sets[static_cast<std::size_t>(k)]);
    cage.sets[static_cast<std::size_t>(level)] = InnerSet(cp, common, designs, level, around);
  }

  // The common region: for the largest-region goal the smallest of the
  // sets' scaled regions, which all three keep within the tolerance.
  cage.region = common;
  if (GoalOf(cp.set.goal).scalesRegion) {
    cage.scale = cage.sets[0].design.scale;
    for (const CageSet& s : cage.sets) cage.scale = std::min(cage.scale, s.design.scale);
    cage.region = common.Scaled(cage.scale);
  }
  cage.evaluations = designs.evaluations;
  for (CageSet& s : cage.sets) {
    const Problem p = SetProblem(cp, s.axis, s.side, cage.region);
    CalcRange range;
    s.figures = FiguresOver(p, s.design.coils, *p.region, &range, cage.evaluations);
    // The z set's frame is the cage's: its range is the common region's.
    if (s.axis == SetAxis::Z) cage.range = range;
    // The figures are the design's own but over a smaller region for the
    // largest-region goal, which must keep the tolerance there too.
    s.meetsTolerance = GoalOf(p.goal).scalesRegion ? s.figures.worst <= *p.tolerance : s.design.meetsTolerance;
    cage.meetsTolerance = cage.meetsTolerance && s.meetsTolerance;
    if (s.design.stop == Design::Stop::TimeLimit) cage.stop = Design::Stop::TimeLimit;
    cage.coils.Of(s.axis) = s.design.coils;
  }
  cage.clearances = {CageClearance{cage.sets[0].axis, cage.sets[1].axis, 0},
                     CageClearance{cage.sets[0].axis, cage.sets[2].axis, 0},
                     CageClearance{cage.sets[1].axis, cage.sets[2].axis, 0}};
  for (CageClearance& g : cage.clearances)
    g.clearance = ClearanceOf(g.outer, cage.Of(g.outer).design.coils, g.inner, cage.Of(g.inner).design.coils);
  cage.coupling = CouplingMatrix(cage.coils);
  cage.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (control.progress) control.progress(1.0);
  return cage;
}

std::array<SetAxis, 3> ParseCageOrder(const std::string& text) {
  std::array<SetAxis, 3> order{};
  bool seen[3] = {false, false, false};
  bool good = text.size() == 3;
  for (std::size_t k = 0; good && k < 3; ++k) {
    const char c = text[k];
    const int i = c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
    good = i >= 0 && !seen[i];
    if (good) {
      seen[i] = true;
      order[k] = kSetAxes[static_cast<std::size_t>(i)];
    }
  }
  if (!good)
    throw DesignInputError("Порядок наборов: буквы x, y и z по одному разу снаружи внутрь (например zyx), а не '" +
                           text + "'");
  return order;
}

std::string CageOrderText(const std::array<SetAxis, 3>& order) {
  std::string text;
  for (const SetAxis axis : order) text += NameOf(axis);
  return text;
}

CageProblem CageProblemFromTexts(const CageTexts& t) {
  if (!t.sets.b.empty()) throw DesignInputError("Катушки наборов клетки квадратные: сторона b не задается");
  CageProblem cp;
  cp.set = ProblemFromTexts(t.sets);
  cp.side = cp.set.a.empty() ? 0 : cp.set.a[0];
  cp.region = cp.set.region;
  cp.set.region.reset();
  cp.order = ParseCageOrder(t.order);
  if (!t.clearance.empty()) {
    long double c = 0;
    if (!TryReadReal(t.clearance, ".", c))
      throw DesignInputError("Зазор между наборами, м: '" + t.clearance + "' не является числом");
    cp.clearance = c;
  }
  return cp;
}

}  // namespace zelmar::design
