"""Shared pieces of the Python module's tests. ctest runs them with the build
folder's python/ on PYTHONPATH and ZELMAR_CLI naming the batch tool."""

import os
import pathlib
import subprocess
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.dirname(__file__))

SOURCE_DIR = pathlib.Path(os.environ.get("ZELMAR_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLE = SOURCE_DIR / "examples" / "helmholtz_square.csv"


def random_system(rng, coils):
    """A coil system whose values are 15-digit texts (so that a saved and
    loaded copy holds the same numbers); D is a millimetre text times 0.001,
    as the program reads it."""
    import zelmar

    def texts(low, high):
        return [zelmar.format_number(v) for v in rng.uniform(low, high, coils)]

    return zelmar.CoilSystem(
        dz=texts(-0.5, 0.5), a=texts(0.05, 1.0), b=texts(0.05, 1.0),
        N=[str(v) for v in rng.integers(1, 300, coils)], I=texts(-20, 20),
        D=[zelmar.read_number(t) * np.longdouble("0.001") for t in texts(0.2, 2.0)], Roe="1.72E-8")


def random_points(rng, count, extent=1.0):
    """Points away from the coils' planes (never on a side's line)."""
    points = rng.uniform(-extent, extent, (count, 3)).astype(np.longdouble)
    return points


@pytest.fixture
def rng():
    return np.random.default_rng(20261215)


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("ZELMAR_CLI")
    if not path:
        pytest.skip("ZELMAR_CLI is not set (ctest sets it)")
    return path


def run_cli(cli, *args):
    env = dict(os.environ, LC_ALL="C")
    return subprocess.run([cli, *map(str, args)], capture_output=True, env=env, check=False)


def bits(values):
    """The 10 significant bytes of each longdouble, as hex texts."""
    values = np.ascontiguousarray(values, dtype=np.longdouble).reshape(-1)
    raw = values.view(np.uint8).reshape(-1, values.itemsize)[:, :10]
    return [row.tobytes().hex() for row in raw]
