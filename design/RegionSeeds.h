// The starts a region search takes from designs of fewer coils: a design
// of m coils as one of n > m, by coils (pairs) split in two with half the
// current each, or a centre coil without current (or split into a pair), so
// that more coils are never worse than fewer.
#pragma once

#include <cmath>
#include <vector>

#include "design/Search.h"

namespace zelmar::design {

// Positions and ratios of a design, and its worst deviation on the samples
// it was last measured on.
struct Found {
  std::vector<long double> z, w;
  double worst = HUGE_VAL;
  bool classic = false;  // a flat design: always measured exactly
  bool seed = false;     // a design the search started from (flat, fewer coils)
};

// A design of m coils as one of n > m: coils (pairs) split in two with half
// the current each, the outermost first, and (symmetric) a centre coil
// without current or the centre coil split into a pair, as the counts ask.
Found SplitEmbedding(const search::Space& space, const Found& fewer);

// Embeddings of a design of one or two coils fewer: a coil (a pair) split
// in two with half the current each, or (one more coil, symmetric) a centre
// coil without current.
std::vector<Found> Embeddings(const search::Space& space, const Found& fewer);

}  // namespace zelmar::design
