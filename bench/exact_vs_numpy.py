#!/usr/bin/python3
"""The exact path against numpy float64, side by side in one run (a benchmark
script, not a test; Debian python3-numpy, hence the system interpreter).

Each case is 100 coils (bench/numpy_fieldmap.py's coil_system) on a grid of
10^4 or 10^5 points, as a box of 10 x 10 x n levels and as a cube. Each run
times, one right after the other, so that other load on the machine falls on
both alike:

  - ours: `zelmar-cli calc` as a whole process (start-up, the coil and range
    files read, the field on every core it may use, the results file of the
    first 10000 rows written), with its processor time, system time and
    page faults (wait4);
  - numpy: bench/numpy_fieldmap.py's compute-and-write of the same coils and
    grid in this process, vectorised float64 (the field, the modulus, the
    angle, Bc, the deviations and the same 10000-row file), without the
    interpreter's start-up and numpy's import.

It prints the processor model, the load average before and after each case,
every run, and the range of numpy's time over ours (above 1: we are faster)
over --runs runs; and once, the exact kernel's time per coil-point over the
x87 division and square-root limit it is built on (BM_KernelOverLimit of
zelmar_bench, on one thread's processor clock), and the whole process's
coil-points per second against that limit on the cores used.

    /usr/bin/python3 bench/exact_vs_numpy.py [--runs 5] [--build build] [--points 10000,100000]
                                            [--baseline OTHER_BUILD]

--baseline times another build's zelmar-cli in each run too (e.g. one of
tools/compare-builds.sh), for a before-and-after under the same load.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_fieldmap  # noqa: E402
from fast_field import processor_model  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COILS = 100
COIL_HEADER = "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В"
RANGE_HEADER = "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м"


def load_average():
    return " ".join(f"{v:.2f}" for v in os.getloadavg())


def write_cp1251(path, lines):
    with open(path, "w", encoding="cp1251", newline="") as f:
        f.write("\r\n".join(lines))


def coil_file(path):
    """The coils of numpy_fieldmap.coil_system(COILS), U as there."""
    rows = [COIL_HEADER]
    for i in range(1, COILS + 1):
        rows.append(f"{-0.5 + i / (COILS + 1):.15g};{0.3 + 0.002 * i:.15g};{0.2 + 0.001 * i:.15g};100;"
                    f"{1 + 0.01 * i:.15g};1;1.72E-8;0;0")
    write_cp1251(path, rows)


def range_file(path, nx, ny, nz):
    """The levels of numpy_fieldmap.box_grid(nx, ny, nz); the maxima half a
    step beyond the last level, so that rounding cannot lose it."""
    fields = []
    for n, start in ((nx, -0.6537), (ny, -0.6537), (nz, -0.6611)):
        step = 1.3 / n
        fields += [start, start + (n - 0.5) * step, step]
    write_cp1251(path, [RANGE_HEADER, ";".join(f"{v:.15g}" for v in fields)])


def run_ours(cli, data, results):
    """Wall seconds, processor seconds, system seconds, minor page faults."""
    start = time.perf_counter()
    child = subprocess.Popen([cli, "calc", data, "--results", results], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"zelmar-cli calc {data} ended with status {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_stime, usage.ru_minflt


def run_numpy(nx, ny, nz, out):
    """Wall seconds of the in-process compute-and-write."""
    start = time.perf_counter()
    coils = numpy_fieldmap.coil_system(COILS)
    x, y, z = numpy_fieldmap.box_grid(nx, ny, nz)
    numpy_fieldmap.compute_and_write(coils, x, y, z, out)
    return time.perf_counter() - start


def kernel_over_limit(bench):
    """(kernel coil-points/s, limit coil-points/s, kernel time over limit time) on one thread."""
    if not os.path.exists(bench):
        return None
    out = subprocess.run([bench, "--benchmark_filter=^BM_KernelOverLimit$", "--benchmark_format=json",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    run = runs[0]
    return run["kernel_coil_points_per_s"], run["limit_coil_points_per_s"], run["kernel_over_limit"]


def usable_processors():
    return len(os.sched_getaffinity(0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--points", default="10000,100000", help="comma-separated: 10000 and/or 100000")
    parser.add_argument("--baseline", help="another build folder whose zelmar-cli is timed beside ours")
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "zelmar-cli")
    baseline = os.path.join(args.baseline, "cli", "zelmar-cli") if args.baseline else None
    threads = int(os.environ.get("ZELMAR_THREADS") or usable_processors())

    print(f"processor: {processor_model()}; {os.cpu_count()} processors, {threads} used by zelmar-cli")
    print(f"load average at start: {load_average()}")
    limit = kernel_over_limit(os.path.join(args.build, "bench", "zelmar_bench"))
    if limit:
        kernel, x87, ratio = limit
        print(f"exact kernel, one thread: {kernel / 1e6:.1f} M coil-points/s; x87 division and square-root "
              f"limit {x87 / 1e6:.1f} M/s; kernel time over the limit's {ratio:.2f}x (load {load_average()})")
    else:
        print("(zelmar_bench not built: no kernel figure)", file=sys.stderr)

    shapes = {10000: [(10, 10, 100), (22, 22, 22)], 100000: [(10, 10, 1000), (46, 46, 46)]}
    summary = []
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "coils.csv")
        coil_file(data)
        ours_out, numpy_out = os.path.join(folder, "ours.csv"), os.path.join(folder, "numpy.csv")
        for points in (int(p) for p in args.points.split(",")):
            for nx, ny, nz in shapes[points]:
                count = nx * ny * nz
                range_file(os.path.join(folder, "coils_Range.csv"), nx, ny, nz)
                print(f"\n{COILS} coils x {nx}x{ny}x{nz} = {count} points; load average {load_average()}")
                print(f"{'run':>3} {'ours wall':>10} {'cpu':>8} {'sys':>7} {'faults':>6} {'numpy':>9} "
                      f"{'numpy/ours':>10} {'load':>5}" + ("  baseline: wall, cpu, sys, faults" if baseline else ""))
                ratios, walls, base_ratios = [], [], []
                for run in range(1, args.runs + 1):
                    wall, cpu, sys_time, faults = run_ours(cli, data, ours_out)
                    np_wall = run_numpy(nx, ny, nz, numpy_out)
                    ratios.append(np_wall / wall)
                    walls.append(wall)
                    line = (f"{run:>3} {wall * 1e3:8.1f}ms {cpu * 1e3:6.1f}ms {sys_time * 1e3:5.1f}ms {faults:>6} "
                            f"{np_wall * 1e3:7.1f}ms {ratios[-1]:9.2f}x {os.getloadavg()[0]:5.1f}")
                    if baseline:
                        b_wall, b_cpu, b_sys, b_faults = run_ours(baseline, data, ours_out)
                        base_ratios.append(np_wall / b_wall)
                        line += (f"  {b_wall * 1e3:7.1f}ms {b_cpu * 1e3:6.1f}ms {b_sys * 1e3:5.1f}ms {b_faults:>6}"
                                 f" ({base_ratios[-1]:.2f}x)")
                    print(line)
                median = statistics.median(ratios)
                line = (f"{nx}x{ny}x{nz}: numpy's time over ours {min(ratios):.2f}x to {max(ratios):.2f}x "
                        f"(median {median:.2f}x)")
                if baseline:
                    line += (f"; baseline {min(base_ratios):.2f}x to {max(base_ratios):.2f}x "
                             f"(median {statistics.median(base_ratios):.2f}x)")
                if limit:
                    # The fastest the kernel alone could be on the cores used.
                    best = COILS * count / (limit[1] * threads)
                    line += (f"; our fastest run {min(walls) * 1e3:.0f} ms, the x87 limit on {threads} "
                             f"cores {best * 1e3:.0f} ms")
                print(line)
                summary.append(line)
    print(f"\nload average at end: {load_average()}")
    for line in summary:
        print(line)


if __name__ == "__main__":
    main()
