// What the cage designer's results become: the three-axis project file with
// its coil and range files, and the printed report.
#pragma once

#include <string>
#include <string_view>

#include "design/CageDesigner.h"
#include "files/Commands.h"
#include "session/ThreeAxis.h"

namespace zelmar::design {

// Fills a three-axis workspace from a cage as ApplyDesign fills a window from
// a design: each set's coil table from its design (with R and U), the scales
// 1, the range texts the common region's grid, the results cleared. Numbers
// are written with each part's decimal separator.
void ApplyCage(ThreeAxisWorkspace& w, const Cage& cage);

// Writes the cage as the three-axis project `projectPath` (NAME.toml) with
// NAME_X.csv, NAME_Y.csv, NAME_Z.csv (each set's coil table as a design's
// coil data file holds it) and NAME_Range.csv (the common region's grid, as a
// design's range file), all five together or none (SaveThreeAxisProject).
// Throws InOutError, and Refused with Calculate's status text when the files
// as written would not pass its checks: then nothing is written.
void WriteCageFiles(const Cage& cage, const std::string& projectPath, SaveFormat format);

// The report (UTF-8 lines): the sets from the outside in, each with its side,
// coil table and figures over the common region, the clearances between the
// sets, the coupling matrix, the count of field evaluations and the time.
// Field values in tesla or gauss, numbers written with `separator`.
std::string CageReport(const CageProblem& problem, const Cage& cage, bool tesla, std::string_view separator);

// "внешний", "средний", "внутренний": the set's place from the outside in.
const char* CageLevelName(int level);

}  // namespace zelmar::design
