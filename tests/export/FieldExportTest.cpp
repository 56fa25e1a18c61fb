// The full-grid export read back: every value of a VTKHDF file (through the
// HDF5 library) and of a CSV file equals the calculation's value at its grid
// point rounded to double, in VTK's order (x fastest); the VTKHDF layout is
// the one VTK documents for ImageData; grids with single levels stay valid
// images; blocks of any size give the same file; failures and cancels leave
// nothing behind and an existing file untouched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <hdf5.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/CoilCircuit.h"
#include "numeric/Errors.h"
#include "calc/GridLevels.h"
#include "calc/NumberText.h"
#include "export/FieldExport.h"
#include "export/ExportFixture.h"
#include "export/GridBlocks.h"
#include "export/VtkHdfFile.h"
#include "support/Checks.h"
#include "support/Coils.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "model/CoilTable.h"
#include "model/SystemField.h"
#include "numeric/FloatingPoint.h"
#include "session/Calculate.h"
#include "session/Workspace.h"

namespace zelmar {
namespace {

using test::AsymmetricRecord;
using test::Range;

// The calculation's values at grid point (ix, iy, iz), 0-based, by the
// literal sums: coordinates, Bx, By, Bz, |B| in the record's unit, the
// deviation in percent and Fi, each rounded once to double.
std::vector<double> Expected(const CalculationRecord& r, std::int64_t ix, std::int64_t iy, std::int64_t iz) {
  const long double x = PlainLevel(ix + 1, r.range.Xmin, r.range.StepX);
  const long double y = PlainLevel(iy + 1, r.range.Ymin, r.range.StepY);
  const long double z = PlainLevel(iz + 1, r.range.Zmin, r.range.StepZ);
  const long double unit = r.unit == FieldUnit::Tesla ? 1 : 10000;
  const long double B = ModB(r.coils, x, y, z);
  const long double difference = B - r.Bc;
  const long double percent = difference * 100;
  const long double values[] = {x,
                                y,
                                z,
                                SumBx(r.coils, x, y, z) * unit,
                                SumBy(r.coils, x, y, z) * unit,
                                SumBz(r.coils, x, y, z) * unit,
                                B * unit,
                                percent / r.Bc,
                                AngleFi(r.coils, x, y, z)};
  std::vector<double> out;
  for (long double v : values) out.push_back(static_cast<double>(v));
  return out;
}

// --- Reading HDF5 -----------------------------------------------------------

// The four point-data datasets of an export in `unit`: B, |B|, the
// deviation and Fi, each named with its unit.
std::vector<std::string> DatasetPaths(FieldUnit unit) {
  const std::string u = unit == FieldUnit::Tesla ? "T" : "G";
  return {"/VTKHDF/PointData/B [" + u + "]", "/VTKHDF/PointData/Bmod [" + u + "]",
          "/VTKHDF/PointData/Deviation [%]", "/VTKHDF/PointData/Fi [deg]"};
}

struct H5 {
  hid_t id;
  herr_t (*close)(hid_t);
  ~H5() {
    if (id >= 0) close(id);
  }
};

std::vector<hsize_t> DimsOf(hid_t dataset) {
  H5 space{H5Dget_space(dataset), H5Sclose};
  std::vector<hsize_t> dims(static_cast<std::size_t>(H5Sget_simple_extent_ndims(space.id)));
  H5Sget_simple_extent_dims(space.id, dims.data(), nullptr);
  return dims;
}

std::vector<double> ReadDataset(hid_t file, const std::string& name, std::vector<hsize_t>* dims = nullptr) {
  H5 dataset{H5Dopen2(file, name.c_str(), H5P_DEFAULT), H5Dclose};
  EXPECT_GE(dataset.id, 0) << name;
  if (dataset.id < 0) return {};
  const std::vector<hsize_t> d = DimsOf(dataset.id);
  if (dims) *dims = d;
  hsize_t total = 1;
  for (hsize_t n : d) total *= n;
  std::vector<double> values(total);
  EXPECT_GE(H5Dread(dataset.id, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
  H5 type{H5Dget_type(dataset.id), H5Tclose};
  EXPECT_GT(H5Tequal(type.id, H5T_IEEE_F64LE), 0) << name << " is not 64-bit IEEE floating point";
  H5 dcpl{H5Dget_create_plist(dataset.id), H5Pclose};
  EXPECT_EQ(H5Pget_layout(dcpl.id), H5D_CHUNKED) << name;
  return values;
}

template <class T>
std::vector<T> ReadAttribute(hid_t location, const char* name, hid_t memoryType) {
  H5 attribute{H5Aopen(location, name, H5P_DEFAULT), H5Aclose};
  EXPECT_GE(attribute.id, 0) << name;
  if (attribute.id < 0) return {};
  H5 space{H5Aget_space(attribute.id), H5Sclose};
  std::vector<T> values(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space.id)));
  EXPECT_GE(H5Aread(attribute.id, memoryType, values.data()), 0);
  return values;
}

std::string ReadStringAttribute(hid_t location, const char* name) {
  H5 attribute{H5Aopen(location, name, H5P_DEFAULT), H5Aclose};
  if (attribute.id < 0) return "<missing>";
  H5 type{H5Aget_type(attribute.id), H5Tclose};
  if (H5Tis_variable_str(type.id) > 0) {
    char* text = nullptr;
    H5 memory{H5Tget_native_type(type.id, H5T_DIR_ASCEND), H5Tclose};
    H5Aread(attribute.id, memory.id, &text);
    std::string out = text ? text : "";
    H5free_memory(text);
    return out;
  }
  std::string out(H5Tget_size(type.id), '\0');
  H5Aread(attribute.id, type.id, out.data());
  return out;
}

// The shape of a scalar dataset: (nz, ny, nx) for a box; for a plane
// (n_slow, n_fast, 1), the single level last; (n) for a line or a point.
std::vector<hsize_t> ScalarShape(const ExportGrid& g) {
  const std::int32_t counts[3] = {g.nx, g.ny, g.nz};
  std::vector<hsize_t> varying;
  for (int a = 2; a >= 0; --a) {
    if (counts[a] > 1) varying.push_back(hsize_t(counts[a]));
  }
  if (varying.size() == 3) return varying;
  if (varying.size() == 2) return {varying[0], varying[1], 1};
  if (varying.size() == 1) return varying;
  return {1};
}

// Every value of the file against the calculation, point by point in VTK's
// order (x fastest).
void ExpectFileMatches(const std::string& path, const CalculationRecord& r) {
  const ExportGrid g = ExportGridOf(r.range);
  H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
  ASSERT_GE(file.id, 0);
  std::vector<hsize_t> dims;
  const std::vector<std::string> paths = DatasetPaths(r.unit);
  const std::vector<double> B = ReadDataset(file.id, paths[0], &dims);
  const std::vector<hsize_t> imageDims = ScalarShape(g);
  std::vector<hsize_t> vectorDims = imageDims;
  vectorDims.push_back(3);
  EXPECT_EQ(dims, vectorDims);
  std::vector<double> scalars[3];
  for (int i = 0; i < 3; ++i) {
    scalars[i] = ReadDataset(file.id, paths[1 + i], &dims);
    EXPECT_EQ(dims, imageDims) << paths[1 + i];
  }
  ASSERT_EQ(B.size(), static_cast<std::size_t>(3 * g.points));
  std::int64_t p = 0;
  for (std::int64_t iz = 0; iz < g.nz; ++iz) {
    for (std::int64_t iy = 0; iy < g.ny; ++iy) {
      for (std::int64_t ix = 0; ix < g.nx; ++ix, ++p) {
        const std::vector<double> e = Expected(r, ix, iy, iz);
        const auto k = static_cast<std::size_t>(p);
        const double actual[6] = {B[3 * k], B[3 * k + 1], B[3 * k + 2], scalars[0][k], scalars[1][k], scalars[2][k]};
        for (int c = 0; c < 6; ++c) {
          if (actual[c] != e[3 + c]) {
            ADD_FAILURE() << "point (" << ix << ", " << iy << ", " << iz << ") value " << c << ": expected "
                          << e[3 + c] << ", file " << actual[c];
            return;
          }
        }
      }
    }
  }
}

// The VTKHDF ImageData schema: Type "ImageData" (fixed-length ASCII),
// WholeExtent, Origin, Spacing, Direction; and the image as VTK builds it
// (point n at extent index (i, j, k), i fastest, placed at Origin +
// Direction * (Spacing * (i, j, k))) puts every point at its grid point.
void ExpectImageGeometry(hid_t vtk, const CalculationRecord& r) {
  const ExportGrid g = ExportGridOf(r.range);
  EXPECT_EQ(ReadStringAttribute(vtk, "Type"), "ImageData");
  const std::vector<long long> extent = ReadAttribute<long long>(vtk, "WholeExtent", H5T_NATIVE_LLONG);
  const std::vector<double> origin = ReadAttribute<double>(vtk, "Origin", H5T_NATIVE_DOUBLE);
  const std::vector<double> spacing = ReadAttribute<double>(vtk, "Spacing", H5T_NATIVE_DOUBLE);
  const std::vector<double> direction = ReadAttribute<double>(vtk, "Direction", H5T_NATIVE_DOUBLE);
  ASSERT_EQ(extent.size(), 6u);
  ASSERT_EQ(origin.size(), 3u);
  ASSERT_EQ(spacing.size(), 3u);
  ASSERT_EQ(direction.size(), 9u);
  EXPECT_EQ(origin, (std::vector<double>{double(r.range.Xmin), double(r.range.Ymin), double(r.range.Zmin)}));
  const long long n[3] = {extent[1] - extent[0] + 1, extent[3] - extent[2] + 1, extent[5] - extent[4] + 1};
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(extent[2 * a], 0);
    EXPECT_GT(spacing[a], 0) << "axis " << a;
  }
  ASSERT_EQ(n[0] * n[1] * n[2], g.points);
  // A rotation: orthonormal columns of 0 and +-1, determinant +1.
  const auto d = [&](int row, int column) { return direction[3 * row + column]; };
  const double determinant = d(0, 0) * (d(1, 1) * d(2, 2) - d(1, 2) * d(2, 1)) -
                             d(0, 1) * (d(1, 0) * d(2, 2) - d(1, 2) * d(2, 0)) +
                             d(0, 2) * (d(1, 0) * d(2, 1) - d(1, 1) * d(2, 0));
  EXPECT_EQ(determinant, 1.0);
  // ParaView 5.11's reader overruns its memory on an image whose j or k
  // axis has a single level: a plane puts its single level first, as i.
  EXPECT_GT(n[1], 1) << "a single-level j axis";
  EXPECT_GT(n[2], 1) << "a single-level k axis";
  std::int64_t p = 0;
  for (std::int64_t iz = 0; iz < g.nz; ++iz) {
    for (std::int64_t iy = 0; iy < g.ny; ++iy) {
      for (std::int64_t ix = 0; ix < g.nx; ++ix, ++p) {
        const std::vector<double> e = Expected(r, ix, iy, iz);
        const long long index[3] = {p % n[0], (p / n[0]) % n[1], p / (n[0] * n[1])};
        for (int row = 0; row < 3; ++row) {
          double position = origin[row];
          for (int a = 0; a < 3; ++a) position += d(row, a) * spacing[a] * double(index[a]);
          if (std::fabs(position - e[row]) > 1e-12) {
            ADD_FAILURE() << "point (" << ix << ", " << iy << ", " << iz << ") coordinate " << row << ": image places it at "
                          << position << ", the grid at " << e[row];
            return;
          }
        }
      }
    }
  }
}

// A line or a single point as VTKHDF's UnstructuredGrid (ParaView 5.11 reads
// no image with a single-level second or third axis): Type
// "UnstructuredGrid", its points in VTK's order with their coordinates
// (those of the grid, rounded once to double), one poly-line cell through
// them all (a vertex for a single point).
void ExpectLineGeometry(hid_t vtk, const CalculationRecord& r) {
  const ExportGrid g = ExportGridOf(r.range);
  EXPECT_EQ(ReadStringAttribute(vtk, "Type"), "UnstructuredGrid");
  const auto ints = [&](const char* name) {
    H5 dataset{H5Dopen2(vtk, name, H5P_DEFAULT), H5Dclose};
    EXPECT_GE(dataset.id, 0) << name;
    if (dataset.id < 0) return std::vector<long long>{};
    std::vector<long long> values(static_cast<std::size_t>(DimsOf(dataset.id).at(0)));
    EXPECT_GE(H5Dread(dataset.id, H5T_NATIVE_LLONG, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
    return values;
  };
  const long long n = g.points;
  EXPECT_EQ(ints("NumberOfPoints"), std::vector<long long>{n});
  EXPECT_EQ(ints("NumberOfCells"), std::vector<long long>{1});
  EXPECT_EQ(ints("NumberOfConnectivityIds"), std::vector<long long>{n});
  std::vector<long long> all(static_cast<std::size_t>(n));
  for (long long p = 0; p < n; ++p) all[static_cast<std::size_t>(p)] = p;
  EXPECT_EQ(ints("Connectivity"), all);
  EXPECT_EQ(ints("Offsets"), (std::vector<long long>{0, n}));
  EXPECT_EQ(ints("Types"), std::vector<long long>{n > 1 ? 4 : 1});  // VTK_POLY_LINE, VTK_VERTEX
  H5 points{H5Dopen2(vtk, "Points", H5P_DEFAULT), H5Dclose};
  ASSERT_GE(points.id, 0);
  EXPECT_EQ(DimsOf(points.id), (std::vector<hsize_t>{hsize_t(n), 3}));
  std::vector<double> xyz(static_cast<std::size_t>(3 * n));
  ASSERT_GE(H5Dread(points.id, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, xyz.data()), 0);
  std::int64_t p = 0;
  for (std::int64_t iz = 0; iz < g.nz; ++iz) {
    for (std::int64_t iy = 0; iy < g.ny; ++iy) {
      for (std::int64_t ix = 0; ix < g.nx; ++ix, ++p) {
        const std::vector<double> e = Expected(r, ix, iy, iz);
        for (int c = 0; c < 3; ++c) {
          EXPECT_EQ(xyz[static_cast<std::size_t>(3 * p + c)], e[c]) << "point " << p << " coordinate " << c;
        }
      }
    }
  }
}

// The VTKHDF schema: Version [1, 0], the geometry of an image (or of a line
// or a single point), the PointData group, and the root's attributes.
void ExpectVtkHdfLayout(const std::string& path, const CalculationRecord& r) {
  const ExportGrid g = ExportGridOf(r.range);
  H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
  ASSERT_GE(file.id, 0);
  H5 vtk{H5Gopen2(file.id, "VTKHDF", H5P_DEFAULT), H5Gclose};
  ASSERT_GE(vtk.id, 0);
  EXPECT_EQ(ReadAttribute<long long>(vtk.id, "Version", H5T_NATIVE_LLONG), (std::vector<long long>{1, 0}));
  const bool line = (g.nx > 1) + (g.ny > 1) + (g.nz > 1) <= 1;
  if (line) {
    ExpectLineGeometry(vtk.id, r);
  } else {
    ExpectImageGeometry(vtk.id, r);
  }
  H5 pointData{H5Gopen2(vtk.id, "PointData", H5P_DEFAULT), H5Gclose};
  EXPECT_GE(pointData.id, 0);

  // What the export was made from.
  const double unit = r.unit == FieldUnit::Tesla ? 1 : 10000;
  EXPECT_EQ(ReadStringAttribute(file.id, "unit"), r.unit == FieldUnit::Tesla ? "T" : "G");
  EXPECT_EQ(ReadAttribute<double>(file.id, "Bc", H5T_NATIVE_DOUBLE),
            std::vector<double>{double(r.Bc * static_cast<long double>(unit))});
  EXPECT_EQ(ReadAttribute<double>(file.id, "P", H5T_NATIVE_DOUBLE), std::vector<double>{double(r.power)});
  EXPECT_EQ(ReadStringAttribute(file.id, "version"), ExportProgramVersion());
  EXPECT_EQ(ReadStringAttribute(file.id, "precision"), "exact");
  const std::vector<double> coils = ReadAttribute<double>(file.id, "coils", H5T_NATIVE_DOUBLE);
  ASSERT_EQ(coils.size(), static_cast<std::size_t>(9 * r.coils.n));
  for (int i = 1; i <= r.coils.n; ++i) {
    const long double row[9] = {r.coils.dz[i], r.coils.a[i], r.coils.b[i], r.coils.N[i], r.coils.I[i],
                                r.coils.D[i],  r.coils.Roe[i], r.coils.R[i], r.coils.U[i]};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(coils[9 * (i - 1) + c], double(row[c])) << "coil " << i << " column " << c;
  }
  EXPECT_EQ(ReadStringAttribute(file.id, "coil columns"),
            "dz [m],a [m],b [m],N,I [A],D [m],Roe [Ohm*m],R [Ohm],U [V]");
}

// --- Reading CSV ------------------------------------------------------------

// The significant digits of a number's text (leading and trailing zeros of
// its digits left out).
std::size_t SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text.substr(0, text.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  return digits.find_last_not_of('0') - first + 1;
}

// A CSV number reads back to the double v, and no text of fewer significant
// digits does.
void ExpectShortestText(const std::string& text, double v, const std::string& where) {
  EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << where << ": " << text;
  int shortest = 1;
  for (char buffer[40];; ++shortest) {
    std::snprintf(buffer, sizeof buffer, "%.*g", shortest, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  EXPECT_EQ(SignificantDigits(text), std::size_t(shortest)) << where << ": " << text;
}

void ExpectCsvMatches(const std::string& path, const CalculationRecord& r) {
  const std::string text = test::ReadBytes(path);
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  const std::string unit = r.unit == FieldUnit::Tesla ? "T" : "G";
  EXPECT_EQ(line, "x [m],y [m],z [m],Bx [" + unit + "],By [" + unit + "],Bz [" + unit + "],|B| [" + unit +
                      "],(B-Bc)/Bc [%],Fi [deg]");
  const ExportGrid g = ExportGridOf(r.range);
  for (std::int64_t iz = 0; iz < g.nz; ++iz) {
    for (std::int64_t iy = 0; iy < g.ny; ++iy) {
      for (std::int64_t ix = 0; ix < g.nx; ++ix) {
        ASSERT_TRUE(std::getline(in, line)) << "rows end before point (" << ix << ", " << iy << ", " << iz << ")";
        const std::vector<double> e = Expected(r, ix, iy, iz);
        std::istringstream fields(line);
        std::string field;
        for (std::size_t c = 0; c < e.size(); ++c) {
          ASSERT_TRUE(std::getline(fields, field, ',')) << line;
          ExpectShortestText(field, e[c], "point (" + std::to_string(ix) + ", " + std::to_string(iy) + ", " +
                                              std::to_string(iz) + ") column " + std::to_string(c));
        }
        EXPECT_FALSE(std::getline(fields, field, ',')) << "more than nine fields: " << line;
      }
    }
  }
  EXPECT_FALSE(std::getline(in, line)) << "a row after the last point: " << line;
  EXPECT_EQ(text.back(), '\n');
}

// --- Cases ------------------------------------------------------------------

struct GridCase {
  const char* name;
  CalcRange range;
};

// 3-D grids of unequal counts, grids with one, two or three single levels,
// a step that does not divide the range, and negative coordinates.
const GridCase kGrids[] = {
    {"box 4x3x5", Range(-0.1L, 0.2L, 0.1L, -0.05L, 0.05L, 0.05L, -0.2L, 0.2L, 0.1L)},
    {"plane xz", Range(-0.15L, 0.15L, 0.05L, 0.02L, 0.02L, 0.1L, -0.1L, 0.1L, 0.04L)},
    {"plane xy", Range(-0.1L, 0.1L, 0.05L, -0.2L, 0.2L, 0.1L, 0.01L, 0.01L, 0.1L)},
    {"plane yz", Range(0.03L, 0.03L, 0.1L, -0.1L, 0.1L, 0.05L, -0.1L, 0.2L, 0.1L)},
    {"line x", Range(-0.3L, 0.3L, 0.07L, 0.01L, 0.01L, 0.1L, 0.02L, 0.02L, 0.1L)},
    {"line y", Range(0.01L, 0.01L, 0.1L, -0.2L, 0.3L, 0.1L, 0.02L, 0.02L, 0.1L)},
    {"line z", Range(0.01L, 0.01L, 0.1L, 0.02L, 0.02L, 0.1L, -0.3L, 0.3L, 0.05L)},
    {"single point", Range(0.01L, 0.01L, 0.1L, 0.02L, 0.02L, 0.1L, 0.03L, 0.03L, 0.1L)},
    {"single level, negative step", Range(0.01L, 0.01L, -0.1L, -0.1L, 0.1L, 0.1L, 0.03L, 0.03L, 0.1L)},
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class FieldExportGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(FieldExportGrid, VtkHdfHoldsEveryValueInVtkOrder) {
  test::TempFolder folder;
  for (bool tesla : {false, true}) {
    const CalculationRecord r = AsymmetricRecord(GetParam().range, tesla);
    const std::string path = folder / "map.hdf";
    EXPECT_EQ(ExportField(r, path, ExportFormat::VtkHdf), ExportGridOf(r.range).points);
    ExpectVtkHdfLayout(path, r);
    ExpectFileMatches(path, r);
  }
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

TEST_P(FieldExportGrid, CsvHoldsEveryValueInVtkOrder) {
  test::TempFolder folder;
  for (bool tesla : {false, true}) {
    const CalculationRecord r = AsymmetricRecord(GetParam().range, tesla);
    const std::string path = folder / "map.csv";
    EXPECT_EQ(ExportField(r, path, ExportFormat::Csv), ExportGridOf(r.range).points);
    ExpectCsvMatches(path, r);
  }
}

// Blocks smaller than a row, of whole rows, and of whole planes, on one
// thread and on several, give the same values.
TEST_P(FieldExportGrid, BlockSizesAndThreadsGiveTheSameFile) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(GetParam().range, false);
  for (std::int64_t blockPoints : {1, 2, 3, 5, 7, 12, 1000}) {
    for (unsigned threads : {1u, 3u}) {
      ExportControl control;
      control.blockPoints = blockPoints;
      control.threads = threads;
      SCOPED_TRACE("block " + std::to_string(blockPoints) + ", threads " + std::to_string(threads));
      ExportField(r, folder / "map.h5", ExportFormat::VtkHdf, control);
      ExpectFileMatches(folder / "map.h5", r);
      ExportField(r, folder / "map.csv", ExportFormat::Csv, control);
      ExpectCsvMatches(folder / "map.csv", r);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, FieldExportGrid, ::testing::ValuesIn(kGrids), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// An export taken from a real run: Bc and P are the run's, and every result
// row the window shows reads the same as the exported point written with the
// window's number form (the rows are in the calculation's order, z fastest;
// the file's in VTK's, x fastest).
TEST(FieldExport, ValuesAgreeWithTheResultRowsOfTheRun) {
  test::TempFolder folder;
  for (bool tesla : {false, true}) {
    Workspace ws;
    InitialiseWorkspace(ws);
    const char* rows[2][7] = {{"-0.05", "0.3", "0.2", "100", "1.5", "0.5", "1.7E-8"},
                              {"0.12", "0.25", "0.4", "60", "-0.7", "0.8", "1.7E-8"}};
    for (int k = 0; k < 2; ++k) {
      for (int c = 1; c <= 7; ++c) ws.sgInput.SetCell(c, k + 1, rows[k][c - 1]);
    }
    ws.range = {"-0.1", "0.2", "0.05", "-0.1", "0.05", "0.05", "-0.2", "0.25", "0.05"};
    SwitchUnit(ws, tesla);
    CalculateCommand(ws);
    ASSERT_EQ(ws.eReady, kStatusReady);
    const CalculationRecord r = RecordOfCalculation(ws);
    EXPECT_EQ(r.Bc, ws.Bc);
    EXPECT_EQ(r.power, ws.P);
    EXPECT_EQ(r.unit, UnitOf(tesla));
    const ExportGrid g = ExportGridOf(r.range);
    ASSERT_EQ(g.points, 7 * 4 * 10);
    ExportField(r, folder / "run.csv", ExportFormat::Csv);
    std::istringstream in(test::ReadBytes(folder / "run.csv"));
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> points;
    while (std::getline(in, line)) {
      std::vector<double> values;
      std::istringstream fields(line);
      std::string field;
      while (std::getline(fields, field, ',')) values.push_back(std::strtod(field.c_str(), nullptr));
      points.push_back(values);
    }
    ASSERT_EQ(points.size(), static_cast<std::size_t>(g.points));
    const std::string& sep = ws.decimalSeparator;
    for (std::int64_t row = 0; row < g.points; ++row) {
      const std::int64_t iz = row % g.nz, iy = row / g.nz % g.ny, ix = row / (g.nz * g.ny);
      const std::vector<double>& v = points[static_cast<std::size_t>(ix + g.nx * (iy + g.ny * iz))];
      // Columns of the row: x, y, z, Bx, By, Bz, deviation, B, Fi; of the file:
      // x, y, z, Bx, By, Bz, |B|, deviation, Fi.
      const int fileColumn[9] = {0, 1, 2, 3, 4, 5, 7, 6, 8};
      for (int c = 1; c <= 9; ++c) {
        const long double value = v[static_cast<std::size_t>(fileColumn[c - 1])];
        const std::string text =
            c == 7 ? WriteGeneral4(static_cast<long double>(Round(value)), sep) : WriteGeneral4(value, sep);
        ASSERT_EQ(text, ws.sgOutput.Cell(c, static_cast<int>(row + 1))) << "row " << row + 1 << " column " << c;
      }
    }
  }
}

// Each point-data dataset names its unit, in its name (as ParaView shows
// it) and in an attribute, and the deviation how it is formed; no dataset
// carries anything else.
TEST(FieldExport, EveryDatasetNamesItsUnitAndTheDeviationItsFormula) {
  const struct {
    const char* name;
    const char* gauss;
    const char* tesla;
    const char* quantity;  // nullptr: none
  } datasets[] = {
      {"B", "G", "T", nullptr},
      {"Bmod", "G", "T", nullptr},
      {"Deviation", "%", "%", "(B-Bc)/Bc*100"},
      {"Fi", "deg", "deg", nullptr},
  };
  test::TempFolder folder;
  for (bool tesla : {false, true}) {
    SCOPED_TRACE(tesla ? "tesla" : "gauss");
    const std::string path = folder / "map.hdf";
    ExportField(AsymmetricRecord(kGrids[0].range, tesla), path, ExportFormat::VtkHdf);
    H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
    ASSERT_GE(file.id, 0);
    H5 pointData{H5Gopen2(file.id, "/VTKHDF/PointData", H5P_DEFAULT), H5Gclose};
    ASSERT_GE(pointData.id, 0);
    H5G_info_t group;
    ASSERT_GE(H5Gget_info(pointData.id, &group), 0);
    EXPECT_EQ(group.nlinks, std::size(datasets));
    for (const auto& d : datasets) {
      const std::string name = std::string(d.name) + " [" + (tesla ? d.tesla : d.gauss) + "]";
      H5 dataset{H5Dopen2(pointData.id, name.c_str(), H5P_DEFAULT), H5Dclose};
      ASSERT_GE(dataset.id, 0) << name;
      EXPECT_EQ(ReadStringAttribute(dataset.id, "unit"), tesla ? d.tesla : d.gauss) << d.name;
      int attributes = 0;
      H5Aiterate2(dataset.id, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr,
                  [](hid_t, const char*, const H5A_info_t*, void* count) {
                    ++*static_cast<int*>(count);
                    return herr_t{0};
                  },
                  &attributes);
      if (d.quantity) {
        EXPECT_EQ(ReadStringAttribute(dataset.id, "quantity"), d.quantity);
        EXPECT_EQ(attributes, 2) << d.name;
      } else {
        EXPECT_EQ(attributes, 1) << d.name;
      }
    }
  }
}

// The root carries the coils' circuit figures as the core computes them
// (calc/CoilCircuit.h, the inductance command's figures), each rounded once
// to double, the matrix as a dataset and the others as attributes: for the
// asymmetric pair, for three coils with a coil of negative current, for 100
// coils (a matrix larger than the 64 KiB an attribute may take), and none of them for coils whose sides
// lie on one line (their mutual inductance is infinite), whose export still
// succeeds.
TEST(FieldExport, RootCarriesTheCoilsInductancesEnergyAndForces) {
  CalculationRecord pair = AsymmetricRecord(kGrids[0].range, false);
  CalculationRecord three = pair;
  CoilTable& c = three.coils;
  c.n = 3;
  c.dz[3] = 0.31L, c.a[3] = 0.5L, c.b[3] = 0.45L, c.N[3] = 25, c.I[3] = -2.25L, c.D[3] = 1.2E-3L,
  c.Roe[3] = 2.8E-8L;
  DeriveResistance(c, 3);
  DeriveVoltage(c, 3);
  CalculationRecord hundred = pair;
  for (int i = 3; i <= 100; ++i) {
    CoilTable& h = hundred.coils;
    h.n = i;
    h.dz[i] = 0.2L + i / 100.0L, h.a[i] = 0.3L + i / 1000.0L, h.b[i] = 0.2L, h.N[i] = 10, h.I[i] = 1,
    h.D[i] = 1E-3L, h.Roe[i] = 1.7E-8L;
    DeriveResistance(h, i);
    DeriveVoltage(h, i);
  }
  CalculationRecord inLine = pair;
  inLine.coils.dz[2] = inLine.coils.dz[1];
  inLine.coils.a[2] = inLine.coils.a[1];
  test::TempFolder folder;
  for (const CalculationRecord* r : {&pair, &three, &hundred, &inLine}) {
    SCOPED_TRACE(r->coils.n);
    const std::string path = folder / "map.hdf";
    ExportField(*r, path, ExportFormat::VtkHdf);
    H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
    ASSERT_GE(file.id, 0);
    const char* names[] = {"series_inductance", "time_constant", "energy", "force_z", "circuit units"};
    if (r == &inLine) {
      EXPECT_THROW(ComputeCircuit(r->coils, {}), InputError);
      for (const char* name : names) EXPECT_EQ(H5Aexists(file.id, name), 0) << name;
      EXPECT_EQ(H5Lexists(file.id, "inductance_matrix", H5P_DEFAULT), 0);
      continue;
    }
    const CircuitFigures f = ComputeCircuit(r->coils, {});
    const auto doubles = [](const std::vector<long double>& v) { return std::vector<double>(v.begin(), v.end()); };
    std::vector<hsize_t> dims;
    H5 matrix{H5Dopen2(file.id, "inductance_matrix", H5P_DEFAULT), H5Dclose};
    ASSERT_GE(matrix.id, 0);
    EXPECT_EQ(DimsOf(matrix.id), (std::vector<hsize_t>{hsize_t(r->coils.n), hsize_t(r->coils.n)}));
    std::vector<double> values(f.matrix.size());
    ASSERT_GE(H5Dread(matrix.id, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
    EXPECT_EQ(values, doubles(f.matrix));
    EXPECT_EQ(ReadStringAttribute(matrix.id, "unit"), "H");
    EXPECT_EQ(ReadAttribute<double>(file.id, "series_inductance", H5T_NATIVE_DOUBLE),
              std::vector<double>{double(f.seriesInductance)});
    EXPECT_EQ(ReadAttribute<double>(file.id, "time_constant", H5T_NATIVE_DOUBLE),
              std::vector<double>{double(f.timeConstant)});
    EXPECT_EQ(ReadAttribute<double>(file.id, "energy", H5T_NATIVE_DOUBLE), std::vector<double>{double(f.energy)});
    EXPECT_EQ(ReadAttribute<double>(file.id, "force_z", H5T_NATIVE_DOUBLE), doubles(f.forceZ));
    EXPECT_EQ(ReadStringAttribute(file.id, "circuit units"),
              "series_inductance [H],time_constant [s],energy [J],force_z [N]");
    // Not figures of nothing.
    EXPECT_GT(f.seriesInductance, 0);
    EXPECT_GT(f.energy, 0);
    EXPECT_NE(f.forceZ[0], 0);
  }
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

// --- The float64 evaluation -------------------------------------------------

struct FileValues {
  std::vector<double> B, modulus, deviation, fi;
  std::string precision;
};

FileValues ReadValues(const std::string& path, FieldUnit unit) {
  FileValues v;
  H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
  EXPECT_GE(file.id, 0) << path;
  if (file.id < 0) return v;
  const std::vector<std::string> paths = DatasetPaths(unit);
  v.B = ReadDataset(file.id, paths[0]);
  v.modulus = ReadDataset(file.id, paths[1]);
  v.deviation = ReadDataset(file.id, paths[2]);
  v.fi = ReadDataset(file.id, paths[3]);
  v.precision = ReadStringAttribute(file.id, "precision");
  return v;
}

// The float64 export against the exact one, point by point, on random
// systems of 1 to 40 coils over a box around them (13 x 13 x 13 points
// whose levels are no round numbers, among, beside and beyond the coils):
// within 1e-12 of |B| at every point farther than 1e-6 a from every side's
// line (the bound of the float64 field), and so for |B|, the deviation and
// Fi. The file records its precision.
TEST(FieldExport, DoublePrecisionAgreesWithTheExactExportWithinOneInATrillionOfB) {
  std::mt19937_64 rng(20261215);
  test::TempFolder folder;
  double largest = 0;  // the largest difference seen, over |B|
  for (const int coils : {1, 2, 7, 40}) {
    SCOPED_TRACE(coils);
    CalculationRecord r;
    r.coils = test::RandomTypedCoils(rng, coils);
    r.range = Range(-0.6123L, 0.6L, 0.0997L, -0.5871L, 0.6L, 0.1003L, -0.6017L, 0.6L, 0.0991L);
    r.unit = UnitOf(coils % 2 == 0);
    r.Bc = ModB(r.coils, 0.01L, 0.02L, 0.03L);
    const std::string exactPath = folder / "exact.hdf", fastPath = folder / "double.hdf";
    ExportField(r, exactPath, ExportFormat::VtkHdf);
    ExportControl control;
    control.precision = ExportPrecision::Double;
    control.blockPoints = 500;
    ExportField(r, fastPath, ExportFormat::VtkHdf, control);
    const FileValues exact = ReadValues(exactPath, r.unit), fast = ReadValues(fastPath, r.unit);
    EXPECT_EQ(exact.precision, "exact");
    EXPECT_EQ(fast.precision, "double");
    const ExportGrid g = ExportGridOf(r.range);
    ASSERT_EQ(exact.modulus.size(), std::size_t(g.points));
    ASSERT_EQ(fast.modulus.size(), std::size_t(g.points));
    const double Bc = exact.modulus.empty() ? 0 : double(r.Bc * UnitFactorOf(r.unit));
    std::size_t compared = 0;
    for (std::size_t p = 0; p < fast.modulus.size(); ++p) {
      const std::vector<double> at = Expected(r, std::int64_t(p) % g.nx, std::int64_t(p) / g.nx % g.ny,
                                              std::int64_t(p) / (std::int64_t(g.nx) * g.ny));
      if (test::NearestSideLineOverA(r.coils, at.data()) <= 1e-6L) continue;
      ++compared;
      const double B = exact.modulus[p];
      const std::string where = "point " + std::to_string(p) + " (" + std::to_string(at[0]) + ", " +
                                std::to_string(at[1]) + ", " + std::to_string(at[2]) + ")";
      for (int c = 0; c < 3; ++c) {
        const double difference = std::fabs(fast.B[3 * p + c] - exact.B[3 * p + c]);
        largest = std::max(largest, difference / B);
        ASSERT_LE(difference, 1e-12 * B) << where << " component " << c;
      }
      ASSERT_LE(std::fabs(fast.modulus[p] - B), 1e-12 * B) << where;
      ASSERT_LE(std::fabs(fast.deviation[p] - exact.deviation[p]), 1e-10 * B / std::fabs(Bc)) << where;
      // Fi in degrees: at most (180 / pi) times the relative difference of
      // B, except where the exact angle is within a hair of the 1e-4 degree
      // below which the program writes 0.
      if (std::fabs(exact.fi[p]) > 2e-4) {
        ASSERT_LE(std::fabs(fast.fi[p] - exact.fi[p]), 1e-9) << where;
      }
    }
    EXPECT_GT(compared, std::size_t(g.points) * 9 / 10);
  }
  std::printf("largest difference of the float64 export: %.3g of |B|\n", largest);
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

// A grid point on the line through a coil's side: the exact export ends
// with the fault, as the calculation does; the float64 export writes NaN
// there (every value but the coordinates, in both formats) and the field
// everywhere else. Levels in binary fractions, so that the point lies on the
// line in double too.
TEST(FieldExport, DoublePrecisionWritesNanOnASidesLineWhereTheExactExportFaults) {
  CalculationRecord r;
  r.coils = test::OneCoil(0.5L, 0.3L, 10, 1, 0);
  r.range = Range(0.125L, 0.375L, 0.125L, 0.0625L, 0.0625L, 0.1L, -0.125L, 0.125L, 0.125L);
  r.unit = FieldUnit::Gauss;
  r.Bc = ModB(r.coils, 0.01L, 0.02L, 0.03L);
  test::TempFolder folder;
  EXPECT_THROW(ExportField(r, folder / "exact.hdf", ExportFormat::VtkHdf), FloatingPointError);
  ExportControl control;
  control.precision = ExportPrecision::Double;
  ASSERT_EQ(ExportField(r, folder / "double.hdf", ExportFormat::VtkHdf, control), 9);
  ASSERT_EQ(ExportField(r, folder / "double.csv", ExportFormat::Csv, control), 9);
  const FileValues fast = ReadValues(folder / "double.hdf", r.unit);
  ASSERT_EQ(fast.modulus.size(), 9u);
  const std::string text = test::ReadBytes(folder / "double.csv");
  std::istringstream rows(text);
  std::string row;
  std::getline(rows, row);
  // x = 0.25 = a/2 at z = 0: the middle of the plane, point 4 in VTK order.
  for (std::size_t p = 0; p < 9; ++p) {
    ASSERT_TRUE(std::getline(rows, row));
    const bool online = p == 4;
    SCOPED_TRACE(row);
    EXPECT_EQ(std::isnan(fast.modulus[p]), online);
    EXPECT_EQ(std::isnan(fast.deviation[p]), online);
    EXPECT_EQ(std::isnan(fast.fi[p]), online);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(std::isnan(fast.B[3 * p + c]), online);
    EXPECT_EQ(row.find("nan") != std::string::npos, online);
    if (online) {
      EXPECT_EQ(row.substr(row.find(",nan")), ",nan,nan,nan,nan,nan,nan");
    }
  }
  EXPECT_TRUE(test::LeftoverTemporaries(folder.path()).empty());
}

// Grid coordinates typed as decimals read as those decimals, not as their
// 17-digit expansions (-0.1, not -0.10000000000000001).
TEST(FieldExport, CsvNumbersAreTheShortestTextsThatReadBack) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(kGrids[0].range, false);
  ExportField(r, folder / "map.csv", ExportFormat::Csv);
  const std::string text = test::ReadBytes(folder / "map.csv");
  const std::size_t row = text.find('\n') + 1;
  EXPECT_EQ(text.substr(row, text.find(',', text.find(',', text.find(',', row) + 1) + 1) - row), "-0.1,-0.05,-0.2");
}

TEST(FieldExport, FormatFollowsTheSuffix) {
  const struct {
    const char* path;
    std::optional<ExportFormat> format;
  } cases[] = {
      {"map.hdf", ExportFormat::VtkHdf}, {"map.HDF", ExportFormat::VtkHdf},  {"a/b.vtkhdf", ExportFormat::VtkHdf},
      {"map.h5", ExportFormat::VtkHdf},  {"map.csv", ExportFormat::Csv},     {"map.CSV", ExportFormat::Csv},
      {"map.txt", std::nullopt},         {"map", std::nullopt},              {"hdf", std::nullopt},
      {"map.hdf5", std::nullopt},        {"map.csv.gz", std::nullopt},       {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ExportFormatOf(c.path), c.format) << c.path;
}

TEST(FieldExport, GridWithoutPointsIsRefusedAndNothingIsWritten) {
  test::TempFolder folder;
  // A negative step over a range of positive width has no level.
  const CalculationRecord r = AsymmetricRecord(Range(0, 0.3L, -0.1L, 0, 0, 0.1L, 0, 0, 0.1L), false);
  for (const char* name : {"map.hdf", "map.csv"}) {
    try {
      ExportField(r, folder / name, *ExportFormatOf(name));
      ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), "Нет точек для экспорта");
    }
  }
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

// Grids that Calculate's checks pass but whose points the export cannot write:
// levels whose arithmetic overflows (the checks form the x levels only in a
// coil's plane), and levels that float64 cannot hold. Either is refused before
// the file is touched.
TEST(FieldExport, GridWhosePointsCannotBeWrittenIsRefusedAndTheOldFileKept) {
  constexpr long double kMax = std::numeric_limits<long double>::max();
  struct Case {
    const char* name;
    CalcRange range;
    const char* error;
  };
  const Case cases[] = {
      // Level 10, 9 * (0.1 max) + 0.1 max, rounds past the largest number.
      {"x levels overflow", Range(0.1L * kMax, kMax, 0.1L * kMax, 0, 0, 0.1L, 0.3L, 0.3L, 0.1L),
       "Floating point overflow"},
      {"y beyond float64", Range(0, 0, 0.1L, 1e400L, 2e400L, 1e400L, 0.3L, 0.3L, 0.1L),
       "Координаты сетки не умещаются в числа файла экспорта (float64)"},
      {"z below float64", Range(0, 0, 0.1L, 0, 0, 0.1L, -1e400L, -1e400L, 1),
       "Координаты сетки не умещаются в числа файла экспорта (float64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const CalculationRecord r = AsymmetricRecord(c.range, false);
    ASSERT_EQ(CheckInputData(r.coils, r.range), kCheckPassed);
    test::WriteBytes(folder / "map.hdf", "old");
    test::WriteBytes(folder / "map.csv", "old");
    for (const ExportPrecision precision : {ExportPrecision::Exact, ExportPrecision::Double}) {
      for (const char* name : {"map.hdf", "map.csv"}) {
        ExportControl control;
        control.precision = precision;
        try {
          ExportField(r, folder / name, *ExportFormatOf(name), control);
          ADD_FAILURE() << name << ": no error";
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), c.error) << name;
        }
      }
    }
    EXPECT_EQ(test::Snapshot(folder.path()),
              (std::map<std::string, std::string>{{"map.csv", "old"}, {"map.hdf", "old"}}));
  }
}

TEST(FieldExport, FaultingPointEndsTheExportWithItsErrorAndWritesNothing) {
  test::TempFolder folder;
  // The grid starts at the corner (a/2, b/2) of the first coil in its plane,
  // where the field is 0/0.
  const CalculationRecord r = AsymmetricRecord(Range(0.15L, 0.25L, 0.05L, 0.1L, 0.2L, 0.05L, -0.05L, -0.05L, 0.1L), false);
  std::string expected = "no fault";
  try {
    (void)ModB(r.coils, 0.15L, 0.1L, -0.05L);
  } catch (const FloatingPointError& e) {
    expected = e.what();
  }
  ASSERT_EQ(expected, "Invalid floating point operation");
  test::WriteBytes(folder / "map.hdf", "old");
  for (const char* name : {"map.hdf", "map.csv"}) {
    try {
      ExportField(r, folder / name, *ExportFormatOf(name));
      ADD_FAILURE() << "no error";
    } catch (const FloatingPointError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  EXPECT_EQ(test::Snapshot(folder.path()), (std::map<std::string, std::string>{{"map.hdf", "old"}}));
}

TEST(FieldExport, CancelLeavesTheExistingFileAndNoTemporary) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(Range(-0.2L, 0.2L, 0.01L, -0.1L, 0.1L, 0.01L, 0, 0, 0.1L), false);
  for (const char* name : {"map.hdf", "map.csv"}) {
    test::WriteBytes(folder / name, "old");
    std::atomic<bool> cancel{false};
    ExportControl control;
    control.cancel = &cancel;
    control.blockPoints = 16;
    int calls = 0;
    control.progress = [&](double fraction) {
      EXPECT_GT(fraction, 0);
      EXPECT_LT(fraction, 1);
      if (++calls == 3) cancel = true;
    };
    EXPECT_THROW(ExportField(r, folder / name, *ExportFormatOf(name), control), ExportCancelled);
    EXPECT_EQ(calls, 3);
  }
  EXPECT_EQ(test::Snapshot(folder.path()),
            (std::map<std::string, std::string>{{"map.hdf", "old"}, {"map.csv", "old"}}));
}

TEST(FieldExport, ProgressRisesToOne) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(kGrids[0].range, false);
  ExportControl control;
  control.blockPoints = 7;
  std::vector<double> seen;
  control.progress = [&](double fraction) { seen.push_back(fraction); };
  ExportField(r, folder / "map.hdf", ExportFormat::VtkHdf, control);
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 1.0);
}

// A disk that fills up during the export: the program's "Disk full", no
// temporary file left, the earlier export intact.
TEST(FieldExport, FullDiskGivesDiskFullAndKeepsTheEarlierFile) {
  test::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  const CalculationRecord small = AsymmetricRecord(kGrids[0].range, false);
  // 24522 points: 1.2 MB of VTKHDF, about 5 MB of CSV.
  const CalculationRecord large = AsymmetricRecord(Range(-0.2L, 0.2L, 0.002L, -0.15L, 0.15L, 0.005L, 0, 0.1L, 0.1L), false);
  for (const char* name : {"map.hdf", "map.csv"}) {
    const ExportFormat format = *ExportFormatOf(name);
    ExportField(small, disk / name, format);
    const auto before = test::Snapshot(disk.path());
    try {
      ExportField(large, disk / name, format);
      ADD_FAILURE() << name << ": no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), "Disk full") << name;
    }
    EXPECT_EQ(test::Snapshot(disk.path()), before) << name;
  }
  // Nothing of the failed files stays open in the HDF5 library.
  EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
}

TEST(FieldExport, FolderThatDoesNotExistIsAnInvalidName) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(kGrids[0].range, false);
  for (const char* name : {"missing/map.hdf", "missing/map.csv"}) {
    try {
      ExportField(r, folder / name, *ExportFormatOf(name));
      ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), "Invalid filename");
    }
  }
  EXPECT_TRUE(test::Snapshot(folder.path()).empty());
}

// --- Faults while the file is written --------------------------------------

// Every value of the four datasets of a VTKHDF file, one after another; empty
// when the file cannot be read.
std::vector<double> AllValues(const std::string& path) {
  H5 file{H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
  if (file.id < 0) return {};
  std::vector<double> all;
  for (const std::string& name : DatasetPaths(FieldUnit::Gauss)) {
    const std::vector<double> values = ReadDataset(file.id, name);
    all.insert(all.end(), values.begin(), values.end());
  }
  return all;
}

// 6262 points: about 300 kB of VTKHDF (some of it holes), 1.3 MB of CSV.
CalculationRecord MidSizeRecord() {
  return AsymmetricRecord(Range(-0.2L, 0.2L, 0.004L, -0.15L, 0.15L, 0.01L, 0, 0.1L, 0.1L), false);
}

// The outcome of one export that may fail for want of room: "Disk full"
// with the folder as `before`, or the whole file (its values those of
// `reference`) and no temporary; "" when it is one of these.
std::string WrongOutcome(const std::string& folder, const std::string& name, ExportFormat format,
                         const std::map<std::string, std::string>& before, const std::string& reference) {
  const std::string message = test::MessageOf([&] { ExportField(MidSizeRecord(), folder + "/" + name, format); });
  auto now = test::Snapshot(folder);
  now.erase("filler");
  if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) return "a file stays open in HDF5";
  if (!message.empty()) {
    if (message != "Disk full") return "message " + message;
    return now == before ? "" : "the folder changed";
  }
  if (!test::LeftoverTemporaries(folder).empty()) return "a temporary file is left";
  const bool whole = format == ExportFormat::Csv ? now[name] == test::ReadBytes(reference)
                                                 : AllValues(folder + "/" + name) == AllValues(reference);
  return whole ? "" : "the file is not whole";
}

// A disk that fills up anywhere in the export, from its first blocks to the
// last metadata HDF5 writes as it closes the file (once a segmentation fault
// with the temporary file left behind): "Disk full", the earlier file as it
// was and no temporary; or, with room enough, the whole file. Nothing stays
// open in HDF5 either way.
class DiskFullAround : public ::testing::TestWithParam<ExportFormat> {};

TEST_P(DiskFullAround, EveryFreeSizeNearTheFileGivesDiskFullOrTheWholeFile) {
  const ExportFormat format = GetParam();
  const std::string name = format == ExportFormat::Csv ? "map.csv" : "map.hdf";
  test::TempFolder reference;
  ExportField(MidSizeRecord(), reference / name, format);
  struct stat st;
  ASSERT_EQ(::stat((reference / name).c_str(), &st), 0);
  const long long page = 4096;
  const long long filePages = static_cast<long long>(st.st_blocks) * 512 / page;

  test::SmallDisk disk(static_cast<int>((filePages + 64) * page / 1024));
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  ExportField(AsymmetricRecord(kGrids[0].range, false), disk / name, format);
  const std::string old = test::ReadBytes(disk / name);
  const auto before = test::Snapshot(disk.path());
  int tried = 0;
  for (long long free = filePages - 24; free <= filePages + 2; ++free) {
    // The earlier file back, then a filler that leaves `free` pages.
    if (::truncate((disk / "filler").c_str(), 0) != 0) {
      ASSERT_EQ(errno, ENOENT);  // none before the first
    }
    if (test::ReadBytes(disk / name) != old) test::WriteBytes(disk / name, old);
    struct statvfs fs;
    ASSERT_EQ(::statvfs(disk.path().c_str(), &fs), 0);
    const long long fill = (static_cast<long long>(fs.f_bavail) - free) * static_cast<long long>(fs.f_bsize);
    if (fill < 0) continue;
    test::WriteBytes(disk / "filler", "");
    ASSERT_EQ(::truncate((disk / "filler").c_str(), 0), 0);
    {
      const int fd = ::open((disk / "filler").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::posix_fallocate(fd, 0, fill), 0);
      ::close(fd);
    }
    ASSERT_EQ(::statvfs(disk.path().c_str(), &fs), 0);
    if (static_cast<long long>(fs.f_bavail) != free) continue;
    ++tried;
    EXPECT_EQ(WrongOutcome(disk.path(), name, format, before, reference / name), "") << free << " free pages";
  }
  EXPECT_GT(tried, 20);
}

INSTANTIATE_TEST_SUITE_P(Formats, DiskFullAround, ::testing::Values(ExportFormat::VtkHdf, ExportFormat::Csv),
                         [](const auto& info) { return info.param == ExportFormat::Csv ? "Csv" : "VtkHdf"; });

// A file size limit (RLIMIT_FSIZE) at every size near the file's, without a
// special disk: the writes past it fail with EFBIG, which is "Disk full".
TEST(FieldExport, FileSizeLimitNearTheFileSizeGivesDiskFullOrTheWholeFile) {
  test::TempFolder folder;
  ExportField(MidSizeRecord(), folder / "reference.hdf", ExportFormat::VtkHdf);
  const off_t size = static_cast<off_t>(test::ReadBytes(folder / "reference.hdf").size());
  test::TempFolder target;
  ExportField(AsymmetricRecord(kGrids[0].range, false), target / "map.hdf", ExportFormat::VtkHdf);
  const auto before = test::Snapshot(target.path());
  const std::string outcome = test::InChild(
      [&] {
        int full = 0, whole = 0;
        for (off_t limit = size - 40 * 1024; limit <= size + 1024; limit += 1024) {
          const rlimit l{static_cast<rlim_t>(limit), RLIM_INFINITY};
          ::setrlimit(RLIMIT_FSIZE, &l);
          const std::string wrong = WrongOutcome(target.path(), "map.hdf", ExportFormat::VtkHdf, before,
                                                 folder / "reference.hdf");
          const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
          ::setrlimit(RLIMIT_FSIZE, &none);
          if (!wrong.empty()) return "limit " + std::to_string(limit) + ": " + wrong;
          if (test::Snapshot(target.path()) == before) {
            ++full;
          } else {
            ++whole;
            test::WriteBytes(target / "map.hdf", before.at("map.hdf"));
          }
        }
        return "disk full " + std::to_string(full) + ", whole " + std::to_string(whole);
      },
      {.prepare = [] { ::signal(SIGXFSZ, SIG_IGN); }, .alarmSeconds = 60});
  EXPECT_EQ(outcome, "disk full 40, whole 2");
}

// HDF5 must read back what it writes: a VTKHDF file is refused, at once and
// clearly, when the name leads to a device or a pipe (a link to /dev/null
// once crashed the export); a CSV file is written into either.
TEST(FieldExport, DeviceOrPipeIsRefusedForVtkHdfAndWrittenForCsv) {
  test::TempFolder folder;
  const CalculationRecord r = AsymmetricRecord(kGrids[0].range, false);
  ASSERT_EQ(::symlink("/dev/null", (folder / "null.hdf").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.hdf").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder / "null.csv").c_str()), 0);
  const auto before = test::Snapshot(folder.path());
  for (const char* name : {"null.hdf", "pipe.hdf"}) {
    const std::string message = test::InChild([&] {
      return test::MessageOf([&] { ExportField(r, folder / name, ExportFormat::VtkHdf); });
    }, {.prepare = {}, .alarmSeconds = 1});
    EXPECT_EQ(message, "Файл VTKHDF нельзя записать в устройство или канал") << name;
  }
  EXPECT_EQ(ExportField(r, folder / "null.csv", ExportFormat::Csv), ExportGridOf(r.range).points);
  EXPECT_EQ(test::Snapshot(folder.path()), before);
  EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
}

// The VTKHDF file is written through the descriptor it is given and never
// opened by its name: with the name swapped for a link to another file after
// the descriptor was opened (as whoever may write the folder could do), the
// other file stays as it was and the descriptor's file gets the export.
TEST(FieldExport, VtkHdfIsWrittenThroughItsDescriptorNeverItsName) {
  test::TempFolder folder;
  const std::string name = folder / ".map.hdf.tmp";
  test::WriteBytes(folder / "victim", "someone else's file");
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::link(name.c_str(), (folder / "kept.hdf").c_str()), 0);
  ASSERT_EQ(::unlink(name.c_str()), 0);
  ASSERT_EQ(::symlink((folder / "victim").c_str(), name.c_str()), 0);

  const CalculationRecord r = AsymmetricRecord(kGrids[0].range, false);
  const ExportGrid g = ExportGridOf(r.range);
  const exporting::ImageLayout layout = exporting::ImageLayoutOf(g.nx, g.ny, g.nz);
  const exporting::GridBlocks blocks(layout.n[0], layout.n[1], layout.n[2], 1024);
  {
    exporting::VtkHdfFile file(fd, name, r, layout, blocks, ExportProgramVersion());
    file.Close();
  }
  ::close(fd);
  EXPECT_EQ(test::ReadBytes(folder / "victim"), "someone else's file");
  H5 file{H5Fopen((folder / "kept.hdf").c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose};
  ASSERT_GE(file.id, 0);
  H5 vtk{H5Gopen2(file.id, "VTKHDF", H5P_DEFAULT), H5Gclose};
  ASSERT_GE(vtk.id, 0);
  EXPECT_EQ(ReadStringAttribute(vtk.id, "Type"), "ImageData");
}

}  // namespace
}  // namespace zelmar
