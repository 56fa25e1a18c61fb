#!/usr/bin/python3
"""zelmar.field against the same field written out in vectorised numpy
float64 (bench/numpy_fieldmap.py's formula, one coil at a time over all the
points, as a numpy user would write it), in one process, on 10 coils x 10^5
points and 100 coils x 10^5 points. Prints both times (best of --repeat) and
the ratio; zelmar's values are the exact 80-bit ones, numpy's agree to
float64 precision only.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_field.py [--points 100000] [--repeat 3]
"""
import argparse
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_fieldmap  # noqa: E402

import zelmar  # noqa: E402


def best_time(fn, repeat):
    """The best wall time and the processor time (all threads) of that run."""
    best, cpu = float("inf"), 0.0
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), time.process_time()
        result = fn()
        wall = time.perf_counter() - start
        if wall < best:
            best, cpu = wall, time.process_time() - start_cpu
    return best, cpu, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=100_000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()

    rng = np.random.default_rng(1)
    points = rng.uniform(-0.6, 0.6, (args.points, 3))
    x, y, z = (np.ascontiguousarray(points[:, k]) for k in range(3))
    points_ld = points.astype(np.longdouble)
    print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}; times are the best of {args.repeat}")
    for coils in (10, 100):
        c = numpy_fieldmap.coil_system(coils)
        system = zelmar.CoilSystem(dz=c["dz"], a=c["a"], b=c["b"], N=c["N"], I=c["I"])
        t_numpy, cpu_numpy, (bx, by, bz) = best_time(lambda: numpy_fieldmap.field(c, x, y, z), args.repeat)
        t_all, cpu_all, ours = best_time(lambda: zelmar.field(system, points_ld, dtype=np.longdouble), args.repeat)
        t_one, cpu_one, _ = best_time(lambda: zelmar.field(system, points_ld, dtype=np.longdouble, threads=1),
                                      args.repeat)
        t_fast, cpu_fast, fast = best_time(lambda: zelmar.field(system, points, precision="double"), args.repeat)
        scale = float(np.max(np.abs(ours)))
        difference = float(np.max(np.abs(ours - np.stack([bx, by, bz], axis=1)))) / scale
        print(f"{coils:3d} coils x {args.points} points: numpy float64 {t_numpy:.3f} s, "
              f"zelmar.field {t_all:.3f} s (1 thread {t_one:.3f} s): "
              f"{t_numpy / t_all:.2f}x faster (1 thread {t_numpy / t_one:.2f}x); "
              f"largest difference {difference:.1e} of the largest component")
        print(f"    processor time: numpy {cpu_numpy:.3f} s, zelmar {cpu_all:.3f} s (1 thread {cpu_one:.3f} s)")
        fast_difference = float(np.max(np.abs(fast - ours))) / scale
        print(f"    precision='double': {t_fast:.4f} s ({cpu_fast:.4f} s processor time), {t_numpy / t_fast:.1f}x "
              f"numpy; largest difference from the exact values {fast_difference:.1e} of the largest component")


if __name__ == "__main__":
    main()
