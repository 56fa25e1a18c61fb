#include "support/Coils.h"

#include <cmath>

namespace zelmar::test {

void AddCoil(CoilTable& t, long double a, long double b, long double N, long double I, long double dz) {
  const int i = ++t.n;
  t.a[i] = a;
  t.b[i] = b;
  t.N[i] = N;
  t.I[i] = I;
  t.dz[i] = dz;
}

CoilTable OneCoil(long double a, long double b, long double N, long double I, long double dz) {
  CoilTable t;
  AddCoil(t, a, b, N, I, dz);
  return t;
}

CoilTable TwoSquareCoils(long double d) {
  CoilTable t;
  AddCoil(t, 0.2L, 0.2L, 100, 1, -d / 2);
  AddCoil(t, 0.2L, 0.2L, 100, 1, d / 2);
  return t;
}

CoilTable RandomTypedCoils(std::mt19937_64& rng, int n) {
  std::uniform_int_distribution<int> side(50, 1050), height(-500, 500), turns(1, 200), current(-150, 350);
  CoilTable t;
  for (int i = 0; i < n; ++i) {
    const long double a = side(rng) / 1000.0L, b = side(rng) / 1000.0L;
    AddCoil(t, a, b, turns(rng), current(rng) / 100.0L, height(rng) / 1000.0L);
  }
  return t;
}

long double NearestSideLineOverA(const CoilTable& t, const double* p) {
  long double nearest = INFINITY;
  for (int i = 1; i <= t.n; ++i) {
    const long double A = t.a[i] / 2, B = t.b[i] / 2, h = p[2] - t.dz[i];
    for (const long double w : {p[0] + A, p[0] - A, p[1] + B, p[1] - B}) {
      nearest = std::fmin(nearest, std::sqrt(h * h + w * w) / t.a[i]);
    }
  }
  return nearest;
}

}  // namespace zelmar::test
