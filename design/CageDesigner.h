// The cage designer: three coil sets at right angles (model/ThreeAxis.h),
// nested one inside another, each designed by the single-set designer
// (design/Designer.h) for a uniform field over one region they share.
//
// Every set is square (a = b = its side) and centred on the origin. Its
// wires lie on the four planes |u| = a/2, |v| = b/2 of its frame, and its
// coils span |w| <= the largest |dz|: the set fills the box of half sides
// a/2, b/2, max |dz| in its frame. A set I inside a set O is clear of it by
// c when I's box, in the cage's coordinates, reaches along each of O's two
// lateral axes no further than O's half side less c (then every wire of I is
// at least c from the planes that hold O's wires).
//
// The outer set's side is given; each set inside is the largest that keeps
// the clearance from every set around it. A design's positions scale with
// its side but the region stays fixed in metres, so the shape of a design
// changes with its side: each inner set is designed at a trial side, the
// largest side its shape allows is taken and the set designed again, until
// the side settles; the constraint is then checked on the coil table itself
// (the values its file holds), and a design that misses it by rounding is
// made again a little smaller.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "calc/ThreeAxisCurrents.h"
#include "design/DesignTexts.h"
#include "design/Designer.h"
#include "model/ThreeAxis.h"

namespace zelmar::design {

// The sets from the outside in: z outermost, then y, then x.
inline constexpr std::array<SetAxis, 3> kDefaultCageOrder{SetAxis::Z, SetAxis::Y, SetAxis::X};

// The clearance when none is given, as a share of the outer side.
inline constexpr long double kDefaultClearanceShare = 0.01L;

struct CageProblem {
  // What every set's design takes: n, goal, freedom, symmetry, least gap and
  // greatest length (metres, of the outer set; each set inside takes them
  // scaled by its side over A), tolerance, fixed ratios, the coil values and
  // the wire. Its sides and its region are not used: each set's sides are
  // the cage's, its region the common one.
  Problem set;
  long double side = 1;                            // the outer set's side A, m
  std::array<SetAxis, 3> order = kDefaultCageOrder;  // outer, middle, inner
  std::optional<long double> clearance;            // m; unset: A/100
  // The common region about the origin in the cage's coordinates (the shape
  // to scale for the largest-region goal); unset: the cube of half side
  // 0.2 A.
  std::optional<Region> region;

  long double Clearance() const { return clearance.value_or(kDefaultClearanceShare * side); }
  Region CommonRegion() const;
};

// The region in a set's frame: a box's half sides permuted as ToSetFrame
// permutes coordinates (exact), a sphere as it is.
Region RegionInSetFrame(SetAxis axis, const Region& region);

// One set of the cage.
struct CageSet {
  SetAxis axis = SetAxis::Z;
  long double side = 0;  // a = b of its coils, m (as the coil table holds it)
  Design design;         // the designer's result, in the set's own frame
  // The figures over the common region, in the set's frame (the designer's
  // exact evaluation of this set alone).
  Figures figures;
  bool meetsTolerance = true;  // the figures keep the tolerance (when one is given)
  int designs = 0;             // designs made to settle its side
};

// How far set `inner` keeps from the wires of set `outer`: the least, over
// outer's two lateral axes, of outer's half side less inner's reach along it.
struct CageClearance {
  SetAxis outer = SetAxis::Z, inner = SetAxis::Y;
  long double clearance = 0;  // m
};

struct Cage {
  std::array<CageSet, 3> sets;  // outer, middle, inner
  Region region;                // the common region, cage coordinates
  long double scale = 1;        // the largest-region goal: the common factor
  CalcRange range;              // its grid (21 levels a side), as a design's range
  ThreeAxisCoils coils;         // the three coil tables, each at its axis
  // Pairs (outer, middle), (outer, inner), (middle, inner).
  std::array<CageClearance, 3> clearances;
  Matrix3 coupling{};           // CouplingMatrix(coils), tesla
  bool meetsTolerance = true;   // every set keeps the tolerance
  Design::Stop stop = Design::Stop::Finished;  // TimeLimit when a set's search was cut short
  std::int64_t evaluations = 0;
  double seconds = 0;

  const CageSet& Of(SetAxis axis) const;
};

// Designs the cage. Throws DesignError for bad input (a side or clearance
// out of range, an order that is not a permutation of x, y, z, the region
// not inside a set, a clearance that leaves a set no room, a set that cannot
// be made to fit) and for what the single-set designer refuses; throws
// DesignCancelled when control.cancel is set before the cage is done.
// control.maxSeconds is the time of the whole cage, shared out among its
// designs.
Cage DesignCage(const CageProblem& problem, const Control& control = {});

// The box that set `axis`'s coils fill, in the cage's coordinates: half
// extents along x, y, z.
Triple<long double> CageExtent(SetAxis axis, const CoilTable& coils);

// "zyx": the sets from the outside in, each of x, y, z once. Throws
// DesignInputError.
std::array<SetAxis, 3> ParseCageOrder(const std::string& text);
std::string CageOrderText(const std::array<SetAxis, 3>& order);

// The cage's inputs as the user types them: the single-set texts (their b
// must be empty: the sets are square), the order and the clearance.
struct CageTexts {
  DesignTexts sets;
  std::string order = "zyx";
  std::string clearance;  // m; empty: A/100
};
// Throws DesignInputError for a text that is not a value of its input.
CageProblem CageProblemFromTexts(const CageTexts& texts);

}  // namespace zelmar::design
