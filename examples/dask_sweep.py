#!/usr/bin/python3
"""A design study over many coil systems with Dask's distributed scheduler:
pairs of square coils (side 0.5 m, 100 turns) swept over their spacing and
the ratio of their currents, each pair scored by the field at the centre and
its uniformity over a cube of +-5 cm about the centre. Each task scores a
batch of systems on one thread (threads=1: the worker processes share the
cores, one each), so the tasks are large enough for the cluster's overhead
not to matter; the field comes from zelmar, exact.

    # on this machine (a LocalCluster of worker processes)
    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py --workers 2
    # the sweep's time, 5 runs after a warm-up, with the processor and load
    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py --workers 1 --runs 5
    # on a cluster: start `dask scheduler` and `dask worker tcp://HOST:8786` on
    # each machine (each needs python3-distributed and zelmar installed), then
    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py --scheduler tcp://HOST:8786
"""

import argparse
import time

import numpy as np

import zelmar

SIDE = "0.5"
TURNS = "100"


def pair(spacing, ratio):
    """Two square coils `spacing` metres apart, currents 1 A and `ratio` A."""
    half = np.longdouble(spacing) / 2
    return zelmar.CoilSystem(dz=[-half, half], a=[SIDE, SIDE], b=[SIDE, SIDE], N=[TURNS, TURNS],
                             I=[np.longdouble(1), np.longdouble(ratio)])


def probe_points(half_width=0.05, steps=21):
    """A cube of steps^3 points, +-half_width metres about the origin."""
    levels = np.linspace(-half_width, half_width, steps).astype(np.longdouble)
    x, y, z = np.meshgrid(levels, levels, levels, indexing="ij")
    return np.stack([x.ravel(), y.ravel(), z.ravel()], axis=1)


def score(spacing, ratio, threads=1):
    """One system: (spacing, ratio, B at the centre in tesla, the largest
    |B - B0| / B0 over the probe cube)."""
    system = pair(spacing, ratio)
    b = zelmar.modulus(system, probe_points(), threads=threads)
    b0 = zelmar.modulus(system, [0, 0, 0], threads=threads)
    return spacing, ratio, b0, np.max(np.abs(b - b0)) / b0


def score_batch(batch):
    """One task: the systems of `batch`, a list of (spacing, ratio), in turn."""
    return [score(spacing, ratio, threads=1) for spacing, ratio in batch]


def sweep(client, spacings, ratios, batch=24):
    """Every (spacing, ratio) scored on the cluster in tasks of `batch`
    systems, in the order of the grid."""
    grid = [(float(s), float(r)) for s in spacings for r in ratios]
    batches = [grid[i:i + batch] for i in range(0, len(grid), batch)]
    futures = client.map(score_batch, batches, pure=False)
    return [result for part in client.gather(futures) for result in part]


def processor_and_load():
    """The processor's model name and the load average, as the timings print them."""
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo", encoding="ascii", errors="replace") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
        with open("/proc/loadavg", encoding="ascii") as loadavg:
            load = " ".join(loadavg.read().split()[:3])
    except OSError:
        load = "unknown"
    return model, load


def main():
    from dask.distributed import Client, LocalCluster

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running scheduler, e.g. tcp://host:8786")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    parser.add_argument("--batch", type=int, default=24, help="systems per task")
    parser.add_argument("--runs", type=int, default=0,
                        help="time this many sweeps after a warm-up and print the range")
    args = parser.parse_args()

    spacings = np.round(np.linspace(0.20, 0.36, 17), 3)
    ratios = np.round(np.linspace(0.9, 1.1, 21), 3)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None))
    with client:
        # The workers need this file to unpickle the tasks' functions.
        from dask.distributed import UploadFile
        client.register_worker_plugin(UploadFile(__file__))
        results = sweep(client, spacings, ratios, args.batch)
        times = []
        for _ in range(args.runs):
            start = time.perf_counter()
            sweep(client, spacings, ratios, args.batch)
            times.append(time.perf_counter() - start)
        workers = len(client.scheduler_info()["workers"])
    if times:
        model, load = processor_and_load()
        print(f"{len(results)} systems in tasks of {args.batch} on {workers} worker(s): "
              f"{min(times):.2f}-{max(times):.2f} s over {len(times)} runs "
              f"(median {sorted(times)[len(times) // 2]:.2f} s); {model}; load average {load}")
    best = min(results, key=lambda r: r[3])
    print(f"{len(results)} systems; most uniform: spacing {best[0]} m, current ratio {best[1]}, "
          f"B0 {float(best[2]) * 1e4:.4f} G, deviation {float(best[3]) * 100:.4f} % over +-5 cm")


if __name__ == "__main__":
    main()
