#!/usr/bin/python3
"""The batch tool and the window against the numpy yardstick, side by side in
one run (a benchmark script, not a test):

  - `zelmar-cli calc` of 100 coils x 10^4 and x 10^5 points as whole
    processes, against bench/numpy_fieldmap.py's own compute-and-write of the
    same coils and grid (its in-process time, without the interpreter's
    start-up and numpy's import) and as a whole process;
  - `zelmar-cli point` of one coil, a whole process;
  - the desktop program on the offscreen platform: from «Расчет» to the
    result table painted, 100 coils x 10^4 points (zelmar_window_bench).

Each time is the median of --repeat runs.

    /usr/bin/python3 bench/batch_bench.py [--build build] [--repeat 7]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NUMPY = os.path.join(ROOT, "bench", "numpy_fieldmap.py")
COIL_HEADER = "dz, м;a, м;b, м;N;I, А;D, мм;Roe, Ом*м;R, Ом;U, В"
RANGE_HEADER = "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м"


def write_cp1251(path, lines):
    with open(path, "w", encoding="cp1251", newline="") as f:
        f.write("\r\n".join(lines))


def coil_file(path, n):
    """The coils of bench/numpy_fieldmap.py's coil_system(n)."""
    rows = [COIL_HEADER]
    for i in range(1, n + 1):
        rows.append(f"{-0.5 + i / (n + 1):.15g};{0.3 + 0.002 * i:.15g};{0.2 + 0.001 * i:.15g};100;"
                    f"{1 + 0.01 * i:.15g};1;1.72E-8;0;0")
    write_cp1251(path, rows)


def range_file(path, points):
    """The grid of bench/numpy_fieldmap.py's grid(points): side^3 points."""
    side = round(points ** (1 / 3))
    step = 1.3 / side
    x0, z0 = -0.6537, -0.6611
    # Half a step beyond the last level, so that rounding cannot lose it.
    xmax, zmax = x0 + (side - 0.5) * step, z0 + (side - 0.5) * step
    fields = [x0, xmax, step, x0, xmax, step, z0, zmax, step]
    write_cp1251(path, [RANGE_HEADER, ";".join(f"{v:.15g}" for v in fields)])
    return side ** 3


def median_seconds(command, repeat, env=None):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def numpy_times(points, coils, out, repeat):
    """(in-process compute-and-write, whole process), medians."""
    inside, whole = [], []
    for _ in range(repeat):
        start = time.perf_counter()
        text = subprocess.run(["/usr/bin/python3", NUMPY, "--points", str(points), "--coils", str(coils),
                               "--out", out], check=True, capture_output=True, text=True).stdout
        whole.append(time.perf_counter() - start)
        inside.append(float(re.search(r"with the results file ([0-9.]+) s", text).group(1)))
    return statistics.median(inside), statistics.median(whole)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "zelmar-cli")
    window = os.path.join(args.build, "bench", "zelmar_window_bench")

    with tempfile.TemporaryDirectory() as folder:
        print(f"{'what':<52} {'ours':>9} {'numpy in-process':>17} {'numpy process':>14} {'ratio':>6}")
        for points in (10**4, 10**5):
            data = os.path.join(folder, f"c{points}.csv")
            coil_file(data, 100)
            grid = range_file(os.path.join(folder, f"c{points}_Range.csv"), points)
            ours = median_seconds([cli, "calc", data, "--results", os.path.join(folder, "r.csv")], args.repeat)
            inside, whole = numpy_times(points, 100, os.path.join(folder, "n.csv"), args.repeat)
            print(f"{f'zelmar-cli calc, 100 coils x {grid} points':<52} {ours * 1e3:7.1f} ms "
                  f"{inside * 1e3:14.1f} ms {whole * 1e3:11.1f} ms {inside / ours:5.2f}x")

        one = os.path.join(folder, "one.csv")
        write_cp1251(one, [COIL_HEADER, "0;0.5;0.5;100;1;1;1.72E-8;0;0"])
        point = median_seconds([cli, "point", one, "0.01", "0.02", "0.03"], max(args.repeat, 21))
        print(f"{'zelmar-cli point, one coil':<52} {point * 1e3:7.1f} ms")
        helptime = median_seconds([cli, "--help"], max(args.repeat, 21))
        print(f"{'zelmar-cli --help':<52} {helptime * 1e3:7.1f} ms")

        if os.path.exists(window):
            data = os.path.join(folder, f"c{10**4}.csv")
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            text = subprocess.run([window, data, str(args.repeat)], check=True, capture_output=True,
                                  text=True, env=env).stdout
            runs = [float(line.split()[0]) for line in text.splitlines() if line.strip()]
            print(f"{'window: «Расчет» to the table, 100 coils x 10648 points':<52} "
                  f"{statistics.median(runs):7.1f} ms  (runs: {', '.join(f'{r:.0f}' for r in runs)})")
        else:
            print(f"({window} not built: no window time)", file=sys.stderr)


if __name__ == "__main__":
    main()
