"""What a numpy user expects of the module: its version, and the thread count
of the heavy calls from ZELMAR_THREADS as every front end takes it."""

import os
import subprocess

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE


def test_version_is_the_projects_as_the_batch_tool_prints_it():
    printed = subprocess.run([os.environ["ZELMAR_CLI"], "--version"], capture_output=True, text=True, check=True)
    assert printed.stdout == f"zelmar-cli {zelmar.__version__}\n"
    assert zelmar.__version__.replace(".", "").isdigit()


@pytest.fixture
def threads_variable(monkeypatch):
    def set_to(value):
        monkeypatch.setenv("ZELMAR_THREADS", value)
    return set_to


def test_the_thread_count_from_the_environment_changes_no_bit(threads_variable):
    system = zelmar.CoilSystem.load(EXAMPLE)
    points = np.random.default_rng(5).uniform(-0.2, 0.2, (5000, 3)).astype(np.longdouble)
    automatic = zelmar.fields(system, points, dtype=np.longdouble)
    for value in ("1", "3"):
        threads_variable(value)
        assert np.array_equal(zelmar.fields(system, points, dtype=np.longdouble), automatic)
        assert np.array_equal(zelmar.calculate(system).values, zelmar.calculate(system, threads=2).values)


def test_a_thread_count_that_is_no_number_is_refused_by_name(threads_variable):
    system = zelmar.CoilSystem.load(EXAMPLE)
    points = np.zeros((5000, 3), dtype=np.longdouble)
    points[:, 2] = np.linspace(-0.1, 0.1, 5000)
    threads_variable("many")
    message = "ZELMAR_THREADS must be a whole number from 1 to 1024, not 'many'"
    for call in (lambda: zelmar.fields(system, points, dtype=np.longdouble), lambda: zelmar.calculate(system)):
        with pytest.raises(zelmar.InputRejected, match=message):
            call()
    # A count given to the call is taken as it is.
    zelmar.fields(system, points, threads=2, dtype=np.longdouble)
