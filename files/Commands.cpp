#include "session/InputPanel.h"
#include "files/Commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "files/CoilDataFile.h"
#include "files/CsvText.h"
#include "files/Encoding.h"
#include "files/FileSystem.h"
#include "files/RangeFile.h"
#include "files/ResultsFile.h"

namespace zelmar {

namespace {

// Reads the first line and compares it byte for byte with the header, in
// windows-1251 or in UTF-8 (after a byte-order mark or not): the file's
// encoding, or nothing when the line is not the header. A line longer than
// the header cannot match, so no more of it is read.
std::optional<FileEncoding> ReadHeader(LineReader& in, const char* header) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string windows1251 = ToWindows1251(header);
  const std::string_view utf8 = header;
  std::string line = in.ReadLine(kByteOrderMark.size() + utf8.size() + 1);
  if (line == windows1251) return FileEncoding::Windows1251;
  if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  if (line == utf8) return FileEncoding::Utf8;
  return std::nullopt;
}

// The status of a file whose first line is not its header, and what the
// batch tool and the Python module tell of it.
void RefuseFormat(Workspace& ws, const std::string& name, const char* header) {
  ws.eReady = kStatusBadFormat;
  ws.formatFault = name + ", строка 1: ожидается заголовок \"" + header + "\"";
}

// The status of a file with a line longer than any valid one, told as a
// wrong header is.
void RefuseLongLine(Workspace& ws, const std::string& name, const LineTooLong& fault) {
  ws.eReady = kStatusBadFormat;
  ws.formatFault = name + ", " + fault.Fault();
}

void StageCoilFiles(FileReplacement& files, const Workspace& ws, const std::string& dataPath,
                    const std::string& rangePath, SaveFormat format) {
  files.Stage(dataPath, ToWindows1251(CoilDataText(ws, format)));
  files.Stage(rangePath, ToWindows1251(RangeText(ws, format)));
}

// The range file `name` in `folder` into the range texts; a wrong header
// sets the status instead.
void ReadRangeFile(Workspace& ws, const Folder& folder, const std::string& name) {
  LineReader in(folder, name);
  const std::optional<FileEncoding> encoding = ReadHeader(in, kRangeHeader);
  if (!encoding) {
    RefuseFormat(ws, name, kRangeHeader);
    in.Close();
    return;
  }
  std::string line;
  try {
    line = in.ReadLine();
  } catch (const LineTooLong& fault) {
    RefuseLongLine(ws, name, fault);
    in.Close();
    return;
  }
  ApplyRangeLine(ws, FromFileLine(line, *encoding));
  in.Close();
}

// Throws InOutError unless `name` (absolute) is a regular file.
void RequireRegularFile(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) ThrowInOut(errno, name);
  if (S_ISDIR(st.st_mode)) ThrowInOut(EISDIR, name);
  if (!S_ISREG(st.st_mode)) ThrowInOut(EINVAL, name);
}

// The coil data file `name` open in `in`: its header, then its coil lines
// into a cleared table. False, with the status set, for a wrong header.
bool ReadDataFile(Workspace& ws, LineReader& in, const std::string& name) {
  const std::optional<FileEncoding> encoding = ReadHeader(in, kCoilDataHeader);
  if (!encoding) {
    RefuseFormat(ws, name, kCoilDataHeader);
    in.Close();
    return false;
  }
  ClearInputData(ws);
  ClearOutputData(ws);
  try {
    ReadCoilLines(ws, in, *encoding);
  } catch (const LineTooLong& fault) {
    // The table keeps no part of a file it refuses.
    ClearInputData(ws);
    RefuseLongLine(ws, name, fault);
    in.Close();
    return false;
  }
  in.Close();
  return true;
}

// What Open reads once its folder is chosen: the data file `name` (full),
// when one was confirmed, then the range file of the data file last named,
// from `folder`.
void ReadOpenedFiles(Workspace& ws, const std::string* name, const Folder& folder) {
  if (name) {
    if (RegularFileExists(*name)) {
      ws.DataFileName = *name;
      LineReader in(*name);
      if (!ReadDataFile(ws, in, *name)) return;
    }
  }

  ws.RangeFileName = CompanionName(ws.DataFileName, "_Range");
  if (!RegularFileExists(folder, ws.RangeFileName)) return;
  ReadRangeFile(ws, folder, ws.RangeFileName);
}

}  // namespace

void OpenCommand(Workspace& ws, const std::optional<std::string>& chosen) {
  ws.eReady = kStatusReady;
  if (!chosen) {
    // A cancelled dialog: the range file of the data file last named is read
    // again from the working directory (which the window's confirmed dialogs
    // move; the core never does).
    ReadOpenedFiles(ws, nullptr, Folder());
    return;
  }
  // A dialog returns a full name; a relative one (from a test or a tool) is
  // taken from the working directory. The range file is read from the
  // name's folder, or from the working directory where that folder cannot be
  // entered, as after a dialog that could not move there.
  const std::string name = AbsolutePath(*chosen);
  std::optional<Folder> folder;
  try {
    folder.emplace(FolderOf(name));
  } catch (const InOutError&) {
    folder.emplace();
  }
  ReadOpenedFiles(ws, &name, *folder);
}

std::string FormatRefusal(const Workspace& ws) { return ws.eReady + ": " + ws.formatFault; }

std::vector<std::string> SaveCommandFiles(const std::string& chosen) {
  const std::string name = AbsolutePath(chosen);
  const std::string folder = FolderOf(name) + "/";
  return {name, folder + CompanionName(name, "_Range"), folder + CompanionName(name, "_Results")};
}

void SaveCommand(Workspace& ws, const std::string& chosen, SaveFormat format) {
  const std::string name = AbsolutePath(chosen);
  const std::string folder = FolderOf(name) + "/";
  ws.DataFileName = name;
  ws.RangeFileName = CompanionName(ws.DataFileName, "_Range");
  ws.ResultsFileName = CompanionName(ws.DataFileName, "_Results");

  // The window is read before any file is touched: a field that is not a
  // number ends the command with every file as it was.
  ReadInputData(ws);
  ShowCoilTable(ws);

  // Each file is written in full beside its target and replaces it only when
  // all three are complete, so a full disk or a refused folder leaves the
  // files of an earlier Save intact.
  FileReplacement files;
  StageCoilFiles(files, ws, ws.DataFileName, folder + ws.RangeFileName, format);
  std::string results = ResultsText(ws, format);
  ToWindows1251InPlace(results);
  files.Stage(folder + ws.ResultsFileName, results);
  files.Commit();
}

bool OpenDataFile(Workspace& ws, const std::string& path) {
  const std::string name = AbsolutePath(path);
  RequireRegularFile(name);
  ws.eReady = kStatusReady;
  // The range file is found where Open finds it, the working directory
  // staying where it is.
  const Folder folder(FolderOf(name));
  ReadOpenedFiles(ws, &name, folder);
  return ws.eReady != kStatusBadFormat;
}

bool OpenDataDescriptor(Workspace& ws, int fd, const std::string& name) {
  ws.eReady = kStatusReady;
  LineReader in = LineReader::OfDescriptor(fd, name);
  return ReadDataFile(ws, in, name);
}

bool OpenRangeFile(Workspace& ws, const std::string& path) {
  const std::string name = AbsolutePath(path);
  RequireRegularFile(name);
  ws.eReady = kStatusReady;
  ReadRangeFile(ws, Folder(), name);
  return ws.eReady != kStatusBadFormat;
}

void SaveCoilFiles(Workspace& ws, const std::string& path, SaveFormat format) {
  const std::string name = AbsolutePath(path);
  ShowCoilTable(ws);
  FileReplacement files;
  StageCoilFiles(files, ws, name, FolderOf(name) + "/" + CompanionName(name, "_Range"), format);
  files.Commit();
}

}  // namespace zelmar
