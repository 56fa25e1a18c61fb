// Inductances of coaxial rectangular coils: the mutual inductance of two
// turns and its derivative along the axis, the self-inductance of a turn of
// round wire and of an N-turn winding. SI units (m, H, H/m); mu0/(4 pi) is
// the program's kMu0/kFourPi, 1e-7 H/m, as in the field.
//
// Mutual inductance (exact, thin filaments). Both turns are centred on the
// Z axis, sides a along X and b along Y, their planes d apart. By Neumann's
// integral M = mu0/(4 pi) * sum over side pairs of (dl1 . dl2)/r; sides at
// right angles give nothing, so M is the sum of the X-directed pairs and
// the Y-directed pairs. Two parallel centred filaments of lengths l1, l2 at
// distance rho give, with F(u) = u asinh(u/rho) - sqrt(u^2 + rho^2),
// s = (l1 + l2)/2 and t = |l1 - l2|/2 (Grover's filaments of unequal length
// with offset, here symmetric), the integral 2 [F(s) - F(t)]. Each turn's
// two X sides carry opposite currents, so the X pairs give
//   M_x = mu0/(4 pi) * 4 * Q,  Q = [F(s, rho_s) - F(t, rho_s)] - [F(s, rho_o) - F(t, rho_o)],
// with l = a1, a2, rho_s^2 = ((b1 - b2)/2)^2 + d^2 (sides on the same side
// of the axis) and rho_o^2 = ((b1 + b2)/2)^2 + d^2 (opposite sides); the Y
// pairs the same with a and b exchanged. Q is a second difference: written
// as it stands it loses (a/d)^4 of its digits for far turns (d >> a). It is
// evaluated instead in a form with no cancellation (only sums of positive
// terms, and asinh of small arguments), using
//   rho_o^2 - rho_s^2 = b1 b2,  s^2 - t^2 = a1 a2,  s - t = min(a1, a2),
//   asinh x - asinh y = asinh(x sqrt(1 + y^2) - y sqrt(1 + x^2)),
// so that every difference of the formula is formed from exact products.
// M is undefined (infinite) when two sides lie on one line: d = 0 with
// b1 = b2 or a1 = a2.
//
// dM/dd in closed form: dF/d rho = -sqrt(u^2 + rho^2)/rho, and d rho/dd =
// d/rho. It is odd in d: with d = z1 - z2 (signed), I1 I2 dM/dd is the force
// on turn 1 along +Z (attraction for currents in the same sense).
//
// Self-inductance (Rosa, Grover; DC, current uniform over the wire). A
// straight side of length l whose cross-section has the geometric mean
// distance g from itself has L = mu0/(2 pi) l [ln(2l/g) - 1] (l >> g); the
// opposite sides of the turn add -2 x their mutual inductance as filaments
// at the centre distance. For the rectangle a x b:
//   L = mu0/pi [a ln(2a/g) + b ln(2b/g) + 2 sqrt(a^2 + b^2)
//              - a asinh(a/b) - b asinh(b/a) - 2 (a + b)].
// Round wire of radius r: g = r e^(-1/4), which includes the internal
// inductance mu0/(8 pi) per length (Grover's formula with its (a + b)/4).
//
// N-turn winding: the N turns share the winding cross-section W x H; the
// winding is taken as one turn with N^2 times its inductance, g being the
// geometric mean distance of the cross-section (Maxwell's formula for a
// rectangle, uniform current over the section), corrected for each turn's
// own round wire: the N cells of the section (W/sqrt(N) x H/sqrt(N)) are
// given, in place of their own distance g_cell = g / sqrt(N), the round
// wire's r e^(-1/4) (Rosa's correction A):
//   ln g_eff = ln g + (ln(r e^(-1/4)) - ln g_cell) / N,  L = N^2 L_turn(g_eff).
// Left out: the distances between different turns are those of uniform
// cells rather than of round wires at their centres (Rosa's correction B:
// for square cells at most an eighth of the correction A, with the same
// sign, i.e. ln g_eff lower by at most 0.018/N), the terms of the order of
// the section's size over the side that the thin-wire form drops (0.3 % for
// a 10 mm bundle on a 0.5 m x 0.3 m coil), insulation and winding pitch,
// the skin effect. One turn in a cell of the wire's diameter is the
// round-wire turn exactly. Each coil's winding cross-section, unless given,
// is the square bundle of side sqrt(N) D (D the wire diameter).
#pragma once

namespace zelmar {

// mu0/(4 pi) in H/m: kMu0/kFourPi.
long double MuOverFourPi();

// Mutual inductance of two coaxial rectangular turns a1 x b1 and a2 x b2
// whose planes are d apart (d of either sign), H; all sides > 0. Infinite
// (or FloatingPointError from the callers that check) when two sides lie on
// one line.
long double TurnMutualInductance(long double a1, long double b1, long double a2, long double b2,
                                 long double d);

// dM/dd of TurnMutualInductance, H/m; odd in d, zero at d = 0.
long double TurnMutualInductanceSlope(long double a1, long double b1, long double a2, long double b2,
                                      long double d);

// ln of the geometric mean distance of a rectangle W x H from itself
// (Maxwell): for a square 0.44705 W.
long double LogRectangleGmd(long double width, long double height);

// Self-inductance of one rectangular turn a x b whose cross-section has the
// geometric mean distance exp(logGmd), H.
long double TurnSelfInductance(long double a, long double b, long double logGmd);

// One rectangular turn a x b of round wire of the diameter given, H.
long double RoundWireTurnInductance(long double a, long double b, long double wireDiameter);

// The N-turn winding a x b of round wire whose turns fill the cross-section
// width x height, H.
long double WindingInductance(long double a, long double b, long double turns, long double wireDiameter,
                              long double width, long double height);

}  // namespace zelmar
