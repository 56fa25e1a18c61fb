"""The program's files through the module, byte for byte."""

import shutil

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE, random_system, run_cli


def test_example_loads_and_saves_back_byte_for_byte(tmp_path):
    system = zelmar.CoilSystem.load(EXAMPLE)
    assert system.n == 2
    assert [zelmar.format_number(v) for v in system.dz] == ["-0.136", "0.136"]
    assert system.D[0] == np.longdouble("0.001")  # 1, entered in mm, times 0.001
    assert tuple(zelmar.format_number(v) for v in system.range) == (
        "0", "0.1", "0.05", "0", "0", "0.1", "-0.1", "0.1", "0.05")
    target = tmp_path / "copy.csv"
    system.save(target)
    assert target.read_bytes() == EXAMPLE.read_bytes()
    assert (tmp_path / "copy_Range.csv").read_bytes() == EXAMPLE.with_name("helmholtz_square_Range.csv").read_bytes()


def test_round_trip_of_random_systems_in_both_formats(rng, tmp_path):
    for coils in (1, 7, 100):
        system = random_system(rng, coils)
        system.range = zelmar.Range(*("-0.1", "0.1", "0.05", "0", "0", "0.1", "-0.25", "0.25", "0.125"))
        for comma in (False, True):
            path = tmp_path / f"s{coils}{comma}.csv"
            system.save(path, comma=comma)
            data = path.read_bytes()
            assert (b"," in data.split(b"\r\n", 1)[1]) == comma
            assert zelmar.CoilSystem.load(path) == system


def test_loading_without_a_range_file_gives_the_start_range(tmp_path):
    shutil.copy(EXAMPLE, tmp_path / "alone.csv")
    system = zelmar.CoilSystem.load(tmp_path / "alone.csv")
    assert system.range == zelmar.START_RANGE


def test_derived_quantities(tmp_path):
    system = zelmar.CoilSystem.load(EXAMPLE)
    # The file shows R and U with 4 digits: 4.38 ohm, 4.38 V.
    assert [zelmar.format_number(v, 4) for v in system.R] == ["4.38", "4.38"]
    assert [zelmar.format_number(v, 4) for v in system.U] == ["4.38", "4.38"]
    assert zelmar.format_number(system.P, 4) == "8.76"


def test_from_coils_and_from_arrays_agree():
    coils = [(-0.1, 0.5, 0.5, 100, 1), {"dz": 0.1, "a": 0.5, "b": 0.5, "N": 100, "I": 1}]
    a = zelmar.CoilSystem.from_coils(coils)
    b = zelmar.CoilSystem(dz=[-0.1, 0.1], a=[0.5, 0.5], b=np.array([0.5, 0.5]), N=[100, 100], I=[1, 1])
    assert a == b and a[1].dz == np.longdouble(0.1) and list(a)[0].D == zelmar.DEFAULT_D
    with pytest.raises(ValueError):
        zelmar.CoilSystem(dz=[0] * 101, a=[1] * 101, b=[1] * 101, N=[1] * 101, I=[1] * 101)


def test_calculate_file_writes_what_zelmar_cli_calc_writes(cli, tmp_path):
    for unit, option in (("T", "tesla"), ("G", "gauss")):
        for comma in (False, True):
            ours, theirs = tmp_path / f"ours{unit}{comma}.csv", tmp_path / f"cli{unit}{comma}.csv"
            zelmar.calculate_file(EXAMPLE, results=ours, unit=unit, comma=comma, decimal_separator=".")
            args = ["calc", EXAMPLE, "--unit", option, "--results", theirs, "--decimal-separator", "."]
            run = run_cli(cli, *args, *(["--comma"] if comma else []))
            assert run.returncode == 0, run.stderr
            assert ours.read_bytes() == theirs.read_bytes()
    zelmar.calculate_file(EXAMPLE, results=tmp_path / "g.csv", unit="G", decimal_separator=".")
    assert (tmp_path / "g.csv").read_bytes() == EXAMPLE.with_name("helmholtz_square_Results.csv").read_bytes()


def test_calculate_gives_numbers_and_the_program_texts():
    system = zelmar.CoilSystem.load(EXAMPLE)
    result = zelmar.calculate(system, unit="G")
    expected = EXAMPLE.with_name("helmholtz_square_Results.csv").read_bytes().decode("cp1251").split("\r\n")[1:]
    assert [";".join(row) for row in result.texts] == expected
    assert result.values.shape == (len(expected), 9) and result.values.dtype == np.longdouble
    # Every number is the one behind its text, and the field columns are
    # zelmar.fields at the row's point.
    for values, texts in zip(result.values, result.texts):
        assert [zelmar.format_number(v, 4) for v in values] == list(texts)
    at = zelmar.fields(system, result.values[:, :3], unit="G", dtype=np.longdouble)
    assert np.array_equal(at[:, :4], result.values[:, [3, 4, 5, 7]]) and np.array_equal(at[:, 4], result.values[:, 8])
    assert zelmar.format_number(result.Bc, 4) == result.Bc_text
    assert zelmar.format_number(result.P, 4) == result.P_text == "8.76"


def test_export_of_a_calculation_holds_every_grid_point(tmp_path):
    system = zelmar.CoilSystem.load(EXAMPLE)
    result = zelmar.calculate(system, range=("-0.1", "0.1", "0.1", "0", "0.05", "0.05", "-0.2", "0.2", "0.01"),
                              unit="G")
    assert len(result.texts) == 3 * 2 * 41
    path = tmp_path / "grid.csv"
    assert result.export(path) == 3 * 2 * 41
    header, *rows = path.read_text().splitlines()
    assert header.startswith("x [m],y [m],z [m],Bx [G]")
    table = np.array([[float(v) for v in row.split(",")] for row in rows])
    # VTK's order, x fastest: the rows of the calculation are z fastest.
    order = np.lexsort((table[:, 0], table[:, 1], table[:, 2]))
    assert np.array_equal(order, np.arange(len(rows)))
    at = zelmar.fields(system, result.values[:, :3], unit="G", dtype=np.float64)
    by_point = {tuple(p): v for p, v in zip(result.values[:, :3].astype(np.float64).tolist(), at.tolist())}
    for row in table:
        assert by_point[tuple(row[:3])] == [row[3], row[4], row[5], row[6], row[8]]
    with pytest.raises(ValueError):
        result.export(tmp_path / "grid.txt")
    assert result.export(tmp_path / "grid.bin", format="vtkhdf") == len(rows)
    # precision="double": the float64 field, within 1e-12 of |B| of the exact values
    assert result.export(tmp_path / "double.csv", precision="double") == len(rows)
    fast = np.loadtxt(tmp_path / "double.csv", delimiter=",", skiprows=1)
    assert np.array_equal(fast[:, :3], table[:, :3])
    assert np.all(np.abs(fast[:, 3:7] - table[:, 3:7]) <= 1e-12 * table[:, 6:7])
    with pytest.raises(ValueError):
        result.export(tmp_path / "grid.csv", precision="single")


@pytest.mark.parametrize("row, cells, column, message", [
    (2, b"0;abc;0.5;100;1;1;1.72E-8;;", "a", "Катушка 2, столбец a: 'abc' - не число"),
    (2, b"0;0.5;0.5;100;1;;1.72E-8;;", "D", "Катушка 2, столбец D: не заполнено"),
    (2, b";;;;;;;;", "dz", "Катушка 2: строка пуста, а ниже заполнена строка 3"),
])
def test_a_row_that_cannot_be_read_is_refused_naming_its_cell(tmp_path, row, cells, column, message):
    # A faulty row between the example's two coils: nothing is loaded, where
    # the rows before it alone were once calculated without a word.
    lines = EXAMPLE.read_bytes().split(b"\r\n")
    lines.insert(row, cells)
    (tmp_path / "bad.csv").write_bytes(b"\r\n".join(lines))
    for call in (lambda: zelmar.CoilSystem.load(tmp_path / "bad.csv"),
                 lambda: zelmar.calculate_file(tmp_path / "bad.csv", results=tmp_path / "r.csv")):
        with pytest.raises(ValueError) as raised:
            call()
        assert isinstance(raised.value, zelmar.CoilRowRejected)
        assert (raised.value.row, raised.value.column) == (row, column)
        assert str(raised.value) == message
    assert not (tmp_path / "r.csv").exists()
