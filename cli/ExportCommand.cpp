// zelmar-cli export: every grid point of the calculation to a VTKHDF or CSV
// file, as the desktop program's «Экспорт» writes it.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "files/FileSystem.h"

namespace zelmar::cli {

const char* const kExportHelp = R"(
  zelmar-cli export DATA.csv -o FILE.hdf|FILE.csv [--unit gauss|tesla]
                             [--decimal-separator C]

export  Loads and calculates like calc, then writes every point of the grid
        (not only the first 10000), each value the calculation's rounded
        once to double, in the unit chosen. The format follows FILE's suffix:
        .hdf, .vtkhdf or .h5 is VTKHDF (HDF5 in VTK's ImageData layout, which
        ParaView opens directly and h5py or MATLAB read as arrays: point data
        B, |B|, Deviation ((B-Bc)/Bc in %) and Fi, attributes unit, Bc, P,
        version and the coil table); .csv is UTF-8 CSV with "," between
        fields, "." in numbers, 17 significant digits and a header with units,
        one row per point, x varying fastest. FILE appears only when complete;
        an existing FILE is replaced only then. --decimal-separator is that of
        DATA.csv and its range file; the export always writes ".". -o -
        writes the CSV to standard output, once it is complete.
)";

namespace {

struct ExportOptions {
  std::string output;
};

int Export(const ExportOptions& o, const SharedOptions& shared) {
  shared.DataFile("export takes one coil data file");
  if (o.output.empty()) throw UsageError("export needs -o FILE.hdf or -o FILE.csv");
  const bool toOutput = o.output == kStandardOutput;
  const std::optional<ExportFormat> format = toOutput ? ExportFormat::Csv : ExportFormatOf(o.output);
  if (!format) {
    throw UsageError("-o takes a file name ending in .hdf, .vtkhdf, .h5 or .csv, not '" + o.output + "'");
  }
  return WriteExport(ExportRequest{toOutput ? o.output : AbsolutePath(o.output), *format}, shared);
}

}  // namespace

Runner DefineExport(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<ExportOptions>();
  command.add_option("-o,--output", o->output);
  return [o, &shared] { return Export(*o, shared); };
}

}  // namespace zelmar::cli
