// zelmar-cli export: the command line, checked in zelmar-cli, and the
// writing that carries it out (cli/ExportWriting.cpp, which links HDF5).
#pragma once

#include <string>

#include "export/FieldExport.h"
#include "cli/FrontEnd.h"

namespace zelmar::cli {

struct ExportRequest {
  std::string output;  // absolute, or kStandardOutput for CSV on standard output
  ExportFormat format = ExportFormat::VtkHdf;
  ExportPrecision precision = ExportPrecision::Exact;
};

// Loads and calculates DATA.csv and writes the export; the exit status.
int WriteExport(const ExportRequest& request, const SharedOptions& shared);

}  // namespace zelmar::cli
