/*
 * Evaluates three coil sets as one system and returns plain long doubles. The field and its
 * modulus go straight through Checked arithmetic, so a fault throws at the operation that caused
 * it, while the power goes through Evaluate, which tries the fast form first.
 */
#include "model/ThreeAxis.h"

#include "numeric/FloatingPoint.h"

namespace zelmar {

const char* NameOf(SetAxis axis) {
  switch (axis) {
    case SetAxis::X: return "x";
    case SetAxis::Y: return "y";
    case SetAxis::Z: break;
  }
  return "z";
}

Triple<long double> ThreeAxisField(const ThreeAxisCoils& coils, long double x, long double y, long double z) {
  const Triple<Checked> b = literal::ThreeAxisField<Checked>(coils, Checked(x), Checked(y), Checked(z));
  return {b.x.value(), b.y.value(), b.z.value()};
}

long double ThreeAxisModB(const ThreeAxisCoils& coils, long double x, long double y, long double z) {
  const Triple<Checked> b = literal::ThreeAxisField<Checked>(coils, Checked(x), Checked(y), Checked(z));
  // The modulus is still formed in Checked, so a square that overflows throws as well.
  return literal::ModulusOf<Checked>(b.x, b.y, b.z).value();
}

std::array<std::array<long double, 3>, 4> CoilCorners(const CoilTable& set, SetAxis axis, int i) {
  const long double A = set.a[i] / 2, B = set.b[i] / 2;
  const long double frame[4][2] = {{-A, -B}, {A, -B}, {A, B}, {-A, B}};
  std::array<std::array<long double, 3>, 4> corners{};
  for (int c = 0; c < 4; ++c) {
    // In the x set with a = 2, b = 4 and dz = 3, the first corner (-1, -2, 3) becomes (3, -1, -2)
    // in the cage.
    const Triple<long double> p = FromSetFrame<long double>(axis, frame[c][0], frame[c][1], set.dz[i]);
    corners[c] = {p.x, p.y, p.z};
  }
  return corners;
}

long double ThreeAxisPower(const ThreeAxisCoils& coils) {
  return Evaluate([&]<class T>() {
    T p = 0;
    for (const CoilTable& t : coils.sets) {
      for (int i = 1; i <= t.n; ++i) {
        const T iu = T(t.I[i]) * T(t.U[i]);
        p = iu + p;
      }
    }
    return p;
  });
}

}  // namespace zelmar
