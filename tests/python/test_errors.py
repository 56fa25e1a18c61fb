"""The program's errors as Python exceptions."""

import errno
import os
import pickle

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


@pytest.mark.parametrize("make, error, builtin, message, errno_value", [
    (lambda d: d / "missing.csv", zelmar.FileNotFound, FileNotFoundError, "File not found", errno.ENOENT),
    (lambda d: d / "nofolder" / "x.csv", zelmar.FileNotFound, FileNotFoundError, "Invalid filename", errno.ENOENT),
    (lambda d: d, zelmar.FileAccessDenied, PermissionError, "File access denied", errno.EISDIR),
], ids=["missing file", "missing folder", "a folder"])
def test_file_errors_are_oserrors_with_the_program_message_errno_and_name(tmp_path, make, error, builtin, message,
                                                                          errno_value):
    path = make(tmp_path)
    with pytest.raises(error) as caught:
        zelmar.CoilSystem.load(path)
    e = caught.value
    assert isinstance(e, builtin) and isinstance(e, zelmar.FileError)
    assert (e.message, e.strerror, e.errno, e.filename) == (message, message, errno_value, str(path))
    assert str(e) == f"{message}: {str(path)!r}"
    # It crosses processes whole, as Dask's workers hand it back.
    again = pickle.loads(pickle.dumps(e))
    assert type(again) is type(e) and (again.errno, again.filename, again.code) == (e.errno, e.filename, e.code)


def test_file_error_without_a_system_error_takes_its_codes_errno():
    e = zelmar.FileError("File not found", 2)
    assert type(e) is zelmar.FileNotFound and e.errno == errno.ENOENT and e.filename is None
    assert str(e) == "File not found"
    assert zelmar.FileError("I/O error 1028", 1028).errno == 28


@pytest.mark.parametrize("threads", [-1, 1025, 2.5, "2", True, None])
def test_a_bad_thread_count_is_a_plain_value_error(threads):
    system = square()
    for call in (lambda: zelmar.field(system, FAR, threads=threads),
                 lambda: zelmar.calculate(zelmar.CoilSystem.load(EXAMPLE), threads=threads)):
        with pytest.raises(ValueError) as caught:
            call()
        assert type(caught.value) is ValueError
        assert str(caught.value) == ("threads is a whole number from 0 (one per usable processor) to 1024, "
                                     f"not {threads!r}")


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


def test_ctrl_c_during_a_design_search_is_a_keyboard_interrupt():
    # NLopt turns any exception raised through its search into its own
    # "nlopt failure": the interrupt must come out as itself, at any moment.
    import signal
    import threading
    import time

    for delay in (0.005, 0.02, 0.05, 0.1):
        timer = threading.Timer(delay, lambda: os.kill(os.getpid(), signal.SIGINT))
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                zelmar.design(6, 1, free_currents=True)
                time.sleep(5)  # a design done before the signal: it comes here
        finally:
            timer.cancel()


@pytest.mark.parametrize("call", [
    lambda tmp: zelmar.CoilSystem.load(str(EXAMPLE) + "\0garbage"),
    lambda tmp: zelmar.CoilSystem.load(EXAMPLE).save(str(tmp / "coils.csv") + "\0.txt"),
    lambda tmp: zelmar.calculate_file(str(EXAMPLE) + "\0x", results=tmp / "r.csv"),
    lambda tmp: zelmar.calculate_file(EXAMPLE, results=str(tmp / "r.csv") + "\0.h5"),
    lambda tmp: zelmar.calculate(zelmar.CoilSystem.load(EXAMPLE)).export(str(tmp / "e.csv") + "\0.h5"),
], ids=["load", "save", "calculate_file data", "calculate_file results", "export"])
def test_path_with_a_nul_is_refused_not_cut(tmp_path, call):
    with pytest.raises(ValueError, match="null byte"):
        call(tmp_path)
    assert list(tmp_path.iterdir()) == []


def test_decimal_separator_is_one_character(tmp_path):
    for separator in ("ab", ""):
        with pytest.raises(ValueError, match="one character"):
            zelmar.calculate_file(EXAMPLE, results=tmp_path / "r.csv", decimal_separator=separator)
    zelmar.calculate_file(EXAMPLE, results=tmp_path / "r.csv", decimal_separator=",")
    assert (tmp_path / "r.csv").exists()


def test_format_number_refuses_what_it_cannot_write():
    for value in ("inf", "-inf", "nan"):
        with pytest.raises(ValueError):
            zelmar.format_number(np.longdouble(value))
    assert zelmar.format_number(zelmar.read_number("1E-4940")) == "0"  # below the normal range, as the program writes it


@pytest.mark.parametrize("grid, message", [
    (("0", "1", "0", "0", "0", "0.1", "0", "0", "0.1"), "Введите StepX <> 0"),
    (("1", "0", "0.1", "0", "0", "0.1", "0", "0", "0.1"), "Введите Xmin < Xmax"),
    (("0.25", "0.25", "0.1", "0", "0", "0.1", "0.136", "0.136", "0.1"), "совпадает с рамкой по абсциссе x"),
])
def test_export_checks_a_range_changed_after_the_calculation(tmp_path, grid, message):
    result = zelmar.calculate(zelmar.CoilSystem.load(EXAMPLE))
    result.range = zelmar.Range(*(zelmar.read_number(v) for v in grid))
    with pytest.raises(zelmar.InputRejected, match=message):
        result.export(tmp_path / "grid.csv")
    assert list(tmp_path.iterdir()) == []


def test_export_to_a_device_is_refused_for_vtkhdf(tmp_path):
    (tmp_path / "null.hdf").symlink_to("/dev/null")
    result = zelmar.calculate(zelmar.CoilSystem.load(EXAMPLE))
    with pytest.raises(zelmar.InputRejected, match="VTKHDF"):
        result.export(tmp_path / "null.hdf")
    assert [p.name for p in tmp_path.iterdir()] == ["null.hdf"]


def test_design_refuses_a_wire_that_is_not_finite():
    for wire in (dict(D=np.inf), dict(Roe=np.inf), dict(D=np.nan)):
        with pytest.raises(zelmar.InputRejected):
            zelmar.design(2, 1, **wire)
