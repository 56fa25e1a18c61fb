// export in the export helper (zelmar-cli-export): the calculation and the
// file, with HDF5 loaded in this process only.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "cli/ProgressBar.h"
#include "files/FileSystem.h"
#include "numeric/Errors.h"
#include "session/ThreeAxis.h"
#include "session/Workspace.h"
#include "files/ThreeAxisProject.h"

namespace zelmar::cli {

namespace {

// The folder of temporary files: TMPDIR, else /tmp.
std::string TemporaryFolder() {
  const char* tmp = ::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// A file without a name on the disk, in the folder of temporary files, for
// the export that goes to standard output once complete: whatever ends the
// process, SIGKILL included, nothing of it is left. Where the file system
// has no unnamed files, a named one loses its name at once, the signals
// held meanwhile.
class UnnamedFile {
 public:
  UnnamedFile() : folder_(TemporaryFolder()) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
      std::string pattern = folder_ + "/zelmar-export.XXXXXX";
      sigset_t all, before;
      sigfillset(&all);
      ::pthread_sigmask(SIG_BLOCK, &all, &before);
      fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
      const int err = errno;
      if (fd_ >= 0) ::unlink(pattern.c_str());
      ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
      errno = err;
    }
    if (fd_ >= 0) return;
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      throw InOutError(InOutError(InOutCodeOf(err, folder_), err, folder_),
                       "Папка временных файлов " + folder_ + " (TMPDIR) не найдена");
    }
    ThrowInOut(err, folder_);
  }
  ~UnnamedFile() { ::close(fd_); }
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;
  int Descriptor() const { return fd_; }
  // What messages call it: the folder whose disk holds it.
  const std::string& Name() const { return folder_; }

 private:
  std::string folder_;
  int fd_ = -1;
};

void CopyToStandardOutput(const UnnamedFile& file) {
  if (::lseek(file.Descriptor(), 0, SEEK_SET) != 0) ThrowInOut(errno, file.Name());
  std::string buffer(1 << 20, '\0');
  for (;;) {
    const ssize_t got = ::read(file.Descriptor(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowInOut(errno, file.Name());
    if (got == 0) return;
    WriteStandardOutput(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace

int WriteExport(const ExportRequest& request, const SharedOptions& shared) {
  SilenceHdf5();
  // To standard output the file is written whole first: a failed or stopped
  // export prints nothing.
  std::optional<UnnamedFile> file;
  if (request.output == kStandardOutput) file.emplace();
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
  const CalculationRecord record = cage ? RecordOfCalculation(ws, threeAxis->coils) : RecordOfCalculation(ws);
  if (!file) {
    ExportField(record, request.output, request.format, control);
    bar.Clear();
    return kExitSuccess;
  }
  ExportField(record, file->Descriptor(), file->Name(), request.format, control);
  bar.Clear();
  CopyToStandardOutput(*file);
  return kExitSuccess;
}

}  // namespace zelmar::cli
