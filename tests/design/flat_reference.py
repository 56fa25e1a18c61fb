#!/usr/bin/env python3
"""Independent high-precision references for the coil-system designer.

Solves the flat-centre equations of square and rectangular coil systems with
mpmath at 40 significant digits (derivatives of the closed-form axial field by
mpmath's own differentiation, roots by mpmath.findroot) and evaluates the full
Biot-Savart field of straight wire segments at chosen points. Nothing here
uses the program's code.

  flat_reference.py            prints the reference data
  flat_reference.py --check F  exits 1 unless F holds the same data
"""
import sys
from mpmath import mp, mpf, sqrt, diff, findroot, factorial, nstr

mp.dps = 40

MU0 = mpf('1.25663704e-6')    # the program's literal constants
FOUR_PI = mpf('12.5663704')


def axial(A, B):
    """Bz/(4K) of a loop with half sides A, B on its axis at height h."""
    return lambda h: A * B / sqrt(A * A + B * B + h * h) * (1 / (A * A + h * h) + 1 / (B * B + h * h))


def derivative(f, h, k):
    return diff(f, h, k)


def symmetric_flat(a, b, n, free_currents, fixed=None, guess=None):
    """Half positions (inner to outer) and ratios of a symmetric flat design."""
    f = axial(mpf(a) / 2, mpf(b) / 2)
    p = n // 2
    centre = n % 2 == 1
    groups = p + (1 if centre else 0)
    nratio = groups - 1 if free_currents else 0
    orders = [2 * (k + 1) for k in range(p + nratio)]

    def ratios(v):
        # group 0: centre coil, or the inner pair; fixed 1 (or as given)
        if fixed is not None:
            return fixed
        return [mpf(1)] + list(v[p:p + nratio])

    def equations(*v):
        d = v[:p]
        r = ratios(v)
        out = []
        for m in orders:
            s = mpf(0)
            if centre:
                s += r[0] * derivative(f, 0, m)
                for k in range(p):
                    s += 2 * r[k + 1] * derivative(f, d[k], m)
            else:
                for k in range(p):
                    s += 2 * r[k] * derivative(f, d[k], m)
            out.append(s)
        return out

    root = findroot(equations, [mpf(g) for g in guess])
    root = list(root) if hasattr(root, '__len__') else [root]
    return root[:p], ratios(root)


def segment_field(P1, P2, r):
    """Field of a straight wire P1 -> P2 carrying unit current, over mu0/(4 pi)."""
    a = [P1[i] - r[i] for i in range(3)]
    b = [P2[i] - r[i] for i in range(3)]
    cross = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    la = sqrt(sum(x * x for x in a))
    lb = sqrt(sum(x * x for x in b))
    dot = sum(a[i] * b[i] for i in range(3))
    k = (la + lb) / (la * lb * (la * lb + dot))
    return [c * k for c in cross]


def loop_field(A, B, z0, ampere_turns, r):
    """Counterclockwise (seen from +Z) rectangular loop, tesla."""
    corners = [(A, -B), (A, B), (-A, B), (-A, -B)]
    total = [mpf(0)] * 3
    for i in range(4):
        x1, y1 = corners[i]
        x2, y2 = corners[(i + 1) % 4]
        f = segment_field((x1, y1, z0), (x2, y2, z0), r)
        total = [total[j] + f[j] for j in range(3)]
    K = MU0 * ampere_turns / FOUR_PI
    return [K * c for c in total]


def system_field(coils, r):
    total = [mpf(0)] * 3
    for (A, B, z0, w) in coils:
        f = loop_field(A, B, z0, w, r)
        total = [total[j] + f[j] for j in range(3)]
    return total


def main():
    out = []

    def put(key, value):
        out.append(f"{key} {nstr(value, 30, min_fixed=-1, max_fixed=-1)}")

    one = mpf(1)
    # Square Helmholtz pair (published spacing 0.5445 a).
    d, _ = symmetric_flat(1, 1, 2, False, guess=['0.27'])
    put('helmholtz_square.d1', d[0])
    # A 1 x 0.5 rectangular pair.
    d, _ = symmetric_flat(1, '0.5', 2, False, guess=['0.2'])
    put('helmholtz_rect_1x0.5.d1', d[0])
    # (Three square coils of equal ampere-turns have no flat centre: the
    # second derivative stays negative for every spacing.)
    # Three square coils, centre ampere-turns free: second and fourth.
    d, r = symmetric_flat(1, 1, 3, True, guess=['0.41', '0.5'])
    put('three.d1', d[0])
    put('three.centre_over_outer', r[0] / r[1])
    # Four square coils, outer/inner ratio free: second, fourth, sixth
    # (published: +-0.1281 a, +-0.5055 a, ratio near 26/11).
    d, r = symmetric_flat(1, 1, 4, True, guess=['0.128', '0.505', '2.36'])
    put('four.d1', d[0])
    put('four.d2', d[1])
    put('four.inner_over_outer', r[0] / r[1])
    four = (d, r)
    # Four square coils with the published integer ampere-turns 26:11:11:26.
    d, _ = symmetric_flat(1, 1, 4, False, fixed=[mpf(11), mpf(26)], guess=['0.128', '0.505'])
    put('four_26_11.d1', d[0])
    put('four_26_11.d2', d[1])
    # Five square coils of equal ampere-turns: second and fourth.
    d, _ = symmetric_flat(1, 1, 5, False, fixed=[one, one, one], guess=['0.377', '0.453'])
    put('five_equal.d1', d[0])
    put('five_equal.d2', d[1])
    # Five square coils, ratios free: second to eighth.
    d, r = symmetric_flat(1, 1, 5, True, guess=['0.214', '0.578', '1.24', '3.18'])
    put('five.d1', d[0])
    put('five.d2', d[1])
    put('five.inner_over_outer', r[1] / r[2])
    put('five.centre_over_outer', r[0] / r[2])

    # Taylor coefficients of the axial term of a 0.3 x 0.2 loop at h = 0.07.
    f = axial(mpf('0.15'), mpf('0.1'))
    for k in range(9):
        put(f'series_0.3x0.2_at_0.07.c{k}', derivative(f, mpf('0.07'), k) / factorial(k))

    # The flat four-coil design (a = 1, N*I = ratio with the outer coils 1):
    # field at the centre and the deviation |B - B0|/|B0| at points of the
    # cube of half side 0.2.
    (d1, d2), (ri, ro) = four
    inner = ri / ro
    h = mpf(1) / 2
    coils = [(h, h, -d2, one), (h, h, -d1, inner), (h, h, d1, inner), (h, h, d2, one)]
    b0 = system_field(coils, (0, 0, 0))
    put('four.B0', b0[2])
    points = {'corner': ('0.2', '0.2', '0.2'), 'face_x': ('0.2', '0', '0'), 'face_z': ('0', '0', '0.2'),
              'edge': ('0.2', '0', '0.2'), 'inside': ('0.1', '0.05', '-0.15')}
    for name, p in points.items():
        r = tuple(mpf(c) for c in p)
        bb = system_field(coils, r)
        dev = sqrt(bb[0] ** 2 + bb[1] ** 2 + (bb[2] - b0[2]) ** 2) / abs(b0[2])
        put(f'four.deviation.{name}', dev)
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    text = main()
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        with open(sys.argv[2]) as stored:
            if stored.read() != text:
                sys.stderr.write('stored reference data differ from a fresh computation\n')
                sys.exit(1)
    else:
        sys.stdout.write(text)
