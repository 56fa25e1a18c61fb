// The field of the whole coil system at a point: the three components (each
// the sum over coils 1..n of the single-coil field, in coil order), the
// modulus and the angle Fi between the field and the Z axis, in degrees.
#pragma once

#include "model/PhysicalConstants.h"
#include "numeric/FloatingPoint.h"
#include "model/CoilField.h"
#include "model/CoilTable.h"

namespace zelmar {

namespace field {

// s <- kernel(i, x, y, z - dz[i]) + s for i = 1..n; 0 when n < 1.
template <class T, class Kernel>
T SumOverCoils(const CoilTable& t, T x, T y, T z, Kernel kernel) {
  T s = 0;
  const int n = t.n;
  for (int i = 1; i <= n; ++i) {
    const T h = z - T(t.dz[i]);
    const T k = kernel(t, i, x, y, h);
    s = k + s;
  }
  return s;
}

}  // namespace field

namespace literal {

template <class T>
T SumBx(const CoilTable& t, T x, T y, T z) {
  return field::SumOverCoils(t, x, y, z, [](const CoilTable& c, int i, T u, T v, T h) {
    return literal::CoilBx<T>(c, i, u, v, h);
  });
}
template <class T>
T SumBy(const CoilTable& t, T x, T y, T z) {
  return field::SumOverCoils(t, x, y, z, [](const CoilTable& c, int i, T u, T v, T h) {
    return literal::CoilBy<T>(c, i, u, v, h);
  });
}
template <class T>
T SumBz(const CoilTable& t, T x, T y, T z) {
  return field::SumOverCoils(t, x, y, z, [](const CoilTable& c, int i, T u, T v, T h) {
    return literal::CoilBz<T>(c, i, u, v, h);
  });
}

// B = sqrt(Bz^2 + (By^2 + Bx^2)).
template <class T>
T ModulusOf(T Bx, T By, T Bz) {
  const T bz2 = Bz * Bz;
  const T by2 = By * By;
  const T bx2 = Bx * Bx;
  const T horizontal = by2 + bx2;
  return Sqrt(bz2 + horizontal);
}

// Fi from the components, with t = sqrt(By^2 + Bx^2):
//  Bz = 0: 360 for the zero field (t = 0), 90 for any horizontal field;
//  Bz > 0: (arctan(t/Bz)*180)/3.1415926;
//  Bz < 0: the same plus 180;
// and an angle below 1E-4 degree in magnitude is 0.
// A right angle converted with 3.1415926 reads 90.0000015, not 90.
template <class T>
T AngleOf(T Bx, T By, T Bz) {
  const T by2 = By * By;
  const T bx2 = Bx * Bx;
  const T t = Sqrt(by2 + bx2);
  if (Bz == T(0)) {
    // A horizontal field lying exactly along X or Y is horizontal like any
    // other: only the zero field gets 360.
    return t == T(0) ? T(360) : T(90);
  }
  const T q = t / Bz;
  const T radians = ArcTan(q);
  const T scaled = radians * T(180);
  T fi = scaled / T(kPi);
  if (Bz < T(0)) fi = fi + T(180);
  if (Abs(fi) < T(1E-4L)) fi = T(0);
  return fi;
}

template <class T>
T ModB(const CoilTable& t, T x, T y, T z) {
  const T bx = SumBx<T>(t, x, y, z);
  const T by = SumBy<T>(t, x, y, z);
  const T bz = SumBz<T>(t, x, y, z);
  return ModulusOf<T>(bx, by, bz);
}

template <class T>
T AngleFi(const CoilTable& t, T x, T y, T z) {
  const T bx = SumBx<T>(t, x, y, z);
  const T by = SumBy<T>(t, x, y, z);
  const T bz = SumBz<T>(t, x, y, z);
  return AngleOf<T>(bx, by, bz);
}

}  // namespace literal

// Guarded forms: the value, or FloatingPointError where the literal
// evaluation faults.
long double SumBx(const CoilTable& table, long double x, long double y, long double z);
long double SumBy(const CoilTable& table, long double x, long double y, long double z);
long double SumBz(const CoilTable& table, long double x, long double y, long double z);
long double ModB(const CoilTable& table, long double x, long double y, long double z);
long double AngleFi(const CoilTable& table, long double x, long double y, long double z);

// The three system components at a point with the shared-quotient kernel and
// the coils' constants computed beforehand (consts[i] for coil i). Plain
// arithmetic: the caller tests the fault flags.
struct FieldComponents {
  long double Bx, By, Bz;
};

inline FieldComponents SystemField3(const CoilTable& t, const CoilConstants<long double>* consts,
                                    long double x, long double y, long double z) {
  long double sx = 0, sy = 0, sz = 0;
  const int n = t.n;
  for (int i = 1; i <= n; ++i) {
    const long double h = z - t.dz[i];
    const CoilComponents c = CoilField3(consts[i], x, y, h);
    sx = c.Bx + sx;
    sy = c.By + sy;
    sz = c.Bz + sz;
  }
  return {sx, sy, sz};
}

// The same with the x-side factors of every coil at this (x, z) formed
// beforehand (sides[i - 1] = CoilXSides(consts[i], x, z - dz[i])).
inline FieldComponents SystemField3(const CoilTable& t, const CoilConstants<long double>* consts,
                                    const XSideFactors* sides, long double x, long double y,
                                    long double z) {
  long double sx = 0, sy = 0, sz = 0;
  const int n = t.n;
  for (int i = 1; i <= n; ++i) {
    const long double h = z - t.dz[i];
    const CoilComponents c = CoilField3(consts[i], sides[i - 1], x, y, h);
    sx = c.Bx + sx;
    sy = c.By + sy;
    sz = c.Bz + sz;
  }
  return {sx, sy, sz};
}

}  // namespace zelmar
