#!/usr/bin/python3
"""zelmar.field against the same field written out in vectorised numpy
float64 (bench/numpy_fieldmap.py's formula, one coil at a time over all the
points, as a numpy user would write it), in one process, on 10 coils x 10^5
points and 100 coils x 10^5 points, the processor model and the load.
Prints the range of each time and of the ratios over --runs runs, each run
timing numpy and zelmar one right after the other; zelmar's exact values
are the 80-bit ones, numpy's agree to float64 precision only.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_field.py [--points 100000] [--runs 5]
"""
import argparse
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_fieldmap  # noqa: E402

import zelmar  # noqa: E402


def timed(fn):
    """The wall time, the processor time (all threads) and the result of one call."""
    start, start_cpu = time.perf_counter(), time.process_time()
    result = fn()
    return time.perf_counter() - start, time.process_time() - start_cpu, result


def processor_model():
    with open("/proc/cpuinfo", encoding="utf-8") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown processor"


def spread(values, digits=3):
    """min-max (median) of a list of numbers."""
    v = sorted(values)
    return f"{v[0]:.{digits}f}-{v[-1]:.{digits}f} (median {v[len(v) // 2]:.{digits}f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    rng = np.random.default_rng(1)
    points = rng.uniform(-0.6, 0.6, (args.points, 3))
    x, y, z = (np.ascontiguousarray(points[:, k]) for k in range(3))
    points_ld = points.astype(np.longdouble)
    print(f"{processor_model()}, {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}; "
          f"{args.runs} runs, each timing numpy and zelmar one right after the other")
    for coils in (10, 100):
        c = numpy_fieldmap.coil_system(coils)
        system = zelmar.CoilSystem(dz=c["dz"], a=c["a"], b=c["b"], N=c["N"], I=c["I"])
        rows = []
        for _ in range(args.runs):
            t_numpy, cpu_numpy, (bx, by, bz) = timed(lambda: numpy_fieldmap.field(c, x, y, z))
            t_all, cpu_all, ours = timed(lambda: zelmar.field(system, points_ld, dtype=np.longdouble))
            t_one, _, _ = timed(lambda: zelmar.field(system, points_ld, dtype=np.longdouble, threads=1))
            t_fast, _, fast = timed(lambda: zelmar.field(system, points, precision="double"))
            rows.append((t_numpy, t_all, t_one, t_fast, cpu_numpy, cpu_all))
        column = list(zip(*rows))
        scale = float(np.max(np.abs(ours)))
        difference = float(np.max(np.abs(ours - np.stack([bx, by, bz], axis=1)))) / scale
        fast_difference = float(np.max(np.abs(fast - ours))) / scale
        print(f"{coils:3d} coils x {args.points} points (load average {os.getloadavg()[0]:.1f}):")
        print(f"    numpy float64 {spread(column[0])} s, processor {spread(column[4])} s")
        print(f"    zelmar.field exact {spread(column[1])} s, processor {spread(column[5])} s; "
              f"numpy/ours {spread([r[0] / r[1] for r in rows], 2)}x")
        print(f"    one zelmar thread {spread(column[2])} s; numpy/ours {spread([r[0] / r[2] for r in rows], 2)}x")
        print(f"    precision='double' {spread(column[3], 4)} s; numpy/ours {spread([r[0] / r[3] for r in rows], 1)}x")
        print(f"    largest difference from numpy {difference:.1e}, of precision='double' from the exact values "
              f"{fast_difference:.1e} of the largest component")


if __name__ == "__main__":
    main()
