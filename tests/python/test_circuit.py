"""Inductances, circuit and forces through the module: the same extended
values as zelmar-cli inductance --json, the signs of the forces, and the
refusals as InputRejected."""

import json
import subprocess

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE


def test_same_figures_as_the_batch_tool(cli):
    system = zelmar.CoilSystem.load(EXAMPLE)
    circuit = system.circuit(frequency=50)
    run = subprocess.run([cli, "inductance", str(EXAMPLE), "--json", "--frequency", "50"], capture_output=True,
                         check=True)
    # The batch tool's numbers read back to the module's extended values.
    printed = json.loads(run.stdout, parse_float=np.longdouble)
    assert np.array_equal(np.array(printed["matrix"], dtype=np.longdouble), circuit.matrix)
    assert circuit.matrix.dtype == np.longdouble and circuit.matrix.shape == (2, 2)
    for key in ("series_inductance", "time_constant", "energy", "voltage", "net_force"):
        assert printed[key] == getattr(circuit, key), key
    assert np.array_equal(np.array(printed["force_z"], dtype=np.longdouble), system.forces())
    assert np.array_equal(system.inductance_matrix(), circuit.matrix)


def test_currents_in_one_sense_attract_and_opposite_senses_repel():
    for sense in (1, -1):
        pair = zelmar.CoilSystem(dz=["-0.1", "0.1"], a=["0.4", "0.4"], b=["0.3", "0.3"], N=[50, 80], I=[2, 3 * sense])
        lower, upper = pair.forces()
        assert (lower > 0) == (sense > 0) and (upper < 0) == (sense > 0)
        assert lower == -upper
        circuit = pair.circuit()
        assert (circuit.largest_pull is not None) == (sense > 0)
        assert not circuit.equal_currents and circuit.series_current == 3


def test_winding_changes_only_the_self_inductances():
    system = zelmar.CoilSystem(dz=["-0.1", "0.1"], a=["0.4", "0.4"], b=["0.3", "0.3"], N=[50, 80], I=[1, 1])
    square = system.inductance_matrix()
    flat = system.inductance_matrix(winding=("20", "4"))
    assert flat[0, 1] == square[0, 1] and flat[1, 0] == square[1, 0]
    assert flat[0, 0] != square[0, 0]


def test_winding_is_in_millimetres_as_the_batch_tool_takes_it(cli):
    run = subprocess.run([cli, "inductance", str(EXAMPLE), "--json", "--winding", "20,5"], capture_output=True,
                         check=True)
    printed = json.loads(run.stdout, parse_float=np.longdouble)
    circuit = zelmar.CoilSystem.load(EXAMPLE).circuit(winding=(20, 5))
    assert np.array_equal(np.array(printed["matrix"], dtype=np.longdouble), circuit.matrix)
    assert circuit.matrix[0, 0] > 0 and circuit.energy > 0


@pytest.mark.parametrize("winding, message", [
    # 10 m x 10 m (or 10 x 10 "metres" of old): once L = -0.0116 H.
    ((10000, 10000), "Обмотка катушки 1 не помещается в катушке"),
    # Sizes in metres read as millimetres cannot hold 100 wires of 1 mm.
    ((0.01, 0.01), "Сечение обмотки катушки 1 меньше сечения ее витков"),
    ((10, 100000), "Индуктивность катушки 1 получается не больше 0"),
], ids=["wider than the coil", "smaller than its wires", "too tall for the formula"])
def test_an_impossible_winding_is_refused_naming_the_coil(winding, message):
    with pytest.raises(zelmar.InputRejected, match=message):
        zelmar.CoilSystem.load(EXAMPLE).circuit(winding=winding)


def test_largest_load_is_the_push_between_the_inner_coils_of_a_gradient_set():
    system = zelmar.CoilSystem(dz=["-0.3", "-0.05", "0.05", "0.3"], a="0.5", b="0.5", N=[10, 100, 100, 10],
                               I=[1, 1, -1, -1])
    circuit = system.circuit()
    lower, upper, pull = circuit.largest_load
    assert (lower, upper) == (2, 3) and pull < 0
    assert max(abs(g[2]) for g in circuit.gaps) == -pull
    assert circuit.largest_pull[2] < -pull


def test_refusals_are_input_rejections():
    with pytest.raises(zelmar.InputRejected, match="Введите D > 0"):
        zelmar.CoilSystem(dz=[0], a=[1], b=[1], N=[1], I=[1], D=0).circuit()
    with pytest.raises(zelmar.InputRejected, match="лежат на одной прямой"):
        zelmar.CoilSystem(dz=[0, 0], a=[1, 0.5], b=[1, 1], N=[1, 1], I=[1, 1]).forces()
    with pytest.raises(zelmar.InputRejected, match="Нет входных данных"):
        zelmar.CoilSystem([], [], [], [], []).circuit()


@pytest.mark.parametrize("frequency", [-1, float("nan"), float("inf"), "-0.5"])
def test_a_frequency_below_zero_or_not_finite_is_a_value_error(frequency):
    with pytest.raises(ValueError, match="frequency is a number of hertz, 0 or more"):
        zelmar.CoilSystem.load(EXAMPLE).circuit(frequency=frequency)
