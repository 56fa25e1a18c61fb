// export in the export helper (zelmar-cli-export): the calculation and the
// file, with HDF5 loaded in this process only.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "cli/ProgressBar.h"
#include "files/FileSystem.h"
#include "session/ThreeAxis.h"
#include "session/Workspace.h"
#include "files/ThreeAxisProject.h"

namespace zelmar::cli {

namespace {

// A private folder for the file that goes to standard output once complete,
// removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zelmar-export.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ThrowInOut(errno, pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    ::unlink(File().c_str());
    ::rmdir(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File() const { return path_ + "/field.csv"; }

 private:
  std::string path_;
};

void CopyToStandardOutput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ThrowInOut(ENOENT, path);
  std::string buffer(1 << 20, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    WriteStandardOutput(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
}

}  // namespace

int WriteExport(const ExportRequest& request, const SharedOptions& shared) {
  SilenceHdf5();
  if (request.output == kStandardOutput) {
    // Written whole to a file first: a failed or stopped export prints nothing.
    const ScratchFolder scratch;
    WriteExport(ExportRequest{scratch.File(), request.format, request.precision}, shared);
    CopyToStandardOutput(scratch.File());
    return kExitSuccess;
  }
  Workspace ws;
  auto threeAxis = std::make_unique<ThreeAxisWorkspace>();
  LoadAndCalculate(ws, shared, nullptr, threeAxis.get());
  const bool cage = IsThreeAxisProjectName(shared.arguments.front());
  ProgressBar bar;
  ExportControl control;
  control.progress = [&bar](double fraction) { bar.Update(fraction); };
  control.cancel = StopRequest();
  control.precision = request.precision;
  const FileWriting writing;
  ExportField(cage ? RecordOfCalculation(ws, threeAxis->coils) : RecordOfCalculation(ws), request.output, request.format,
              control);
  bar.Clear();
  return kExitSuccess;
}

}  // namespace zelmar::cli
