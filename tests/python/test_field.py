"""zelmar.field and friends: bit for bit the program's values."""

import numpy as np
import pytest

import literal_field
import zelmar
from conftest import EXAMPLE, bits, random_points, random_system, run_cli


@pytest.mark.parametrize("coils, count, unit, threads", [
    (1, 200, "T", 1), (4, 500, "G", 0), (17, 300, "T", 3), (100, 60, "gauss", 2),
])
def test_fields_are_the_literal_formulas_bit_for_bit(rng, coils, count, unit, threads):
    system = random_system(rng, coils)
    points = random_points(rng, count, 1.5)
    got = zelmar.fields(system, points, unit=unit, threads=threads)
    want = literal_field.fields(system, points, 10000 if unit.lower().startswith("g") else 1)
    assert got.dtype == np.longdouble and got.shape == (count, 5)
    assert bits(got) == bits(want)
    # The one-value helpers give the same bits.
    assert bits(zelmar.field(system, points, unit=unit)) == bits(got[:, :3])
    assert bits(zelmar.modulus(system, points, unit=unit)) == bits(got[:, 3])
    assert bits(zelmar.angle(system, points)) == bits(got[:, 4])
    # float64 is the same values rounded once.
    assert np.array_equal(zelmar.fields(system, points, unit=unit, dtype=np.float64), got.astype(np.float64))


def test_agrees_with_zelmar_cli_point(rng, cli, tmp_path):
    # The batch tool prints 15 digits: the texts of our values must be its texts.
    for trial, coils in enumerate((1, 3, 12)):
        system = random_system(rng, coils)
        path = tmp_path / f"system{trial}.csv"
        system.save(path)
        loaded = zelmar.CoilSystem.load(path)
        assert loaded == system
        for point in random_points(rng, 4, 1.2):
            texts = [zelmar.format_number(v) for v in point]
            point = [zelmar.read_number(t) for t in texts]  # the point the batch tool reads
            for unit, option in (("T", "tesla"), ("G", "gauss")):
                values = zelmar.fields(loaded, point, unit=unit)
                run = run_cli(cli, "point", path, *texts, "--unit", option,
                              "--decimal-separator", ".")
                assert run.returncode == 0, run.stderr.decode()
                printed = [line.split(" = ")[1] for line in run.stdout.decode().splitlines()]
                assert printed == [zelmar.format_number(v) for v in values]


def test_helmholtz_example_on_the_axis():
    system = zelmar.CoilSystem.load(EXAMPLE)
    centre = zelmar.fields(system, [0, 0, 0], unit="G")
    assert zelmar.format_number(centre[2]) == "3.25924141859518"  # as zelmar-cli point prints it
    assert centre[0] == 0 and centre[1] == 0 and centre[4] == 0


def test_point_layouts_read_in_place_or_converted(rng):
    system = random_system(rng, 3)
    points = random_points(rng, 50)
    want = zelmar.field(system, points)
    # A strided view (every other row, and columns of a wider array) is read in place.
    wide = np.zeros((100, 5), dtype=np.longdouble)
    wide[::2, 1:4] = points
    assert bits(zelmar.field(system, wide[::2, 1:4])) == bits(want)
    # Fortran order, float64 and lists are converted once.
    assert bits(zelmar.field(system, np.asfortranarray(points))) == bits(want)
    as_double = points.astype(np.float64)
    assert bits(zelmar.field(system, as_double)) == bits(zelmar.field(system, as_double.astype(np.longdouble)))
    assert bits(zelmar.field(system, points[:2].tolist())) == bits(want[:2])
    assert zelmar.field(system, np.zeros((0, 3))).shape == (0, 3)


def test_thread_counts_agree(rng):
    system = random_system(rng, 8)
    points = random_points(rng, 5000)
    one = zelmar.fields(system, points, threads=1)
    assert bits(zelmar.fields(system, points, threads=3)) == bits(one)
    assert bits(zelmar.fields(system, points)) == bits(one)


def test_a_million_points_without_copies(rng):
    # The points are read in place and the result is the only new array: the
    # memory the module takes stays far below a copy of the input.
    import tracemalloc

    system = random_system(rng, 2)
    points = np.empty((1_000_000, 3), dtype=np.longdouble)
    points[:] = rng.uniform(-1, 1, (1_000_000, 3))
    tracemalloc.start()
    out = zelmar.field(system, points)
    _, peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert out.shape == (1_000_000, 3) and out.dtype == np.longdouble
    assert peak < out.nbytes + 1_000_000  # the result plus small change
    sample = slice(0, 1_000_000, 99_991)
    assert bits(out[sample]) == bits(literal_field.fields(system, points[sample])[:, :3])


def test_numbers_cross_the_boundary_with_all_64_bits():
    # Never through a C double: 0.1 keeps its extended value, 1E-2470 does
    # not underflow, and scalars come back as numpy.longdouble.
    tenth = zelmar.read_number("0.1")
    assert type(tenth) is np.longdouble
    assert tenth == np.longdouble("0.1") and tenth != np.longdouble(0.1)
    assert zelmar.read_number("1E-2470") > 0
    assert zelmar.format_number(np.longdouble("1E-4000")) == "1E-4000"
    assert zelmar.format_number(np.nextafter(np.longdouble(1), np.longdouble(2)), 15) == "1"
    system = zelmar.CoilSystem.load(EXAMPLE)
    assert type(system.P) is np.longdouble and type(system.range.stepz) is np.longdouble
    assert system.range.stepz == np.longdouble("0.05")


def test_reversed_and_broadcast_views_are_read_in_place(rng):
    system = random_system(rng, 3)
    points = random_points(rng, 20)
    want = zelmar.fields(system, points)
    assert bits(zelmar.fields(system, points[::-1])) == bits(want[::-1])
    one = np.broadcast_to(points[:1], (7, 3))
    assert bits(zelmar.fields(system, one)) == bits(np.repeat(want[:1], 7, axis=0))
