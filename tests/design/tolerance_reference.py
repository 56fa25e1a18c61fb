#!/usr/bin/env python3
"""Independent references for the tolerance analysis of gradient systems.

For pairs and a quadruple of rectangular coils in opposition, as designed and
with errors of position, sides and ampere-turns put in by hand, the gradient
G = dBz/dz at the centre and the worst |G - G0|/|G0| over the points at which
the program samples a region's boundary: for a box of half sides hx, hy, hz
the faces x = hx and y = hy (x, y from 0 to the half side in 12 steps, z from
-hz to hz in 24) and z = +-hz (x, y in 12 steps each); for a sphere of radius
r the colatitudes pi*i/24 (i = 0..24) and at each, but at the poles, the
longitudes (pi/2)*j/12 (j = 0..12). The field of each straight side is
Biot-Savart's in closed form, and its z derivative is the derivative of that
closed form, both in mpmath at 30 digits; the derivative is checked here
against mpmath's own numerical differentiation of Bz. Nothing here uses the
program's code.

  tolerance_reference.py            prints the reference data
  tolerance_reference.py --check F  exits 1 unless F holds the same data
"""
import sys

from mpmath import mp, mpf, sqrt, pi, sin, cos, diff, nstr

mp.dps = 30

# name: coils (dz, a, b, N*I), region ("box", hx, hy, hz) or ("sphere", r)
CASES = {
    "pair": ([("-0.47", "1", "1", "100"), ("0.47", "1", "1", "-100")], ("box", "0.2", "0.2", "0.2")),
    "pair_errors": ([("-0.4685", "1.002", "0.9985", "100.4"), ("0.4712", "0.9993", "1.0011", "-99.7")],
                    ("box", "0.2", "0.15", "0.25")),
    "rectangles_errors": ([("-0.401", "1.001", "0.8", "1.002"), ("0.399", "1", "0.799", "-1")],
                          ("sphere", "0.25")),
    "four_errors": ([("-0.6418", "1", "1", "1"), ("-0.2287", "1", "1.001", "0.1247"),
                     ("0.2295", "0.999", "1", "-0.1243"), ("0.6417", "1", "1", "-1.001")],
                    ("box", "0.25", "0.25", "0.25")),
}
DENSITY = 12


def side_terms(x, y, z, coil):
    """(Bz, dBz/dz) of one coil in units of mu0/(4 pi): each side a straight
    segment, t along it, `across` the distance in the coil's plane from its
    line with the sign of the current's sense, h the height above the
    plane."""
    dz, a, b, ni = (mpf(v) for v in coil)
    A, B = a / 2, b / 2
    h = z - dz
    bz = g = mpf(0)
    # The current runs counter-clockwise seen from +z for N*I > 0: along +x
    # at y = -B, along +y at x = +A, along -x at y = +B, along -y at x = -A.
    for across, along, half in ((y + B, x, A), (A - x, y, B), (B - y, x, A), (x + A, y, B)):
        c2 = across * across + h * h
        # The integral over the side of 1/(t^2 + c2)^(3/2), and of
        # 1/(t^2 + c2)^(5/2) times -3h (the z derivative of the first).
        def first(t):
            return t / (c2 * sqrt(t * t + c2))

        def second(t):
            return t * (2 * t * t + 3 * c2) / (3 * c2 * c2 * (t * t + c2) ** mpf(1.5))

        lo, hi = -half - along, half - along
        bz += ni * across * (first(hi) - first(lo))
        g += ni * across * (-3 * h) * (second(hi) - second(lo))
    return bz, g


def field_and_gradient(coils, x, y, z):
    bz = g = mpf(0)
    for coil in coils:
        tb, tg = side_terms(x, y, z, coil)
        bz += tb
        g += tg
    return bz, g


def samples(region):
    m = DENSITY
    if region[0] == "box":
        hx, hy, hz = (mpf(v) for v in region[1:])
        out = []
        for i in range(m + 1):
            for k in range(2 * m + 1):
                out.append((hx, hy * i / m, -hz + 2 * hz * k / (2 * m)))
                out.append((hx * i / m, hy, -hz + 2 * hz * k / (2 * m)))
        for i in range(m + 1):
            for j in range(m + 1):
                out.append((hx * i / m, hy * j / m, hz))
                out.append((hx * i / m, hy * j / m, -hz))
        return out
    r = mpf(region[1])
    out = []
    for i in range(2 * m + 1):
        theta = pi * i / (2 * m)
        mp_ = 0 if i in (0, 2 * m) else m
        for j in range(mp_ + 1):
            phi = 0 if mp_ == 0 else (pi / 2) * j / mp_
            out.append((r * sin(theta) * cos(phi), r * sin(theta) * sin(phi), r * cos(theta)))
    return out


def check_derivative(coils):
    """The closed-form derivative against mpmath's differentiation of Bz."""
    for point in ((mpf("0.1"), mpf("0.05"), mpf("-0.13")), (mpf("-0.2"), mpf("0.17"), mpf("0.21"))):
        x, y, z = point
        numeric = diff(lambda zz: field_and_gradient(coils, x, y, zz)[0], z)
        closed = field_and_gradient(coils, x, y, z)[1]
        assert abs(numeric - closed) <= mpf("1e-20") * abs(closed), (point, numeric, closed)


def reference():
    lines = []
    for name, (coils, region) in CASES.items():
        check_derivative(coils)
        g0 = field_and_gradient(coils, 0, 0, 0)[1]
        worst = max(abs(field_and_gradient(coils, *q)[1] - g0) for q in samples(region)) / abs(g0)
        lines.append(f"{name}.coils " + ";".join(",".join(c) for c in coils))
        region_text = f"{region[0]}:" + ",".join(region[1:])
        lines.append(f"{name}.region {region_text}")
        # G0 in T/m: mu0/(4 pi) = 1e-7.
        lines.append(f"{name}.G0 {nstr(g0 * mpf('1e-7'), 20)}")
        lines.append(f"{name}.worst {nstr(worst, 20)}")
    return lines


def main():
    lines = reference()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as f:
            stored = [line.rstrip("\n") for line in f if line.strip()]
        if stored != lines:
            for a, b in zip(stored, lines):
                if a != b:
                    print(f"stored {a!r}, computed {b!r}")
            print("tolerance reference data differ" if len(stored) == len(lines) else "line counts differ")
            return 1
        return 0
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
