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
import resource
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


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed(command, **kwargs):
    """(wall seconds, processor seconds of the process and its threads), output."""
    cpu, start = children_cpu(), time.perf_counter()
    done = subprocess.run(command, check=True, **kwargs)
    return time.perf_counter() - start, children_cpu() - cpu, done.stdout


def median_seconds(command, repeat, env=None):
    """Medians of the wall and processor times."""
    runs = [timed(command, stdout=subprocess.DEVNULL, env=env)[:2] for _ in range(repeat)]
    return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)


def numpy_times(points, coils, out, repeat):
    """Medians: in-process compute-and-write, whole process, its processor time."""
    inside, whole, cpu = [], [], []
    for _ in range(repeat):
        wall, processor, text = timed(["/usr/bin/python3", NUMPY, "--points", str(points), "--coils",
                                       str(coils), "--out", out], capture_output=True, text=True)
        whole.append(wall)
        cpu.append(processor)
        inside.append(float(re.search(r"with the results file ([0-9.]+) s", text).group(1)))
    return statistics.median(inside), statistics.median(whole), statistics.median(cpu)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "zelmar-cli")
    window = os.path.join(args.build, "bench", "zelmar_window_bench")

    with tempfile.TemporaryDirectory() as folder:
        print("Wall times (processor times of the whole process in brackets); ratio: numpy's")
        print("in-process compute-and-write over our whole process.")
        print(f"{'what':<46} {'ours':>20} {'numpy in-process':>17} {'numpy process':>20} {'ratio':>6}")
        for points in (10**4, 10**5):
            data = os.path.join(folder, f"c{points}.csv")
            coil_file(data, 100)
            grid = range_file(os.path.join(folder, f"c{points}_Range.csv"), points)
            ours, ours_cpu = median_seconds([cli, "calc", data, "--results", os.path.join(folder, "r.csv")],
                                            args.repeat)
            inside, whole, whole_cpu = numpy_times(points, 100, os.path.join(folder, "n.csv"), args.repeat)
            print(f"{f'zelmar-cli calc, 100 coils x {grid} points':<46} {ours * 1e3:7.1f} ms ({ours_cpu * 1e3:6.1f}) "
                  f"{inside * 1e3:14.1f} ms {whole * 1e3:7.1f} ms ({whole_cpu * 1e3:6.1f}) {inside / ours:5.2f}x")

        one = os.path.join(folder, "one.csv")
        write_cp1251(one, [COIL_HEADER, "0;0.5;0.5;100;1;1;1.72E-8;0;0"])
        point, point_cpu = median_seconds([cli, "point", one, "0.01", "0.02", "0.03"], max(args.repeat, 21))
        print(f"{'zelmar-cli point, one coil':<46} {point * 1e3:7.1f} ms ({point_cpu * 1e3:6.1f})")
        helptime, help_cpu = median_seconds([cli, "--help"], max(args.repeat, 21))
        print(f"{'zelmar-cli --help':<46} {helptime * 1e3:7.1f} ms ({help_cpu * 1e3:6.1f})")

        if os.path.exists(window):
            data = os.path.join(folder, f"c{10**4}.csv")
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            text = subprocess.run([window, data, str(args.repeat)], check=True, capture_output=True,
                                  text=True, env=env).stdout
            runs = [float(line.split()[0]) for line in text.splitlines() if line.strip()]
            print(f"{'window: «Расчет» to the table, 100 x 10648':<46} "
                  f"{statistics.median(runs):7.1f} ms  (runs: {', '.join(f'{r:.0f}' for r in runs)})")
        else:
            print(f"({window} not built: no window time)", file=sys.stderr)


if __name__ == "__main__":
    main()
