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
    got = zelmar.fields(system, points, unit=unit, threads=threads, dtype=np.longdouble)
    want = literal_field.fields(system, points, 10000 if unit.lower().startswith("g") else 1)
    assert got.dtype == np.longdouble and got.shape == (count, 5)
    assert bits(got) == bits(want)
    # The one-value helpers give the same bits.
    assert bits(zelmar.field(system, points, unit=unit, dtype=np.longdouble)) == bits(got[:, :3])
    assert bits(zelmar.modulus(system, points, unit=unit, dtype=np.longdouble)) == bits(got[:, 3])
    assert bits(zelmar.angle(system, points, dtype=np.longdouble)) == bits(got[:, 4])
    # float64, the default, is the same values rounded once.
    rounded = zelmar.fields(system, points, unit=unit)
    assert rounded.dtype == np.float64 and np.array_equal(rounded, got.astype(np.float64))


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
                values = zelmar.fields(loaded, point, unit=unit, dtype=np.longdouble)
                run = run_cli(cli, "point", path, *texts, "--unit", option,
                              "--decimal-separator", ".")
                assert run.returncode == 0, run.stderr.decode()
                printed = [line.split(" = ")[1] for line in run.stdout.decode().splitlines()]
                assert printed == [zelmar.format_number(v) for v in values]


def test_helmholtz_example_on_the_axis():
    system = zelmar.CoilSystem.load(EXAMPLE)
    centre = zelmar.fields(system, [0, 0, 0], unit="G", dtype=np.longdouble)
    assert zelmar.format_number(centre[2]) == "3.25924141859518"  # as zelmar-cli point prints it
    assert centre[0] == 0 and centre[1] == 0 and centre[4] == 0


def test_point_layouts_read_in_place_or_converted(rng):
    system = random_system(rng, 3)
    points = random_points(rng, 50)
    want = zelmar.field(system, points, dtype=np.longdouble)
    # A strided view (every other row, and columns of a wider array) is read in place.
    wide = np.zeros((100, 5), dtype=np.longdouble)
    wide[::2, 1:4] = points
    assert bits(zelmar.field(system, wide[::2, 1:4], dtype=np.longdouble)) == bits(want)
    # Fortran order, float64 and lists are converted once.
    assert bits(zelmar.field(system, np.asfortranarray(points), dtype=np.longdouble)) == bits(want)
    as_double = points.astype(np.float64)
    converted = as_double.astype(np.longdouble)
    assert bits(zelmar.field(system, as_double, dtype=np.longdouble)) == bits(
        zelmar.field(system, converted, dtype=np.longdouble))
    assert bits(zelmar.field(system, points[:2].tolist(), dtype=np.longdouble)) == bits(want[:2])
    assert zelmar.field(system, np.zeros((0, 3)), dtype=np.longdouble).shape == (0, 3)


def test_thread_counts_agree(rng):
    system = random_system(rng, 8)
    points = random_points(rng, 5000)
    one = zelmar.fields(system, points, threads=1, dtype=np.longdouble)
    assert bits(zelmar.fields(system, points, threads=3, dtype=np.longdouble)) == bits(one)
    assert bits(zelmar.fields(system, points, dtype=np.longdouble)) == bits(one)


def test_a_million_points_without_copies(rng):
    # The points are read in place and the result is the only new array: the
    # memory the module takes stays far below a copy of the input.
    import tracemalloc

    system = random_system(rng, 2)
    points = np.empty((1_000_000, 3), dtype=np.longdouble)
    points[:] = rng.uniform(-1, 1, (1_000_000, 3))
    tracemalloc.start()
    out = zelmar.field(system, points, dtype=np.longdouble)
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
    want = zelmar.fields(system, points, dtype=np.longdouble)
    assert bits(zelmar.fields(system, points[::-1], dtype=np.longdouble)) == bits(want[::-1])
    one = np.broadcast_to(points[:1], (7, 3))
    assert bits(zelmar.fields(system, one, dtype=np.longdouble)) == bits(np.repeat(want[:1], 7, axis=0))


@pytest.mark.parametrize("shape", [(3,), (7, 3), (4, 5, 3), (2, 3, 4, 3), (0, 3)], ids=lambda s: "x".join(map(str, s)))
def test_any_leading_shape_comes_back_as_it_went_in(rng, shape):
    system = random_system(rng, 3)
    points = rng.uniform(-1, 1, shape).astype(np.longdouble)
    flat = points.reshape(-1, 3)
    lead = shape[:-1]
    for call, columns in ((zelmar.field, 3), (zelmar.fields, 5)):
        got = call(system, points, dtype=np.longdouble)
        assert got.shape == lead + (columns,)
        assert bits(got) == bits(call(system, flat, dtype=np.longdouble))
    for call in (zelmar.modulus, zelmar.angle):
        got = call(system, points, dtype=np.longdouble)
        assert got.shape == lead and bits(got) == bits(call(system, flat, dtype=np.longdouble))
    assert zelmar.field(system, points).dtype == np.float64


@pytest.mark.parametrize("points", [np.zeros(4), np.zeros((5, 2)), np.float64(1.0)], ids=["(4,)", "(5, 2)", "scalar"])
def test_points_without_a_last_axis_of_three_are_refused(points):
    system = zelmar.CoilSystem(dz=0, a=1, b=1, N=1, I=1)
    with pytest.raises(ValueError, match=r"\(\.\.\., 3\)"):
        zelmar.field(system, points)


def test_a_single_value_stands_for_every_coil():
    explicit = zelmar.CoilSystem(dz=["-0.1", "0.1"], a=[1.0, 1.0], b=[0.5, 0.5], N=[10, 10], I=[2, 2],
                                 D=[0.001, 0.001], Roe=["1.7E-8", "1.7E-8"])
    assert zelmar.CoilSystem(dz=["-0.1", "0.1"], a=1.0, b=0.5, N=10, I=2, D=0.001, Roe="1.7E-8") == explicit
    one = zelmar.CoilSystem(dz=0, a=1.0, b=1.0, N=1, I=1)
    assert one.n == 1 and one.a[0] == 1
    with pytest.raises(ValueError, match="one value per coil"):
        zelmar.CoilSystem(dz=[0, 1], a=[1, 1, 1], b=1, N=1, I=1)


def square_pair():
    """Two squares of side 0.5 at z = +-0.25: their sides lie on x, y = +-0.25."""
    return zelmar.CoilSystem(dz=["-0.25", "0.25"], a="0.5", b="0.5", N=100, I=1)


def round_grid():
    """A grid whose levels include +-0.25: some points lie on the sides' lines."""
    levels = np.array([zelmar.read_number(t) for t in ("-0.25", "-0.1", "0", "0.1", "0.25")])
    return np.stack(np.meshgrid(levels, levels, levels, indexing="ij"), axis=-1)


def on_a_side_line(points):
    x, y, z = (np.abs(points[..., c]) for c in range(3))
    quarter = zelmar.read_number("0.25")
    return (z == quarter) & ((x == quarter) | (y == quarter))


@pytest.mark.parametrize("threads", [1, 3])
def test_nan_on_the_sides_lines_and_every_other_point_computed(threads):
    system, grid = square_pair(), round_grid()
    singular = on_a_side_line(grid)
    assert 0 < singular.sum() < singular.size
    with pytest.raises(zelmar.FloatingPointError) as caught:
        zelmar.fields(system, grid, threads=threads)
    assert caught.value.index == int(np.argmax(singular.reshape(-1)))
    got = zelmar.fields(system, grid, dtype=np.longdouble, threads=threads, on_singular="nan")
    assert np.isnan(got[singular]).all()
    assert bits(got[~singular]) == bits(zelmar.fields(system, grid[~singular], dtype=np.longdouble))
    assert not np.isnan(got[~singular]).any()


def test_nan_for_a_fault_next_to_a_side_too():
    # An overflow just above a side of 10^10 turns, among ordinary points.
    system = zelmar.CoilSystem(dz=[0], a=["0.4"], b=["0.4"], N=["1E10"], I=[1])
    near = [zelmar.read_number(v) for v in ("0.2", "0.1", "1E-2470")]
    points = np.array([[0.3, 0.1, 3.0], near, [-1, 2, -3]], dtype=np.longdouble)
    got = zelmar.field(system, points, dtype=np.longdouble, on_singular="nan")
    assert np.isnan(got[1]).all()
    assert bits(got[[0, 2]]) == bits(zelmar.field(system, points[[0, 2]], dtype=np.longdouble))


def test_unknown_words_for_the_options_are_refused():
    system = square_pair()
    with pytest.raises(ValueError, match="on_singular is 'raise' or 'nan'"):
        zelmar.field(system, [0, 0, 0], on_singular="skip")
    with pytest.raises(ValueError, match="precision is 'exact' or 'double'"):
        zelmar.field(system, [0, 0, 0], precision="single")
    with pytest.raises(ValueError, match="float64"):
        zelmar.field(system, [0, 0, 0], precision="double", dtype=np.longdouble)


def distance_to_side_lines(system, points):
    """The least distance from each point to the line of any side, over the
    side's coil's a (float64 is enough to tell the points apart)."""
    p = np.asarray(points, dtype=np.float64)
    least = np.full(p.shape[0], np.inf)
    for coil in system:
        dz, a, b = float(coil.dz), float(coil.a), float(coil.b)
        for axis, half in ((0, a / 2), (1, b / 2)):
            for sign in (-1, 1):
                d = np.hypot(p[:, axis] - sign * half, p[:, 2] - dz)  # a line along the other axis
                least = np.minimum(least, d / a)
    return least


@pytest.mark.parametrize("coils", [1, 5, 40, 100])
def test_double_precision_is_within_1e_12_of_the_exact_field(rng, coils):
    system = random_system(rng, coils)
    points = random_points(rng, 4000, 1.5)
    # Points close beside the sides and beyond their ends, 1e-5 a away.
    coil = system[0]
    beside = np.array([[float(coil.a) / 2 + 1e-5 * float(coil.a), t, float(coil.dz)] for t in np.linspace(-1, 1, 50)])
    points = np.concatenate([points, beside.astype(np.longdouble)])
    points = points[distance_to_side_lines(system, points) > 1e-6]
    for unit in ("T", "G"):
        exact = zelmar.field(system, points, unit=unit, dtype=np.longdouble)
        fast = zelmar.field(system, points, unit=unit, precision="double")
        assert fast.dtype == np.float64 and fast.shape == exact.shape
        size = np.sqrt((exact.astype(np.float64) ** 2).sum(axis=1))
        error = np.abs(fast - exact).max(axis=1) / size
        assert error.max() <= 1e-12, error.max()
        exact_b = zelmar.modulus(system, points, unit=unit, dtype=np.longdouble)
        fast_b = zelmar.modulus(system, points, unit=unit, precision="double")
        assert (np.abs(fast_b - exact_b) / exact_b).max() <= 1e-12


def test_double_precision_on_the_sides_lines_raises_or_gives_nan():
    system, grid = square_pair(), round_grid()
    singular = on_a_side_line(grid)
    with pytest.raises(zelmar.FloatingPointError) as caught:
        zelmar.field(system, grid, precision="double")
    assert caught.value.index == int(np.argmax(singular.reshape(-1)))
    got = zelmar.field(system, grid, precision="double", on_singular="nan")
    assert got.shape == grid.shape
    assert np.isnan(got[singular]).all() and not np.isnan(got[~singular]).any()


def test_the_field_of_a_refused_grid_with_nan_on_the_sides():
    # Calculate refuses a grid with points on the sides' lines, as the
    # program does; the field at its other points is still to be had.
    system = square_pair()
    system.range = ("-0.25", "0.25", "0.05") * 3
    with pytest.raises(zelmar.InputRejected, match="совпадает с рамкой"):
        zelmar.calculate(system)
    grid = zelmar.grid_points(system.range)
    assert grid.shape == (11, 11, 11, 3) and grid.dtype == np.longdouble
    # The levels are the run's: (k-1)*step + min, so that 0 is 1.4E-17, not 0.
    step, low = zelmar.read_number("0.05"), zelmar.read_number("-0.25")
    assert bits(grid[:, 0, 0, 0]) == bits([np.longdouble(k) * step + low for k in range(11)])
    values = zelmar.field(system, grid, on_singular="nan")
    singular = on_a_side_line(grid)
    assert singular.sum() == 2 * 40 and np.isnan(values[singular]).all() and not np.isnan(values[~singular]).any()


def test_grid_points_are_the_rows_of_calculate_in_order():
    system = zelmar.CoilSystem.load(EXAMPLE)
    result = zelmar.calculate(system)
    points = zelmar.grid_points(system.range).reshape(-1, 3)
    assert bits(points[:len(result.values)]) == bits(result.values[:, :3])


# The example pair read from its file: sides at x = +-0.25 m, planes at
# dz = +-0.136 m, the file's 0.136 read to 80 bits. The float64 0.136 lies
# 1e-17 m beside it; at the user's precision the point is on the wire.
ON_THE_WIRE_IN_FLOAT64 = [
    pytest.param([0.25, 0, 0.136], id="side along y at x=+a/2"),
    pytest.param([-0.25, 0.1, -0.136], id="side along y at x=-a/2"),
    pytest.param([0.1, 0.25, 0.136], id="side along x at y=+b/2"),
    pytest.param([0.7, -0.25, -0.136], id="beyond the side's end"),
]


@pytest.mark.parametrize("point", ON_THE_WIRE_IN_FLOAT64)
@pytest.mark.parametrize("precision", ["exact", "double"])
def test_a_float64_point_on_the_rounding_of_a_side_is_on_the_wire(point, precision):
    system = zelmar.CoilSystem.load(EXAMPLE)
    assert np.longdouble(0.136) not in np.abs(system.dz)  # the file's 80-bit value is not the float64 one
    points = np.array([[0, 0, 0], point, [0, 0, 0.05]])
    got = zelmar.field(system, points, on_singular="nan", precision=precision)
    assert np.isnan(got[1]).all(), got[1]
    # The other points are computed, as they are alone.
    assert np.isfinite(got[[0, 2]]).all()
    assert np.array_equal(got[[0, 2]], zelmar.field(system, points[[0, 2]], precision=precision))
    with pytest.raises(zelmar.FloatingPointError) as raised:
        zelmar.field(system, points, precision=precision)
    assert raised.value.index == 1
    # A Python list of floats is float64 too.
    assert np.isnan(zelmar.field(system, [point], on_singular="nan", precision=precision)).all()


def test_a_longdouble_point_beside_the_80_bit_line_is_computed():
    # Given in 80 bits, the float64 0.136 is 1e-17 m off the file's line: a
    # real (huge) field, no longer "on the wire" at that precision.
    system = zelmar.CoilSystem.load(EXAMPLE)
    beside = np.array([[0.25, 0, 0.136]], dtype=np.float64).astype(np.longdouble)
    got = zelmar.field(system, beside, on_singular="nan", dtype=np.longdouble)
    assert np.isfinite(got).all() and abs(got[0, 0]) > 1e6
    on = np.array([[np.longdouble("0.25"), 0, system.dz[1]]], dtype=np.longdouble)
    assert np.isnan(zelmar.field(system, on, on_singular="nan")).all()
