#include "export/VtkHdfFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "numeric/Errors.h"
#include "files/FileSystem.h"

namespace zelmar::exporting {
namespace {

// The errno a failing HDF5 call recorded on its error stack ("..., errno =
// 28, error message = ..."), the innermost one; 0 when none did. Clears the
// stack.
herr_t NoteErrno(unsigned, const H5E_error2_t* error, void* data) {
  if (error->desc != nullptr) {
    if (const char* at = std::strstr(error->desc, "errno = ")) *static_cast<int*>(data) = std::atoi(at + 8);
  }
  return 0;
}

int ErrnoOfFailure() {
  int err = 0;
  H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, NoteErrno, &err);
  H5Eclear2(H5E_DEFAULT);
  return err;
}

// A failed HDF5 call on the file `path`: the input/output error of the
// system call that failed under it (101 "Disk full" for a full disk), or an
// input/output error when HDF5 failed on its own.
[[noreturn]] void ThrowFailure(const std::string& path) {
  const int err = ErrnoOfFailure();
  ThrowInOut(err != 0 ? err : EIO, path);
}

class Handle {
 public:
  Handle(hid_t id, herr_t (*close)(hid_t), const std::string& path) : id_(id), close_(close) {
    if (id_ < 0) ThrowFailure(path);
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

void Check(herr_t status, const std::string& path) {
  if (status < 0) ThrowFailure(path);
}

void WriteNumbers(hid_t location, const char* name, hid_t fileType, hid_t memoryType, const void* data,
                  std::vector<hsize_t> dims, const std::string& path) {
  Handle space(dims.empty() ? H5Screate(H5S_SCALAR) : H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr),
               H5Sclose, path);
  Handle attribute(H5Acreate2(location, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, path);
  Check(H5Awrite(attribute, memoryType, data), path);
}

void WriteDoubles(hid_t location, const char* name, const std::vector<double>& values, const std::string& path) {
  WriteNumbers(location, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values.data(), {values.size()}, path);
}

void WriteDouble(hid_t location, const char* name, double value, const std::string& path) {
  WriteNumbers(location, name, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, &value, {}, path);
}

void WriteInt64s(hid_t location, const char* name, const std::vector<long long>& values, const std::string& path) {
  WriteNumbers(location, name, H5T_STD_I64LE, H5T_NATIVE_LLONG, values.data(), {values.size()}, path);
}

// A fixed-length ASCII string without a terminator, as VTK writes Type.
void WriteFixedAscii(hid_t location, const char* name, const std::string& text, const std::string& path) {
  Handle type(H5Tcopy(H5T_C_S1), H5Tclose, path);
  Check(H5Tset_size(type, text.size()), path);
  Check(H5Tset_strpad(type, H5T_STR_NULLPAD), path);
  Check(H5Tset_cset(type, H5T_CSET_ASCII), path);
  Handle space(H5Screate(H5S_SCALAR), H5Sclose, path);
  Handle attribute(H5Acreate2(location, name, type, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, path);
  Check(H5Awrite(attribute, type, text.data()), path);
}

// A variable-length UTF-8 string, which h5py reads as str.
void WriteText(hid_t location, const char* name, const std::string& text, const std::string& path) {
  Handle type(H5Tcopy(H5T_C_S1), H5Tclose, path);
  Check(H5Tset_size(type, H5T_VARIABLE), path);
  Check(H5Tset_cset(type, H5T_CSET_UTF8), path);
  Handle space(H5Screate(H5S_SCALAR), H5Sclose, path);
  Handle attribute(H5Acreate2(location, name, type, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, path);
  const char* data = text.c_str();
  Check(H5Awrite(attribute, type, &data), path);
}

// The coil table as an n x 9 array in the columns of the window.
constexpr const char* kCoilColumns = "dz [m],a [m],b [m],N,I [A],D [m],Roe [Ohm*m],R [Ohm],U [V]";

void WriteCoilTable(hid_t location, const CoilTable& coils, const std::string& path) {
  const int n = std::max(coils.n, 0);
  std::vector<double> table;
  table.reserve(static_cast<std::size_t>(n) * 9);
  for (int i = 1; i <= n; ++i) {
    for (const CoilTable::Column* column :
         {&coils.dz, &coils.a, &coils.b, &coils.N, &coils.I, &coils.D, &coils.Roe, &coils.R, &coils.U}) {
      table.push_back(static_cast<double>((*column)[i]));
    }
  }
  WriteNumbers(location, "coils", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, table.data(),
               {static_cast<hsize_t>(n), 9}, path);
  WriteText(location, "coil columns", kCoilColumns, path);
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

// Points the file's descriptor at an anonymous memory file, so that what
// HDF5 still writes while closing a file that failed (a full disk) goes
// nowhere and the close completes: a file HDF5 cannot close stays open in the
// library for ever. The file itself is removed afterwards.
void DiscardFurtherWrites(hid_t file) {
  void* handle = nullptr;
  if (H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) < 0 || handle == nullptr) return;
  const int fd = *static_cast<int*>(handle);
  const int sink = ::memfd_create("zelmar-discarded-export", MFD_CLOEXEC);
  if (sink < 0) return;
  ::dup2(sink, fd);
  ::close(sink);
}

}  // namespace

VtkHdfFile::VtkHdfFile(const std::string& name, const std::string& path, const CalculationRecord& record,
                       const ImageLayout& layout, const GridBlocks& blocks, const std::string& version)
    : path_(path), rank_(layout.rank) {
  Handle fapl(H5Pcreate(H5P_FILE_ACCESS), H5Pclose, path);
  Check(H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG), path);
  // The file is new and ours alone: no lock (some file systems refuse them).
  Check(H5Pset_file_locking(fapl, false, true), path);
  file_ = H5Fcreate(name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
  if (file_ < 0) ThrowFailure(path);
  try {
    Populate(record, layout, blocks, version);
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

void VtkHdfFile::Populate(const CalculationRecord& record, const ImageLayout& layout, const GridBlocks& blocks,
                          const std::string& version) {
  const std::string& path = path_;

  const long double unitFactor = UnitFactorOf(record.unit);
  // The root: what the export was made from.
  WriteText(file_, "unit", UnitTextOf(record.unit), path);
  WriteDouble(file_, "Bc", static_cast<double>(record.Bc * unitFactor), path);
  WriteDouble(file_, "P", static_cast<double>(record.power), path);
  WriteText(file_, "version", version, path);
  WriteCoilTable(file_, record.coils, path);

  Handle vtk(H5Gcreate2(file_, "VTKHDF", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, path);
  WriteInt64s(vtk, "Version", {1, 0}, path);
  WriteFixedAscii(vtk, "Type", "ImageData", path);
  WriteInt64s(vtk, "WholeExtent", {0, layout.n[0] - 1, 0, layout.n[1] - 1, 0, layout.n[2] - 1}, path);
  const CalcRange& r = record.range;
  WriteDoubles(vtk, "Origin",
               {static_cast<double>(r.Xmin), static_cast<double>(r.Ymin), static_cast<double>(r.Zmin)}, path);
  const long double steps[3] = {r.StepX, r.StepY, r.StepZ};
  std::vector<double> spacing, direction(9, 0.0);
  for (int a = 0; a < 3; ++a) {
    spacing.push_back(SpacingOf(steps[layout.axis[a]], layout.n[a]));
    // Row-major: column a is the direction of image axis a.
    direction[static_cast<std::size_t>(3 * layout.axis[a] + a)] = layout.sign[a];
  }
  WriteDoubles(vtk, "Spacing", spacing, path);
  WriteDoubles(vtk, "Direction", direction, path);

  Handle pointData(H5Gcreate2(vtk, "PointData", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, path);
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
    Handle space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose, path);
    Handle dcpl(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, path);
    Check(H5Pset_chunk(dcpl, static_cast<int>(chunk.size()), chunk.data()), path);
    // Every chunk is written in full: no fill values first.
    Check(H5Pset_fill_time(dcpl, H5D_FILL_TIME_NEVER), path);
    // No chunk cache: every block is a whole chunk, written straight to the
    // file (HDF5 would copy it into its cache first).
    Handle dapl(H5Pcreate(H5P_DATASET_ACCESS), H5Pclose, path);
    Check(H5Pset_chunk_cache(dapl, 0, 0, 1.0), path);
    Handle dataset(H5Dcreate2(pointData, quantity.dataset, H5T_IEEE_F64LE, space, H5P_DEFAULT, dcpl, dapl),
                   H5Dclose, path);
    WriteText(dataset, "unit", UnitTextOf(quantity, record.unit), path);
    if (quantity.formula) WriteText(dataset, "quantity", quantity.formula, path);
    datasets_[q] = dataset.Release();
  }
}

VtkHdfFile::~VtkHdfFile() { CloseQuietly(); }

void VtkHdfFile::CloseQuietly() {
  const bool open = file_ >= 0 && H5Iis_valid(file_) > 0;
  if (open) DiscardFurtherWrites(file_);
  for (hid_t& d : datasets_) {
    if (d >= 0 && H5Iis_valid(d) > 0) H5Dclose(d);
    d = -1;
  }
  if (open) H5Fclose(file_);
  file_ = -1;
  H5Eclear2(H5E_DEFAULT);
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
    Handle fileSpace(H5Dget_space(datasets_[q]), H5Sclose, path_);
    Check(H5Sselect_hyperslab(fileSpace, H5S_SELECT_SET, start.data(), nullptr, count.data(), nullptr), path_);
    Handle memorySpace(H5Screate_simple(static_cast<int>(count.size()), count.data(), nullptr), H5Sclose, path_);
    Check(H5Dwrite(datasets_[q], H5T_NATIVE_DOUBLE, memorySpace, fileSpace, H5P_DEFAULT, values.values[q].data()),
          path_);
  }
}

void VtkHdfFile::Close() {
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    if (!kQuantities[q].dataset) continue;
    hid_t& d = datasets_[q];
    const hid_t id = d;
    d = -1;
    if (H5Dclose(id) < 0) {
      const int err = ErrnoOfFailure();
      CloseQuietly();
      ThrowInOut(err != 0 ? err : EIO, path_);
    }
  }
  if (H5Fclose(file_) < 0) {
    const int err = ErrnoOfFailure();
    CloseQuietly();
    ThrowInOut(err != 0 ? err : EIO, path_);
  }
  file_ = -1;
}

}  // namespace zelmar::exporting
