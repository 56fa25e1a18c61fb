// The Open and Save commands over a Workspace. The file dialogs belong to the
// caller (the window, the batch tool, a test): it passes what was confirmed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/Workspace.h"

namespace zelmar {

// Save formats: the filter entry confirmed in the save dialog.
enum class SaveFormat { Point = 1, Comma = 2 };

// Open (tbOpenInputFileClick). `chosen` is the name confirmed in the open
// dialog, or nullopt when it was cancelled: then the range file of the data
// file last named is read from the working directory. The working directory
// is the window's to move (a confirmed dialog does); the commands leave it
// where it is. Throws InOutError, ListIndexError.
void OpenCommand(Workspace& ws, const std::optional<std::string>& chosen);

// Save (tbSaveInputFileClick) after the save dialog confirmed `chosen` with
// `format`. Reads the window first, then writes the coil data file, the range
// file and the results file (beside the data file), each through a temporary
// file that replaces the target only when complete. Throws ConversionError,
// FloatingPointError, InOutError; after a failure every file that existed
// before is unchanged.
void SaveCommand(Workspace& ws, const std::string& chosen, SaveFormat format);

// The full names of the files SaveCommand writes for `chosen`: the data
// file, its range file and its results file beside it (a window asks once
// before replacing those that exist).
std::vector<std::string> SaveCommandFiles(const std::string& chosen);

// Open of a data file named on a command line (the batch tool, the Python
// module): `path` must name an existing regular file, since Open of a missing
// name would quietly load nothing. The range file is read from the data
// file's folder, as Open reads it, but the working directory stays where it
// is. Throws InOutError, ListIndexError; false when a header was wrong
// (ws.eReady then says so).
bool OpenDataFile(Workspace& ws, const std::string& path);

// The status of a wrong header with the file, the line and the header
// expected ("Неправильный формат файла: NAME, строка 1: ожидается заголовок
// "..."), after an Open that set ws.eReady to kStatusBadFormat.
std::string FormatRefusal(const Workspace& ws);

// A coil data file read from the open descriptor `fd` (the batch tool's
// standard input) into a fresh table; the range texts are the start ones,
// as for a data file without a range file. `name` is what messages call it.
// Throws InOutError; false when the header was wrong (ws.eReady then says so).
bool OpenDataDescriptor(Workspace& ws, int fd, const std::string& name);

// The range file `path` alone into the range texts (a three-axis project
// names its own). Throws InOutError (no such regular file),
// ListIndexError; false when the header was wrong (ws.eReady then says so).
bool OpenRangeFile(Workspace& ws, const std::string& path);

// The coil data file `path` and its range file, as Save writes them, from the
// coil table (coils 1..n, written into sgInput as Save shows them) and the
// range texts; no results file, and the working directory stays. Throws
// InOutError; after a failure both files are as they were.
void SaveCoilFiles(Workspace& ws, const std::string& path, SaveFormat format);

}  // namespace zelmar
