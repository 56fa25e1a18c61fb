// export in every program but the export helper: hand over to the helper,
// which writes the file.
#include "cli/ExportCommand.h"
#include "cli/HandOver.h"

namespace zelmar::cli {

int WriteExport(const ExportRequest&, const SharedOptions&) { HandOverTo(kExportHelper); }

}  // namespace zelmar::cli
