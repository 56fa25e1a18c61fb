// The full-grid export from what its callers pass: a file name and a
// calculation record, every value any bit pattern of an x87 long double (the
// Python module passes numpy.longdouble values as they are).
//
// Input: byte 0 the options (bit 0 tesla; bit 1 CSV where the name names no
// format); then the file name up to the first NUL byte ("/" read as "_", so
// that the file stays in the scratch folder); then the record: a byte whose
// value modulo 4 is the number of coils, 7 values per coil (dz, a, b, N, I,
// D, Roe), the 9 range values, Bc and the power, 10 bytes each (bytes past
// the end are zeros).
// A record that Calculate's checks refuse is not exported (the callers check
// it first), nor one above kMaxPoints points or kMaxCoilPoints coil-point
// pairs. Asserts that the export ends normally or with an error the program
// reports (a file error, a floating-point fault, a grid without points, a
// coil value that is no finite number); that a
// finished export wrote every point (CSV: a line per point under the header;
// VTKHDF: datasets of every point that HDF5 reads back); that no temporary
// file is ever left, and nothing stays open in HDF5.
#include <dirent.h>
#include <hdf5.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/CalcRange.h"
#include "export/FieldExport.h"
#include "files/FileSystem.h"
#include "fuzz/FuzzFiles.h"

using namespace zelmar;
using namespace zelmar::fuzz;

namespace {

constexpr std::int64_t kMaxPoints = 2000;
constexpr std::int64_t kMaxCoilPoints = 20000;

class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  long double Value() {
    unsigned char raw[sizeof(long double)] = {};
    for (std::size_t i = 0; i < 10 && at_ < bytes_.size(); ++i) raw[i] = static_cast<unsigned char>(bytes_[at_++]);
    long double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
  }
  unsigned Byte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A name in the scratch folder that is a temporary file (hidden, ending in
// ".tmp"), other than the export's own `target`.
std::string LeftTemporary(const std::string& target) {
  std::string found;
  if (DIR* d = ::opendir(ScratchFolder().c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 5 && name[0] == '.' && EndsWith(name, ".tmp") && name != target) found = name;
    }
    ::closedir(d);
  }
  return found;
}

std::int64_t Lines(const std::string& path) {
  std::int64_t lines = 0;
  LineReader in(path);
  while (!in.AtEnd()) {
    in.ReadLine();
    ++lines;
  }
  return lines;
}

std::int64_t HdfPoints(const std::string& path) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return -1;
  std::int64_t points = -1;
  const hid_t dataset = H5Dopen2(file, "/VTKHDF/PointData/Deviation [%]", H5P_DEFAULT);
  if (dataset >= 0) {
    const hid_t space = H5Dget_space(dataset);
    points = H5Sget_simple_extent_npoints(space);
    H5Sclose(space);
    H5Dclose(dataset);
  }
  H5Fclose(file);
  return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ScratchFolder();
  static const bool quiet = [] {
    SilenceHdf5();  // a file read back that is not HDF5 is a finding of its own
    return true;
  }();
  (void)quiet;
  const unsigned options = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  std::string name(rest.substr(0, nul));
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  Bytes in(nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1));

  CalculationRecord r;
  r.coils.n = static_cast<std::int32_t>(in.Byte() % 4);
  for (int i = 1; i <= r.coils.n; ++i) {
    for (CoilTable::Column* c : {&r.coils.dz, &r.coils.a, &r.coils.b, &r.coils.N, &r.coils.I, &r.coils.D,
                                 &r.coils.Roe}) {
      (*c)[static_cast<std::size_t>(i)] = in.Value();
    }
  }
  CalcRange& g = r.range;
  for (long double* v : {&g.Xmin, &g.Xmax, &g.StepX, &g.Ymin, &g.Ymax, &g.StepY, &g.Zmin, &g.Zmax, &g.StepZ}) {
    *v = in.Value();
  }
  r.unit = UnitOf((options & 1) != 0);
  r.Bc = in.Value();
  r.power = in.Value();

  const ExportFormat format = ExportFormatOf(name).value_or((options & 2) != 0 ? ExportFormat::Csv : ExportFormat::VtkHdf);
  std::int32_t check = kCheckPassed;
  ExportGrid grid;
  const Outcome checked = RunAllowing(kFloatingPoint | kInput, "the checks", [&] {
    check = CheckInputData(r.coils, r.range);
    if (check == kCheckPassed) grid = ExportGridOf(r.range);
  });
  if (checked.kind != kNoError || check != kCheckPassed) return 0;
  if (grid.points > kMaxPoints || grid.points * std::max(r.coils.n, 1) > kMaxCoilPoints) return 0;

  const std::string path = InScratch(name);
  std::int64_t written = -1;
  const Outcome o = RunAllowing(kFloatingPoint | kInOut | kInput, "ExportField", [&] {
    ExportControl control;
    control.threads = 1;
    control.blockPoints = 1 + static_cast<std::int64_t>(options >> 2);
    written = ExportField(r, path, format, control);
  });
  const std::string left = LeftTemporary(name);
  Require(left.empty(), "a temporary file is left: " + Escaped(left));
  Require(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) == 0, "a file stays open in HDF5");
  if (o.kind == kNoError) {
    Require(written == grid.points, "the export wrote " + std::to_string(written) + " of " +
                                        std::to_string(grid.points) + " points");
    const std::int64_t found = format == ExportFormat::Csv ? Lines(path) - 1 : HdfPoints(path);
    Require(found == grid.points, "the file holds " + std::to_string(found) + " of " +
                                      std::to_string(grid.points) + " points: " + Escaped(name));
    ::unlink(path.c_str());
  } else if (o.kind == kInput) {
    // A grid without points, one whose coordinates float64 cannot hold, or
    // a coil value that is no finite number (Calculate's checks pass an
    // infinite N, and do not look at I).
    Require(o.message == "Нет точек для экспорта" ||
                o.message == "Координаты сетки не умещаются в числа файла экспорта (float64)" || EndsWith(o.message, "has a value that is not a finite number"),
            "an input refusal of an exportable record: " + Escaped(o.message));
  }
  return 0;
}
