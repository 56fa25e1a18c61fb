// The flat-centre designs' free parameters: how the coils' positions and
// ampere-turn ratios follow from a point of the search's box or of Newton's
// unknowns, for a symmetric (or opposed) or a general system, and the
// greatest length a problem allows.
#pragma once

#include <vector>

#include "design/Problem.h"

namespace zelmar::design {

// Ampere-turn ratios a free current may take against the fixed one.
inline constexpr double kRatioBound = 20.0;

// How the coils' positions and ampere-turns follow from the parameters. Two
// forms: the search form, a box [0,1]^k for the positions (the excess of
// each gap over the minimum by stick breaking, so every point of the box
// keeps the minimum gap and the maximum length) and ln(ratio) for the free
// ratios; and the direct form of Newton's method (positions and ratios).
struct Layout {
  int n = 0;
  bool symmetric = true;
  int groups = 0;        // symmetric: pairs, plus the centre coil when n is odd
  bool centre = false;   // symmetric with a coil at z = 0
  bool antisymmetric = false;  // the lower half's currents reversed (gradient coils)
  int positions = 0;     // free position parameters
  int ratios = 0;        // free ratio parameters
  long double gap = 0, length = 0;
  std::vector<long double> fixedRatio;  // per coil, when the currents are fixed
  bool freeCurrents = false;

  int Dimension() const { return positions + ratios; }

  // Coil i's group (symmetric: pairs counted from the centre; otherwise i).
  int GroupOf(int i) const {
    if (!symmetric) return i;
    const int p = n / 2;
    if (centre && i == p) return 0;
    const int fromCentre = i < p ? p - i : i - p - (centre ? 1 : 0) + 1;
    return centre ? fromCentre : fromCentre - 1;
  }
  // +1 for the upper coil of a pair, -1 for the lower one.
  int SideOf(int i) const { return i < n / 2 ? -1 : 1; }
  // The sign of coil i's current: -1 for the lower half of coils in opposition.
  long double SignOf(int i) const { return antisymmetric && i < n / 2 ? -1 : 1; }

  // Positions (ascending) and ratios of the coils from the search form.
  void FromBox(const double* x, std::vector<long double>& z, std::vector<long double>& w) const;

  // Ratios from free parameters (log form or direct form).
  void RatiosFrom(const double* r, std::vector<long double>& w, bool logForm) const;

  // The search box: positions in [0, 1], ln(ratio) within +-ln(kRatioBound).
  std::vector<double> LowerBounds() const;
  std::vector<double> UpperBounds() const;
};

// The layout of a problem's free parameters, the positions within `length`.
Layout MakeLayout(const Problem& p, long double length);

// The greatest length from the first coil to the last: the problem's, or
// twice the largest side (at least what the gaps need).
long double GreatestLength(const Problem& p);

}  // namespace zelmar::design
