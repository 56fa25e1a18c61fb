// The free parameters' layout: positions and ratios from the search's box
// (stick breaking) or Newton's unknowns, its bounds, and a problem's layout.
#include "design/Layout.h"

#include <algorithm>
#include <cmath>

#include "design/Goals.h"

namespace zelmar::design {

// Turns a parameter vector into coil positions and signed ampere-turn ratios, and builds the
// layout and bounds that give the vector its meaning. MakeLayout fixes the counts first; the
// vector then holds the position parameters followed by the ratio parameters. FromBox places the
// coils and hands the tail to RatiosFrom.
void Layout::FromBox(const double* x, std::vector<long double>& z, std::vector<long double>& w) const {
  z.assign(n, 0);
  w.assign(n, 1);
  if (symmetric) {
    const int p = n / 2;
    // Half positions d_1 < ... < d_p: d_1 >= G/2 (even n) or G (odd n),
    // each next one G further at least, d_p <= L/2.
    const long double base = centre ? gap : gap / 2;
    // Equals (length - (n - 1) * gap) / 2 for even and odd n; length must cover the gaps, or a
    // negative budget would shrink them. With n = 4, gap 0.1, length 1 and x = (0.5, 1), the
    // budget is 0.35 and the half positions are 0.225 and 0.5.
    const long double budget = length / 2 - base - (p - 1) * gap;
    long double left = 1, d = base;
    std::vector<long double> half(p);
    for (int k = 0; k < p; ++k) {
      const long double excess = budget * left * x[k];
      left *= 1 - static_cast<long double>(x[k]);
      d = (k == 0 ? base : d + gap) + excess;
      half[k] = d;
    }
    for (int k = 0; k < p; ++k) {
      // Mirrored outwards from the middle to keep z ascending; for odd n the centre coil keeps its
      // initial 0.
      z[p - 1 - k] = -half[k];
      z[n - p + k] = half[k];
    }
  } else if (n > 1) {
    const long double budget = length - (n - 1) * gap;
    long double left = 1, span = 0;
    std::vector<long double> rel(n, 0);
    for (int k = 0; k < n - 1; ++k) {
      const long double excess = budget * left * x[k];
      left *= 1 - static_cast<long double>(x[k]);
      rel[k + 1] = rel[k] + gap + excess;
    }
    span = rel[n - 1];
    // The last position parameter slides the whole system: 0 puts the first coil at z = 0, 1 the
    // last, 0.5 centres it.
    const long double offset = -span * static_cast<long double>(x[n - 1]);
    for (int i = 0; i < n; ++i) z[i] = rel[i] + offset;
  }
  RatiosFrom(x + positions, w, true);
}

void Layout::RatiosFrom(const double* r, std::vector<long double>& w, bool logForm) const {
  for (int i = 0; i < n; ++i) {
    if (!freeCurrents) {
      w[i] = fixedRatio[i] * SignOf(i);
      continue;
    }
    const int g = GroupOf(i);
    // Group 0 is the reference held at 1, so group g reads parameter g - 1.
    w[i] = g == 0 ? 1.0L : logForm ? std::exp(static_cast<long double>(r[g - 1])) : static_cast<long double>(r[g - 1]);
    w[i] *= SignOf(i);
  }
}

std::vector<double> Layout::LowerBounds() const {
  std::vector<double> lo(Dimension(), 0.0);
  for (int k = 0; k < ratios; ++k) lo[positions + k] = -std::log(kRatioBound);
  return lo;
}

std::vector<double> Layout::UpperBounds() const {
  std::vector<double> hi(Dimension(), 1.0);
  for (int k = 0; k < ratios; ++k) hi[positions + k] = std::log(kRatioBound);
  return hi;
}

Layout MakeLayout(const Problem& p, long double length) {
  Layout l;
  l.n = p.n;
  l.symmetric = p.symmetric;
  l.antisymmetric = GoalOf(p.goal).gradient;
  l.centre = p.symmetric && p.n % 2 == 1;
  l.groups = p.symmetric ? p.n / 2 + (l.centre ? 1 : 0) : p.n;
  l.positions = p.symmetric ? p.n / 2 : p.n;
  l.freeCurrents = p.freedom == Freedom::PositionsAndCurrents;
  // One fewer than the groups: five symmetric coils have three groups, two positions and two free
  // ratios.
  l.ratios = l.freeCurrents ? l.groups - 1 : 0;
  l.gap = p.minGap;
  l.length = length;
  l.fixedRatio = p.fixedRatios.empty() ? std::vector<long double>(p.n, 1.0L) : p.fixedRatios;
  if (!p.symmetric && p.n == 1) l.positions = 0;  // one coil: at the centre
  return l;
}

long double GreatestLength(const Problem& p) {
  // Both side lists must be non-empty, since the iterators are dereferenced.
  const long double sideMax = std::max(*std::max_element(p.a.begin(), p.a.end()), *std::max_element(p.b.begin(), p.b.end()));
  return p.maxLength.value_or(std::max<long double>(2 * sideMax, (p.n - 1) * p.minGap));
}

}  // namespace zelmar::design
