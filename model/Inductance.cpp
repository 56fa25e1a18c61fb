#include "model/Inductance.h"

#include <algorithm>
#include <cmath>

#include "model/PhysicalConstants.h"

namespace zelmar {

namespace {

using std::asinh;
using std::atan;
using std::log;
using std::log1p;
using std::sqrt;

// The distances of one direction's side pairs: filaments of lengths l1, l2
// (along the direction), offsets w1, w2 across it (the other sides), planes
// d apart. Names as in the header: s, t, rho_s, rho_o and R_uv =
// sqrt(u^2 + rho_v^2).
struct SidePairs {
  long double l1l2, w1w2;       // a1 a2 = s^2 - t^2, b1 b2 = rho_o^2 - rho_s^2
  long double s, t, shorter;    // (l1 + l2)/2, |l1 - l2|/2, min(l1, l2) = s - t
  long double rs2, rs, ro;      // rho_s^2, rho_s, rho_o
  long double Rss, Rts, Rso, Rto;
};

SidePairs PairsOf(long double l1, long double l2, long double w1, long double w2, long double d) {
  SidePairs p;
  p.l1l2 = l1 * l2;
  p.w1w2 = w1 * w2;
  p.s = (l1 + l2) / 2;
  p.t = std::fabs(l1 - l2) / 2;
  p.shorter = std::min(l1, l2);
  const long double cs = (w1 - w2) / 2, co = (w1 + w2) / 2;
  const long double d2 = d * d;
  p.rs2 = cs * cs + d2;
  const long double ro2 = co * co + d2;
  p.rs = sqrt(p.rs2);
  p.ro = sqrt(ro2);
  const long double s2 = p.s * p.s, t2 = p.t * p.t;
  p.Rss = sqrt(s2 + p.rs2);
  p.Rts = sqrt(t2 + p.rs2);
  p.Rso = sqrt(s2 + ro2);
  p.Rto = sqrt(t2 + ro2);
  return p;
}

// Q of one direction: A - S with
//   A = s delta(s) - t delta(t),  delta(u) = asinh(u/rho_s) - asinh(u/rho_o) = asinh(X_u),
//   X_u = u b1 b2 / (rho_s rho_o (R_us + R_uo)),
//   S = a1 a2 b1 b2 [1/(R_so + R_ss) + 1/(R_to + R_ts)] / ((R_ss + R_ts)(R_so + R_to)),
// and A = (s - t) delta(s) + t (delta(s) - delta(t)), the last difference
// again as one asinh of an argument built from positive terms:
//   delta(s) - delta(t) = asinh((X_s - X_t)(X_s + X_t) / (X_s sqrt(1 + X_t^2) + X_t sqrt(1 + X_s^2))),
//   X_s - X_t = b1 b2 a1 a2 [rho_s^2/(s R_ts + t R_ss) + rho_o^2/(s R_to + t R_so)]
//               / (rho_s rho_o (R_ss + R_so)(R_ts + R_to)).
long double SecondDifference(const SidePairs& p) {
  const long double rsro = p.rs * p.ro;
  const long double Xs = p.s * p.w1w2 / (rsro * (p.Rss + p.Rso));
  long double A = p.shorter * asinh(Xs);
  if (p.t > 0) {
    const long double Xt = p.t * p.w1w2 / (rsro * (p.Rts + p.Rto));
    const long double ro2 = p.ro * p.ro;
    const long double inner = p.rs2 / (p.s * p.Rts + p.t * p.Rss) + ro2 / (p.s * p.Rto + p.t * p.Rso);
    const long double XsMinusXt = p.w1w2 * p.l1l2 * inner / (rsro * (p.Rss + p.Rso) * (p.Rts + p.Rto));
    const long double den = Xs * sqrt(1 + Xt * Xt) + Xt * sqrt(1 + Xs * Xs);
    A += p.t * asinh(XsMinusXt * (Xs + Xt) / den);
  }
  const long double S =
      p.l1l2 * p.w1w2 * (1 / (p.Rso + p.Rss) + 1 / (p.Rto + p.Rts)) / ((p.Rss + p.Rts) * (p.Rso + p.Rto));
  return A - S;
}

// dQ/dd = -d a1 a2 b1 b2 [(R_so + R_to) + rho_s^2 (1/(R_so + R_ss) + 1/(R_to + R_ts))]
//         / (rho_s^2 rho_o^2 (R_ss + R_ts)(R_so + R_to)).
long double SecondDifferenceSlope(const SidePairs& p, long double d) {
  const long double num =
      (p.Rso + p.Rto) + p.rs2 * (1 / (p.Rso + p.Rss) + 1 / (p.Rto + p.Rts));
  const long double den = p.rs2 * (p.ro * p.ro) * ((p.Rss + p.Rts) * (p.Rso + p.Rto));
  return -(d * p.l1l2 * p.w1w2) * (num / den);
}

}  // namespace

long double MuOverFourPi() { return kMu0 / kFourPi; }

long double TurnMutualInductance(long double a1, long double b1, long double a2, long double b2,
                                 long double d) {
  const long double qx = SecondDifference(PairsOf(a1, a2, b1, b2, d));
  const long double qy = SecondDifference(PairsOf(b1, b2, a1, a2, d));
  return 4 * MuOverFourPi() * (qx + qy);
}

long double TurnMutualInductanceSlope(long double a1, long double b1, long double a2, long double b2,
                                      long double d) {
  if (d == 0) return 0;
  const long double sx = SecondDifferenceSlope(PairsOf(a1, a2, b1, b2, d), d);
  const long double sy = SecondDifferenceSlope(PairsOf(b1, b2, a1, a2, d), d);
  return 4 * MuOverFourPi() * (sx + sy);
}

long double LogRectangleGmd(long double width, long double height) {
  const long double w2 = width * width, h2 = height * height;
  const long double r = w2 / h2;  // (W/H)^2
  return log(w2 + h2) / 2 - r / 12 * log1p(1 / r) - 1 / (12 * r) * log1p(r) +
         2 * width / (3 * height) * atan(height / width) + 2 * height / (3 * width) * atan(width / height) -
         25.0L / 12;
}

long double TurnSelfInductance(long double a, long double b, long double logGmd) {
  const long double diagonal = sqrt(a * a + b * b);
  const long double sum = a * (log(2 * a) - logGmd) + b * (log(2 * b) - logGmd) + 2 * diagonal -
                          a * asinh(a / b) - b * asinh(b / a) - 2 * (a + b);
  return 4 * MuOverFourPi() * sum;
}

long double RoundWireTurnInductance(long double a, long double b, long double wireDiameter) {
  return TurnSelfInductance(a, b, log(wireDiameter / 2) - 0.25L);
}

long double WindingInductance(long double a, long double b, long double turns, long double wireDiameter,
                              long double width, long double height) {
  const long double logSection = LogRectangleGmd(width, height);
  const long double logCell = logSection - log(turns) / 2;
  const long double logWire = log(wireDiameter / 2) - 0.25L;
  const long double logEffective = logSection + (logWire - logCell) / turns;
  return turns * turns * TurnSelfInductance(a, b, logEffective);
}

}  // namespace zelmar
