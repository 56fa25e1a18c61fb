"""What the module is given: numbers it could not write and read back,
paths of any bytes, point arrays too large to hold, and whole numbers,
each refused when given with the argument's name."""

import os
import pathlib

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE, bits, run_cli


def example():
    return zelmar.CoilSystem.load(EXAMPLE)


def one_coil(**values):
    columns = dict(dz="0", a="0.5", b="0.5", N="10", I="1")
    columns.update(values)
    return zelmar.CoilSystem(**columns)


GRID = ("-0.1", "0.1", "0.1") * 3


def grid_with(field, value):
    values = list(GRID)
    values[zelmar.Range._fields.index(field)] = value
    return values


# Each: a call given a number that no file of the program holds as given,
# and the argument its refusal names.
@pytest.mark.parametrize("call, named", [
    (lambda: zelmar.ThreeAxisSystem(scales=("1e4000", 1, 1)), "scales[0]"),  # beyond float64: written as inf
    (lambda: zelmar.ThreeAxisSystem(scales=(1, "1e-4950", 1)), "scales[1]"),  # written as 0
    # Below float64's normal numbers.
    (lambda: zelmar.ThreeAxisSystem(scales=(1, 1, zelmar.read_number("-1e-320"))), "scales[2]"),
    (lambda: zelmar.ThreeAxisSystem(scales=(np.inf, 1, 1)), "scales[0]"),
    (lambda: setattr(zelmar.ThreeAxisSystem(), "scales", (1, -1e308 * 10, 1)), "scales[1]"),
    (lambda: one_coil(a="1e-4950"), "a"),
    (lambda: one_coil(dz=["0", "1E-4960"], a="0.5"), "dz[1]"),  # read as 0, but not zero
    (lambda: one_coil(N=[zelmar.read_number("1e-4940")]), "N[0]"),
    (lambda: one_coil(I=np.array([1, zelmar.read_number("1e-4935")], dtype=np.longdouble), dz=[0, 1]), "I[1]"),
    (lambda: one_coil(N="3.36210314311209E-4932"), "N"),  # normal, but its 15-digit text reads back below
    (lambda: one_coil(I=zelmar.read_number("1.1897314953572317E4932")), "I"),  # its 15-digit text overflows
    (lambda: one_coil(I=10 ** 5000), "I"),  # an int beyond every float
    (lambda: one_coil(a=np.array([np.nan])), "a[0]"),
    (lambda: one_coil(range=grid_with("stepz", "1e-4950")), "range.stepz"),
    (lambda: setattr(one_coil(), "range", grid_with("xmin", "-1e-4945")), "range.xmin"),
    (lambda: zelmar.grid_points(grid_with("stepy", "1e-4950")), "range.stepy"),
    (lambda: zelmar.calculate(one_coil(), range=grid_with("ymax", "1e-4950")), "range.ymax"),
    (lambda: zelmar.design(2, a="0.5", turns="1e-4950"), "turns"),
    (lambda: zelmar.design(2, a="0.5", current=zelmar.read_number("1e-4940")), "current"),
    (lambda: zelmar.design(2, a=["0.5", "1e-4950"]), "a[1]"),
    (lambda: zelmar.design(2, a="0.5", D=np.inf), "D"),
    (lambda: zelmar.design(2, a="0.5", region=("sphere", "1e-4950")), "region[1]"),
    (lambda: zelmar.design_cage(2, a="1", clearance="1e-4950"), "clearance"),
    (lambda: example().circuit(winding=("1e-4950", "1")), "winding[0]"),
], ids=lambda v: v if isinstance(v, str) else "")
def test_a_number_no_file_could_hold_is_refused_naming_it(call, named):
    with pytest.raises(zelmar.InputRejected) as raised:
        call()
    assert isinstance(raised.value, ValueError)
    assert str(raised.value).startswith(named + ": "), str(raised.value)


def test_zero_given_as_zero_and_the_bounds_themselves_are_kept(tmp_path):
    # The extreme values that the files hold come back as they were given.
    system = zelmar.CoilSystem(dz=["-0E-4960", "0.25"], a=["3.3621031431121E-4932", "0.5"],
                               b=["1.18973149535723E4932", "0.5"], N=["1", "1"], I=["1", "1"],
                               range=grid_with("zmin", "0e-4960"))
    system.save(tmp_path / "edge.csv")
    again = zelmar.CoilSystem.load(tmp_path / "edge.csv")
    assert again == system and again.dz[0] == 0
    finfo = np.finfo(np.float64)
    cage = zelmar.ThreeAxisSystem(z=system, scales=(finfo.tiny, -finfo.max, "0"))
    cage.save(tmp_path / "edge.toml")
    assert np.array_equal(zelmar.ThreeAxisSystem.load(tmp_path / "edge.toml").scales, cage.scales)


def test_a_file_of_values_the_module_refuses_still_opens(tmp_path):
    # A file is read as the program reads it; only values given are checked.
    path = tmp_path / "tiny.csv"
    example().save(path)
    text = path.read_bytes().replace(b"-0.136;", b"1E-4940;", 1)
    assert text != path.read_bytes()
    path.write_bytes(text)
    loaded = zelmar.CoilSystem.load(path)
    assert loaded.dz[0] == zelmar.read_number("1E-4940")


NOT_UTF8 = b"\xea\xeb"  # "кл" in windows-1251


@pytest.mark.parametrize("kind", ["surrogate-escaped str", "bytes", "PathLike"])
def test_paths_are_taken_as_os_functions_take_them(tmp_path, kind):
    def given(name):
        raw = os.fsencode(tmp_path) + b"/" + name
        return {"surrogate-escaped str": os.fsdecode(raw), "bytes": raw,
                "PathLike": pathlib.Path(os.fsdecode(raw))}[kind]

    system = example()
    system.save(given(NOT_UTF8 + b".csv"))
    assert zelmar.CoilSystem.load(given(NOT_UTF8 + b".csv")) == system
    zelmar.calculate_file(given(NOT_UTF8 + b".csv"), results=given(NOT_UTF8 + b"_r.csv"))
    zelmar.calculate(system).export(given(NOT_UTF8 + b".vtkhdf"))
    cage = zelmar.ThreeAxisSystem(z=system, scales=("0.5", 1, 1))
    cage.save(given("клетка.toml".encode()))
    assert zelmar.ThreeAxisSystem.load(given("клетка.toml".encode())) == cage
    # A project file whose own name is not UTF-8 (the names in it are).
    os.rename(os.fsencode(tmp_path) + "/клетка.toml".encode(), os.fsencode(tmp_path) + b"/" + NOT_UTF8 + b".toml")
    assert zelmar.ThreeAxisSystem.load(given(NOT_UTF8 + b".toml")) == cage
    # The names are the bytes given.
    names = {b"\xea\xeb.csv", b"\xea\xeb_Range.csv", b"\xea\xeb_r.csv", b"\xea\xeb.vtkhdf"}
    assert names <= set(os.listdir(os.fsencode(tmp_path)))
    # A missing one is the usual error, naming it as os.fsdecode does.
    for load in (zelmar.CoilSystem.load, zelmar.ThreeAxisSystem.load):
        with pytest.raises(FileNotFoundError) as raised:
            load(given(b"\xff.csv"))
        assert raised.value.filename == os.fsdecode(os.fsencode(tmp_path) + b"/\xff.csv")


@pytest.mark.parametrize("call", [
    lambda: zelmar.CoilSystem.load(5),
    lambda: example().save(None),
    lambda: zelmar.ThreeAxisSystem.load(["a.toml"]),
    lambda: zelmar.calculate_file(EXAMPLE, results=3.5),
], ids=["load an int", "save to None", "a list", "results a float"])
def test_a_path_of_another_kind_is_a_type_error(call):
    with pytest.raises(TypeError, match="is a str, bytes or os.PathLike object"):
        call()


@pytest.mark.parametrize("call", [
    lambda tmp: zelmar.ThreeAxisSystem(z=example()).save(str(tmp / "cage") + "\0.toml"),
    lambda tmp: zelmar.ThreeAxisSystem(z=example()).save(os.fsencode(tmp / "cage") + b"\0.toml"),
    lambda tmp: zelmar.ThreeAxisSystem.load(str(tmp / "cage.toml") + "\0"),
    lambda tmp: example().save(os.fsencode(tmp / "coils") + b"\0.csv"),
], ids=["three-axis save", "three-axis save, bytes", "three-axis load", "save, bytes"])
def test_a_name_with_a_nul_is_refused_and_nothing_written(tmp_path, call):
    with pytest.raises(ValueError, match="null byte"):
        call(tmp_path)
    assert list(tmp_path.iterdir()) == []


# 2^50 points: 24 PiB as float64, beyond any machine's memory and address
# space, so that an attempt to allocate them fails at once too.
HUGE = 2**50


@pytest.mark.parametrize("call", [
    lambda s, p: zelmar.field(s, p),
    lambda s, p: zelmar.field(s, p.astype(np.longdouble), dtype=np.longdouble),
    lambda s, p: zelmar.fields(s, p, on_singular="nan"),
    lambda s, p: zelmar.modulus(s, p, precision="double"),
    lambda s, p: zelmar.angle(s, np.broadcast_to(p[:1], (2**25, 2**25, 3))),
    lambda s, p: zelmar.ThreeAxisSystem(z=s).field(p, precision="double"),
    lambda s, p: zelmar.design(2, a="0.5").gradient_at(p),
    # The core's conversion alone keeps numpy's MemoryError.
    lambda s, p: zelmar._core.evaluate(s._columns(), p, 1, 0, "xyz", False, True),
    lambda s, p: zelmar._core.fast_field(s._columns(), p, 1.0, 0),
], ids=["field", "field, longdouble view", "fields with NaN", "modulus, double", "angle of a 3-D grid",
        "three-axis, double", "gradient", "core, exact", "core, double"])
def test_points_beyond_memory_are_a_memory_error_before_any_allocation(call):
    points = np.broadcast_to(np.array([0.0, 0.0, 1.0]), (HUGE, 3))  # a view: no memory
    with pytest.raises(MemoryError):
        call(example(), points)


COUNT_REFUSED = "Число катушек n должно быть от 1 до 100"


@pytest.mark.parametrize("call, error, message", [
    (lambda: zelmar.design(n=2.5, a="0.5"), TypeError, "n is a whole number"),
    (lambda: zelmar.design(n="2", a="0.5"), TypeError, "n is a whole number"),
    (lambda: zelmar.design(n=True, a="0.5"), TypeError, "n is a whole number"),
    (lambda: zelmar.design(n=np.float64(2), a="0.5"), TypeError, "n is a whole number"),
    (lambda: zelmar.design_cage(n=4.5), TypeError, "n is a whole number"),
    # Beyond 100 (beyond a C int too): the designer's own refusal, and no
    # column of 10^30 sides made first.
    (lambda: zelmar.design(n=10**30, a="0.5"), zelmar.InputRejected, COUNT_REFUSED),
    (lambda: zelmar.design_cage(n=-(10**30)), zelmar.InputRejected, COUNT_REFUSED),
    (lambda: zelmar.format_number(1, digits=15.0), TypeError, "digits is a whole number"),
    (lambda: zelmar.format_number(1, digits=5), ValueError, "digits is 15 or 4"),
], ids=["n a float", "n a text", "n a bool", "n a numpy float", "cage n a float", "n beyond an int",
        "cage n below an int", "digits a float", "digits 5"])
def test_a_whole_number_argument_is_refused_naming_it(call, error, message):
    with pytest.raises(error, match=message):
        call()


@pytest.mark.parametrize("options", [
    dict(a=np.broadcast_to(np.float64(0.5), (10**12,))),
    dict(a="0.5", b=np.broadcast_to(np.float64(0.5), (10**12,))),
    dict(a="0.5", ratios=np.broadcast_to(np.float64(1), (10**12,))),
], ids=["sides a", "sides b", "ratios"])
def test_a_column_beyond_a_coil_system_is_refused_before_it_is_copied(options):
    with pytest.raises(ValueError, match="at most 100, not 1000000000000 values"):
        zelmar.design(2, **options)


def test_a_whole_number_of_numpy_is_taken():
    assert zelmar.design(np.int64(2), a="0.5").system.n == 2
    assert zelmar.format_number(np.longdouble("0.5"), digits=np.int32(4)) == "0.5"


# Coordinate texts whose nearest 80-bit value numpy's reading and the
# program's differ on (numpy rounds the 21 digits once, the program as it
# reads them).
TEXTS = ["-8.28701665712751278647e-01", "-5.26378986807800597347e-01", "6.02548930412793781741e-01"]


@pytest.mark.parametrize("given", [
    lambda: [TEXTS],
    lambda: np.array([TEXTS]),
    lambda: [[TEXTS[0], zelmar.read_number(TEXTS[1]), TEXTS[2]]],
], ids=["a list of texts", "a numpy array of texts", "texts and numbers"])
def test_coordinate_texts_are_read_as_the_batch_tool_reads_them(given):
    assert all(np.longdouble(t) != zelmar.read_number(t) for t in TEXTS)
    read = np.array([[zelmar.read_number(t) for t in TEXTS]])
    system = example()
    expected = zelmar.field(system, read, dtype=np.longdouble)
    assert bits(zelmar.field(system, given(), dtype=np.longdouble)) == bits(expected)
    with pytest.raises(zelmar.ConversionError, match="'0,5'"):
        zelmar.field(system, [["0", "0,5", "0"]])


@pytest.mark.parametrize("max_time, stopped", [
    ("1e-4000", True),  # below float64's range: stops at once, as zelmar-cli design --max-time 1e-4000
    ("1e4000", False),  # beyond it: no limit that the search reaches
    (1e-300, True),
], ids=["a text below float64", "a text beyond float64", "a tiny float"])
def test_a_time_limit_is_read_as_the_batch_tool_reads_it(max_time, stopped):
    assert zelmar.design(2, a="0.5", goal="uniform_region", max_time=max_time).stopped == stopped


@pytest.mark.parametrize("call, error, message", [
    (lambda: zelmar.design(2, a="0.5", max_time=float("inf")), ValueError, "max_time is a positive number"),
    (lambda: zelmar.design(2, a="0.5", max_time="0e-9"), ValueError, "max_time is a positive number"),
    (lambda: zelmar.design(2, a="0.5", max_time="soon"), zelmar.ConversionError, "'soon'"),
    (lambda: zelmar.design(2, a="0.5", max_time=True), TypeError, "max_time is a number"),
    (lambda: zelmar.read_number(5), TypeError, "text is a str"),
    (lambda: zelmar.format_number("1,5"), zelmar.ConversionError, "'1,5'"),
], ids=["infinite time", "zero time", "time a word", "time a bool", "read an int", "format a comma text"])
def test_a_value_of_the_wrong_kind_is_refused_naming_it(call, error, message):
    with pytest.raises(error, match=message):
        call()


@pytest.mark.parametrize("options, batch", [
    (dict(turns="1e-2470"), ["--turns", "1e-2470"]),
    (dict(current="-1e3000"), ["--current", "-1e3000"]),
    (dict(turns="1e1500", current="1e1500"), ["--turns", "1e1500", "--current", "1e1500"]),
], ids=["turns 1e-2470", "current -1e3000", "ampere-turns 1e3000"])
def test_coil_values_calc_could_not_calculate_are_refused_as_the_batch_tool_refuses_them(cli, tmp_path, options,
                                                                                         batch):
    with pytest.raises(zelmar.InputRejected) as raised:
        zelmar.design(2, a="0.5", **options)
    run = run_cli(cli, "design", "--coils", "2", "--a", "0.5", *batch, "-o", tmp_path / "d.csv")
    assert run.returncode != 0 and list(tmp_path.iterdir()) == []
    said = run.stderr.decode().strip().removeprefix("zelmar-cli: ")
    assert str(raised.value).split(", а не ")[0] == said.split(", а не ")[0]
