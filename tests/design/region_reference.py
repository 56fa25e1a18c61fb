#!/usr/bin/env python3
"""Independent references for the designer's region and gradient goals.

Uniform region: symmetric systems of four square coils (side a = 1, the outer
pair at 1 ampere-turn, the inner pair's ampere-turns and both positions free,
first to last coil at most 2 a) whose largest |B - B0|/|B0| over a cube of
half side r about the centre is smallest. The field is the Biot-Savart field
of straight wire segments in float64 numpy, written here from the textbook
formula; the search is scipy's differential_evolution (several seeds) and
dual_annealing over the boundary of the cube, then a minimax polish (SLSQP on
max_k dev_k <= t), and the figure is the worst deviation over a dense
sampling of the boundary (the deviation is subharmonic, so its largest value
over the cube lies on the boundary).

Flat gradient: two square coils in opposition whose third derivative of Bz
along the axis vanishes at the centre, solved with mpmath at 40 digits; G in
units of mu0*N*I/a^2. Four coils in opposition, positions and the inner
pair's ampere-turns (against the outer pair's) free: the 3rd, 5th and 7th
derivatives vanish.

  region_reference.py            prints the reference data (a minute or two)
  region_reference.py --check F  compares F with the gradient pair (fast) and
                                 re-evaluates F's stored region designs on the
                                 dense sampling; exits 1 on a difference
Nothing here uses the program's code.
"""
import sys

import numpy as np
from mpmath import mp, mpf, sqrt, diff, findroot, pi, nstr
from scipy.optimize import differential_evolution, dual_annealing, minimize

SIDES = (0.10, 0.15, 0.20, 0.25)
MAX_HALF_LENGTH = 1.0


def loop_field(half, z0, current, points):
    """B (units of mu0/(4 pi) * N*I) of a square loop of half side `half` in
    the plane z = z0, current counter-clockwise seen from +z, at points
    (k, 3)."""
    corners = np.array([[half, -half], [half, half], [-half, half], [-half, -half]])
    total = np.zeros_like(points)
    for s in range(4):
        a = np.array([*corners[s], z0])
        b = np.array([*corners[(s + 1) % 4], z0])
        r1 = points - a
        r2 = points - b
        n1 = np.linalg.norm(r1, axis=1)
        n2 = np.linalg.norm(r2, axis=1)
        cross = np.cross(r1, r2)
        dot = np.einsum('ij,ij->i', r1, r2)
        factor = (n1 + n2) / (n1 * n2 * (n1 * n2 + dot))
        total += current * cross * factor[:, None]
    return total


def boundary(r, m):
    """Points on the cube's boundary with x, y, z >= 0 (the field of a
    symmetric system of square coils is even in x, y and z): m intervals a
    half edge."""
    t = np.linspace(0.0, r, m + 1)
    u, v = np.meshgrid(t, t, indexing='ij')
    u, v = u.ravel(), v.ravel()
    w = np.full_like(u, r)
    return np.unique(np.round(np.concatenate([np.stack([w, u, v], 1), np.stack([u, w, v], 1),
                                              np.stack([u, v, w], 1)]), 15), axis=0)


def system(params):
    d1, d2, ratio = params
    return [(-d2, 1.0), (-d1, ratio), (d1, ratio), (d2, 1.0)]


def deviations(params, points):
    coils = system(params)
    field = sum(loop_field(0.5, z, w, points) for z, w in coils)
    b0 = sum(loop_field(0.5, z, w, np.zeros((1, 3))) for z, w in coils)[0, 2]
    diff_ = field.copy()
    diff_[:, 2] -= b0
    return np.linalg.norm(diff_, axis=1) / abs(b0)


def worst(params, points):
    d1, d2, ratio = params
    if not (0 <= d1 <= d2 <= MAX_HALF_LENGTH):
        return 1.0
    return float(np.max(deviations(params, points)))


def polish(params, points):
    """Minimax polish: min t subject to dev_k(params) <= t."""
    start = np.array(list(params) + [worst(params, points)])
    scale = start[3]
    cons = [{'type': 'ineq', 'fun': lambda v: v[3] - deviations(v[:3], points) / scale},
            {'type': 'ineq', 'fun': lambda v: np.array([v[1] - v[0]])}]
    start[3] = 1.0
    res = minimize(lambda v: v[3], start, method='SLSQP', constraints=cons,
                   bounds=[(0, MAX_HALF_LENGTH), (0, MAX_HALF_LENGTH), (0, 3), (0, 2)],
                   options={'maxiter': 500, 'ftol': 1e-14})
    found = res.x[:3]
    return found if worst(found, points) <= worst(params, points) else np.array(params)


def region_design(r):
    search = boundary(r, 12)
    dense = boundary(r, 96)
    bounds = [(0, MAX_HALF_LENGTH), (0, MAX_HALF_LENGTH), (0, 3)]
    starts = []
    for seed in (1, 2, 3):
        res = differential_evolution(lambda p: worst(p, search), bounds, seed=seed, popsize=30, maxiter=400,
                                     tol=1e-12, polish=False)
        starts.append(res.x)
    res = dual_annealing(lambda p: worst(p, search), bounds, seed=4, maxiter=400)
    starts.append(res.x)
    best = None
    for s in starts:
        p = polish(polish(s, search), boundary(r, 32))
        if best is None or worst(p, dense) < worst(best, dense):
            best = p
    return best, worst(best, dense)


def gradient_pair():
    """Two square coils (a = 1) at +-s with opposite currents: s where the
    third derivative of Bz vanishes, and G in units of mu0*N*I/a^2."""
    mp.dps = 40
    A = mpf(1) / 2
    f = lambda h: 4 * A * A / sqrt(2 * A * A + h * h) * 2 / (A * A + h * h)  # Bz/(mu0 N I/(4 pi))
    s = findroot(lambda h: diff(f, h, 3), mpf('0.47'))
    g = 2 * abs(diff(f, s, 1)) / (4 * pi)
    return s, g


def gradient_four():
    """Four square coils (a = 1) at +-d1, +-d2 in opposition, the inner
    pair at `ratio` of the outer pair's ampere-turns."""
    mp.dps = 40
    A = mpf(1) / 2
    f = lambda h: 4 * A * A / sqrt(2 * A * A + h * h) * 2 / (A * A + h * h)
    return findroot(lambda d1, d2, r: [r * diff(f, d1, k) + diff(f, d2, k) for k in (3, 5, 7)],
                    (mpf('0.23'), mpf('0.64'), mpf('0.12')))


def gradient_data():
    out = {}
    s, g = gradient_pair()
    out['gradient_pair.half_spacing'] = nstr(s, 30)
    out['gradient_pair.G_over_mu0NI_a2'] = nstr(g, 30)
    d1, d2, r = gradient_four()
    out['gradient_four.d1'] = nstr(d1, 30)
    out['gradient_four.d2'] = nstr(d2, 30)
    out['gradient_four.inner_over_outer'] = nstr(r, 30)
    return out


def compute():
    out = gradient_data()
    for r in SIDES:
        p, w = region_design(r)
        key = f'region4.r{r:.2f}'
        out[key + '.d1'] = repr(float(p[0]))
        out[key + '.d2'] = repr(float(p[1]))
        out[key + '.inner_over_outer'] = repr(float(p[2]))
        out[key + '.worst'] = repr(float(w))
    return out


def check(path):
    stored = dict(line.split() for line in open(path) if line.strip())
    ok = True
    for key, value in gradient_data().items():
        if key not in stored or abs(mpf(stored[key]) - mpf(value)) > mpf('1e-25'):
            print(key, 'stored', stored.get(key), 'computed', value)
            ok = False
    for r in SIDES:
        key = f'region4.r{r:.2f}'
        p = [float(stored[key + k]) for k in ('.d1', '.d2', '.inner_over_outer')]
        w = worst(p, boundary(r, 96))
        if abs(w - float(stored[key + '.worst'])) > 1e-12 * w:
            print(key, 'stored worst', stored[key + '.worst'], 'evaluates to', w)
            ok = False
    if not ok:
        print('region_reference: the stored data differ from what this script computes')
    return 0 if ok else 1


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        sys.exit(check(sys.argv[2]))
    for key, value in compute().items():
        print(key, value)
