"""The exported files as the data tools read them: h5py for VTKHDF, numpy.loadtxt
for CSV. The field values are checked against an independent reference: the
Biot-Savart field of each straight side of each coil (the closed form for a
finite segment) evaluated with mpmath at 40 digits, from the coil table the
file itself records. The run needs ZELMAR_EXPORT_DRIVER (the test driver that
writes the files).
"""
import os
import subprocess

import h5py
import mpmath
import numpy as np
import pytest

DRIVER = os.environ.get("ZELMAR_EXPORT_DRIVER", "")

mpmath.mp.dps = 40

# mu0 / (4 pi) as the program writes it: 1.25663704E-6 / 12.5663704 = 1E-7,
# and its angle conversion 180 / 3.1415926.
MU0_OVER_4PI = mpmath.mpf("1e-7")
PROGRAM_PI = mpmath.mpf("3.1415926")

GRIDS = {
    # name: (xmin, xmax, stepx, ymin, ymax, stepy, zmin, zmax, stepz), (nx, ny, nz)
    "box": (("-0.1", "0.2", "0.1", "-0.05", "0.05", "0.05", "-0.2", "0.2", "0.1"), (4, 3, 5)),
    "plane_xz": (("-0.15", "0.15", "0.05", "0.02", "0.02", "0.1", "-0.1", "0.1", "0.04"), (7, 1, 6)),
    "line_y": (("0.01", "0.01", "0.1", "-0.3", "0.3", "0.1", "0.03", "0.03", "0.1"), (1, 7, 1)),
}


def export(tmp_path, name, suffix, unit="gauss"):
    if not DRIVER:
        pytest.skip("ZELMAR_EXPORT_DRIVER is not set")
    path = tmp_path / f"{name}_{unit}{suffix}"
    subprocess.run([DRIVER, str(path), unit, *GRIDS[name][0]], check=True)
    return path


def segment_field(p, a, b):
    """B / (mu0 I / 4 pi) of the straight segment a -> b at p."""
    r1 = [a[i] - p[i] for i in range(3)]
    r2 = [b[i] - p[i] for i in range(3)]
    n1 = mpmath.sqrt(sum(c * c for c in r1))
    n2 = mpmath.sqrt(sum(c * c for c in r2))
    cross = [r1[1] * r2[2] - r1[2] * r2[1], r1[2] * r2[0] - r1[0] * r2[2], r1[0] * r2[1] - r1[1] * r2[0]]
    dot = sum(r1[i] * r2[i] for i in range(3))
    f = (n1 + n2) / (n1 * n2 * (n1 * n2 + dot))
    return [c * f for c in cross]


def reference_field(coils, x, y, z):
    """Bx, By, Bz in tesla of the coil table (rows dz, a, b, N, I, ...)."""
    p = [mpmath.mpf(x), mpmath.mpf(y), mpmath.mpf(z)]
    total = [mpmath.mpf(0)] * 3
    for dz, a, b, n, i, *_ in coils:
        dz, ha, hb = mpmath.mpf(dz), mpmath.mpf(a) / 2, mpmath.mpf(b) / 2
        # counterclockwise seen from +Z
        corners = [(ha, -hb), (ha, hb), (-ha, hb), (-ha, -hb)]
        scale = MU0_OVER_4PI * mpmath.mpf(n) * mpmath.mpf(i)
        for k in range(4):
            (u1, v1), (u2, v2) = corners[k], corners[(k + 1) % 4]
            f = segment_field(p, (u1, v1, dz), (u2, v2, dz))
            total = [total[c] + scale * f[c] for c in range(3)]
    return total


def reference_angle(bx, by, bz):
    t = mpmath.sqrt(bx * bx + by * by)
    if bz == 0:
        return 360 if t == 0 else 90
    fi = mpmath.atan(t / bz) * 180 / PROGRAM_PI
    return fi + 180 if bz < 0 else fi


def levels(vmin, vmax, step, count):
    return [float(mpmath.mpf(vmin) + k * mpmath.mpf(step)) for k in range(count)]


@pytest.mark.parametrize("name", sorted(GRIDS))
@pytest.mark.parametrize("unit", ["gauss", "tesla"])
def test_vtkhdf_layout_and_values(tmp_path, name, unit):
    path = export(tmp_path, name, ".hdf", unit)
    (x0, x1, dx, y0, y1, dy, z0, z1, dz), (nx, ny, nz) = GRIDS[name]
    factor = 1 if unit == "tesla" else 10000
    with h5py.File(path, "r") as f:
        vtk = f["VTKHDF"]
        assert list(vtk.attrs["Version"]) == [1, 0]
        line = sum(c > 1 for c in (nx, ny, nz)) <= 1
        if line:
            # a line: VTKHDF's UnstructuredGrid, its points listed, one poly-line through them
            assert vtk.attrs["Type"] == b"UnstructuredGrid"
            assert list(vtk["NumberOfPoints"]) == [nx * ny * nz]
            assert list(vtk["Types"]) == [4] and list(vtk["Offsets"]) == [0, nx * ny * nz]
            assert list(vtk["Connectivity"]) == list(range(nx * ny * nz))
            positions = vtk["Points"][...]
        else:
            assert vtk.attrs["Type"] == b"ImageData"
            extent = list(vtk.attrs["WholeExtent"])
            n = [extent[1] - extent[0] + 1, extent[3] - extent[2] + 1, extent[5] - extent[4] + 1]
            assert extent[0::2] == [0, 0, 0] and n[0] * n[1] * n[2] == nx * ny * nz
            origin = np.array(vtk.attrs["Origin"])
            assert list(origin) == [float(x0), float(y0), float(z0)]
            spacing = np.array(vtk.attrs["Spacing"])
            assert (spacing > 0).all()
            direction = np.array(vtk.attrs["Direction"]).reshape(3, 3)
            assert np.linalg.det(direction) == pytest.approx(1)
            assert np.allclose(direction @ direction.T, np.eye(3))
            # where VTK puts each array element
            index = np.arange(nx * ny * nz)
            ijk = np.stack([index % n[0], index // n[0] % n[1], index // (n[0] * n[1])])
            positions = (origin[:, None] + direction @ (spacing[:, None] * ijk)).T
        data = vtk["PointData"]
        u = "T" if unit == "tesla" else "G"
        names = {"B": f"B [{u}]", "|B|": f"Bmod [{u}]", "Deviation": "Deviation [%]", "Fi": "Fi [deg]"}
        assert set(data.keys()) == set(names.values())
        data = {key: data[name] for key, name in names.items()}
        varying = [c for c in (nz, ny, nx) if c > 1]
        shape = {3: tuple(varying), 2: (*varying, 1), 1: tuple(varying), 0: (1,)}[len(varying)]
        assert data["B"].shape == (*shape, 3)
        for key in ("|B|", "Deviation", "Fi"):
            assert data[key].shape == shape
        for key in data:
            assert data[key].dtype == np.float64
            assert data[key].chunks is not None
        assert data["B"].attrs["unit"] == ("T" if unit == "tesla" else "G")
        assert data["Deviation"].attrs["unit"] == "%"
        assert data["Fi"].attrs["unit"] == "deg"
        assert f.attrs["unit"] == ("T" if unit == "tesla" else "G")
        assert f.attrs["version"].startswith("Zelmar ")
        coils = f.attrs["coils"]
        assert coils.shape == (2, 9)
        assert f.attrs["coil columns"].split(",")[:5] == ["dz [m]", "a [m]", "b [m]", "N", "I [A]"]
        # the coils' circuit figures: a symmetric matrix with positive self-inductances
        matrix = f["inductance_matrix"][...]
        assert f["inductance_matrix"].attrs["unit"] == "H"
        assert matrix.shape == (2, 2) and matrix[0, 1] == matrix[1, 0] and (np.diag(matrix) > 0).all()
        assert f.attrs["force_z"].shape == (2,)
        for key in ("series_inductance", "time_constant", "energy"):
            assert np.isfinite(f.attrs[key])
        bc = f.attrs["Bc"]
        power = f.attrs["P"]
        assert power == pytest.approx(float(sum(row[4] * row[8] for row in coils)), rel=1e-12)

        # point by point in the arrays' order
        B = data["B"][...].reshape(-1, 3)
        modulus, deviation, fi = (data[key][...].reshape(-1) for key in ("|B|", "Deviation", "Fi"))

    xs, ys, zs = levels(x0, x1, dx, nx), levels(y0, y1, dy, ny), levels(z0, z1, dz, nz)
    scale = max(float(np.abs(modulus).max()), 1e-300)
    point = 0
    for iz, z in enumerate(zs):
        for iy, y in enumerate(ys):
            for ix, x in enumerate(xs):
                where = f"point ({ix}, {iy}, {iz}) at ({x}, {y}, {z})"
                np.testing.assert_allclose(positions[point], [x, y, z], rtol=0, atol=1e-12, err_msg=where)
                bx, by, bz = reference_field(coils, x, y, z)
                for c, ref in enumerate((bx, by, bz)):
                    assert B[point, c] == pytest.approx(float(ref) * factor, abs=1e-12 * scale), where
                ref_b = mpmath.sqrt(bx * bx + by * by + bz * bz)
                assert modulus[point] == pytest.approx(float(ref_b) * factor, rel=1e-12), where
                assert fi[point] == pytest.approx(float(reference_angle(bx, by, bz)), abs=1e-9), where
                # the deviation from the file's own Bc, in percent
                expected = (modulus[point] - bc) / bc * 100
                assert deviation[point] == pytest.approx(expected, rel=1e-12, abs=1e-12), where
                point += 1


@pytest.mark.parametrize("name", sorted(GRIDS))
def test_csv_reads_with_loadtxt_and_matches_vtkhdf(tmp_path, name):
    csv = export(tmp_path, name, ".csv")
    hdf = export(tmp_path, name, ".hdf")
    (x0, x1, dx, y0, y1, dy, z0, z1, dz), (nx, ny, nz) = GRIDS[name]
    text = csv.read_bytes().decode("utf-8")
    header = text.split("\n", 1)[0]
    assert header == "x [m],y [m],z [m],Bx [G],By [G],Bz [G],|B| [G],(B-Bc)/Bc [%],Fi [deg]"
    rows = np.loadtxt(csv, delimiter=",", skiprows=1, ndmin=2)
    assert rows.shape == (nx * ny * nz, 9)
    # x varies fastest, then y, then z
    xs, ys, zs = levels(x0, x1, dx, nx), levels(y0, y1, dy, ny), levels(z0, z1, dz, nz)
    grid = np.array([(x, y, z) for z in zs for y in ys for x in xs])
    np.testing.assert_allclose(rows[:, :3], grid, rtol=0, atol=1e-15)
    with h5py.File(hdf, "r") as f:
        group = f["VTKHDF/PointData"]
        data = {"B": group["B [G]"], "|B|": group["Bmod [G]"], "Deviation": group["Deviation [%]"],
                "Fi": group["Fi [deg]"]}
        # the same doubles in both files, in the same order
        assert np.array_equal(rows[:, 3:6], data["B"][...].reshape(-1, 3))
        assert np.array_equal(rows[:, 6], data["|B|"][...].reshape(-1))
        assert np.array_equal(rows[:, 7], data["Deviation"][...].reshape(-1))
        assert np.array_equal(rows[:, 8], data["Fi"][...].reshape(-1))
