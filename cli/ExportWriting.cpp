// export in the export helper (zelmar-cli-export): the calculation and the
// file, with HDF5 loaded in this process only.
#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "cli/ProgressBar.h"
#include "session/Workspace.h"

namespace zelmar::cli {

int WriteExport(const ExportRequest& request, const SharedOptions& shared) {
  SilenceHdf5();
  Workspace ws;
  LoadAndCalculate(ws, shared);
  ProgressBar bar;
  ExportControl control;
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  control.cancel = StopRequest();
  const FileWriting writing;
  ExportField(RecordOfCalculation(ws), request.output, request.format, control);
  bar.Clear();
  return kExitSuccess;
}

}  // namespace zelmar::cli
