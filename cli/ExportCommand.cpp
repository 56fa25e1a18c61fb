// zelmar-cli export: every grid point of the calculation to a VTKHDF or CSV
// file, as the desktop program's «Экспорт» writes it.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "files/FileSystem.h"

namespace zelmar::cli {

// Checks the command line of export and leaves the work to WriteExport, which calculates and
// writes in the export helper and hands over to that helper in the other programs. DefineExport
// ties the options to an object that CLI11 fills while parsing, and returns a runner that calls
// Export afterwards. Export settles the input word, precision and format and compares the output
// with the inputs before anything is calculated.
const char* const kExportHelp = R"(
  zelmar-cli export DATA.csv -o FILE.hdf|FILE.csv [--unit gauss|tesla]
                             [--precision exact|double] [--decimal-separator C]

export  Loads and calculates like calc, then writes every point of the grid
        (not only the first 10000), each value the calculation's rounded
        once to double, in the unit chosen. The format follows FILE's suffix:
        .hdf, .vtkhdf or .h5 is VTKHDF (HDF5 in VTK's ImageData layout, a
        line's in its UnstructuredGrid layout, which ParaView opens directly
        and h5py or MATLAB read as arrays: point data "B [G]", "Bmod [G]"
        (|B|), "Deviation [%]" ((B-Bc)/Bc) and "Fi [deg]" ([T] in tesla),
        attributes unit, Bc, P, version, precision, the coil table and the
        coils' inductances, energy and forces); .csv is UTF-8 CSV with "," between fields, "." in numbers,
        each the shortest text that reads back to the same double, and a
        header with units, one row per point, x varying fastest.
        --precision double computes the field in float64 (many times
        faster; within 1e-12 of |B| of the exact values away from the
        wires, NaN on the line of a coil's side) instead of the exact 80-bit
        values (exact, the default). FILE appears only when complete; an
        existing FILE is replaced only then. --decimal-separator is that of
        DATA.csv and its range file; the export always writes ".". -o -
        writes the CSV to standard output, once it is complete.
)";

namespace {

struct ExportOptions {
  std::string output;
  std::string precision = "exact";
};

ExportPrecision PrecisionOf(const std::string& text) {
  std::string word = text;
  for (char& c : word) {
    // Only ASCII letters are lowered, whatever the locale: "Exact" becomes "exact". The error
    // below quotes the text as the user typed it.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (word == "exact") return ExportPrecision::Exact;
  if (word == "double") return ExportPrecision::Double;
  throw UsageError("--precision takes exact or double, not '" + text + "'");
}

int Export(const ExportOptions& o, const SharedOptions& shared) {
  // Called for its check alone: it throws a usage error when the number of file words is wrong.
  // The later steps read the first word without testing for it.
  shared.DataFile("export takes one coil data file");
  if (o.output.empty()) throw UsageError("export needs -o FILE.hdf or -o FILE.csv");
  const ExportPrecision precision = PrecisionOf(o.precision);
  const bool toOutput = o.output == kStandardOutput;
  // "-" has no suffix to judge by, so it means CSV. For a file name, an empty result means that
  // the suffix is not known.
  const std::optional<ExportFormat> format = toOutput ? ExportFormat::Csv : ExportFormatOf(o.output);
  if (!format) {
    throw UsageError("-o takes a file name ending in .hdf, .vtkhdf, .h5 or .csv, not '" + o.output + "'");
  }
  RefuseOutputOverInput(o.output, "-o", shared);
  // "-" must be passed on unchanged, because WriteExport recognises standard output by comparing
  // with it; an absolute path made from it would name a file.
  return WriteExport(ExportRequest{toOutput ? o.output : AbsolutePath(o.output), *format, precision}, shared);
}

}  // namespace

Runner DefineExport(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<ExportOptions>();
  command.add_option("-o,--output", o->output);
  command.add_option("--precision", o->precision);
  // The runner shares ownership of o, which CLI11 fills after this return; shared is held by
  // reference and must outlive the runner.
  return [o, &shared] { return Export(*o, shared); };
}

}  // namespace zelmar::cli
