#include "model/CoilTable.h"

#include "model/PhysicalConstants.h"
#include "numeric/FloatingPoint.h"

namespace zelmar {

void DeriveResistance(CoilTable& t, int i) {
  if (t.D[i] == 0) {  // -0 counts as 0
    t.R[i] = 0;
    return;
  }
  t.R[i] = Evaluate([&]<class T>() {
    const T numerator = ((T(t.Roe[i]) * T(2)) * T(t.N[i])) * (T(t.a[i]) + T(t.b[i]));
    const T denominator = ((T(kPi) * T(t.D[i])) * T(t.D[i])) / T(4);
    return numerator / denominator;
  });
}

void DeriveVoltage(CoilTable& t, int i) {
  t.U[i] = Evaluate([&]<class T>() { return T(t.I[i]) * T(t.R[i]); });
}

long double SystemPower(const CoilTable& t) {
  return Evaluate([&]<class T>() {
    T p = 0;
    for (int i = 1; i <= t.n; ++i) {
      const T iu = T(t.I[i]) * T(t.U[i]);
      p = iu + p;
    }
    return p;
  });
}

}  // namespace zelmar
