"""zelmar.design_cage: the cage designer through the module. The nesting is
checked from the returned coil tables alone, each set against the
single-set designer of zelmar.design, the coupling against the module's own
field, and the whole against the batch tool's design --cage."""

import json
import os
import signal
import threading
import time

import numpy as np
import pytest

import zelmar
from conftest import run_cli

# The cage's axes (x = 0, y = 1, z = 2) of a set's u (a), v (b) and w (dz).
FRAME = {"x": (1, 2, 0), "y": (2, 0, 1), "z": (0, 1, 2)}
AXIS = {"x": 0, "y": 1, "z": 2}
LEVELS = ("outer", "middle", "inner")

# Each case: design_cage's options and the batch tool's options for the same
# cage. The pair is shorter than its side, so the side binds; the four-coil
# region design reaches beyond its half side and is given a box of three
# different half sides, so that a wrong frame shows in its region and reach.
CASES = {
    "flat pairs": (
        dict(n=2, a=1, goal="flat_centre", region=("box", 0.1, 0.1, 0.1), clearance=0.02),
        ["--coils", "2", "--a", "1", "--goal", "flat", "--free", "positions", "--region", "box:0.1,0.1,0.1",
         "--clearance", "0.02"]),
    "four coils for a box, order yxz": (
        dict(n=4, a=0.9, goal="uniform_region", free_currents=True, region="box:0.12,0.1,0.08", tolerance=0.1,
             clearance=0.01, order="yxz", max_time=60),
        ["--coils", "4", "--a", "0.9", "--goal", "region", "--free", "positions,currents", "--region",
         "box:0.12,0.1,0.08", "--tolerance", "0.1", "--clearance", "0.01", "--order", "yxz", "--max-time", "60"]),
}


@pytest.fixture(scope="module", params=list(CASES))
def case(request):
    options, batch = CASES[request.param]
    return options, batch, zelmar.design_cage(**options)


def half_box(axis, system):
    """What a set's coils fill, as half extents along the cage's x, y, z, and
    the half sides of the planes its wires lie on (infinite along its own
    axis)."""
    u, v, w = FRAME[axis]
    reach = np.zeros(3, dtype=np.longdouble)
    wires = np.full(3, np.inf, dtype=np.longdouble)
    reach[u], reach[v], reach[w] = np.max(system.a) / 2, np.max(system.b) / 2, np.max(np.abs(system.dz))
    wires[u], wires[v] = np.min(system.a) / 2, np.min(system.b) / 2
    return reach, wires


def region_in_frame(axis, region):
    """A region of the cage's coordinates (a design's tuple) in a set's frame."""
    if region[0] == "sphere":
        return region
    return ("box", *(region[1 + k] for k in FRAME[axis]))


def test_every_set_keeps_the_clearance_from_the_sets_around_it_and_is_the_largest_that_does(case):
    options, _, cage = case
    clearance = np.longdouble(options["clearance"])
    assert [s.level for s in cage.sets] == list(LEVELS)
    assert "".join(s.axis for s in cage.sets) == options.get("order", "zyx")
    boxes = []
    for s in cage.sets:
        system = getattr(cage.system, s.axis)
        assert system == s.system and system.n == options["n"]
        assert np.all(system.a == s.side) and np.all(system.b == s.side)
        boxes.append(half_box(s.axis, system))
    assert cage.sets[0].side == np.longdouble(zelmar.read_number(str(options["a"])))
    pairs = [(0, 1), (0, 2), (1, 2)]
    for (o, i), reported in zip(pairs, cage.clearances):
        (_, wires), (reach, _) = boxes[o], boxes[i]
        lateral = [k for k in range(3) if np.isfinite(wires[k])]
        assert len(lateral) == 2 and AXIS[cage.sets[o].axis] not in lateral
        for k in lateral:
            assert reach[k] <= wires[k] - clearance + 1e-12, (o, i, k)
        gap = min(wires[k] - reach[k] for k in lateral)
        assert (reported.outer, reported.inner) == (cage.sets[o].axis, cage.sets[i].axis)
        assert abs(reported.clearance - gap) <= 1e-15
    # An inner set no more than a millionth of its side from touching the
    # nearest set around it.
    for i in (1, 2):
        least = min(min(boxes[o][1][k] - boxes[i][0][k] for k in range(3)) for o in range(i))
        assert least - clearance <= 2e-6 * cage.sets[i].side, i


def test_each_set_is_the_single_set_design_of_its_side_for_the_region_in_its_frame(case):
    options, _, cage = case
    single = {k: v for k, v in options.items() if k not in ("n", "a", "order", "clearance", "region", "max_time")}
    common = cage.region
    for s in cage.sets:
        region = region_in_frame(s.axis, common)
        assert s.region == region
        alone = zelmar.design(options["n"], a=s.side, region=region, max_time=60, **single)
        assert not alone.stopped and not s.stopped
        for ours, theirs in zip(s.system._columns()[:5], alone.system._columns()[:5]):
            assert np.all(np.abs(ours - theirs) <= 1e-12 * np.maximum(np.abs(theirs), 1)), s.axis
        # The figures are the designer's own evaluation of the same table.
        assert abs(s.worst - alone.worst) <= 1e-9 * alone.worst
        assert abs(s.B0 - alone.B0) <= 1e-12 * abs(alone.B0)
        assert s.grid_points == alone.grid_points == 21 ** 3
        assert s.meets_tolerance


def test_the_coupling_is_diagonal_and_the_systems_own(case):
    _, _, cage = case
    C = cage.coupling
    assert C.dtype == np.longdouble and C.shape == (3, 3)
    assert np.array_equal(C, cage.system.coupling())
    diagonal = np.abs(np.diag(C))
    assert np.all(diagonal > 0)
    assert np.max(np.abs(C - np.diag(np.diag(C)))) <= 1e-15 * np.min(diagonal)
    # Each set's B0 is its field along its own axis at the centre: the
    # module's field of that set alone there.
    for s in cage.sets:
        k = AXIS[s.axis]
        alone = zelmar.ThreeAxisSystem(**{s.axis: s.system})
        B = alone.field([0, 0, 0], dtype=np.longdouble)
        assert abs(C[k, k] - B[k]) <= 1e-18 * abs(B[k])
        assert abs(s.B0 - B[k]) <= 1e-15 * abs(B[k])


def test_the_batch_tool_designs_the_same_cage_and_writes_the_same_system(case, cli, tmp_path):
    _, batch, cage = case
    run = run_cli(cli, "design", "--cage", *batch, "--json")
    assert run.returncode == 0, run.stderr.decode()
    written = json.loads(run.stdout, parse_float=np.longdouble)
    assert [s["axis"] for s in written["sets"]] == [s.axis for s in cage.sets]
    assert [s["side"] for s in written["sets"]] == [s.side for s in cage.sets]
    assert [(c["outer"], c["inner"]) for c in written["clearances"]] == [c[:2] for c in cage.clearances]
    # The project it writes holds the same tables and the range as the
    # result's system.
    project = tmp_path / "cage.toml"
    run = run_cli(cli, "design", "--cage", *batch, "-o", project)
    assert run.returncode == 0, run.stderr.decode()
    assert zelmar.ThreeAxisSystem.load(project) == cage.system


def test_a_time_limit_stops_the_cage_with_its_sets_still_nested():
    cage = zelmar.design_cage(4, 1, goal="uniform_region", free_currents=True, region="box:0.15,0.15,0.15",
                              clearance=0.01, max_time=1e-3)
    assert cage.stopped and not zelmar.design_cage(2, 1).stopped
    for c in cage.clearances:
        assert c.clearance >= np.longdouble("0.01") - 1e-12


@pytest.mark.parametrize("options, message", [
    (dict(region=("box", 0.5, 0.2, 0.2)), "Общая область не помещается внутри набора катушек z"),
    (dict(region="sphere:0.47", clearance=0.02), "Общая область не помещается внутри набора катушек x"),
    (dict(clearance=0.3), "Зазор 0.3 м не оставляет места для набора катушек x внутри набора y"),
    (dict(clearance=-0.01), "Зазор между наборами катушек не может быть отрицательным"),
    (dict(n=0), "Число катушек n должно быть от 1 до 100"),
    (dict(order="zzx"), "Порядок наборов: буквы x, y и z по одному разу"),
    (dict(order="zy"), "Порядок наборов"),
    (dict(a=0), "Сторона внешнего набора катушек A должна быть больше нуля"),
    (dict(min_gap=-1), None),
], ids=["region wider than the outer set", "sphere beyond the inner set", "no room for the inner set",
        "negative clearance", "no coils", "a set named twice", "two sets", "no side", "the designer's own"])
def test_a_cage_the_designer_refuses_is_an_input_rejection_with_its_message(options, message):
    with pytest.raises(zelmar.InputRejected) as raised:
        zelmar.design_cage(**options)
    if message is not None:
        assert str(raised.value).startswith(message)


def test_the_refusals_are_the_batch_tools(cli):
    # The same message as zelmar-cli design --cage prints for the same cage.
    for options, batch in [(dict(region="box:0.5,0.2,0.2"), ["--region", "box:0.5,0.2,0.2"]),
                           (dict(clearance="0.3", order="xzy"), ["--clearance", "0.3", "--order", "xzy"])]:
        with pytest.raises(zelmar.InputRejected) as raised:
            zelmar.design_cage(**options)
        run = run_cli(cli, "design", "--cage", "--free", "positions", *batch)
        assert run.returncode == 3
        assert run.stderr.decode().strip() == "zelmar-cli: " + str(raised.value)


@pytest.mark.parametrize("max_time", [0, -1, float("nan")])
def test_a_time_limit_that_is_not_positive_is_a_value_error(max_time):
    with pytest.raises(ValueError) as raised:
        zelmar.design_cage(2, 1, max_time=max_time)
    assert type(raised.value) is ValueError and str(raised.value) == "max_time is a positive number of seconds"


@pytest.mark.parametrize("options, error", [
    (dict(goal="flat"), ValueError),
    (dict(a=[1, 1]), TypeError),
    (dict(order=["z", "y", "x"]), TypeError),
    (dict(clearance=object()), TypeError),
    (dict(b=1), TypeError),
    (dict(threads=2), TypeError),
])
def test_a_value_of_the_wrong_kind_is_a_plain_error(options, error):
    with pytest.raises(error) as raised:
        zelmar.design_cage(2, **options)
    assert not isinstance(raised.value, zelmar.InputRejected)


def test_numbers_are_read_as_the_batch_tool_reads_their_texts():
    # A float by its shortest text, a text as the program reads it.
    by_float = zelmar.design_cage(2, 0.9, clearance=0.013, region=("box", 0.1, 0.11, 0.12))
    by_text = zelmar.design_cage(2, "0.9", clearance="0.013", region="box:0.1,0.11,0.12")
    assert by_float.system == by_text.system
    assert by_float.clearance == zelmar.read_number("0.013")
    assert by_float.region == ("box", *(zelmar.read_number(t) for t in ("0.1", "0.11", "0.12")))


def test_the_default_clearance_is_a_hundredth_of_the_outer_side_and_repr_names_the_sets():
    cage = zelmar.design_cage(2, "0.5")
    assert cage.clearance == np.longdouble("0.5") / 100
    assert cage.order == "zyx" and cage.scale == 1
    assert repr(cage).startswith("<zelmar.CageDesign of 2 coils a set, sides z 0.5, y ")
    assert repr(cage.sets[2]).startswith("<zelmar.CageSet x (inner) of 2 coils, side ")


def test_ctrl_c_during_a_cage_is_a_keyboard_interrupt():
    for delay in (0.005, 0.02, 0.05, 0.1):
        timer = threading.Timer(delay, lambda: os.kill(os.getpid(), signal.SIGINT))
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                zelmar.design_cage(6, 1, free_currents=True)
                time.sleep(5)  # a cage done before the signal: it comes here
        finally:
            timer.cancel()
