#!/usr/bin/env python3
"""Independent high-precision references for the inductances of coaxial
rectangular turns, computed with mpmath from the definitions, not from the
program's closed forms:

  * the mutual inductance of two turns by Neumann's double integral
    mu0/(4 pi) * sum over pairs of parallel sides of the integral of
    (dl1 . dl2)/r, each integral by mpmath.quad (split where the integrand
    peaks), at 30 or more digits; its derivative along the axis by
    mpmath.diff of that integral;
  * the geometric mean distance of a rectangle from itself, by quadrature of
    the mean of ln r over the rectangle;
  * the self-inductance of a turn as the Neumann integral over the turn with
    every distance r replaced by sqrt(r^2 + g^2), g the wire's geometric mean
    distance (tiny, so that the thin-wire formula is its limit).

mu0/(4 pi) is 1e-7 H/m, the program's constants. Nothing here uses the
program's code.

  inductance_reference.py            prints the reference data
  inductance_reference.py --check F  exits 1 unless F holds the same data
  inductance_reference.py --full     checks the one-dimensional form of the
                                     side integrals against the double
                                     quadrature on two geometries (minutes)
"""
import sys

from mpmath import mp, mpf, quad, diff, sqrt, log, exp, asinh, nstr


def mu_over_4pi():
    """1e-7 at the working precision (a constant made at import would hold
    only the 53 bits of mpmath's default precision)."""
    return mpf(1) / 10 ** 7


# name, a1, b1, a2, b2, d (metres, exact decimal texts).
MUTUAL = [
    ("equal_square", "1", "1", "1", "1", "0.5"),
    ("equal_rectangle", "1", "0.6", "1", "0.6", "0.3"),
    ("unequal", "1", "0.6", "0.7", "0.9", "0.4"),
    ("half_size", "0.5", "0.5", "1", "1", "0.25"),
    ("small_in_large", "0.1", "0.1", "1", "1", "0.2"),
    ("long_thin", "2", "0.1", "2", "0.1", "0.05"),
    ("near_equal", "1", "1", "1", "1", "0.001"),
    ("near_unequal", "1", "0.8", "0.98", "0.79", "0.002"),
    ("coplanar_unequal", "1", "0.8", "0.6", "0.5", "0"),
    ("coplanar_close", "1", "1", "0.99", "0.98", "0"),
    ("far_square", "1", "1", "1", "1", "10"),
    ("far_unequal", "1", "0.5", "0.3", "0.8", "50"),
    ("very_far", "1", "1", "1", "1", "1000"),
    ("very_far_unequal", "0.4", "0.3", "0.2", "0.7", "2000"),
    ("extremely_far", "1", "0.5", "1", "0.5", "100000"),
]

# Rectangles W x H whose geometric mean distance is referenced.
GMD = [("1", "1"), ("1", "0.5"), ("1", "0.1"), ("0.01", "1"), ("2.5", "1")]

# Turns a x b of round wire of radius r (g = r e^(-1/4)).
LOOPS = [("1", "1", "1e-6"), ("1", "0.4", "1e-6"), ("0.3", "2", "1e-6")]


def sides(a, b, z):
    """The four sides of a turn, counterclockwise seen from +Z: (axis,
    direction sign, start, end along the axis, the other in-plane
    coordinate, z)."""
    return [
        ("x", +1, -a / 2, a / 2, -b / 2, z),
        ("y", +1, -b / 2, b / 2, a / 2, z),
        ("x", -1, -a / 2, a / 2, b / 2, z),
        ("y", -1, -b / 2, b / 2, -a / 2, z),
    ]


def parallel_integral(p1, q1, p2, q2, c2):
    """Integral over x in p1..q1 and x' in p2..q2 of 1/sqrt((x - x')^2 + c2):
    the inner integral is asinh((q2 - x)/c) - asinh((p2 - x)/c), the outer
    by quadrature split at p2 and q2, where the integrand peaks."""
    c = sqrt(c2)
    points = [p1] + [v for v in (p2, q2) if p1 < v < q1] + [q1]
    return quad(lambda x: asinh((q2 - x) / c) - asinh((p2 - x) / c), sorted(points))


def parallel_integral_2d(p1, q1, p2, q2, c2):
    """The same as a double quadrature (for --full: slow), the inner split
    at x' = x."""

    def inner(x):
        points = [p2] + ([x] if p2 < x < q2 else []) + [q2]
        return quad(lambda xp: 1 / sqrt((x - xp) ** 2 + c2), points)

    points = [p1] + [v for v in (p2, q2) if p1 < v < q1] + [q1]
    return quad(inner, sorted(points))


def neumann(turn1, turn2, regularise=0, integral=parallel_integral):
    total = mpf(0)
    for axis1, sign1, p1, q1, w1, z1 in turn1:
        for axis2, sign2, p2, q2, w2, z2 in turn2:
            if axis1 != axis2:
                continue
            c2 = (w1 - w2) ** 2 + (z1 - z2) ** 2 + regularise ** 2
            total += sign1 * sign2 * integral(p1, q1, p2, q2, c2)
    return mu_over_4pi() * total


def mutual(a1, b1, a2, b2, d):
    return neumann(sides(a1, b1, 0), sides(a2, b2, d))


def log_gmd(w, h):
    """ln of the geometric mean distance of the rectangle w x h from itself:
    the mean of ln r over pairs of points, as one integral over the offset."""
    f = lambda u, v: (w - u) * (h - v) * log(u * u + v * v) / 2
    return 4 * quad(f, [0, w], [0, h]) / (w * w * h * h)


def equal_rectangles(a, b, d):
    """Grover's closed form for two equal coaxial rectangles, d > 0."""
    D = sqrt(a * a + b * b + d * d)
    ad, bd = sqrt(a * a + d * d), sqrt(b * b + d * d)
    return 4 * mu_over_4pi() * (a * log((a + ad) * bd / ((a + D) * d)) + b * log((b + bd) * ad / ((b + D) * d))
                              + 2 * (D - ad - bd + d))


def compute():
    lines = []
    for name, *texts in MUTUAL:
        a1, b1, a2, b2, d = (mpf(t) for t in texts)
        # Far turns: the integrals of the side pairs cancel to (a/d)^4 of
        # their size; the working precision grows to keep 30 digits.
        far = max(1, int(2 * float(log(max(d / max(a1, b1, a2, b2), 1), 10))) + 2)
        with mp.workdps(30 + far):
            M = mutual(a1, b1, a2, b2, d)
            slope = diff(lambda x: mutual(a1, b1, a2, b2, x), d)
            if (a1, b1) == (a2, b2) and d > 0:
                with mp.workdps(mp.dps + 30):  # the closed form cancels (a/d)^4
                    closed = equal_rectangles(a1, b1, d)
                assert abs(M / closed - 1) < mpf('1e-26'), name
        lines.append(f"mutual {name} {' '.join(texts)} {nstr(M, 28)} {nstr(slope, 28)}")
    for w, h in GMD:
        lines.append(f"gmd {w} {h} {nstr(log_gmd(mpf(w), mpf(h)), 28)}")
    for a, b, r in LOOPS:
        g = mpf(r) * exp(mpf(-1) / 4)
        turn = sides(mpf(a), mpf(b), 0)
        lines.append(f"loop {a} {b} {r} {nstr(neumann(turn, turn, g), 28)}")
    return lines


def full_check():
    """The double quadrature agrees with the one-dimensional form."""
    for name, *texts in (MUTUAL[0], MUTUAL[7]):
        a1, b1, a2, b2, d = (mpf(t) for t in texts)
        one = mutual(a1, b1, a2, b2, d)
        two = neumann(sides(a1, b1, 0), sides(a2, b2, d), integral=parallel_integral_2d)
        print(name, nstr(one, 28), nstr(two, 28), nstr(abs(one / two - 1), 3))
        if abs(one / two - 1) > mpf('1e-26'):
            sys.exit(1)


def main():
    mp.dps = 30
    if sys.argv[1:] == ["--full"]:
        full_check()
        return
    lines = compute()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2]) as f:
            stored = [line.rstrip("\n") for line in f if not line.startswith("#")]
        if stored != lines:
            for s, c in zip(stored, lines):
                if s != c:
                    print(f"stored:   {s}\ncomputed: {c}")
            sys.exit(1)
        return
    print("# Written by inductance_reference.py (mpmath); SI units, mu0/(4 pi) = 1e-7.")
    print("# mutual NAME a1 b1 a2 b2 d M dM/dd | gmd W H ln(g) | loop a b r L")
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
