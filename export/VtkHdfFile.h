// The VTKHDF ImageData file of an export, written with the HDF5 library.
//
// Layout (VTKHDF version 1.0, as ParaView 5.11 reads it), for a grid of
// nx x ny x nz points laid out as the image ni x nj x nk (GridBlocks.h):
//   /VTKHDF                 attributes Version [1, 0], Type "ImageData",
//                           WholeExtent [0, ni-1, 0, nj-1, 0, nk-1],
//                           Origin (the first grid point), Spacing (the
//                           steps along i, j, k), Direction (i, j, k onto
//                           x, y, z; the identity for a box)
//   /VTKHDF/PointData/B [G]          (nz, ny, nx, 3)  Bx, By, Bz ([T] in tesla)
//   /VTKHDF/PointData/Bmod [G]       (nz, ny, nx)     |B|
//   /VTKHDF/PointData/Deviation [%]  (nz, ny, nx)     (B-Bc)/Bc in percent
//   /VTKHDF/PointData/Fi [deg]       (nz, ny, nx)     degrees
// for a box; a plane's arrays are (n_slow, n_fast, 1), a line's (n).
// A line or a single point is no image but VTKHDF's UnstructuredGrid
// (ParaView 5.11's reader overruns its memory on an image whose second or
// third axis has a single level): /VTKHDF's Type "UnstructuredGrid",
// NumberOfPoints, NumberOfCells (1), NumberOfConnectivityIds, Points (n, 3),
// Connectivity (0..n-1), Offsets (0, n) and Types (one poly-line, or a
// vertex), with the same point data.
// every dataset 64-bit IEEE floating point, chunked by blocks, with a "unit"
// attribute (the datasets and their units are those of Quantities.h); the
// root group carries the unit, Bc, P, the program's version, the precision
// of the field values ("exact" or "double"), the coil table
// and the coils' circuit figures (inductance_matrix, series_inductance,
// time_constant, energy, force_z: calc/CoilCircuit.h) as attributes.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

#include "export/BlockValues.h"
#include "export/CalculationRecord.h"
#include "export/DescriptorDriver.h"
#include "export/GridBlocks.h"
#include "export/Quantities.h"

namespace zelmar::exporting {

// The file's name in messages and what its writes met.
struct FileFault {
  std::string path;
  WriteFault write;
  // The InOutError of a failed HDF5 call: that of the write that failed
  // under it ("Disk full" for a full disk), else an input/output error.
  [[noreturn]] void Throw() const;
};

class VtkHdfFile {
 public:
  // Writes the file through the open descriptor `fd` of an empty regular
  // file (which stays the caller's) with its groups, attributes and empty
  // datasets; `version` is the program's, as the file records it. `path`
  // names the file in messages. Every method throws InOutError.
  VtkHdfFile(int fd, const std::string& path, const CalculationRecord& record, const ImageLayout& layout,
             const GridBlocks& blocks, const std::string& version,
             ExportPrecision precision = ExportPrecision::Exact);
  ~VtkHdfFile();
  VtkHdfFile(const VtkHdfFile&) = delete;
  VtkHdfFile& operator=(const VtkHdfFile&) = delete;

  void Write(const BlockValues& values);
  // Writes what HDF5 still holds and closes the file (also when that
  // fails: nothing of it stays open in HDF5).
  void Close();

 private:
  void Populate(const CalculationRecord& record, const ImageLayout& layout, const GridBlocks& blocks,
                const std::string& version, ExportPrecision precision);
  void WriteImageGeometry(hid_t vtk, const CalcRange& range, const ImageLayout& layout);
  bool CloseIds();  // false when a close failed

  FileFault fault_;
  int rank_;
  hid_t file_ = -1;
  // The dataset of each quantity of kQuantities; -1 where it has none.
  std::vector<hid_t> datasets_ = std::vector<hid_t>(kQuantityCount, -1);
};

}  // namespace zelmar::exporting
