// What the designer's results become: the coil table and range of the
// window, the coil data file and its range file, and the printed report.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "design/Designer.h"
#include "files/Commands.h"
#include "session/InputPanel.h"
#include "session/Workspace.h"

namespace zelmar::design {

// Fills the window from a design as the identical-coils dialog does: the
// input cleared, the design's coils stored and shown with R and U, the
// range texts set to the design's range, the results cleared.
void ApplyDesign(Workspace& ws, const Design& design);

// Writes the coil data file `dataPath` and its range file beside it
// (DATA.csv and DATA_Range.csv) in the program's formats; both files replace
// their targets only when both are complete. Throws InOutError, and Refused
// (files/Batch.h) with Calculate's status text when the files as written
// would not pass Calculate's checks (a wire diameter too small for the
// number form, which writes it as 0): then nothing is written.
void WriteDesignFiles(const Design& design, const std::string& dataPath, SaveFormat format);

// The report of a design (UTF-8 lines): the coil table, the ampere-turn
// ratios, the region, the figures of the exact evaluation, the count of field
// evaluations and the time. Field values in tesla or gauss, numbers written
// with `separator`.
std::string DesignReport(const Problem& problem, const Design& design, bool tesla, std::string_view separator);

// Parts of the report, for a report of several designs (a cage's): the coil
// table with the ratios, the ratio error and the flat orders; the region; the
// figures of the exact evaluation (B0 or G, the worst deviation, the share,
// P).
void WriteCoilLines(std::ostream& out, const Problem& problem, const Design& design, std::string_view separator);
void WriteRegionLine(std::ostream& out, const Region& region, std::string_view separator);
void WriteFigureLines(std::ostream& out, const Problem& problem, const Figures& figures, bool tesla,
                      std::string_view separator);

}  // namespace zelmar::design
