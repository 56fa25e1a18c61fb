// The export's format by the file name, apart from the writing: the batch
// tool checks its command line with it without linking HDF5.
#include <cctype>

#include "export/FieldExport.h"

namespace zelmar {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
    if (std::tolower(c) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<ExportFormat> ExportFormatOf(const std::string& path) {
  if (EndsWith(path, ".hdf") || EndsWith(path, ".vtkhdf") || EndsWith(path, ".h5")) return ExportFormat::VtkHdf;
  if (EndsWith(path, ".csv")) return ExportFormat::Csv;
  return std::nullopt;
}

}  // namespace zelmar
