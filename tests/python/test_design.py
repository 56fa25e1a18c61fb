"""The designer through the module: a thin binding, checked against a
published value and against the module's own field."""

import math

import numpy as np
import pytest

import zelmar
from conftest import run_cli


def test_square_helmholtz_pair():
    # Two square coils of side a with a flat centre stand 0.5445 a apart
    # (the square counterpart of the Helmholtz pair).
    found = zelmar.design(2, a="0.5", goal="flat_centre", turns=100)
    dz = found.system.dz
    assert found.system.n == 2 and dz[0] == -dz[1]
    assert abs(float((dz[1] - dz[0]) / np.longdouble("0.5")) - 0.5445) < 5e-4
    # Its B0 is the module's field at the centre, to the last bit.
    centre = zelmar.field(found.system, [0, 0, 0], dtype=np.longdouble)
    assert centre[2] == found.B0 and centre[0] == 0 and centre[1] == 0
    assert found.flat_orders == [2]


def test_refused_problem_is_an_input_rejection():
    with pytest.raises(zelmar.InputRejected):
        zelmar.design(2, a="0.5", min_gap=-1)
    with pytest.raises(ValueError):
        zelmar.design(2, a="0.5", goal="no such goal")


@pytest.mark.parametrize("max_time", [0, -1, float("nan")])
def test_a_time_limit_that_is_not_positive_is_a_value_error(max_time):
    with pytest.raises(ValueError) as raised:
        zelmar.design(2, a="0.5", max_time=max_time)
    assert str(raised.value) == "max_time is a positive number of seconds"


def test_unknown_goal_is_a_value_error_naming_the_goals():
    # The batch tool's words, another case, a blank and no text at all are
    # none of Python's words.
    for goal in ("no such goal", "flat", "size", "Flat_centre", "largest_region ", "", None, 1):
        with pytest.raises(ValueError) as raised:
            zelmar.design(2, a="0.5", goal=goal)
        assert type(raised.value) is ValueError, goal
        assert str(raised.value) == ("goal is one of ('flat_centre', 'uniform_region', 'largest_region', 'flat_gradient', "
                                     "'gradient_region')")


@pytest.mark.parametrize("goal", ["flat_centre", "uniform_region", "largest_region"])
def test_each_goal_word_designs_for_its_goal(goal):
    found = zelmar.design(2, a="0.5", goal=goal, tolerance="1")  # percent
    # Only the flat centre makes derivatives vanish; only the largest region
    # scales the region (the default box of 0.2 a).
    assert found.flat_orders == ([2] if goal == "flat_centre" else [])
    half = np.longdouble("0.1")
    if goal == "largest_region":
        assert 0 < found.scale < 1 and found.region == ("box", *(half * found.scale,) * 3)
        assert found.worst <= 1  # percent
    else:
        assert found.scale == 1 and found.region == ("box", half, half, half)


def test_default_goal_is_the_flat_centre():
    assert zelmar.design(2, a="0.5").flat_orders == [2]


def test_flat_gradient_pair_and_its_gradient():
    # Two square coils in opposition whose third derivative of Bz vanishes:
    # half spacing 0.4729233 a, G = 2.0938026 mu0*N*I/a^2 (mpmath,
    # tests/design/region_reference.txt). The program's mu0/(4 pi) is 1e-7
    # exactly, so mu0 = 4 pi 1e-7.
    found = zelmar.design(2, a="1", goal="flat_gradient")
    dz = found.system.dz
    assert found.flat_orders == [3] and dz[0] == -dz[1]
    assert abs(float(dz[1]) - 0.4729232805094346) < 1e-14
    assert abs(float(abs(found.G)) / (4e-7 * math.pi) - 2.0938025847923022) < 1e-9
    assert not found.stopped


def test_a_time_limit_returns_the_best_design_found_and_says_so():
    found = zelmar.design(8, a="1", goal="uniform_region", free_currents=True, max_time=1e-4)
    assert found.stopped and found.system.n == 8
    assert 0 < found.worst < 100
    assert not zelmar.design(2, a="1").stopped


def run_design(cli, tmp_path, *options):
    """The batch tool's design written to a file, and the coil values read back."""
    path = tmp_path / "design.csv"
    run = run_cli(cli, "design", *options, "-o", path)
    assert run.returncode == 0, run.stderr.decode()
    return zelmar.CoilSystem.load(path)


@pytest.mark.parametrize("python, batch", [
    (dict(region="box:0.12,0.1,0.08"), ["--region", "box:0.12,0.1,0.08"]),
    (dict(region=("box", 0.12, 0.1, 0.08)), ["--region", "box:0.12,0.1,0.08"]),
    (dict(region="sphere:0.15"), ["--region", "sphere:0.15"]),
    (dict(region=("sphere", 0.15), tolerance=0.7), ["--region", "sphere:0.15", "--tolerance", "0.7"]),
], ids=["box text", "box numbers", "sphere text", "sphere numbers and a tolerance in percent"])
def test_the_same_numbers_give_the_batch_tools_design(cli, tmp_path, python, batch):
    # Python floats are read as the batch tool reads their texts, the
    # tolerance is a percentage in both, and the region takes the same text.
    found = zelmar.design(4, a=0.9, goal="uniform_region", free_currents=True, max_time=20, **python)
    written = run_design(cli, tmp_path, "--coils", "4", "--a", "0.9", "--goal", "region", "--max-time", "20", *batch)
    # The files keep 15 digits: the values agree as the file writes them.
    for ours, theirs in zip(found.system._columns()[:5], written._columns()[:5]):
        assert [zelmar.format_number(v) for v in ours] == [zelmar.format_number(v) for v in theirs]


def test_a_region_text_the_batch_tool_refuses_is_refused_with_its_message():
    with pytest.raises(zelmar.InputRejected, match="box:HX,HY,HZ"):
        zelmar.design(2, a=1, goal="uniform_region", region="cube:0.1")
    with pytest.raises(zelmar.InputRejected, match="не является числом"):
        zelmar.design(2, a=1, goal="uniform_region", region="box:0.1,o.1,0.1")
