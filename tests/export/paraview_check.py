"""Opens an exported VTKHDF file with ParaView's own reader (run by pvpython)
and checks what ParaView sees, shape by shape (a box and the three kinds of
plane): an image of nx x ny x nz points, its bounds those of the grid, the
point data named with their units as the colour bar shows them, and at known
points the position and the values of the CSV export of the same grid, whose
rows are in VTK's order (x fastest).

Not lines (nor a single point): ParaView 5.11's reader (Debian 12) overruns
its own memory on any image whose second or third axis has a single level
(it copies the six extent values into a vector sized for the dimensions it
kept), so a line cannot be read as an image there in any layout; planes keep
their single level as the first image axis, with Direction turning it into
place.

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
    if image.GetClassName() != "vtkImageData":
        failures.append(f"{name}: ParaView read a {image.GetClassName()}")
        continue
    if image.GetNumberOfPoints() != nx * ny * nz:
        failures.append(f"{name}: {image.GetNumberOfPoints()} points, dimensions {image.GetDimensions()}")
        continue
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
print("ParaView reads every exported image with its values in place")
