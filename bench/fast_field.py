#!/usr/bin/python3
"""The float64 field of Zelmar (calc/FastField.h, on every core) side by side
with the numpy implementation of bench/numpy_fieldmap.py (vectorised float64,
one coil at a time, one core) at 100 coils and its 46^3 = 97336 points.

Each run times numpy's field() in this process, then the benchmark
BM_FastField (all cores) of zelmar_fast_field_bench in a child process, so
that other load on the machine falls on both alike; it prints each run's
ratio of wall times (and of processor times, every thread counted) and the
range over the runs (Debian python3-numpy, hence the system interpreter):

    /usr/bin/python3 bench/fast_field.py [--runs 7] [--bench build/bench/zelmar_fast_field_bench]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy_fieldmap  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def processor_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().strip()


def time_numpy(coils, x, y, z):
    wall, cpu = time.perf_counter(), time.process_time()
    numpy_fieldmap.field(coils, x, y, z)
    return time.perf_counter() - wall, time.process_time() - cpu


def time_fast(bench):
    out = subprocess.run([bench, "--benchmark_filter=^BM_FastField/0/", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    result = json.loads(out)
    run = result["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["real_time"] * scale, run["cpu_time"] * scale, result["context"].get("fast_field_isa", "?")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--bench", default=os.path.join(ROOT, "build", "bench", "zelmar_fast_field_bench"))
    args = parser.parse_args()

    coils = numpy_fieldmap.coil_system(100)
    x, y, z = numpy_fieldmap.grid(100000)
    print(f"processor: {processor_model()}, {os.cpu_count()} cores; load average at start: {load_average()}")
    print(f"100 coils x {len(x)} points")
    print(f"{'run':>3}  {'numpy wall':>10} {'cpu':>8}  {'fast wall':>9} {'cpu':>8}  {'wall ratio':>10} {'cpu ratio':>9}")
    wall_ratios, cpu_ratios = [], []
    isa = "?"
    for run in range(1, args.runs + 1):
        numpy_wall, numpy_cpu = time_numpy(coils, x, y, z)
        fast_wall, fast_cpu, isa = time_fast(args.bench)
        wall_ratios.append(numpy_wall / fast_wall)
        cpu_ratios.append(numpy_cpu / fast_cpu)
        print(f"{run:>3}  {numpy_wall * 1e3:8.1f}ms {numpy_cpu * 1e3:6.1f}ms  {fast_wall * 1e3:7.1f}ms "
              f"{fast_cpu * 1e3:6.1f}ms  {wall_ratios[-1]:9.1f}x {cpu_ratios[-1]:8.1f}x")
    print(f"fast path ({isa}) over numpy, wall time: {min(wall_ratios):.1f}x to {max(wall_ratios):.1f}x "
          f"(median {statistics.median(wall_ratios):.1f}x); processor time: {min(cpu_ratios):.1f}x to "
          f"{max(cpu_ratios):.1f}x (median {statistics.median(cpu_ratios):.1f}x)")
    print(f"load average at end: {load_average()}")


if __name__ == "__main__":
    main()
