// The cage designer: the nesting of its three sets checked from their coil
// tables alone, each set against the single-set designer (whose region
// designs tests/design/region_reference.py checks with scipy), the
// refusals, and the sets' independence at the centre.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "design/CageDesigner.h"
#include "numeric/Messages.h"
#include "support/Checks.h"

namespace zelmar::design {
namespace {

Region Cube(long double h) {
  Region r;
  r.hx = r.hy = r.hz = h;
  return r;
}

Region Box(long double hx, long double hy, long double hz) {
  Region r;
  r.hx = hx;
  r.hy = hy;
  r.hz = hz;
  return r;
}

Region Sphere(long double radius) {
  Region r;
  r.shape = Region::Shape::Sphere;
  r.r = radius;
  return r;
}

CageProblem Cage4(Goal goal, const Region& region, long double clearance) {
  CageProblem p;
  p.set = EqualCoils(4, 1, 1, goal, Freedom::PositionsAndCurrents);
  p.set.tolerance = 0.001L;
  p.region = region;
  p.clearance = clearance;
  return p;
}

Control Untimed() {
  Control c;
  c.maxSeconds = 600;
  return c;
}

// The cage's axes of each set's a, b and dz: x = 0, y = 1, z = 2.
struct Frame {
  int u, v, w;
};
Frame FrameOf(SetAxis axis) {
  switch (axis) {
    case SetAxis::X: return {1, 2, 0};
    case SetAxis::Y: return {2, 0, 1};
    case SetAxis::Z: break;
  }
  return {0, 1, 2};
}

// What a set's coils fill (half extents along x, y, z) and the half sides of
// the planes its wires lie on (infinite along its own axis).
struct Box3 {
  std::array<long double, 3> reach{}, wires{};
};
Box3 BoxOf(SetAxis axis, const CoilTable& t) {
  const Frame f = FrameOf(axis);
  Box3 b;
  b.wires = {INFINITY, INFINITY, INFINITY};
  b.wires[f.u] = b.wires[f.v] = INFINITY;
  long double minA = INFINITY, minB = INFINITY;
  for (int i = 1; i <= t.n; ++i) {
    b.reach[f.u] = std::max(b.reach[f.u], t.a[i] / 2);
    b.reach[f.v] = std::max(b.reach[f.v], t.b[i] / 2);
    b.reach[f.w] = std::max(b.reach[f.w], std::fabs(t.dz[i]));
    minA = std::min(minA, t.a[i] / 2);
    minB = std::min(minB, t.b[i] / 2);
  }
  b.wires[f.u] = minA;
  b.wires[f.v] = minB;
  return b;
}

// The least distance from inner's box to outer's wire planes.
long double Gap(const Box3& outer, const Box3& inner) {
  long double g = INFINITY;
  for (int k = 0; k < 3; ++k) g = std::min(g, outer.wires[k] - inner.reach[k]);
  return g;
}

TEST(CageDesign, EachSetClearsTheSetsAroundItAndIsTheLargestThatDoes) {
  struct Case {
    const char* what;
    CageProblem problem;
    std::array<SetAxis, 3> order;
  } cases[] = {
      // The pair is shorter than its side: its side binds.
      {"flat pairs", [] {
         CageProblem p;
         p.set = EqualCoils(2, 1, 1);
         p.region = Cube(0.1L);
         p.clearance = 0.02L;
         return p;
       }(), {SetAxis::Z, SetAxis::Y, SetAxis::X}},
      // The four-coil system reaches beyond its half side: its length binds.
      {"flat four coils", Cage4(Goal::FlatCentre, Cube(0.1L), 0.05L), {SetAxis::X, SetAxis::Z, SetAxis::Y}},
      {"four coils for a sphere", Cage4(Goal::UniformRegion, Sphere(0.12L), 0.01L),
       {SetAxis::Y, SetAxis::X, SetAxis::Z}},
      // The outer set's gap and length, which each set takes scaled by its
      // side.
      {"six coils of bounded length", [] {
         CageProblem p = Cage4(Goal::UniformRegion, Cube(0.12L), 0.01L);
         p.set = EqualCoils(6, 1, 1, Goal::UniformRegion, Freedom::PositionsAndCurrents);
         p.set.minGap = 0.1L;
         p.set.maxLength = 1;
         return p;
       }(), {SetAxis::Z, SetAxis::Y, SetAxis::X}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.problem.order = c.order;
    const Cage cage = DesignCage(c.problem, Untimed());
    const long double clearance = *c.problem.clearance;
    std::array<Box3, 3> boxes;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(cage.sets[k].axis, c.order[k]);
      const CoilTable& t = cage.coils.Of(c.order[k]);
      ASSERT_EQ(t.n, c.problem.set.n);
      for (int i = 1; i <= t.n; ++i) {
        EXPECT_EQ(t.a[i], cage.sets[k].side);
        EXPECT_EQ(t.b[i], cage.sets[k].side);
      }
      boxes[k] = BoxOf(c.order[k], t);
      const long double scale = cage.sets[k].side / c.problem.side;
      for (int i = 2; i <= t.n; ++i) EXPECT_GE(t.dz[i] - t.dz[i - 1], c.problem.set.minGap * scale * (1 - 1e-12L));
      if (c.problem.set.maxLength) {
        EXPECT_LE(t.dz[t.n] - t.dz[1], *c.problem.set.maxLength * scale * (1 + 1e-12L));
      }
    }
    EXPECT_EQ(cage.sets[0].side, 1);
    const std::pair<int, int> pairs[] = {{0, 1}, {0, 2}, {1, 2}};
    for (std::size_t p = 0; p < 3; ++p) {
      const auto [o, i] = pairs[p];
      const long double gap = Gap(boxes[o], boxes[i]);
      // The clearance held, but for the rounding of the sums.
      EXPECT_GE(gap, clearance - 1e-18L) << o << " " << i;
      EXPECT_EQ(cage.clearances[p].outer, c.order[o]);
      EXPECT_EQ(cage.clearances[p].inner, c.order[i]);
      EXPECT_NEAR(static_cast<double>(cage.clearances[p].clearance), static_cast<double>(gap), 1e-18);
    }
    // Each inner set is as large as the clearance allows: no more than a
    // millionth of its side from touching.
    for (int i = 1; i < 3; ++i) {
      long double least = INFINITY;
      for (int o = 0; o < i; ++o) least = std::min(least, Gap(boxes[o], boxes[i]));
      EXPECT_LE(least - clearance, 2e-6L * cage.sets[i].side) << i;
    }
  }
}

TEST(CageDesign, ATimeLimitOrACancelStopsTheWholeCage) {
  CageProblem p = Cage4(Goal::UniformRegion, Cube(0.15L), 0.01L);
  p.set.tolerance.reset();
  {
    SCOPED_TRACE("a time limit: each set the best design found, still nested");
    Control control;
    control.maxSeconds = 1e-3;
    const Cage cage = DesignCage(p, control);
    EXPECT_EQ(cage.stop, Design::Stop::TimeLimit);
    for (const auto& [o, i] : {std::pair{0, 1}, {0, 2}, {1, 2}})
      EXPECT_GE(Gap(BoxOf(cage.sets[o].axis, cage.sets[o].design.coils), BoxOf(cage.sets[i].axis, cage.sets[i].design.coils)),
                0.01L - 1e-18L);
  }
  struct Case {
    const char* what;
    double cancelAt;  // the progress at which cancel is set; below 0: before the start
  } cases[] = {{"cancelled before it starts", -1}, {"cancelled in the outer set's search", 0},
               {"cancelled in the middle set's search", 0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> cancel{c.cancelAt < 0};
    double last = 0;
    Control control;
    control.cancel = &cancel;
    control.progress = [&](double f) {
      EXPECT_GE(f, last);  // the progress never runs back
      last = f;
      if (f > c.cancelAt) cancel = true;
    };
    EXPECT_THROW(DesignCage(p, control), DesignCancelled);
  }
}

const std::map<std::string, long double>& RegionReference() {
  static const std::map<std::string, long double> values = [] {
    std::map<std::string, long double> m;
    std::ifstream in(std::string(ZELMAR_TEST_DATA_DIR) + "/design/region_reference.txt");
    std::string key, value;
    while (in >> key >> value) m[key] = std::strtold(value.c_str(), nullptr);
    return m;
  }();
  return values;
}

TEST(CageDesign, EachSetForACubeIsTheSingleSetDesignOfItsSide) {
  const CageProblem p = Cage4(Goal::UniformRegion, Cube(0.15L), 0.02L);
  const Cage cage = DesignCage(p, Untimed());
  EXPECT_TRUE(cage.meetsTolerance);
  EXPECT_EQ(cage.stop, Design::Stop::Finished);
  for (const CageSet& s : cage.sets) {
    SCOPED_TRACE(NameOf(s.axis));
    EXPECT_TRUE(s.meetsTolerance);
    EXPECT_LE(s.figures.worst, 0.001L);
    Problem single = EqualCoils(4, s.side, s.side, Goal::UniformRegion, Freedom::PositionsAndCurrents);
    single.region = Cube(0.15L);
    single.tolerance = 0.001L;
    const Design d = DesignSystem(single, Untimed());
    EXPECT_NEAR(static_cast<double>(s.figures.worst), static_cast<double>(d.figures.worst),
                1e-9 * static_cast<double>(d.figures.worst));
    EXPECT_EQ(s.figures.gridPoints, 21 * 21 * 21);
    EXPECT_EQ(s.figures.share, 1);
  }
  // The outer set of side 1 m against scipy's global search for the cube of
  // half side 0.15 a.
  const long double reference = RegionReference().at("region4.r0.15.worst");
  EXPECT_LE(std::fabs(cage.sets[0].figures.worst - reference), 0.02L * reference);
  // Smaller sets make the same cube a larger share of their side: worse.
  EXPECT_LT(cage.sets[0].figures.worst, cage.sets[1].figures.worst);
  EXPECT_LT(cage.sets[1].figures.worst, cage.sets[2].figures.worst);
  // The range written is the cube's grid, 21 levels a side.
  EXPECT_EQ(cage.range.Xmin, -0.15L);
  EXPECT_EQ(cage.range.Zmax, 0.15L);
  EXPECT_EQ(cage.range.StepY, 0.015L);
}

TEST(CageDesign, SetsAtRightAnglesAreIndependentAtTheCentre) {
  for (const auto& order : {kDefaultCageOrder, std::array{SetAxis::X, SetAxis::Y, SetAxis::Z}}) {
    SCOPED_TRACE(CageOrderText(order));
    CageProblem p = Cage4(Goal::FlatCentre, Cube(0.1L), 0.03L);
    p.order = order;
    const Cage cage = DesignCage(p);
    long double diagonal = 0;
    for (std::size_t s = 0; s < 3; ++s) diagonal = std::max(diagonal, std::fabs(cage.coupling[s][s]));
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t s = 0; s < 3; ++s) {
        if (r == s) continue;
        EXPECT_LE(std::fabs(cage.coupling[r][s]), 1e-15L * diagonal) << r << " " << s;
      }
    // Each set alone gives its own axis the field its figures report.
    for (const SetAxis axis : kSetAxes) {
      const std::size_t k = IndexOf(axis);
      EXPECT_EQ(cage.coupling[k][k], cage.Of(axis).figures.B0) << NameOf(axis);
      EXPECT_GT(cage.coupling[k][k], 0);
    }
  }
}

TEST(CageDesign, RefusesWhatCannotBeBuiltWithAMessage) {
  struct Case {
    const char* what;
    CageProblem problem;
    const char* message;
  } cases[] = {
      {"a region wider than the outer set", Cage4(Goal::FlatCentre, Box(0.5L, 0.1L, 0.1L), 0.01L),
       "не помещается внутри набора катушек z"},
      {"a region too long for the inner set", Cage4(Goal::FlatCentre, Box(0.1L, 0.1L, 0.485L), 0.01L),
       "не помещается внутри набора катушек x"},
      {"a sphere that only the outer set holds", Cage4(Goal::FlatCentre, Sphere(0.495L), 0.01L),
       "не помещается внутри набора катушек y"},
      {"a clearance that leaves the inner set no room", Cage4(Goal::FlatCentre, Cube(0.05L), 0.3L),
       "Зазор 0.3 м не оставляет места для набора катушек x внутри набора y"},
      {"a clearance that leaves the middle set no room", Cage4(Goal::FlatCentre, Cube(0.05L), 0.5L),
       "Зазор 0.5 м не оставляет места для набора катушек y внутри набора z"},
      {"a negative clearance", Cage4(Goal::FlatCentre, Cube(0.05L), -0.01L), "не может быть отрицательным"},
      {"no outer side", [] {
         CageProblem p = Cage4(Goal::FlatCentre, Cube(0.05L), 0.01L);
         p.side = 0;
         return p;
       }(), "Сторона внешнего набора"},
      {"a set twice", [] {
         CageProblem p = Cage4(Goal::FlatCentre, Cube(0.05L), 0.01L);
         p.order = {SetAxis::Z, SetAxis::Z, SetAxis::X};
         return p;
       }(), "по одному разу"},
      {"what the single-set designer refuses", [] {
         CageProblem p = Cage4(Goal::FlatCentre, Cube(0.05L), 0.01L);
         p.set.n = 3;
         p.set.freedom = Freedom::Positions;
         return p;
       }(), "Не найдено решение"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DesignCage(c.problem);
      ADD_FAILURE() << "not refused";
    } catch (const DesignError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_FALSE(test::HasCyrillic(Translate(message, Language::English))) << message;
    }
  }
}

TEST(CageDesign, OrderAndClearanceTexts) {
  EXPECT_EQ(ParseCageOrder("zyx"), kDefaultCageOrder);
  EXPECT_EQ(CageOrderText(ParseCageOrder("xzy")), "xzy");
  for (const char* bad : {"", "zy", "zyxx", "zzx", "ZYX", "abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseCageOrder(bad), DesignInputError);
  }
  CageTexts t;
  t.sets.a = "2";
  t.sets.region = "box:0.1,0.2,0.3";
  t.order = "yzx";
  CageProblem p = CageProblemFromTexts(t);
  EXPECT_EQ(p.side, 2);
  EXPECT_EQ(p.Clearance(), 0.02L);  // a hundredth of the outer side
  EXPECT_EQ(p.order, (std::array{SetAxis::Y, SetAxis::Z, SetAxis::X}));
  ASSERT_TRUE(p.region);
  EXPECT_EQ(p.region->hz, 0.3L);
  EXPECT_FALSE(p.set.region);  // the common region is the cage's, not a set's
  t.clearance = "0.05";
  EXPECT_EQ(CageProblemFromTexts(t).Clearance(), 0.05L);
  t.clearance = "wide";
  EXPECT_THROW(CageProblemFromTexts(t), DesignInputError);
  t.clearance.clear();
  t.sets.b = "1";
  EXPECT_THROW(CageProblemFromTexts(t), DesignInputError);
  // The region in each set's frame: half sides moved as the coordinates are.
  const Region box = Box(0.1L, 0.2L, 0.3L);
  EXPECT_EQ(RegionInSetFrame(SetAxis::X, box).hx, 0.2L);
  EXPECT_EQ(RegionInSetFrame(SetAxis::X, box).hz, 0.1L);
  EXPECT_EQ(RegionInSetFrame(SetAxis::Y, box).hx, 0.3L);
  EXPECT_EQ(RegionInSetFrame(SetAxis::Y, box).hy, 0.1L);
  EXPECT_EQ(RegionInSetFrame(SetAxis::Z, box).hy, 0.2L);
}

}  // namespace
}  // namespace zelmar::design
