#include "support/Coils.h"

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

}  // namespace zelmar::test
