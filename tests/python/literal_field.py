"""The field of a coil system written out in numpy longdouble arithmetic,
operation by operation in the order and grouping of the program's literal
formulas (each component summed over the coils on its own, each coil's
component from its four corner distances), vectorised over the points.
numpy's longdouble operations are the x87 80-bit operations and its sqrt and
arctan are those of the C library (FSQRT and FPATAN), so every value must
agree with zelmar's to the last bit."""

import numpy as np

L = np.longdouble
MU0 = L("1.25663704E-6")
FOUR_PI = L("12.5663704")
PI = L("3.1415926")


def _corner_distance(h2, u, v):
    return np.sqrt(h2 + (v * v + u * u))


def _side_term(first, second, numerator, h2, w, K):
    bracket = first - second
    den = h2 + w * w
    return bracket * ((numerator / den) * K)


def _coil(system, i, x, y, h, component):
    A = system.a[i] / L(2)
    B = system.b[i] / L(2)
    K = ((MU0 * system.N[i]) * system.I[i]) / FOUR_PI
    xp, xm, yp, ym = x + A, x - A, y + B, y - B
    h2 = h * h
    cd = lambda u, v: _corner_distance(h2, u, v)  # noqa: E731
    if component == "x":
        first = _side_term(ym / cd(xp, ym), yp / cd(xp, yp), h, h2, xp, K)
        second = _side_term(yp / cd(xm, yp), ym / cd(xm, ym), h, h2, xm, K)
        return first + second
    if component == "y":
        first = _side_term(xp / cd(xp, ym), xm / cd(xm, ym), h, h2, ym, K)
        second = _side_term(xm / cd(xm, yp), xp / cd(xp, yp), h, h2, yp, K)
        return first + second
    t1 = _side_term(yp / cd(xp, yp), ym / cd(xp, ym), xp, h2, xp, K)
    t2 = _side_term(xm / cd(xm, ym), xp / cd(xp, ym), ym, h2, ym, K)
    t3 = _side_term(ym / cd(xm, ym), yp / cd(xm, yp), xm, h2, xm, K)
    t4 = _side_term(xp / cd(xp, yp), xm / cd(xm, yp), yp, h2, yp, K)
    return t1 + (t2 + (t3 + t4))


def _sum(system, points, component):
    x, y, z = (points[:, k].astype(L) for k in range(3))
    s = np.zeros(len(points), dtype=L)
    for i in range(system.n):
        h = z - system.dz[i]
        s = _coil(system, i, x, y, h, component) + s
    return s


def fields(system, points, unit_factor=1):
    """(n, 5): Bx, By, Bz, B (times unit_factor) and Fi."""
    points = np.asarray(points, dtype=L).reshape(-1, 3)
    with np.errstate(all="ignore"):
        bx, by, bz = (_sum(system, points, c) for c in "xyz")
        b = np.sqrt(bz * bz + (by * by + bx * bx))
        t = np.sqrt(by * by + bx * bx)
        q = t / np.where(bz == 0, L(1), bz)
        fi = (np.arctan(q) * L(180)) / PI
        fi = np.where(bz < 0, fi + L(180), fi)
        fi = np.where(np.abs(fi) < L("1E-4"), L(0), fi)
        fi = np.where(bz == 0, np.where(t == 0, L(360), L(90)), fi)
    u = L(unit_factor)
    return np.stack([bx * u, by * u, bz * u, b * u, fi], axis=1)
