"""The Dask sweep example on a LocalCluster of two worker processes gives
exactly what direct calls give, in the order of the grid, whatever the
batches."""

import runpy
import types

import numpy as np
import pytest

from conftest import SOURCE_DIR, bits

distributed = pytest.importorskip("distributed")


def load_example():
    names = runpy.run_path(str(SOURCE_DIR / "examples" / "dask_sweep.py"), run_name="dask_sweep")
    return types.SimpleNamespace(**names)


def test_sweep_on_two_worker_processes_matches_direct_calls():
    example = load_example()
    spacings, ratios = [0.24, 0.272, 0.3], [0.95, 1.0, 1.05]
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None, silence_logs=50)
    with cluster, distributed.Client(cluster) as client:
        # The module is not importable by name on the workers: ship it with the tasks.
        client.register_worker_plugin(distributed.UploadFile(str(SOURCE_DIR / "examples" / "dask_sweep.py")))
        results = example.sweep(client, spacings, ratios, batch=2)
        assert example.sweep(client, spacings, ratios) == results
        workers = {w for w in client.run(lambda: 1)}
    assert len(workers) == 2
    assert [(s, r) for s, r, _, _ in results] == [(s, r) for s in spacings for r in ratios]
    for spacing, ratio, b0, deviation in results:
        direct = example.score(spacing, ratio, threads=1)
        assert bits([b0, deviation]) == bits([direct[2], direct[3]])
    # Equal currents near the square-Helmholtz spacing are the most uniform of these.
    best = min(results, key=lambda r: r[3])
    assert (best[0], best[1]) == (0.272, 1.0)
    assert np.isfinite(float(best[3]))
