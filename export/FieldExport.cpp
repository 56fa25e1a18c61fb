#include "export/FieldExport.h"

#include <hdf5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <functional>
#include <future>
#include <memory>

#include "calc/Grid.h"
#include "export/BlockValues.h"
#include "export/GridBlocks.h"
#include "export/VtkHdfFile.h"
#include "files/FileSystem.h"

#ifndef ZELMAR_VERSION
#define ZELMAR_VERSION "1.0"
#endif

namespace zelmar {

namespace {

constexpr std::int64_t kDefaultBlockPoints = 32768;
constexpr const char* kNoPoints = "Нет точек для экспорта";
constexpr const char* kNotRegularFile = "Файл VTKHDF нельзя записать в устройство или канал";
constexpr const char* kBeyondDouble = "Координаты сетки не умещаются в числа файла экспорта (float64)";

// The levels of every axis as the calculation forms them: one that overflows
// stops the export with the floating-point error that stops the calculation,
// before any file is touched. The export file holds coordinates and values as
// float64; a level beyond its range would be written as an infinity beside a
// field computed at a finite point, so such a grid is refused too.
void RefuseUnwritableLevels(const Grid& grid) {
  for (int a = 0; a < 3; ++a) {
    const GridAxis& axis = grid.Axis(a);
    if (axis.count < 1) continue;
    if (const auto fault = FirstFaultingLevel(axis.min, axis.step, axis.count)) throw FloatingPointError(fault->kind);
    // The levels run monotonically: the first and the last bound them all.
    for (const long double level : {axis.Level(1), axis.Level(axis.count)}) {
      if (std::fabs(level) > std::numeric_limits<double>::max()) throw InputError(kBeyondDouble);
    }
  }
}

// HDF5 reads back what it wrote and writes where it likes: a VTKHDF file
// must be a regular file. A device or a pipe is refused before it is opened
// (a pipe would wait for its reader first), and again once opened, should
// the name have changed in between.
void RefuseUnlessRegular(const struct stat& st) {
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) throw InputError(kNotRegularFile);
}

// HDF5 prints its error stack on standard error by default; the export
// reports its own errors. Restored when the export ends.
class QuietHdf5 {
 public:
  QuietHdf5() {
    H5Eget_auto2(H5E_DEFAULT, &function_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietHdf5() { H5Eset_auto2(H5E_DEFAULT, function_, data_); }
  QuietHdf5(const QuietHdf5&) = delete;
  QuietHdf5& operator=(const QuietHdf5&) = delete;

 private:
  H5E_auto2_t function_ = nullptr;
  void* data_ = nullptr;
};

}  // namespace

void SilenceHdf5() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

CalculationRecord RecordOfCalculation(const Workspace& ws) {
  CalculationRecord r;
  r.coils = ws.coils;
  r.range = ws.calcRange;
  r.unit = UnitOf(ws.tesla);
  r.Bc = ws.Bc;
  r.power = ws.P;
  return r;
}

CalculationRecord RecordOfCalculation(const Workspace& results, const ThreeAxisCoils& sets) {
  CalculationRecord r = RecordOfCalculation(results);
  r.coils = sets.Of(SetAxis::Z);
  r.threeAxis = sets;
  return r;
}

ExportCancelled::ExportCancelled() : Error("Экспорт прерван") {}

std::string ExportProgramVersion() { return std::string("Zelmar ") + ZELMAR_VERSION; }

namespace {

ExportGrid ExportGridOf(const Grid& grid) {
  grid.RefuseTooLarge();
  ExportGrid g;
  g.nx = grid.x.count;
  g.ny = grid.y.count;
  g.nz = grid.z.count;
  g.points = grid.total;
  if (g.points == 0) g.nx = g.ny = g.nz = 0;
  return g;
}

}  // namespace

ExportGrid ExportGridOf(const CalcRange& r) { return ExportGridOf(Grid(r)); }

namespace {

// The export into the file `open` starts in `files`; `path` names it in
// messages, `toDescriptor` when it is a descriptor the caller holds.
std::int64_t ExportInto(const CalculationRecord& record, const std::string& path, ExportFormat format,
                        const ExportControl& control, const std::function<void(FileReplacement&)>& open,
                        bool toDescriptor) {
  const Grid levels(record.range);
  const ExportGrid grid = ExportGridOf(levels);
  if (grid.points == 0) throw InputError(kNoPoints);
  RefuseUnwritableLevels(levels);
  const bool csv = format == ExportFormat::Csv;
  const std::int64_t blockPoints = control.blockPoints > 0 ? control.blockPoints : kDefaultBlockPoints;
  const exporting::ImageLayout layout = exporting::ImageLayoutOf(grid.nx, grid.ny, grid.nz);
  exporting::GridBlocks blocks(layout.n[0], layout.n[1], layout.n[2], blockPoints);
  const exporting::BlockEvaluator evaluator(record, layout, csv, control.threads, control.precision);
  auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

  QuietHdf5 quiet;
  struct stat st;
  if (!csv && !toDescriptor && ::stat(path.c_str(), &st) == 0) RefuseUnlessRegular(st);
  FileReplacement files;
  open(files);
  std::unique_ptr<exporting::VtkHdfFile> hdf;
  if (csv) {
    files.Append(exporting::CsvHeader(record.unit));
  } else {
    if (::fstat(files.OpenDescriptor(), &st) != 0) ThrowInOut(errno, path);
    RefuseUnlessRegular(st);
    hdf = std::make_unique<exporting::VtkHdfFile>(files.OpenDescriptor(), path, record, layout, blocks,
                                                  ExportProgramVersion(), control.precision);
  }

  // Two blocks in flight: the next one is evaluated while the last is
  // written.
  exporting::BlockValues buffers[2];
  exporting::Block block;
  auto evaluate = [&](const exporting::Block& b, exporting::BlockValues& out) { evaluator.Evaluate(b, out); };
  std::future<void> pending;
  int current = 0;
  if (blocks.Next(block)) pending = std::async(std::launch::async, evaluate, block, std::ref(buffers[current]));
  std::int64_t written = 0;
  while (pending.valid()) {
    pending.get();
    if (cancelled()) throw ExportCancelled();
    const exporting::BlockValues& ready = buffers[current];
    current ^= 1;
    if (blocks.Next(block)) pending = std::async(std::launch::async, evaluate, block, std::ref(buffers[current]));
    if (csv) {
      files.Append(ready.text);
    } else {
      hdf->Write(ready);
    }
    written += ready.block.count;
    if (control.progress) control.progress(static_cast<double>(written) / static_cast<double>(grid.points));
  }
  if (hdf) hdf->Close();
  files.Close();
  // A cancel that came during the last block or the syncing still keeps the
  // old file.
  if (cancelled()) throw ExportCancelled();
  files.Commit();
  return written;
}

}  // namespace

std::int64_t ExportField(const CalculationRecord& record, const std::string& path, ExportFormat format,
                         const ExportControl& control) {
  return ExportInto(record, path, format, control, [&](FileReplacement& files) { files.Open(path); }, false);
}

std::int64_t ExportField(const CalculationRecord& record, int fd, const std::string& name, ExportFormat format,
                         const ExportControl& control) {
  return ExportInto(
      record, name, format, control, [&](FileReplacement& files) { files.OpenDescriptorTarget(fd, name); }, true);
}

}  // namespace zelmar
