#!/usr/bin/env python3
"""Writes random coil systems and grids as the program's data and range files
(windows-1251, CR LF), for tools/compare-builds.sh. Some are refused by the
input checks, some fault (points on a coil's side, overflow), most compute.

    gen_cases.py FOLDER COUNT SEED
"""
import random
import sys

HEADER = "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В"
RANGE_HEADER = "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м"


def number(rng):
    kind = rng.random()
    if kind < 0.6:
        return repr(round(rng.uniform(-1, 1), rng.randint(1, 6)))
    if kind < 0.8:
        return str(rng.randint(-50, 200))
    if kind < 0.9:
        return "%.3E" % rng.uniform(-1e3, 1e3)
    return rng.choice(["0", "1E4000", "-0", "1E-4000", "abc", "", "0.5.5", "1e308"])


def positive(rng, low, high, digits=4):
    return repr(round(rng.uniform(low, high), digits))


def coil(rng, bad):
    if bad:
        return [number(rng) for _ in range(7)]
    a = positive(rng, 0.05, 1.0)
    return [repr(round(rng.uniform(-0.5, 0.5), 4)), a, rng.choice([a, positive(rng, 0.05, 1.0)]),
            str(rng.randint(1, 500)), positive(rng, -5, 5, 3), positive(rng, 0.1, 3, 2),
            rng.choice(["1.67E-8", "2.8E-8", "1.1E-6"])]


def grid(rng, coils):
    kind = rng.random()
    if kind < 0.1:
        return [number(rng) for _ in range(9)]
    if kind < 0.2:
        # Through a coil's side: x = a/2 exactly, y and z on the wire.
        c = rng.choice(coils)
        half = repr(float(c[1]) / 2) if c[1][0].isdigit() else "0.5"
        return [half, half, "0.1", "0", "0", "0.1", c[0], c[0], "0.1"]
    values = []
    for _ in range(3):
        n = rng.randint(1, 12)
        lo = round(rng.uniform(-0.3, 0.3), 3)
        step = round(rng.uniform(0.001, 0.1), 3)
        values += [repr(lo), repr(round(lo + step * (n - 1), 6)), repr(step)]
    return values


def main():
    folder, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    for k in range(count):
        bad = rng.random() < 0.1
        coils = [coil(rng, bad and rng.random() < 0.5) for _ in range(rng.randint(1, 6))]
        if rng.random() < 0.05:
            coils = [coil(rng, False) for _ in range(100)]
        lines = [HEADER] + [";".join(c + ["0", "0"]) for c in coils]
        rng_lines = [RANGE_HEADER, ";".join(grid(rng, coils))]
        for name, body in ((f"case{k:04d}.csv", lines), (f"case{k:04d}_Range.csv", rng_lines)):
            with open(f"{folder}/{name}", "wb") as f:
                f.write("\r\n".join(body).encode("cp1251"))


if __name__ == "__main__":
    main()
