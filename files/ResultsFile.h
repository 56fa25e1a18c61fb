// The results file: a header with the selected unit and the complete rows of
// sgOutput, one per line.
#pragma once

#include <string>

#include "session/Workspace.h"
#include "files/Commands.h"

namespace zelmar {

// The header line for the unit selected (97 bytes in windows-1251).
std::string ResultsHeader(bool tesla);

// The file's text (UTF-8). A line break follows the header when cell (1, 1)
// is not empty; the leading complete rows of 1..10000 follow, separated by
// line breaks; a line break ends the file only after row 10000 when row
// 10001 (kept beyond the table) is complete too.
std::string ResultsText(const Workspace& ws, SaveFormat format);

// Writes the results file alone at `path` (the batch tool's output), through
// a temporary file that replaces it only when complete. Throws InOutError.
void WriteResultsFile(const Workspace& ws, const std::string& path, SaveFormat format);

}  // namespace zelmar
