"""zelmar.ThreeAxisSystem: three coil sets at right angles, each in its own
frame, through the same evaluation as a CoilSystem."""

import os
import tomllib

import numpy as np
import pytest

import zelmar
from conftest import bits, random_points, random_system

# The cage's coordinates of a set's frame (u, v, w): points[:, FRAME[s]] are
# the points in set s's frame.
FRAME = {"x": [1, 2, 0], "y": [2, 0, 1], "z": [0, 1, 2]}


def in_cage(axis, own):
    """A field given in set `axis`'s frame (its u, v, w components) in the
    cage's x, y, z."""
    out = np.empty_like(own)
    out[..., FRAME[axis]] = own
    return out


def random_cage(rng, coils=(2, 3, 1)):
    return zelmar.ThreeAxisSystem(*(random_system(rng, n) for n in coils))


def pair(a, b, d, I=1):
    """Two equal coils a x b at w = +-d, the same current: a set whose centre
    field lies along its axis."""
    t = zelmar.format_number
    return zelmar.CoilSystem(dz=[t(-d), t(d)], a=t(a), b=t(b), N=50, I=t(I))


def ideal_cage():
    return zelmar.ThreeAxisSystem(x=pair(1.2, 1.0, 0.31), y=pair(1.0, 1.1, 0.27), z=pair(1.1, 1.2, 0.29))


@pytest.mark.parametrize("axis", ["x", "y", "z"])
@pytest.mark.parametrize("precision, dtype", [("exact", np.longdouble), ("double", np.float64)])
def test_each_set_is_the_program_field_with_axes_permuted_to_the_bit(rng, axis, precision, dtype):
    own = random_system(rng, 4)
    points = random_points(rng, 300, 1.5)
    if precision == "double":
        points = points.astype(np.float64)
    got = zelmar.ThreeAxisSystem(**{axis: own}).field(points, dtype=dtype, precision=precision)
    want = in_cage(axis, zelmar.field(own, points[:, FRAME[axis]], dtype=dtype, precision=precision))
    assert got.dtype == dtype and np.array_equal(got, want)


def test_the_total_is_the_sets_added_in_the_order_x_y_z(rng):
    cage = random_cage(rng)
    points = random_points(rng, 500, 1.5)
    parts = [zelmar.ThreeAxisSystem(**{axis: s}).field(points, dtype=np.longdouble)
             for axis, s in zip("xyz", cage.sets)]
    total = cage.field(points, dtype=np.longdouble)
    assert bits(total) == bits((parts[0] + parts[1]) + parts[2])
    # The module's functions take it as they take a CoilSystem.
    assert bits(zelmar.field(cage, points, dtype=np.longdouble)) == bits(total)
    values = zelmar.fields(cage, points, dtype=np.longdouble, threads=3)
    assert bits(values[:, :3]) == bits(total)
    x, y, z = (total[:, c] for c in range(3))
    assert bits(values[:, 3]) == bits(np.sqrt(z * z + (y * y + x * x)))
    assert bits(zelmar.modulus(cage, points, dtype=np.longdouble)) == bits(values[:, 3])
    assert bits(zelmar.angle(cage, points, dtype=np.longdouble)) == bits(values[:, 4])
    # Gauss is tesla times 10^4, rounded once.
    assert bits(cage.field(points, unit="G", dtype=np.longdouble)) == bits(total * np.longdouble(10000))


def test_scales_multiply_each_sets_currents(rng):
    cage = random_cage(rng)
    scales = [zelmar.read_number(t) for t in ("0.3", "-2.5", "1.7")]
    cage.scales = scales
    scaled = [zelmar.CoilSystem(s.dz, s.a, s.b, s.N, s.I * k, s.D, s.Roe) for s, k in zip(cage.sets, scales)]
    points = random_points(rng, 200, 1.5)
    assert bits(cage.field(points, dtype=np.longdouble)) == bits(
        zelmar.ThreeAxisSystem(*scaled).field(points, dtype=np.longdouble))
    # P is that of every coil at its scaled current.
    assert zelmar.ThreeAxisSystem(z=cage.z, scales=(1, 1, scales[2])).P == scaled[2].P
    assert abs(cage.P - sum(s.P for s in scaled)) <= 1e-17 * cage.P
    assert type(cage.P) is np.longdouble


@pytest.mark.parametrize("shape", [(3,), (7, 3), (4, 5, 3), (2, 3, 4, 3), (0, 3)], ids=lambda s: "x".join(map(str, s)))
def test_any_leading_shape_comes_back_as_it_went_in(rng, shape):
    cage = random_cage(rng)
    points = rng.uniform(-1, 1, shape).astype(np.longdouble)
    flat = cage.field(points.reshape(-1, 3), dtype=np.longdouble)
    got = cage.field(points, dtype=np.longdouble)
    assert got.shape == shape and got.dtype == np.longdouble and bits(got) == bits(flat)
    rounded = cage.field(points)
    assert rounded.dtype == np.float64 and np.array_equal(rounded, flat.reshape(shape).astype(np.float64))
    fast = cage.field(points, precision="double")
    assert fast.shape == shape and fast.dtype == np.float64


def test_point_layouts_read_in_place_or_converted(rng):
    cage = random_cage(rng)
    points = random_points(rng, 60)
    want = cage.field(points, dtype=np.longdouble)
    wide = np.zeros((120, 5), dtype=np.longdouble)
    wide[::2, 1:4] = points
    for layout in (wide[::2, 1:4], np.asfortranarray(points), points.tolist()):
        assert bits(cage.field(layout, dtype=np.longdouble)) == bits(want)
    assert bits(cage.field(points[::-1], dtype=np.longdouble)) == bits(want[::-1])
    for threads in (1, 4):
        assert bits(cage.field(points, dtype=np.longdouble, threads=threads)) == bits(want)


def test_double_precision_is_within_1e_12_of_the_exact_field(rng):
    cage = random_cage(rng, (5, 7, 3))
    points = random_points(rng, 3000, 1.5)
    exact = cage.field(points, dtype=np.longdouble)
    fast = cage.field(points, precision="double")
    size = np.sqrt((exact.astype(np.float64) ** 2).sum(axis=1))
    assert (np.abs(fast - exact).max(axis=1) / size).max() <= 1e-12
    with pytest.raises(ValueError, match="float64"):
        cage.field(points, precision="double", dtype=np.longdouble)


def square_x_set():
    """An x set of one square of side 0.5 at x = 0.25: its sides lie on the
    lines x = 0.25, y = +-0.25 (along z) and x = 0.25, z = +-0.25 (along y)."""
    return zelmar.ThreeAxisSystem(x=zelmar.CoilSystem(dz="0.25", a="0.5", b="0.5", N=10, I=1))


@pytest.mark.parametrize("precision", ["exact", "double"])
def test_a_point_on_the_line_of_a_sets_side_raises_or_gives_nan(precision):
    cage = square_x_set()
    q = zelmar.read_number("0.25")
    points = np.array([[0.1, 0.2, 0.3], [q, -q, 0.7], [q, 0.9, q], [0.4, 0.4, 0.4]], dtype=np.longdouble)
    with pytest.raises(zelmar.FloatingPointError) as caught:
        cage.field(points, precision=precision)
    assert caught.value.index == 1
    got = cage.field(points, precision=precision, on_singular="nan")
    assert np.isnan(got[1:3]).all() and not np.isnan(got[[0, 3]]).any()
    assert np.array_equal(got[[0, 3]], cage.field(points[[0, 3]], precision=precision))
    # In the program's own frame the same point is no side's.
    assert not np.isnan(zelmar.ThreeAxisSystem(z=cage.x).field(points[1], on_singular="nan")).any()


@pytest.mark.parametrize("make, error, message", [
    (lambda: zelmar.ThreeAxisSystem(x=[1, 2, 3]), TypeError, "the x set is a zelmar.CoilSystem"),
    (lambda: zelmar.ThreeAxisSystem(z="coils.csv"), TypeError, "the z set is a zelmar.CoilSystem"),
    (lambda: zelmar.ThreeAxisSystem(scales=(1, 2)), ValueError, "scales is three numbers"),
    (lambda: zelmar.ThreeAxisSystem(scales=(1, np.nan, 1)), zelmar.InputRejected,
     r"^scales\[1\]: nan is not a finite number$"),
    (lambda: zelmar.ThreeAxisSystem(scales=(1, "two", 1)), zelmar.ConversionError, "'two'"),
    (lambda: zelmar.ThreeAxisSystem(range=(0, 1)), ValueError, "nine values"),
    (lambda: zelmar.field("cage", [0, 0, 0]), TypeError, "zelmar.CoilSystem or a zelmar.ThreeAxisSystem"),
    (lambda: zelmar.calculate(None), TypeError, "zelmar.CoilSystem or a zelmar.ThreeAxisSystem"),
    (lambda: ideal_cage().field(np.zeros((4, 2))), ValueError, r"\(\.\.\., 3\)"),
    (lambda: ideal_cage().field([[0, 0, 0], [0, np.inf, 0]]), zelmar.InputRejected, "Point 1 has a coordinate"),
    (lambda: ideal_cage().field([[0, 0, 0], [0, np.nan, 0]], precision="double"), zelmar.InputRejected,
     "Point 1 has a coordinate"),
    (lambda: ideal_cage().field([0, 0, 0], on_singular="skip"), ValueError, "on_singular is 'raise' or 'nan'"),
    (lambda: ideal_cage().field([0, 0, 0], threads=-1), ValueError, "threads is a whole number"),
    (lambda: ideal_cage().currents_for([1, 2]), ValueError, "B is three numbers"),
    (lambda: ideal_cage().currents_for([1, np.inf, 0]), zelmar.InputRejected, "конечными числами"),
    (lambda: ideal_cage().cancel(5), ValueError, "ambient is three numbers"),
], ids=["x set a list", "z set a name", "two scales", "a NaN scale", "a scale text", "short range", "field",
        "calculate", "points (4, 2)", "infinite point", "NaN point, double", "on_singular", "threads", "two values",
        "infinite B", "one ambient value"])
def test_bad_input_is_refused_clearly(make, error, message):
    with pytest.raises(error, match=message):
        make()


def test_the_ideal_cages_coupling_is_diagonal_to_rounding():
    cage = ideal_cage()
    cage.scales = (2, 3, 4)  # the coupling is of the tables' own currents
    c = cage.coupling()
    assert c.shape == (3, 3) and c.dtype == np.longdouble
    diagonal = np.diag(c)
    assert (diagonal > 0).all()
    # Each column is the set's own axial centre field.
    for s, own in enumerate(cage.sets):
        assert c[s, s] == zelmar.field(own, [0, 0, 0], dtype=np.longdouble)[2]
    off = np.abs(c - np.diag(diagonal))
    assert (off <= 4 * np.spacing(diagonal.max())).all(), off


def tilted_cage(rng):
    """Sets of two unequal coils each, off centre along their axes, of
    different sizes and currents."""
    sets = []
    for _ in range(3):
        a, b = rng.uniform(0.6, 1.2, 2)
        t = zelmar.format_number
        sets.append(zelmar.CoilSystem(dz=[t(-0.3), t(0.35)], a=[t(a), t(a * 0.9)], b=[t(b), t(b * 1.1)],
                                      N=[40, 60], I=["1.5", "0.7"]))
    cage = zelmar.ThreeAxisSystem(*sets)
    return cage


def test_currents_for_a_field_give_it_at_the_centre(rng):
    cage = tilted_cage(rng)
    c = cage.coupling()
    for target in ([5e-5, 0, 0], [1e-5, -2e-5, 3e-5], ["4E-5", "-1E-6", "0"]):
        k = cage.currents_for(target)
        assert k.shape == (3,) and k.dtype == np.longdouble
        want = np.array([zelmar.read_number(v) if isinstance(v, str) else v for v in target], dtype=np.longdouble)
        cage.scales = k
        centre = cage.field([0, 0, 0], dtype=np.longdouble)
        assert np.abs(centre - want).max() <= 1e-17 * np.abs(want).max(), centre - want
        assert np.abs(c @ k - want).max() <= 1e-18 * np.abs(want).max()


@pytest.mark.parametrize("cage", [
    zelmar.ThreeAxisSystem(x=pair(1, 1, 0.3), z=pair(1, 1, 0.3)),
    zelmar.ThreeAxisSystem(),
], ids=["no y set", "no coils"])
def test_a_singular_coupling_is_refused(cage):
    with pytest.raises(zelmar.InputRejected, match="Матрица связи вырождена"):
        cage.currents_for([0, 1e-5, 0])
    with pytest.raises(zelmar.InputRejected, match="Матрица связи вырождена"):
        cage.cancel([0, 1e-5, 0])


def grid_modulus(values):
    x, y, z = (values[..., c] for c in range(3))
    return np.sqrt(z * z + (y * y + x * x))


def test_cancel_finds_the_scales_and_the_residual_over_the_grid(rng):
    cage = tilted_cage(rng)
    cage.range = ("-0.2", "0.2", "0.1", "-0.15", "0.15", "0.05", "-0.1", "0.1", "0.1")
    ambient = np.array([zelmar.read_number(v) for v in ("1.9E-5", "-4.6E-6", "4.4E-5")])
    result = cage.cancel(ambient, threads=2)
    assert bits(result.scales) == bits(cage.currents_for(-ambient))
    assert np.abs(result.centre).max() <= 1e-17 * np.abs(ambient).max()
    # The residual is ambient plus the field with those scales at every grid point.
    grid = zelmar.grid_points(cage.range).reshape(-1, 3)
    cage.scales = result.scales
    residual = grid_modulus(cage.field(grid, dtype=np.longdouble) + ambient)
    assert result.points == len(grid) == 5 * 7 * 3
    assert result.largest == residual.max()
    assert bits(result.at) == bits(grid[np.argmax(residual)])
    assert abs(result.mean - residual.mean()) <= 1e-15 * result.mean
    # Another grid, given: the same scales.
    other = cage.cancel(ambient, range=("0", "0", "0.1") * 3)
    assert other.points == 1 and bits(other.scales) == bits(result.scales)


def test_uniformity_of_each_set_and_of_the_total(rng):
    cage = tilted_cage(rng)
    cage.y = None
    cage.scales = ("1", "0.5", "-2")
    cage.range = ("-0.1", "0.1", "0.05") * 3
    figures = cage.uniformity()
    assert figures.y is None
    grid = zelmar.grid_points(cage.range).reshape(-1, 3)
    alone = {"x": zelmar.ThreeAxisSystem(x=cage.x, scales=cage.scales),
             "z": zelmar.ThreeAxisSystem(z=cage.z, scales=cage.scales), "total": cage}
    for name, system in alone.items():
        u = getattr(figures, name)
        b0 = system.field([0, 0, 0], dtype=np.longdouble)
        assert bits(u.B0) == bits(b0) and u.modulus == grid_modulus(b0)
        deviation = grid_modulus(system.field(grid, dtype=np.longdouble) - b0) * 100 / u.modulus
        assert u.worst == deviation.max() and bits(u.at) == bits(grid[np.argmax(deviation)])


@pytest.mark.parametrize("call", [
    lambda cage: cage.cancel([0, 0, 1e-5]),
    lambda cage: cage.uniformity(),
    lambda cage: zelmar.calculate(cage),
], ids=["cancel", "uniformity", "calculate"])
@pytest.mark.parametrize("change, message, code", [
    (lambda c: setattr(c, "x", zelmar.CoilSystem(dz=[0.3], a=[1], b=[1], N=[1], I=[1], D=[0])),
     "Набор катушек x: Введите D > 0", 2),
    # The y set's coil at y = 0.3, a along z: its sides lie on z = +-0.5.
    (lambda c: setattr(c, "y", zelmar.CoilSystem(dz=["0.3"], a=["1"], b=["1.3"], N=[1], I=[1])),
     "Набор катушек y: Расчетная сетка совпадает с рамкой по аппликате z", None),
    (lambda c: setattr(c, "range", ("0", "1", "0") + ("0", "0", "0.1") * 2), "Введите StepX <> 0", None),
], ids=["D = 0", "on a side", "zero step"])
def test_the_checks_of_calculate_name_the_set(call, change, message, code):
    cage = ideal_cage()
    cage.range = ("-0.1", "0.1", "0.1", "0.3", "0.3", "0.1", "-0.5", "0.5", "0.5")
    change(cage)
    with pytest.raises(zelmar.InputRejected) as caught:
        call(cage)
    assert caught.value.message == message
    if code is not None:
        assert caught.value.code == code


def test_calculate_of_a_three_axis_system(rng, tmp_path):
    cage = random_cage(rng, (2, 1, 3))
    cage.scales = ("0.5", "1", "2")
    cage.range = ("-0.03", "0.03", "0.03", "-0.02", "0.02", "0.02", "-0.01", "0.01", "0.01")
    result = zelmar.calculate(cage, unit="G", threads=2)
    grid = zelmar.grid_points(cage.range).reshape(-1, 3)
    assert result.values.shape == (27, 9) and len(result.texts) == 27
    assert bits(result.values[:, :3]) == bits(grid)
    values = zelmar.fields(cage, grid, unit="G", dtype=np.longdouble)
    assert bits(result.values[:, [3, 4, 5, 7, 8]]) == bits(values)
    assert result.P == cage.P
    assert abs(result.Bc - values[:, 3].mean()) <= 1e-15 * result.Bc
    assert len(result.R) == 3 and [len(r) for r in result.R] == [2, 1, 3]
    assert all(np.array_equal(u, s.I * k * r) for u, s, k, r in zip(result.U, cage.sets, cage.scales, result.R))
    # The export writes the total field at every point, each exact value rounded once.
    path = tmp_path / "cage_export.csv"
    assert result.export(path) == 27
    exported = np.loadtxt(path, delimiter=",", skiprows=1)
    in_vtk_order = values.reshape(3, 3, 3, 5).transpose(2, 1, 0, 3).reshape(-1, 5)
    assert np.array_equal(exported[:, 3:6], in_vtk_order[:, :3].astype(np.float64))
    # VTKHDF: each set's table, currents scaled, in place of the single set's.
    h5py = pytest.importorskip("h5py")
    assert result.export(tmp_path / "cage.hdf") == 27
    with h5py.File(tmp_path / "cage.hdf") as f:
        assert "coils" not in f.attrs and "inductance_matrix" not in f
        for name, s, k in zip("xyz", cage.sets, cage.scales):
            table = f.attrs["coils " + name]
            assert table.shape == (len(s.I), 9)
            assert np.array_equal(table[:, 4], (s.I * k).astype(np.float64))
        assert np.array_equal(f["VTKHDF/PointData/B [G]"][...].reshape(-1, 3), in_vtk_order[:, :3].astype(np.float64))
    with pytest.raises(zelmar.InputRejected, match="Нет входных данных для расчета"):
        zelmar.calculate(zelmar.ThreeAxisSystem())


def test_the_z_set_alone_is_the_programs_calculate(rng):
    own = random_system(rng, 4)
    own.range = ("-0.05", "0.05", "0.05") * 3
    single = zelmar.calculate(own)
    cage = zelmar.calculate(zelmar.ThreeAxisSystem(z=own, range=own.range))
    assert cage.texts == single.texts and (cage.Bc_text, cage.P_text) == (single.Bc_text, single.P_text)
    assert bits(cage.values) == bits(single.values)


def test_save_and_load_round_trip(rng, tmp_path):
    cage = random_cage(rng, (3, 1, 2))
    cage.scales = (0.5, -2, 1.25)  # float64 values, as the project file holds them
    cage.range = ("-0.1", "0.1", "0.05", "0", "0", "0.1", "-0.25", "0.25", "0.125")
    for comma in (False, True):
        path = tmp_path / f"cage{int(comma)}.toml"
        cage.save(path, comma=comma)
        names = {p.name for p in tmp_path.iterdir() if p.name.startswith(path.stem)}
        assert names == {path.name} | {f"{path.stem}_{s}.csv" for s in ("X", "Y", "Z", "Range")}
        loaded = zelmar.ThreeAxisSystem.load(path)
        assert loaded == cage
        assert (b"," in (tmp_path / f"{path.stem}_X.csv").read_bytes().split(b"\r\n", 1)[1]) == comma
    # Each set's file is the coil data file CoilSystem.save writes.
    cage.z.save(tmp_path / "alone.csv")
    assert (tmp_path / "cage0_Z.csv").read_bytes() == (tmp_path / "alone.csv").read_bytes()
    project = tomllib.loads((tmp_path / "cage0.toml").read_text())
    assert project == {"range": "cage0_Range.csv", "x": {"coils": "cage0_X.csv", "scale": 0.5},
                       "y": {"coils": "cage0_Y.csv", "scale": -2.0}, "z": {"coils": "cage0_Z.csv", "scale": 1.25}}


def test_a_set_may_be_empty_in_the_files(rng, tmp_path):
    cage = zelmar.ThreeAxisSystem(y=random_system(rng, 2))
    cage.save(tmp_path / "c.toml")
    loaded = zelmar.ThreeAxisSystem.load(tmp_path / "c.toml")
    assert loaded == cage and loaded.x.n == 0 and loaded.z.n == 0


def write_project(folder, text, files=("x.csv", "y.csv", "z.csv")):
    system = zelmar.CoilSystem(dz=["-0.1", "0.1"], a="1", b="1", N=1, I=1)
    for name in files:
        system.save(folder / name)
    path = folder / "p.toml"
    path.write_text(text)
    return path


SETS = '[x]\ncoils = "x.csv"\n[y]\ncoils = "y.csv"\n[z]\ncoils = "z.csv"\n'


@pytest.mark.parametrize("text, message", [
    ("[x\ncoils = 1", "строка 1"),
    (SETS.replace('[z]\ncoils = "z.csv"\n', ""), "нет набора [z]"),
    (SETS + "colour = 1\n", "неизвестный ключ"),
    (SETS.replace('[y]\ncoils = "y.csv"', '[y]\ncoils = "y.csv"\nscael = 2'), "неизвестный ключ y.scael"),
    (SETS.replace('coils = "x.csv"', "coils = 3"), "x.coils должен быть текстом"),
    (SETS.replace('coils = "x.csv"', 'coils = "x.csv"\nscale = "2"'), "x.scale должен быть конечным числом"),
    (SETS.replace('coils = "x.csv"', 'coils = "x.csv"\nscale = nan'), "x.scale должен быть конечным числом"),
], ids=["syntax", "a set missing", "unknown key", "misspelt key", "coils a number", "scale a text", "scale NaN"])
def test_a_bad_project_file_is_refused_naming_it(tmp_path, text, message):
    path = write_project(tmp_path, text)
    with pytest.raises(zelmar.InputRejected, match="Файл проекта") as caught:
        zelmar.ThreeAxisSystem.load(path)
    assert message in caught.value.message and str(path) in caught.value.message


def test_missing_files_and_foreign_files(tmp_path):
    with pytest.raises(zelmar.FileNotFound) as caught:
        zelmar.ThreeAxisSystem.load(tmp_path / "none.toml")
    assert isinstance(caught.value, FileNotFoundError) and caught.value.filename.endswith("none.toml")
    path = write_project(tmp_path, SETS, files=("x.csv", "z.csv"))
    with pytest.raises(zelmar.FileNotFound) as caught:
        zelmar.ThreeAxisSystem.load(path)
    assert caught.value.filename == str(tmp_path / "y.csv")
    (tmp_path / "y.csv").write_bytes(b"a;b\r\n1;2")
    with pytest.raises(zelmar.InputRejected, match="Набор катушек y: Неправильный формат файла"):
        zelmar.ThreeAxisSystem.load(path)
    path.write_text('range = "r.csv"\n' + SETS)
    zelmar.CoilSystem(dz=0, a=1, b=1, N=1, I=1).save(tmp_path / "y.csv")
    with pytest.raises(zelmar.FileNotFound):
        zelmar.ThreeAxisSystem.load(path)
    with pytest.raises(ValueError, match="null byte"):
        zelmar.ThreeAxisSystem.load(str(path) + "\0x")


def test_a_failed_save_leaves_nothing(tmp_path):
    cage = ideal_cage()
    target = tmp_path / "missing-folder" / "cage.toml"
    with pytest.raises(zelmar.FileError):
        cage.save(target)
    assert list(tmp_path.iterdir()) == []
    with pytest.raises(ValueError, match="null byte"):
        cage.save(str(tmp_path / "cage.toml") + "\0x")
    assert list(tmp_path.iterdir()) == []


def test_ctrl_c_stops_a_walk_over_the_grid(rng):
    import signal
    import threading

    cage = random_cage(rng, (100, 100, 100))
    cage.range = ("-0.01", "0.01", "0.0002") * 3  # 101^3 points, 300 coils, four walks: many seconds
    for call in (cage.uniformity, lambda: cage.cancel([1e-5, 1e-5, 1e-5])):
        timer = threading.Timer(0.2, lambda: os.kill(os.getpid(), signal.SIGINT))
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                call()
        finally:
            timer.cancel()

