// Designs of fewer coils as starts for more: coils split in two, a centre
// coil without current.
#include "design/RegionSeeds.h"

#include <algorithm>
#include <utility>

namespace zelmar::design {

namespace {

// The seed of coils given as (height, ratio), in ascending order.
Found SeedOf(std::vector<std::pair<long double, long double>> coils) {
  // Ascending height matters beyond tidiness: a seed can itself be the design RegionCoils returns,
  // and the embeddings below then pick its outer, upper and centre coils by index.
  std::sort(coils.begin(), coils.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
  Found f;
  for (const auto& c : coils) {
    f.z.push_back(c.first);
    f.w.push_back(c.second);
  }
  // `classic` stays false, so in RegionCoils such a seed is evaluated exactly only within the 1 %
  // cutoff and the limit of three.
  f.seed = true;
  return f;
}

}  // namespace

// Symmetric designs are built as upper pairs plus an optional centre and mirrored at the end. From
// 24 coils to 27: 12 pairs gain a centre of ratio 0, one pair is split to make 13, and 2 * 13 + 1
// = 27.
Found SplitEmbedding(const search::Space& space, const Found& fewer) {
  const int m = static_cast<int>(fewer.z.size());
  const int n = space.n;
  const long double gap = space.gap;
  std::vector<std::pair<long double, long double>> coils;
  if (space.symmetric) {
    std::vector<std::pair<long double, long double>> half;  // the upper coils, (height, ratio)
    for (int i = m - m / 2; i < m; ++i) half.emplace_back(fewer.z[i], fewer.w[i]);
    std::sort(half.begin(), half.end(), [](const auto& u, const auto& v) { return u.first > v.first; });
    bool centre = m % 2 == 1;
    long double centreRatio = centre ? fewer.w[m / 2] : 0;
    // An even count has no place for a centre coil, so it becomes the innermost pair, `gap` apart,
    // each coil with half the ratio.
    if (centre && n % 2 == 0) {
      half.emplace_back(gap / 2, centreRatio / 2);
      centre = false;
    }
    if (!centre && n % 2 == 1) {
      centre = true;
      centreRatio = 0;
    }
    // Fixed before twins are appended, so `k % first` picks only from the pairs present now; at
    // zero the loop is skipped and the modulo never evaluated.
    const std::size_t first = half.size();
    for (std::size_t k = 0; static_cast<int>(half.size()) < n / 2 && first > 0; ++k) {
      auto& pair = half[k % first];
      pair.second /= 2;
      // The outermost pair's twin goes outward, the others' inward. It is a separate copy because
      // push_back may reallocate and leave `pair` dangling.
      const std::pair<long double, long double> twin{pair.first + (k % first == 0 ? gap : -gap), pair.second};
      half.push_back(twin);
    }
    const long double lowerSign = space.antisymmetric ? -1 : 1;
    for (const auto& h : half) {
      coils.emplace_back(-h.first, lowerSign * h.second);
      coils.emplace_back(h.first, h.second);
    }
    if (centre) coils.emplace_back(0, centreRatio);
  } else {
    for (int i = 0; i < m; ++i) coils.emplace_back(fewer.z[i], fewer.w[i]);
    for (int k = 0; static_cast<int>(coils.size()) < n && m > 0; ++k) {
      auto& c = coils[(m - 1 - k % m)];
      c.second /= 2;
      const std::pair<long double, long double> twin{c.first + (k % m == 0 ? -gap : gap), c.second};
      coils.push_back(twin);
    }
  }
  return SeedOf(std::move(coils));
}

// Without symmetry only n = m + 1 gives seeds; a step of two returns an empty list.
std::vector<Found> Embeddings(const search::Space& space, const Found& fewer) {
  std::vector<Found> out;
  const int m = static_cast<int>(fewer.z.size());
  const int n = space.n;
  const long double gap = space.gap;
  auto make = [&](std::vector<std::pair<long double, long double>> coils) {
    if (static_cast<int>(coils.size()) != n) return;
    out.push_back(SeedOf(std::move(coils)));
  };
  std::vector<std::pair<long double, long double>> base;
  for (int i = 0; i < m; ++i) base.emplace_back(fewer.z[i], fewer.w[i]);
  if (space.symmetric) {
    const int pairs = m / 2;
    if (n == m + 1 && m % 2 == 0) {  // a centre coil without current
      auto coils = base;
      coils.emplace_back(0, 0);
      make(coils);
    }
    if (n == m + 1 && m % 2 == 1) {  // the centre coil split into a pair
      auto coils = base;
      const long double w = coils[pairs].second / 2;
      coils.erase(coils.begin() + pairs);
      coils.emplace_back(-gap / 2, w);
      coils.emplace_back(gap / 2, w);
      make(coils);
    }
    if (n == m + 2)
      for (int k = 0; k < pairs && k < 3; ++k) {  // pair k (from the outside) split
        auto coils = base;
        const int lower = k, upper = m - 1 - k;
        // Mirror coils are halved together and their twins both moved outward, which keeps the
        // symmetry and each side's sign; with m = 4, k = 1 splits coils 1 and 2.
        for (int i : {lower, upper}) coils[i].second /= 2;
        coils.emplace_back(coils[lower].first - gap, coils[lower].second);
        coils.emplace_back(coils[upper].first + gap, coils[upper].second);
        make(coils);
      }
  } else if (n == m + 1) {
    for (int k = 0; k < m && k < 4; ++k) {
      // For m = 6 the order is 5, 0, 4, 1.
      const int i = k % 2 == 0 ? m - 1 - k / 2 : k / 2;  // the outer coils first
      auto coils = base;
      coils[i].second /= 2;
      // The top coil's twin goes below it and the bottom coil's above, so both point into the
      // system.
      coils.emplace_back(coils[i].first + (i == m - 1 ? -gap : gap), coils[i].second);
      make(coils);
    }
  }
  return out;
}

}  // namespace zelmar::design
