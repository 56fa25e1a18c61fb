"""Opens exported VTKHDF files with ParaView's own reader (run by pvpython)
and checks what ParaView sees, shape by shape (a box, the three kinds of
plane, a line along each axis and a single point): a data set of nx x ny x nz
points, its bounds those of the grid, the point data named with their units
as the colour bar shows them, and at known points the position and the
values of the CSV export of the same grid, whose rows are in VTK's order (x
fastest). Boxes and planes are images; lines and a single point are
unstructured grids (ParaView 5.11's reader overruns its memory on an image
whose second or third axis has a single level, so a plane puts its single
level first and turns it into place with Direction).

    pvpython paraview_check.py DRIVER FOLDER
"""
import subprocess
import sys

from paraview import servermanager
from paraview.simple import OpenDataFile
from vtkmodules.numpy_interface import dataset_adapter

import numpy as np

driver, folder = sys.argv[1], sys.argv[2]
failures = []

# name: range, (nx, ny, nz)
GRIDS = {
    "box": (("-0.1", "0.2", "0.1", "-0.05", "0.05", "0.05", "-0.2", "0.2", "0.1"), (4, 3, 5)),
    "plane_xz": (("-0.15", "0.15", "0.05", "0.02", "0.02", "0.1", "-0.1", "0.1", "0.04"), (7, 1, 6)),
    "plane_xy": (("-0.1", "0.1", "0.05", "-0.2", "0.2", "0.1", "0.01", "0.01", "0.1"), (5, 5, 1)),
    "plane_yz": (("0.03", "0.03", "0.1", "-0.1", "0.1", "0.05", "-0.1", "0.2", "0.1"), (1, 5, 4)),
    "line_x": (("-0.3", "0.3", "0.1", "0.01", "0.01", "0.1", "0.02", "0.02", "0.1"), (7, 1, 1)),
    "line_y": (("0.01", "0.01", "0.1", "-0.2", "0.3", "0.1", "0.02", "0.02", "0.1"), (1, 6, 1)),
    "line_z": (("0.01", "0.01", "0.1", "0.02", "0.02", "0.1", "-0.3", "0.3", "0.05"), (1, 1, 13)),
    "point": (("0.01", "0.01", "0.1", "0.02", "0.02", "0.1", "0.03", "0.03", "0.1"), (1, 1, 1)),
}

for name, (grid, (nx, ny, nz)) in GRIDS.items():
    hdf = f"{folder}/{name}.hdf"
    csv = f"{folder}/{name}.csv"
    for path in (hdf, csv):
        subprocess.run([driver, path, "tesla", *grid], check=True)
    rows = np.loadtxt(csv, delimiter=",", skiprows=1, ndmin=2)

    reader = OpenDataFile(hdf)
    if reader is None:
        failures.append(f"{name}: ParaView has no reader for {hdf}")
        continue
    image = servermanager.Fetch(reader)
    kind = "vtkImageData" if sorted((nx, ny, nz))[1] > 1 else "vtkUnstructuredGrid"
    if image.GetClassName() != kind:
        failures.append(f"{name}: ParaView read a {image.GetClassName()}")
        continue
    if image.GetNumberOfPoints() != nx * ny * nz:
        failures.append(f"{name}: {image.GetNumberOfPoints()} points")
        continue
    # What the Information panel shows as well, except for the XY and XZ
    # planes: their images turn the single level into place with Direction,
    # which 5.11's panel leaves out of its bounds (the data, the view and
    # slices have it).
    turned = nz == 1 and nx > 1 and ny > 1 or ny == 1 and nx > 1 and nz > 1
    if not turned and not np.allclose(reader.GetDataInformation().GetBounds(), image.GetBounds(), rtol=0, atol=1e-12):
        failures.append(f"{name}: the Information panel shows bounds {reader.GetDataInformation().GetBounds()}")
    grid_bounds = [float(v) for pair in zip(grid[0::3], grid[1::3]) for v in pair]
    if not np.allclose(image.GetBounds(), grid_bounds, rtol=0, atol=1e-12):
        failures.append(f"{name}: bounds {image.GetBounds()}, the grid's {grid_bounds}")
    data = dataset_adapter.WrapDataObject(image).PointData
    names = ("B [T]", "Bmod [T]", "Deviation [%]", "Fi [deg]")
    if sorted(data.keys()) != sorted(names):
        failures.append(f"{name}: point data {sorted(data.keys())}")
        continue
    # the corners of the grid, its middle and a point one step along x
    known = {(0, 0, 0), (nx - 1, 0, 0), (0, ny - 1, 0), (0, 0, nz - 1), (nx - 1, ny - 1, nz - 1),
             (nx // 2, ny // 2, nz // 2), (min(1, nx - 1), ny // 2, nz // 2)}
    for ix, iy, iz in sorted(known):
        point = ix + nx * (iy + ny * iz)
        row = rows[point]
        where = f"{name} point ({ix}, {iy}, {iz})"
        position = image.GetPoint(point)
        if not np.allclose(position, row[:3], rtol=0, atol=1e-12):
            failures.append(f"{where}: ParaView places it at {position}, the CSV row at {row[:3]}")
        seen = [*data[names[0]][point], *(data[key][point] for key in names[1:])]
        if not np.array_equal(np.array(seen), row[3:]):
            failures.append(f"{where}: ParaView shows {seen}, the CSV row holds {list(row[3:])}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ParaView reads every exported shape with its bounds and values in place")
