"""The program's errors as Python exceptions."""

import os

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE


def square(dz="0.1", N="1"):
    """One square coil of side 0.4 m: its sides lie on x = +-0.2, y = +-0.2."""
    return zelmar.CoilSystem(dz=[dz], a=["0.4"], b=["0.4"], N=[N], I=["1"])


FAR = [[0.3, 0.1, 3.0], [-1, 2, -3], [0, 0, 5]]


@pytest.mark.parametrize("dz, N, point, kind, message", [
    ("0.1", "1", ["0.2", "0.5", "0.1"], "invalid", "Invalid floating point operation"),  # a side's line
    ("0.1", "1", ["-0.2", "-0.2", "0.1"], "invalid", "Invalid floating point operation"),  # a corner
    ("0", "1E10", ["0.2", "0.1", "1E-2470"], "overflow", "Floating point overflow"),  # above a side
    ("0", "1", ["0.2", "0.5", "1E-3000"], "divide_by_zero", "Floating point division by zero"),
])
def test_fault_names_the_first_faulting_point(dz, N, point, kind, message):
    system = square(dz, N)
    bad = [zelmar.read_number(v) for v in point]  # the point as the program reads it
    later = [zelmar.read_number(v) for v in ("0.2", "0", dz)]  # a later fault changes nothing
    points = np.array(FAR * 3 + [bad] + FAR + [later], dtype=np.longdouble)
    for threads in (1, 3):
        with pytest.raises(zelmar.FloatingPointError) as caught:
            zelmar.fields(system, points, threads=threads)
        error = caught.value
        assert isinstance(error, ArithmeticError) and isinstance(error, FloatingPointError)
        assert (error.index, error.kind, error.message) == (9, kind, message)
        assert str(error) == f"{message} (point 9)"
    # The points before it are fine on their own.
    zelmar.fields(system, points[:9])


def test_refused_calculation_carries_the_check_text():
    system = zelmar.CoilSystem(dz=[0], a=[0.5], b=[0.5], N=[10], I=[1], D=[0])
    with pytest.raises(zelmar.InputRejected) as caught:
        zelmar.calculate(system)
    assert isinstance(caught.value, ValueError)
    assert caught.value.message == "Введите D > 0"
    assert caught.value.code == 2
    with pytest.raises(zelmar.InputRejected, match="Нет входных данных для расчета"):
        zelmar.calculate(zelmar.CoilSystem.from_coils([]))


def test_non_finite_values_are_refused():
    system = square()
    with pytest.raises(zelmar.InputRejected, match="Point 1 has a coordinate"):
        zelmar.field(system, [[0, 0, 1], [np.nan, 0, 1]])
    with pytest.raises(zelmar.InputRejected):
        zelmar.CoilSystem(dz=[0], a=[np.inf], b=[1], N=[1], I=[1])


def test_conversion_error():
    with pytest.raises(zelmar.ConversionError) as caught:
        zelmar.read_number("abc")
    assert str(caught.value) == "'abc' is not a valid floating point value"
    assert isinstance(caught.value, ValueError)


@pytest.mark.parametrize("make, error, builtin, message", [
    (lambda d: d / "missing.csv", zelmar.FileNotFound, FileNotFoundError, "File not found"),
    (lambda d: d / "nofolder" / "x.csv", zelmar.FileError, OSError, "Invalid filename"),
    (lambda d: d, zelmar.FileAccessDenied, PermissionError, "File access denied"),
])
def test_file_errors_are_oserrors_with_the_program_message(tmp_path, make, error, builtin, message):
    with pytest.raises(error) as caught:
        zelmar.CoilSystem.load(make(tmp_path))
    assert isinstance(caught.value, builtin) and isinstance(caught.value, OSError)
    assert str(caught.value) == message


def test_not_a_coil_data_file(tmp_path):
    path = tmp_path / "other.csv"
    path.write_bytes(b"x;y\r\n1;2")
    with pytest.raises(zelmar.InputRejected, match="Неправильный формат файла"):
        zelmar.CoilSystem.load(path)


def test_save_into_a_read_only_folder_leaves_nothing(tmp_path):
    if os.geteuid() == 0:
        target = tmp_path / "missing-folder" / "coils.csv"  # root may write anywhere
        expected = zelmar.FileError
    else:
        os.chmod(tmp_path, 0o500)
        target = tmp_path / "coils.csv"
        expected = zelmar.FileAccessDenied
    with pytest.raises(expected):
        zelmar.CoilSystem.load(EXAMPLE).save(target)
    assert not target.exists()


def test_working_directory_is_left_alone(tmp_path):
    before = os.getcwd()
    zelmar.CoilSystem.load(EXAMPLE)
    zelmar.calculate_file(EXAMPLE, results=tmp_path / "r.csv")
    assert os.getcwd() == before


def test_ctrl_c_stops_a_long_evaluation(rng):
    import signal
    import threading

    from conftest import random_system

    system = random_system(rng, 100)
    points = np.zeros((2_000_000, 3), dtype=np.longdouble)
    points[:, 2] = 3  # far from every coil: nothing faults
    timer = threading.Timer(0.2, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            zelmar.field(system, points)  # 2*10^8 coil-points: seconds, not 0.2 s
    finally:
        timer.cancel()
