// The range file: the header line, CR LF, and the nine range texts on one
// line without a line break after it.
#pragma once

#include <string>

#include "session/Workspace.h"
#include "files/Commands.h"

namespace zelmar {

// The header line, 74 bytes in windows-1251.
inline constexpr const char* kRangeHeader =
    "Xmin, м;Xmax, м;StepX, м;Ymin, м;Ymax, м;StepY, м;Zmin, м;Zmax, м;StepZ, м";

// The file's text (UTF-8) from the range texts as they stand.
std::string RangeText(const Workspace& ws, SaveFormat format);

// Sets the range texts from the value line. With the decimal separator "."
// or "," the items are taken in order, each converted to it, and a missing
// item throws ListIndexError(number of items) after the fields before it
// were set; with any other separator nothing changes.
void ApplyRangeLine(Workspace& ws, const std::string& line);

}  // namespace zelmar
