// The Open and Save commands over a Workspace. The file dialogs belong to the
// caller (the window, the batch tool, a test): it passes what was confirmed.
#pragma once

#include <optional>
#include <string>

#include "session/Workspace.h"

namespace zelmar {

// Save formats: the filter entry confirmed in the save dialog.
enum class SaveFormat { Point = 1, Comma = 2 };

// Open (tbOpenInputFileClick). `chosen` is the name confirmed in the open
// dialog, or nullopt when it was cancelled. A confirmed name makes its folder
// the working directory. Throws InOutError, ListIndexError.
void OpenCommand(Workspace& ws, const std::optional<std::string>& chosen);

// Save (tbSaveInputFileClick) after the save dialog confirmed `chosen` with
// `format`. Reads the window first, then writes the coil data file, the range
// file and the results file, each through a temporary file that replaces the
// target only when complete. Throws ConversionError, FloatingPointError,
// InOutError; after a failure every file that existed before is unchanged.
void SaveCommand(Workspace& ws, const std::string& chosen, SaveFormat format);

}  // namespace zelmar
