// The field-map engine behind CalculateField.
//
// The run is defined point by point: a first pass forms the mean modulus Bc
// in grid order, a second pass writes one row per point, every value summed
// over the coils by the literal kernels, and the first arithmetic fault in
// that order ends the run. The engine gives the same texts and the same
// fault with far less work:
//
//  * every point is evaluated once, on worker threads, in chunks taken in
//    grid order: the three components with the shared-quotient kernel (bit
//    for bit the literal sums), the modulus, the two terms of the mean's
//    recurrence and the pass-2 values that do not depend on Bc. A chunk whose
//    fault flags went up is walked again point by point with the checked
//    literal evaluation, which names the first fault and its error;
//  * the calling thread takes the chunks strictly in order (only a few are in
//    flight, so memory does not grow with the grid), applies the recurrence,
//    and keeps what can still be observed: the values of the first 10001
//    points (rows 1 to 10000 are shown, row 10001 is remembered) and the
//    first Bc-independent fault;
//  * once Bc is known the deviations are checked and the cells written in
//    order up to the first fault.
#pragma once

#include <cstddef>

#include "calc/FieldMap.h"
#include "model/CoilField.h"
#include "model/SystemField.h"

namespace zelmar::engine {

// The three components of one coil at a point: the values of CoilField3 (and
// so of the three literal kernels) to the last bit, each one the same
// operation on the same operands. Only the order in which the independent
// values are formed differs: the eight side factors ((numerator / (h^2 +
// w^2)) * K) first, then the corner distances and their quotients, each
// bracket multiplied as soon as it exists. That keeps fewer values alive on
// the x87 register stack, and the divider busy: about 1.2 times faster.
inline CoilComponents CoilField3(const CoilConstants<long double>& c, long double x, long double y,
                                 long double h) {
  const long double xp = x + c.A, xm = x - c.A, yp = y + c.B, ym = y - c.B;
  const long double h2 = h * h;
  const long double K = c.K;
  const long double xp2 = xp * xp, xm2 = xm * xm, yp2 = yp * yp, ym2 = ym * ym;
  // Side denominators and factors.
  const long double d_xp = h2 + xp2, d_xm = h2 + xm2, d_yp = h2 + yp2, d_ym = h2 + ym2;
  const long double hx_p = (h / d_xp) * K, hx_m = (h / d_xm) * K;
  const long double hy_p = (h / d_yp) * K, hy_m = (h / d_ym) * K;
  const long double w1 = (xp / d_xp) * K, w2 = (ym / d_ym) * K;
  const long double w3 = (xm / d_xm) * K, w4 = (yp / d_yp) * K;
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

// The system's three components at a point, summed in coil order as the
// literal sums do; consts[i] holds coil i's constants.
inline FieldComponents SystemField3(const CoilTable& t, const CoilConstants<long double>* consts,
                                    long double x, long double y, long double z) {
  long double sx = 0, sy = 0, sz = 0;
  const int n = t.n;
  for (int i = 1; i <= n; ++i) {
    const long double h = z - t.dz[i];
    const CoilComponents c = engine::CoilField3(consts[i], x, y, h);
    sx = c.Bx + sx;
    sy = c.By + sy;
    sz = c.Bz + sz;
  }
  return {sx, sy, sz};
}

struct Options {
  // Points per chunk; 0 picks a size from the number of coils.
  std::size_t chunkPoints = 0;
  // A non-zero modulus below this makes the engine evaluate the points past
  // row 10001 again once Bc is known, to find a deviation fault among them.
  // Moduli that small cannot arise (tests raise it to take that road).
  long double tinyModulus = 0x1p-16000L;
};

// CalculateField with explicit engine options (tests use small ones).
void CalculateField(Workspace& ws, const RunControl& control, const Options& options);

}  // namespace zelmar::engine
