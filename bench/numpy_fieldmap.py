#!/usr/bin/python3
"""The field map of the benchmark coil system, computed the way a numpy user
would: vectorised float64 over the whole grid, one coil at a time (Debian
python3-numpy, hence the system interpreter).

It is the yardstick for the batch run (files in, results file out): the same
coils and grid as bench/FieldMapBench.cpp, the same formulas for the three
components, the modulus, the angle, the mean and the deviation, and, with
--out, a results file of the first 10000 rows in the 4-digit general form.
The values agree with Zelmar's to float64 precision only.

    /usr/bin/python3 bench/numpy_fieldmap.py --points 1000000 --coils 100 [--out file.csv]
"""
import argparse
import time

import numpy as np

MU0 = 1.25663704e-6
FOUR_PI = 12.5663704
PI = 3.1415926


def coil_system(n):
    i = np.arange(1, n + 1, dtype=np.float64)
    return {
        "a": 0.3 + 0.002 * i,
        "b": 0.2 + 0.001 * i,
        "N": np.full(n, 100.0),
        "I": 1 + 0.01 * i,
        "dz": -0.5 + i / (n + 1),
        "U": np.full(n, 2.0),
    }


def grid(points):
    side = round(points ** (1 / 3))
    return box_grid(side, side, side)


def box_grid(nx, ny, nz):
    """nx x ny x nz levels over 1.3 m along each axis, from (-0.6537, -0.6537, -0.6611)."""
    def levels(n, start):
        return np.arange(n, dtype=np.float64) * (1.3 / n) + start
    x, y, z = np.meshgrid(levels(nx, -0.6537), levels(ny, -0.6537), levels(nz, -0.6611), indexing="ij")
    return x.ravel(), y.ravel(), z.ravel()  # z fastest, as the rows


def field(coils, x, y, z):
    bx = np.zeros_like(x)
    by = np.zeros_like(x)
    bz = np.zeros_like(x)
    for a, b, n, i, dz in zip(coils["a"], coils["b"], coils["N"], coils["I"], coils["dz"]):
        A, B = a / 2, b / 2
        K = MU0 * n * i / FOUR_PI
        h = z - dz
        xp, xm, yp, ym = x + A, x - A, y + B, y - B
        h2 = h * h
        xp2, xm2, yp2, ym2 = xp * xp, xm * xm, yp * yp, ym * ym
        r_pp = np.sqrt(h2 + (yp2 + xp2))
        r_pm = np.sqrt(h2 + (ym2 + xp2))
        r_mp = np.sqrt(h2 + (yp2 + xm2))
        r_mm = np.sqrt(h2 + (ym2 + xm2))
        d_xp, d_xm, d_yp, d_ym = h2 + xp2, h2 + xm2, h2 + yp2, h2 + ym2
        bx += (ym / r_pm - yp / r_pp) * (h / d_xp * K) + (yp / r_mp - ym / r_mm) * (h / d_xm * K)
        by += (xp / r_pm - xm / r_mm) * (h / d_ym * K) + (xm / r_mp - xp / r_pp) * (h / d_yp * K)
        t1 = (yp / r_pp - ym / r_pm) * (xp / d_xp * K)
        t2 = (xm / r_mm - xp / r_pm) * (ym / d_ym * K)
        t3 = (ym / r_mm - yp / r_mp) * (xm / d_xm * K)
        t4 = (xp / r_pp - xm / r_mp) * (yp / d_yp * K)
        bz += t1 + (t2 + (t3 + t4))
    return bx, by, bz


def angle(bx, by, bz):
    t = np.sqrt(by * by + bx * bx)
    with np.errstate(divide="ignore", invalid="ignore"):
        fi = np.arctan(t / bz) * 180 / PI
    fi = np.where(bz < 0, fi + 180, fi)
    fi = np.where(np.abs(fi) < 1e-4, 0.0, fi)
    return np.where(bz == 0, np.where(t == 0, 360.0, 90.0), fi)


def general4(v):
    text = f"{v:.4G}"
    if "E" in text:
        mantissa, exponent = text.split("E")
        e = int(exponent)
        text = f"{mantissa}E{'-' if e < 0 else ''}{abs(e):04d}"
    return text


def compute_and_write(coils, x, y, z, out=None, tesla=False):
    """The field map and, with `out`, its results file. Returns Bc, P and the
    perf_counter time when the computation (before the file) ended."""
    bx, by, bz = field(coils, x, y, z)
    b = np.sqrt(bz * bz + (by * by + bx * bx))
    fi = angle(bx, by, bz)
    bc = b.mean()
    deviation = np.rint((b - bc) * 100 / bc)
    power = float(np.sum(coils["I"] * coils["U"]))
    unit = 1.0 if tesla else 10000.0
    computed = time.perf_counter()

    if out:
        rows = min(len(x), 10000)
        columns = (x, y, z, bx * unit, by * unit, bz * unit, deviation, b * unit, fi)
        with open(out, "w", encoding="cp1251", newline="") as f:
            f.write("x;y;z;Bx;By;Bz;(B-Bc)/Bc;B;Fi\r\n")
            f.write("\r\n".join(";".join(general4(c[r]) for c in columns) for r in range(rows)))
    return bc, power, computed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=1000000)
    parser.add_argument("--coils", type=int, default=100)
    parser.add_argument("--tesla", action="store_true", help="tesla instead of gauss")
    parser.add_argument("--out", help="write the first 10000 rows here")
    args = parser.parse_args()

    start = time.perf_counter()
    coils = coil_system(args.coils)
    x, y, z = grid(args.points)
    bc, power, computed = compute_and_write(coils, x, y, z, args.out, args.tesla)
    done = time.perf_counter()
    unit = 1.0 if args.tesla else 10000.0

    coil_points = len(x) * args.coils
    print(f"points {len(x)}  coils {args.coils}  Bc {bc * unit:.4G}  P {power:.4G}")
    print(f"field map {computed - start:.3f} s  ({coil_points / (computed - start) / 1e6:.2f} M coil-points/s)")
    if args.out:
        print(f"with the results file {done - start:.3f} s")


if __name__ == "__main__":
    main()
