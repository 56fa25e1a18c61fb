// The field of one coil at a point: the exact Biot-Savart field of a thin
// rectangular loop of N turns carrying I, as the sum of the fields of its four
// straight sides.
//
// The loop lies in the plane z = dz, centred on the Z axis, sides a along X
// (at y = -b/2 and +b/2) and b along Y (at x = -a/2 and +a/2). Seen from +Z a
// positive N*I circulates counterclockwise and gives a positive Bz at the
// centre. h is the point's height above the loop's plane.
//
// A side term's denominator h^2 + w^2 vanishes in the loop's plane on the
// straight line through that side (w = 0, h = 0), beyond its ends too: the
// term is then 0/0. That happens for Bz on the line of any side, for Bx on
// the lines x = +-a/2 and for By on the lines y = +-b/2. A corner distance
// vanishes only at a corner.
//
// Each function is written once as a template over its number type T (long
// double, or Checked for the fault-locating form; see numeric/FloatingPoint.h),
// with every operation in the order and grouping below and its operands
// sequenced left to right.
#pragma once

#include <array>
#include <vector>

#include "model/PhysicalConstants.h"
#include "numeric/FloatingPoint.h"
#include "model/CoilTable.h"

namespace zelmar {

// The per-coil constants of the kernel: the half sides and
// K = ((mu0*N)*I)/12.5663704, i.e. mu0*N*I/(4 pi) with 4 pi as the literal.
template <class T>
struct CoilConstants {
  T A, B, K;
};

template <class T>
CoilConstants<T> CoilConstantsOf(const CoilTable& t, int i) {
  const T A = T(t.a[i]) / T(2);
  const T B = T(t.b[i]) / T(2);
  const T mu0N = T(kMu0) * T(t.N[i]);
  const T mu0NI = mu0N * T(t.I[i]);
  const T K = mu0NI / T(kFourPi);
  return {A, B, K};
}

namespace kernel {

// Distance from the point to the corner at in-plane offsets (u, v):
// sqrt(h^2 + (v^2 + u^2)).
template <class T>
T CornerDistance(T h2, T u, T v) {
  const T v2 = v * v;
  const T u2 = u * u;
  const T s = v2 + u2;
  return Sqrt(h2 + s);
}

// A side term: [first - second] * ((numerator / (h^2 + w^2)) * K).
template <class T>
T SideTerm(T first, T second, T numerator, T h2, T w, T K) {
  const T bracket = first - second;
  const T w2 = w * w;
  const T den = h2 + w2;
  const T q = numerator / den;
  const T factor = q * K;
  return bracket * factor;
}

}  // namespace kernel

namespace literal {

// x-component, from the two sides along Y: the side at x = -A, then x = +A.
template <class T>
T CoilBx(const CoilTable& t, int i, T x, T y, T h) {
  const CoilConstants<T> c = CoilConstantsOf<T>(t, i);
  const T xp = x + c.A, xm = x - c.A, yp = y + c.B, ym = y - c.B;
  const T h2 = h * h;
  const T q1 = ym / kernel::CornerDistance(h2, xp, ym);
  const T q2 = yp / kernel::CornerDistance(h2, xp, yp);
  const T first = kernel::SideTerm(q1, q2, h, h2, xp, c.K);
  const T q3 = yp / kernel::CornerDistance(h2, xm, yp);
  const T q4 = ym / kernel::CornerDistance(h2, xm, ym);
  const T second = kernel::SideTerm(q3, q4, h, h2, xm, c.K);
  return first + second;
}

// y-component, from the two sides along X: the side at y = +B, then y = -B.
template <class T>
T CoilBy(const CoilTable& t, int i, T x, T y, T h) {
  const CoilConstants<T> c = CoilConstantsOf<T>(t, i);
  const T xp = x + c.A, xm = x - c.A, yp = y + c.B, ym = y - c.B;
  const T h2 = h * h;
  const T q1 = xp / kernel::CornerDistance(h2, xp, ym);
  const T q2 = xm / kernel::CornerDistance(h2, xm, ym);
  const T first = kernel::SideTerm(q1, q2, h, h2, ym, c.K);
  const T q3 = xm / kernel::CornerDistance(h2, xm, yp);
  const T q4 = xp / kernel::CornerDistance(h2, xp, yp);
  const T second = kernel::SideTerm(q3, q4, h, h2, yp, c.K);
  return first + second;
}

// z-component, from all four sides: T1 + (T2 + (T3 + T4)) for the sides at
// x = -A, y = +B, x = +A and y = -B.
template <class T>
T CoilBz(const CoilTable& t, int i, T x, T y, T h) {
  const CoilConstants<T> c = CoilConstantsOf<T>(t, i);
  const T xp = x + c.A, xm = x - c.A, yp = y + c.B, ym = y - c.B;
  const T h2 = h * h;
  const T a1 = yp / kernel::CornerDistance(h2, xp, yp);
  const T a2 = ym / kernel::CornerDistance(h2, xp, ym);
  const T t1 = kernel::SideTerm(a1, a2, xp, h2, xp, c.K);
  const T b1 = xm / kernel::CornerDistance(h2, xm, ym);
  const T b2 = xp / kernel::CornerDistance(h2, xp, ym);
  const T t2 = kernel::SideTerm(b1, b2, ym, h2, ym, c.K);
  const T c1 = ym / kernel::CornerDistance(h2, xm, ym);
  const T c2 = yp / kernel::CornerDistance(h2, xm, yp);
  const T t3 = kernel::SideTerm(c1, c2, xm, h2, xm, c.K);
  const T d1 = xp / kernel::CornerDistance(h2, xp, yp);
  const T d2 = xm / kernel::CornerDistance(h2, xm, yp);
  const T t4 = kernel::SideTerm(d1, d2, yp, h2, yp, c.K);
  const T s34 = t3 + t4;
  const T s234 = t2 + s34;
  return t1 + s234;
}

}  // namespace literal

// The three components at once, for the field-map engine: every quantity the
// three literal kernels share (half sides, K, the offsets, the four corner
// distances and their eight quotients, the side factors) is computed once.
// Each value is the same operation on the same operands as in CoilBx, CoilBy
// and CoilBz, so the results are the same to the last bit; only the order in
// which independent values are formed differs: the eight side factors
// ((numerator / (h^2 + w^2)) * K) first, then the corner distances and their
// quotients, each bracket multiplied as soon as it exists. That keeps fewer
// values alive on the x87 register stack and the divider busy (about 1.2
// times faster than forming the quotients first). Plain arithmetic only: the
// engine re-evaluates a faulting point with the literal kernels.
struct CoilComponents {
  long double Bx, By, Bz;
};

// The factors of the coil's two sides at x = +-A (those parallel to y):
// ((h / (h^2 + (x -+ A)^2)) * K and ((x -+ A) / (h^2 + (x -+ A)^2)) * K. They
// depend on x and h only, so over a grid they repeat for every y level of
// one (x, z); the engine forms them once there and passes them in.
struct XSideFactors {
  long double hx_p, hx_m, w1, w3;
};

inline XSideFactors CoilXSides(const CoilConstants<long double>& c, long double x, long double h) {
  const long double xp = x + c.A, xm = x - c.A;
  const long double h2 = h * h;
  const long double K = c.K;
  const long double xp2 = xp * xp, xm2 = xm * xm;
  const long double d_xp = h2 + xp2, d_xm = h2 + xm2;
  return {(h / d_xp) * K, (h / d_xm) * K, (xp / d_xp) * K, (xm / d_xm) * K};
}

// The three components with the x-side factors of CoilXSides(c, x, h).
inline CoilComponents CoilField3(const CoilConstants<long double>& c, const XSideFactors& sides,
                                 long double x, long double y, long double h) {
  const long double xp = x + c.A, xm = x - c.A, yp = y + c.B, ym = y - c.B;
  const long double h2 = h * h;
  const long double K = c.K;
  const long double xp2 = xp * xp, xm2 = xm * xm, yp2 = yp * yp, ym2 = ym * ym;
  // The y-side denominators and factors; the x-side ones are given.
  const long double d_yp = h2 + yp2, d_ym = h2 + ym2;
  const long double hx_p = sides.hx_p, hx_m = sides.hx_m;
  const long double hy_p = (h / d_yp) * K, hy_m = (h / d_ym) * K;
  const long double w1 = sides.w1, w2 = (ym / d_ym) * K;
  const long double w3 = sides.w3, w4 = (yp / d_yp) * K;
  // Corner distances sqrt(h^2 + (v^2 + u^2)) and the offsets over them.
  const long double r_pp = Sqrt(h2 + (yp2 + xp2));
  const long double r_pm = Sqrt(h2 + (ym2 + xp2));
  const long double r_mp = Sqrt(h2 + (yp2 + xm2));
  const long double r_mm = Sqrt(h2 + (ym2 + xm2));
  const long double yp_pp = yp / r_pp, xp_pp = xp / r_pp;
  const long double ym_pm = ym / r_pm, xp_pm = xp / r_pm;
  const long double yp_mp = yp / r_mp, xm_mp = xm / r_mp;
  const long double ym_mm = ym / r_mm, xm_mm = xm / r_mm;
  CoilComponents f;
  f.Bx = (ym_pm - yp_pp) * hx_p + (yp_mp - ym_mm) * hx_m;
  f.By = (xp_pm - xm_mm) * hy_m + (xm_mp - xp_pp) * hy_p;
  const long double t1 = (yp_pp - ym_pm) * w1;
  const long double t2 = (xm_mm - xp_pm) * w2;
  const long double t3 = (ym_mm - yp_mp) * w3;
  const long double t4 = (xp_pp - xm_mp) * w4;
  f.Bz = t1 + (t2 + (t3 + t4));
  return f;
}

inline CoilComponents CoilField3(const CoilConstants<long double>& c, long double x,
                                 long double y, long double h) {
  return CoilField3(c, CoilXSides(c, x, h), x, y, h);
}

// Every coil's constants into `constants` (element i for coil i, element 0
// unused), each materialised so that a fault raises the flags as it is
// formed. Plain arithmetic: the caller clears and tests the flags.
void FillCoilConstants(const CoilTable& table, std::vector<CoilConstants<long double>>& constants);

// Guarded literal kernels: the component in tesla, or FloatingPointError
// where the literal evaluation faults.
long double CoilBx(const CoilTable& table, int i, long double x, long double y, long double h);
long double CoilBy(const CoilTable& table, int i, long double x, long double y, long double h);
long double CoilBz(const CoilTable& table, int i, long double x, long double y, long double h);

}  // namespace zelmar
