#!/usr/bin/env python3
"""An independent high-precision reference for the field of a three-axis
coil system, compared with the Python module's two engines.

The reference is the Biot-Savart law for straight wires, written here from
the definition and evaluated with mpmath at 30 significant digits: each
coil is a rectangle of four straight segments carrying N*I, and a segment
from A to B carrying I gives at P, with r1 = P - A and r2 = P - B,

    B = mu0 I / (4 pi) * (|r1| + |r2|) (r1 x r2) / (|r1| |r2| (|r1| |r2| + r1 . r2)),

the closed form of the integral of I dl x (P - Q) / |P - Q|^3 over the
segment (checked here against mpmath.quad of that integral at the start).
mu0 and 4 pi are the program's constants 1.25663704E-6 and 12.5663704. The
coils are placed in the cage's coordinates by the axis mapping written out
below, not taken from the module:

    z set: a along x, b along y, its plane z = dz
    x set: a along y, b along z, its plane x = dz
    y set: a along z, b along x, its plane y = dz

with a positive N*I circulating counterclockwise seen from the + end of the
set's axis (a positive field along that axis at the centre).

Random cages (seeded) of 1 to 3 coils per set with different sides,
heights, turns, currents and scales, at random points around and inside
them: the module's exact 80-bit field must be within EXACT_BOUND of |B| of
the reference and its float64 engine within DOUBLE_BOUND (see there for
what was measured).

  three_axis_reference.py            checks, printing the largest errors
  three_axis_reference.py --cages N --points M --seed S   another sample
"""
import argparse
import sys

import numpy as np
from mpmath import mp, mpf, quad, sqrt

import zelmar

mp.dps = 30

# The bounds, from the largest errors measured: over the default sample
# (12 cages of 120 points) 4.9e-18 of |B| for the exact field and 7.0e-15
# for the float64 one; over 24000 points (seeds 1 to 6, 20 cages of 200
# points each) 1.54e-17 and 1.2e-14, the median about 1e-19. The largest
# exact errors lie where the sides' fields cancel each other (their sum of
# moduli up to a hundred times |B|) or close to the line of a side beyond
# its end, where the two end terms of the side's closed form nearly cancel
# ((distance beyond the end / distance from the line)^2 up to 4000: a few
# hundred roundings of 5.4e-20 in all). The more points, the nearer to a
# line the nearest, so the largest error grows with the sample: the bound
# is for this sample, with a margin of three over the larger one.
EXACT_BOUND = 5e-17
DOUBLE_BOUND = 1e-12


def mu0_over_4pi():
    return mpf("1.25663704e-6") / mpf("12.5663704")


def exact(value):
    """A numpy number as the mpmath number of the same value (no rounding:
    its significand has at most 64 bits, its denominator is a power of 2)."""
    p, q = np.longdouble(value).as_integer_ratio()
    return mpf(p) / q


def sub(p, q):
    return (p[0] - q[0], p[1] - q[1], p[2] - q[2])


def cross(p, q):
    return (p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0])


def dot(p, q):
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]


def norm(p):
    return sqrt(dot(p, p))


def segment_field(a, b, current, p):
    """The field at p of the straight wire from a to b carrying `current`."""
    r1, r2 = sub(p, a), sub(p, b)
    n1, n2 = norm(r1), norm(r2)
    factor = mu0_over_4pi() * current * (n1 + n2) / (n1 * n2 * (n1 * n2 + dot(r1, r2)))
    return tuple(factor * c for c in cross(r1, r2))


def segment_field_by_quadrature(a, b, current, p):
    """The same by integrating the Biot-Savart law along the wire."""
    dl = sub(b, a)

    def component(i):
        def integrand(t):
            q = tuple(a[k] + t * dl[k] for k in range(3))
            r = sub(p, q)
            return cross(dl, r)[i] / norm(r) ** 3

        return mu0_over_4pi() * current * quad(integrand, [0, mpf(1) / 2, 1])

    return tuple(component(i) for i in range(3))


def in_cage(axis, u, v, w):
    """The cage's (x, y, z) of a point given in a set's own coordinates: u
    along the set's a, v along its b, w along its axis."""
    if axis == "z":
        return (u, v, w)
    if axis == "x":
        return (w, u, v)  # a along y, b along z, the plane x = dz
    if axis == "y":
        return (v, w, u)  # a along z, b along x, the plane y = dz
    raise ValueError(axis)


def coil_segments(axis, dz, a, b):
    """The four sides of a coil as (start, end), counterclockwise seen from
    the + end of the set's axis."""
    ha, hb = a / 2, b / 2
    corners = [(ha, -hb), (ha, hb), (-ha, hb), (-ha, -hb)]
    points = [in_cage(axis, u, v, dz) for u, v in corners]
    return [(points[k], points[(k + 1) % 4]) for k in range(4)]


def reference_field(cage, p):
    """The field of every coil of every set at p, tesla."""
    total = [mpf(0)] * 3
    for axis, coils, scale in cage:
        for dz, a, b, turns, current in coils:
            for start, end in coil_segments(axis, dz, a, b):
                f = segment_field(start, end, turns * current * scale, p)
                total = [t + c for t, c in zip(total, f)]
    return total


def digits_text(rng, low, high):
    """A number text of 19 significant digits, so that the extended value
    read from it uses every bit of its significand."""
    return np.format_float_positional(rng.uniform(low, high), precision=16, unique=False) + str(rng.integers(10, 100))


def random_cage(rng):
    """The module's ThreeAxisSystem and the same coils as mpmath numbers:
    [(axis, [(dz, a, b, N, I), ...], scale), ...]."""
    systems, described = {}, []
    scales = [np.longdouble(digits_text(rng, 0.3, 2.0)) * rng.choice([-1, 1]) for _ in range(3)]
    for axis, scale in zip("xyz", scales):
        n = int(rng.integers(1, 4))
        values = {
            "dz": [np.longdouble(digits_text(rng, -0.7, 0.7)) for _ in range(n)],
            "a": [np.longdouble(digits_text(rng, 0.3, 1.6)) for _ in range(n)],
            "b": [np.longdouble(digits_text(rng, 0.3, 1.6)) for _ in range(n)],
            "N": [np.longdouble(int(rng.integers(1, 300))) for _ in range(n)],
            "I": [np.longdouble(digits_text(rng, -10, 10)) for _ in range(n)],
        }
        systems[axis] = zelmar.CoilSystem(**values)
        coils = [tuple(exact(values[key][i]) for key in ("dz", "a", "b", "N", "I")) for i in range(n)]
        described.append((axis, coils, exact(scale)))
    return zelmar.ThreeAxisSystem(**systems, scales=scales), described


def random_points(rng, count):
    """Points inside and around the cage: most within the coils' extent,
    some out to twice it."""
    inside = rng.uniform(-0.9, 0.9, (count - count // 4, 3))
    outside = rng.uniform(-2.0, 2.0, (count // 4, 3))
    return np.concatenate([inside, outside])


def check_the_segment_formula():
    """The closed form against the quadrature of the law at a few points."""
    a, b = (mpf("-0.3"), mpf("0.2"), mpf("0.1")), (mpf("0.5"), mpf("-0.1"), mpf("0.4"))
    worst = mpf(0)
    for p in [(mpf("0.1"), mpf("0.7"), mpf("-0.2")), (mpf("1.5"), mpf("0.3"), mpf("0.9")),
              (mpf("-0.9"), mpf("0.4"), mpf("0.3"))]:
        closed = segment_field(a, b, mpf(3), p)
        integrated = segment_field_by_quadrature(a, b, mpf(3), p)
        worst = max(worst, norm(sub(closed, integrated)) / norm(integrated))
    return worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cages", type=int, default=12)
    parser.add_argument("--points", type=int, default=120)
    parser.add_argument("--seed", type=int, default=20260314)
    args = parser.parse_args()

    formula = check_the_segment_formula()
    print(f"segment formula against quadrature: {mp.nstr(formula, 3)}")
    if formula > mpf("1e-25"):
        print("the closed form of a segment disagrees with the integral of the law")
        return 1

    rng = np.random.default_rng(args.seed)
    worst = {"exact": (0.0, None), "double": (0.0, None)}
    errors = {"exact": [], "double": []}
    for trial in range(args.cages):
        system, described = random_cage(rng)
        points = random_points(rng, args.points)
        got = {"exact": system.field(points, dtype=np.longdouble),
               "double": system.field(points, precision="double")}
        for k, point in enumerate(points):
            reference = reference_field(described, tuple(exact(c) for c in point))
            size = norm(reference)
            for engine, values in got.items():
                difference = [exact(values[k][c]) - reference[c] for c in range(3)]
                error = float(norm(difference) / size)
                errors[engine].append(error)
                if error > worst[engine][0]:
                    worst[engine] = (error, (trial, point.tolist(), float(size)))
    ok = True
    for engine, bound in (("exact", EXACT_BOUND), ("double", DOUBLE_BOUND)):
        error, where = worst[engine]
        print(f"{engine}: largest |B - B_ref| / |B_ref| = {error:.3g} (bound {bound:g}), median "
              f"{np.median(errors[engine]):.3g}, over {len(errors[engine])} points; the largest at cage "
              f"{where[0]}, point {where[1]}, |B| = {where[2]:.3g} T")
        ok = ok and error <= bound
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
