#include "export/VtkHdfFile.h"

#include <cerrno>
#include <vector>

#include "calc/CoilCircuit.h"
#include "calc/Grid.h"
#include "numeric/Errors.h"
#include "files/FileSystem.h"
#include "export/DescriptorDriver.h"

namespace zelmar::exporting {

void FileFault::Throw() const {
  H5Eclear2(H5E_DEFAULT);
  ThrowInOut(write.error != 0 ? write.error : EIO, path);
}

namespace {

class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t), const FileFault& fault) : id_(id), close_(close) {
    if (id_ < 0) fault.Throw();
  }
  ~Handle() {
    if (id_ >= 0) close_(id_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  operator hid_t() const { return id_; }
  hid_t Release() {
    const hid_t id = id_;
    id_ = -1;
    return id;
  }

 private:
  hid_t id_;
  herr_t (*close_)(hid_t);
};

void Check(herr_t status, const FileFault& fault) {
  if (status < 0) fault.Throw();
}

void WriteNumbers(hid_t location, const char* name, hid_t fileType, hid_t memoryType, const void* data,
                  std::vector<hsize_t> dims, const FileFault& fault) {
  Handle space(dims.empty() ? H5Screate(H5S_SCALAR) : H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr),
               H5Sclose, fault);
  Handle attribute(H5Acreate2(location, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, fault);
  Check(H5Awrite(attribute, memoryType, data), fault);
}

void WriteDoubles(hid_t location, const char* name, const std::vector<double>& values, const FileFault& fault) {
  WriteNumbers(location, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values.data(), {values.size()}, fault);
}

void WriteDouble(hid_t location, const char* name, double value, const FileFault& fault) {
  WriteNumbers(location, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, &value, {}, fault);
}

void WriteInt64s(hid_t location, const char* name, const std::vector<long long>& values, const FileFault& fault) {
  WriteNumbers(location, name, H5T_STD_I64LE, H5T_NATIVE_LLONG, values.data(), {values.size()}, fault);
}

// A fixed-length ASCII string without a terminator, as VTK writes Type.
void WriteFixedAscii(hid_t location, const char* name, const std::string& text, const FileFault& fault) {
  Handle type(H5Tcopy(H5T_C_S1), H5Tclose, fault);
  Check(H5Tset_size(type, text.size()), fault);
  Check(H5Tset_strpad(type, H5T_STR_NULLPAD), fault);
  Check(H5Tset_cset(type, H5T_CSET_ASCII), fault);
  Handle space(H5Screate(H5S_SCALAR), H5Sclose, fault);
  Handle attribute(H5Acreate2(location, name, type, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, fault);
  Check(H5Awrite(attribute, type, text.data()), fault);
}

// A variable-length UTF-8 string, which h5py reads as str.
void WriteText(hid_t location, const char* name, const std::string& text, const FileFault& fault) {
  Handle type(H5Tcopy(H5T_C_S1), H5Tclose, fault);
  Check(H5Tset_size(type, H5T_VARIABLE), fault);
  Check(H5Tset_cset(type, H5T_CSET_UTF8), fault);
  Handle space(H5Screate(H5S_SCALAR), H5Sclose, fault);
  Handle attribute(H5Acreate2(location, name, type, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, fault);
  const char* data = text.c_str();
  Check(H5Awrite(attribute, type, &data), fault);
}

// The coil table as an n x 9 array in the columns of the window.
constexpr const char* kCoilColumns = "dz [m],a [m],b [m],N,I [A],D [m],Roe [Ohm*m],R [Ohm],U [V]";

void WriteCoilTable(hid_t location, const CoilTable& coils, const FileFault& fault, const std::string& name = "coils") {
  const int n = std::max(coils.n, 0);
  std::vector<double> table;
  table.reserve(static_cast<std::size_t>(n) * 9);
  for (int i = 1; i <= n; ++i) {
    for (const CoilTable::Column* column :
         {&coils.dz, &coils.a, &coils.b, &coils.N, &coils.I, &coils.D, &coils.Roe, &coils.R, &coils.U}) {
      table.push_back(static_cast<double>((*column)[i]));
    }
  }
  WriteNumbers(location, name.c_str(), H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, table.data(),
               {static_cast<hsize_t>(n), 9}, fault);
}

// A small dataset written whole, without chunks.
void WriteDataset(hid_t location, const char* name, hid_t fileType, hid_t memoryType, const void* data,
                  std::vector<hsize_t> dims, const FileFault& fault) {
  Handle space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose, fault);
  Handle dataset(H5Dcreate2(location, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Dclose,
                 fault);
  Check(H5Dwrite(dataset, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data), fault);
}

void WriteInt64Dataset(hid_t location, const char* name, const std::vector<long long>& values,
                       const FileFault& fault) {
  WriteDataset(location, name, H5T_STD_I64LE, H5T_NATIVE_LLONG, values.data(), {values.size()}, fault);
}

// The coils' inductances and forces of calc/CoilCircuit.h (the default
// winding section, direct current), as the inductance command gives them,
// each rounded once to double: root attributes, and the inductance matrix a
// root dataset (n x n, unit "H"), since HDF5 keeps an attribute in the
// object header, 64 KiB at most (90 coils' matrix). Coils whose mutual
// inductance is infinite (two sides on one line) or whose figures do not
// come out finite have none of these.
constexpr const char* kCircuitUnits =
    "series_inductance [H],time_constant [s],energy [J],force_z [N]";

void WriteCircuit(hid_t location, const CoilTable& coils, const FileFault& fault) {
  CircuitFigures figures;
  try {
    if (coils.n < 1 || CheckCircuitInput(coils) != 0) return;
    figures = ComputeCircuit(coils, CircuitInput{});
  } catch (const Error&) {
    return;
  }
  const auto n = static_cast<hsize_t>(figures.n);
  std::vector<double> matrix(figures.matrix.begin(), figures.matrix.end());
  WriteDataset(location, "inductance_matrix", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, matrix.data(), {n, n}, fault);
  {
    Handle dataset(H5Dopen2(location, "inductance_matrix", H5P_DEFAULT), H5Dclose, fault);
    WriteText(dataset, "unit", "H", fault);
  }
  WriteDouble(location, "series_inductance", static_cast<double>(figures.seriesInductance), fault);
  WriteDouble(location, "time_constant", static_cast<double>(figures.timeConstant), fault);
  WriteDouble(location, "energy", static_cast<double>(figures.energy), fault);
  WriteDoubles(location, "force_z", std::vector<double>(figures.forceZ.begin(), figures.forceZ.end()), fault);
  WriteText(location, "circuit units", kCircuitUnits, fault);
}

// A line (or a single point) as VTKHDF's UnstructuredGrid: its points in
// order with their coordinates, joined by one poly-line cell (a single
// point: one vertex cell).
void WriteLineGeometry(hid_t vtk, const CalcRange& range, const ImageLayout& layout, const FileFault& fault) {
  WriteFixedAscii(vtk, "Type", "UnstructuredGrid", fault);
  const Grid grid(range);
  const long long n = layout.n[0];
  std::vector<double> points;
  std::vector<long long> connectivity;
  points.reserve(static_cast<std::size_t>(3 * n));
  for (long long p = 0; p < n; ++p) {
    std::int64_t at[3] = {0, 0, 0};
    at[layout.axis[0]] = p;
    const Point3 point = grid.PointOf({at[0], at[1], at[2]});
    for (const long double c : {point.x, point.y, point.z}) points.push_back(static_cast<double>(c));
    connectivity.push_back(p);
  }
  constexpr long long kVertex = 1, kPolyLine = 4;  // VTK's cell types
  WriteInt64Dataset(vtk, "NumberOfPoints", {n}, fault);
  WriteInt64Dataset(vtk, "NumberOfCells", {1}, fault);
  WriteInt64Dataset(vtk, "NumberOfConnectivityIds", {n}, fault);
  WriteDataset(vtk, "Points", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, points.data(),
               {static_cast<hsize_t>(n), 3}, fault);
  WriteInt64Dataset(vtk, "Connectivity", connectivity, fault);
  WriteInt64Dataset(vtk, "Offsets", {0, n}, fault);
  const unsigned char type = n > 1 ? kPolyLine : kVertex;
  WriteDataset(vtk, "Types", H5T_STD_U8LE, H5T_NATIVE_UCHAR, &type, {1}, fault);
}

// The spacing of an axis: its step, or (for a single level, where the step
// places nothing) the step's magnitude, or 1 where that is no positive
// number either, since an image's spacing must be positive.
double SpacingOf(long double step, std::int32_t levels) {
  const double s = static_cast<double>(step);
  if (levels > 1) return s;
  const double magnitude = s < 0 ? -s : s;
  return magnitude > 0 && magnitude <= 1e300 ? magnitude : 1.0;
}

}  // namespace

VtkHdfFile::VtkHdfFile(int fd, const std::string& path, const CalculationRecord& record,
                       const ImageLayout& layout, const GridBlocks& blocks, const std::string& version,
                       ExportPrecision precision)
    : fault_{path, {}}, rank_(layout.rank) {
  Handle fapl(DescriptorAccess(fd, &fault_.write), H5Pclose, fault_);
  Check(H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG), fault_);
  // The name only names the file in HDF5's records: the driver writes `fd`.
  file_ = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
  if (file_ < 0) fault_.Throw();
  try {
    Populate(record, layout, blocks, version, precision);
  } catch (...) {
    CloseIds();
    throw;
  }
}

void VtkHdfFile::Populate(const CalculationRecord& record, const ImageLayout& layout, const GridBlocks& blocks,
                          const std::string& version, ExportPrecision precision) {
  const long double unitFactor = UnitFactorOf(record.unit);
  // The root: what the export was made from.
  WriteText(file_, "unit", UnitTextOf(record.unit), fault_);
  WriteDouble(file_, "Bc", static_cast<double>(record.Bc * unitFactor), fault_);
  WriteDouble(file_, "P", static_cast<double>(record.power), fault_);
  WriteText(file_, "version", version, fault_);
  WriteText(file_, "precision", PrecisionTextOf(precision), fault_);
  if (record.threeAxis) {
    // A three-axis system: each set's table in its own frame, currents
    // scaled; the inductances of one coaxial set do not describe it.
    for (const SetAxis axis : kSetAxes) {
      WriteCoilTable(file_, record.threeAxis->Of(axis), fault_, std::string("coils ") + NameOf(axis));
    }
  } else {
    WriteCoilTable(file_, record.coils, fault_);
    WriteCircuit(file_, record.coils, fault_);
  }
  WriteText(file_, "coil columns", kCoilColumns, fault_);

  Handle vtk(H5Gcreate2(file_, "VTKHDF", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, fault_);
  WriteInt64s(vtk, "Version", {1, 0}, fault_);
  if (layout.rank == 1) {
    WriteLineGeometry(vtk, record.range, layout, fault_);
  } else {
    WriteImageGeometry(vtk, record.range, layout);
  }

  Handle pointData(H5Gcreate2(vtk, "PointData", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, fault_);
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    const Quantity& quantity = kQuantities[q];
    if (!quantity.dataset) continue;
    std::vector<hsize_t> dims, chunk;
    const std::int32_t chunkShape[3] = {blocks.ChunkLayers(), blocks.ChunkRows(), blocks.ChunkColumns()};
    for (int a = 3 - layout.rank; a < 3; ++a) {
      dims.push_back(static_cast<hsize_t>(layout.n[2 - a]));
      chunk.push_back(static_cast<hsize_t>(chunkShape[a]));
    }
    if (quantity.components > 1) {
      dims.push_back(static_cast<hsize_t>(quantity.components));
      chunk.push_back(static_cast<hsize_t>(quantity.components));
    }
    Handle space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose, fault_);
    Handle dcpl(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, fault_);
    Check(H5Pset_chunk(dcpl, static_cast<int>(chunk.size()), chunk.data()), fault_);
    // Every chunk is written in full: no fill values first.
    Check(H5Pset_fill_time(dcpl, H5D_FILL_TIME_NEVER), fault_);
    // No chunk cache: every block is a whole chunk, written straight to the
    // file (HDF5 would copy it into its cache first).
    Handle dapl(H5Pcreate(H5P_DATASET_ACCESS), H5Pclose, fault_);
    Check(H5Pset_chunk_cache(dapl, 0, 0, 1.0), fault_);
    Handle dataset(H5Dcreate2(pointData, DatasetNameOf(quantity, record.unit).c_str(), H5T_IEEE_F64LE, space, H5P_DEFAULT, dcpl, dapl),
                   H5Dclose, fault_);
    WriteText(dataset, "unit", UnitTextOf(quantity, record.unit), fault_);
    if (quantity.formula) WriteText(dataset, "quantity", quantity.formula, fault_);
    datasets_[q] = dataset.Release();
  }
}

void VtkHdfFile::WriteImageGeometry(hid_t vtk, const CalcRange& r, const ImageLayout& layout) {
  WriteFixedAscii(vtk, "Type", "ImageData", fault_);
  WriteInt64s(vtk, "WholeExtent", {0, layout.n[0] - 1, 0, layout.n[1] - 1, 0, layout.n[2] - 1}, fault_);
  WriteDoubles(vtk, "Origin",
               {static_cast<double>(r.Xmin), static_cast<double>(r.Ymin), static_cast<double>(r.Zmin)}, fault_);
  const long double steps[3] = {r.StepX, r.StepY, r.StepZ};
  std::vector<double> spacing, direction(9, 0.0);
  for (int a = 0; a < 3; ++a) {
    spacing.push_back(SpacingOf(steps[layout.axis[a]], layout.n[a]));
    // Row-major: column a is the direction of image axis a.
    direction[static_cast<std::size_t>(3 * layout.axis[a] + a)] = layout.sign[a];
  }
  WriteDoubles(vtk, "Spacing", spacing, fault_);
  WriteDoubles(vtk, "Direction", direction, fault_);
}

VtkHdfFile::~VtkHdfFile() { CloseIds(); }

// Every id is closed once and never used again, whether its close
// succeeded or not: after a failed close HDF5 may have freed what it stands
// for.
bool VtkHdfFile::CloseIds() {
  fault_.write.closing = true;
  bool closed = true;
  for (hid_t& d : datasets_) {
    if (d >= 0 && H5Dclose(d) < 0) closed = false;
    d = -1;
  }
  if (file_ >= 0 && H5Fclose(file_) < 0) closed = false;
  file_ = -1;
  H5Eclear2(H5E_DEFAULT);
  return closed;
}

void VtkHdfFile::Write(const BlockValues& values) {
  const Block& b = values.block;
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    const Quantity& quantity = kQuantities[q];
    if (!quantity.dataset) continue;
    const hsize_t fullStart[3] = {static_cast<hsize_t>(b.k), static_cast<hsize_t>(b.j), static_cast<hsize_t>(b.i)};
    const hsize_t fullCount[3] = {static_cast<hsize_t>(b.layers), static_cast<hsize_t>(b.rows),
                                  static_cast<hsize_t>(b.columns)};
    std::vector<hsize_t> start(fullStart + 3 - rank_, fullStart + 3);
    std::vector<hsize_t> count(fullCount + 3 - rank_, fullCount + 3);
    if (quantity.components > 1) {
      start.push_back(0);
      count.push_back(static_cast<hsize_t>(quantity.components));
    }
    Handle fileSpace(H5Dget_space(datasets_[q]), H5Sclose, fault_);
    Check(H5Sselect_hyperslab(fileSpace, H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr), fault_);
    Handle memorySpace(H5Screate_simple(static_cast<int>(count.size()), count.data(), nullptr), H5Sclose, fault_);
    Check(H5Dwrite(datasets_[q], H5T_NATIVE_DOUBLE, memorySpace, fileSpace, H5P_DEFAULT, values.values[q].data()),
          fault_);
  }
}

void VtkHdfFile::Close() {
  const bool closed = CloseIds();
  if (fault_.write.error != 0 || !closed) fault_.Throw();
}

}  // namespace zelmar::exporting
