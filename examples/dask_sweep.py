#!/usr/bin/python3
"""A design study over many coil systems with Dask's distributed scheduler:
pairs of square coils (side 0.5 m, 100 turns) swept over their spacing and
the ratio of their currents, each pair scored by the field at the centre and
its uniformity over a cube of +-5 cm about the centre. Every system is one
task; the field inside a task comes from zelmar, exact and on every core the
worker gives it.

    # on this machine (a LocalCluster of worker processes)
    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py --workers 2
    # on a cluster: start `dask scheduler` and `dask worker tcp://HOST:8786` on
    # each machine (each needs python3-distributed and zelmar installed), then
    PYTHONPATH=build/python /usr/bin/python3 examples/dask_sweep.py --scheduler tcp://HOST:8786
"""

import argparse

import numpy as np

import zelmar

SIDE = "0.5"
TURNS = "100"


def pair(spacing, ratio):
    """Two square coils `spacing` metres apart, currents 1 A and `ratio` A."""
    half = np.longdouble(spacing) / 2
    return zelmar.CoilSystem(dz=[-half, half], a=[SIDE, SIDE], b=[SIDE, SIDE], N=[TURNS, TURNS],
                             I=[np.longdouble(1), np.longdouble(ratio)])


def probe_points(half_width=0.05, steps=11):
    """A cube of steps^3 points, +-half_width metres about the origin."""
    levels = np.linspace(-half_width, half_width, steps).astype(np.longdouble)
    x, y, z = np.meshgrid(levels, levels, levels, indexing="ij")
    return np.stack([x.ravel(), y.ravel(), z.ravel()], axis=1)


def score(spacing, ratio, threads=0):
    """One task: (spacing, ratio, B at the centre in tesla, the largest
    |B - B0| / B0 over the probe cube)."""
    system = pair(spacing, ratio)
    b = zelmar.modulus(system, probe_points(), threads=threads)
    b0 = zelmar.modulus(system, [0, 0, 0], threads=threads)
    return spacing, ratio, b0, np.max(np.abs(b - b0)) / b0


def sweep(client, spacings, ratios):
    """Every (spacing, ratio) scored on the cluster, in the order of the grid."""
    grid = [(s, r) for s in spacings for r in ratios]
    futures = client.map(score, [s for s, _ in grid], [r for _, r in grid], pure=True)
    return client.gather(futures)


def main():
    from dask.distributed import Client, LocalCluster

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running scheduler, e.g. tcp://host:8786")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    args = parser.parse_args()

    spacings = np.round(np.linspace(0.20, 0.36, 17), 3)
    ratios = np.round(np.linspace(0.9, 1.1, 11), 3)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None))
    with client:
        results = sweep(client, spacings, ratios)
    best = min(results, key=lambda r: r[3])
    print(f"{len(results)} systems; most uniform: spacing {best[0]} m, current ratio {best[1]}, "
          f"B0 {float(best[2]) * 1e4:.4f} G, deviation {float(best[3]) * 100:.4f} % over +-5 cm")


if __name__ == "__main__":
    main()
