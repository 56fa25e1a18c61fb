"""The designer through the module: a thin binding, checked against a
published value and against the module's own field."""

import math

import mpmath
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


def _mp(value):
    """An extended value exactly, as an mpmath number."""
    return mpmath.mpf(np.format_float_scientific(np.longdouble(value), unique=True))


def _reference_field_and_gradient(system, point):
    """Bz and dBz/dz (T, T/m) of the system's rectangular loops at a point,
    in closed form (Biot-Savart over each straight side; mpmath, 40 digits):
    along a side the integrals of 1/(t^2+c^2)^(3/2) and, for dBz/dz, of
    -3h/(t^2+c^2)^(5/2), h the height above the loop's plane."""
    mp = mpmath.mp
    mp.dps = 40
    x, y, z = (_mp(v) for v in point)

    def J(t, c2):
        return t / (c2 * mpmath.sqrt(t * t + c2))

    def K(t, c2):
        return t * (2 * t * t + 3 * c2) / (3 * c2 * c2 * (t * t + c2) ** mpmath.mpf(1.5))

    Bz = G = mpmath.mpf(0)
    for dz, a, b, N, I in zip(system.dz, system.a, system.b, system.N, system.I):
        A, B = _mp(a) / 2, _mp(b) / 2
        h = z - _mp(dz)
        NI = _mp(N) * _mp(I)
        # The sides at y = -B, y = +B (along x) and x = +A, x = -A (along y):
        # each the coordinate across it, with the sign of its sense.
        sides = [((y + B), x, A, 1), ((y - B), x, A, -1), ((x - A), y, B, -1), ((x + A), y, B, 1)]
        for across, along, half, sign in sides:
            c2 = across * across + h * h
            Bz += NI * sign * across * (J(along + half, c2) - J(along - half, c2))
            G += NI * sign * across * (-3 * h) * (K(along + half, c2) - K(along - half, c2))
    return Bz * mpmath.mpf("1e-7"), G * mpmath.mpf("1e-7")


def test_a_gradient_designs_deviation_is_the_gradients_against_a_closed_form():
    found = zelmar.design(2, a="1", b="0.8", goal="flat_gradient")
    assert found.gradient and found.deviation_name == "(G-G0)/G0"
    assert "G = " in repr(found) and "(G-G0)/G0" in repr(found)
    points = [(0, 0, 0), (0.1, 0.05, 0.2), (0.2, -0.15, -0.15), (-0.3, 0.1, 0.05), (0.05, 0.3, -0.25)]
    gradient = found.gradient_at(points)
    Bz = zelmar.field(found.system, points, dtype=np.longdouble)[:, 2]
    G0 = _reference_field_and_gradient(found.system, points[0])[1]
    for k, point in enumerate(points):
        ref_Bz, ref_G = _reference_field_and_gradient(found.system, point)
        # The closed form's Bz is the program's: the same loops, the same sense.
        assert abs(_mp(Bz[k]) - ref_Bz) <= 1e-15 * abs(G0), point
        # The five-point difference (h = 1/1000 of the smallest side) errs by
        # about (h/d)^4, d the distance to the nearest wire: 4e-10 of G0 at
        # the last point, 0.15 m from one; far below the figures' six digits.
        assert abs(_mp(gradient[k]) - ref_G) <= 1e-8 * abs(G0), point
    assert abs(_mp(found.G) - G0) <= 1e-10 * abs(G0)
    # The deviation is the gradient's, 0 at the centre and small nearby,
    # where (B - B0)/B0 would divide by B0 = 0.
    assert abs(float(found.B0)) < 1e-12 * abs(float(found.G))
    deviation = found.deviation(points)
    assert deviation[0] == 0
    for k in range(1, len(points)):
        expected = (_reference_field_and_gradient(found.system, points[k])[1] - G0) * 100 / G0
        assert abs(float(deviation[k]) - float(expected)) < 1e-7, points[k]
    assert float(max(abs(deviation))) < 100


def test_a_uniform_field_designs_deviation_is_the_fields():
    found = zelmar.design(2, a="1")
    assert not found.gradient and found.deviation_name == "(B-B0)/B0"
    assert found.deviation([(0, 0, 0)])[0] == 0
    B = zelmar.modulus(found.system, [(0.1, 0, 0.1)], dtype=np.longdouble)[0]
    assert found.deviation([(0.1, 0, 0.1)])[0] == (B - abs(found.B0)) * 100 / abs(found.B0)
