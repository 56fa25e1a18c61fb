// The project file of a three-axis system: a small UTF-8 TOML file naming the
// three sets' coil data files (each a file the single-set program opens), an
// optional range file and each set's current scale:
//
//   # Zelmar three-axis system
//   range = "cage_Range.csv"     # optional; without it, the start range
//
//   [x]
//   coils = "cage_X.csv"         # the x set's coil data file
//   scale = 1.0                  # optional (1): the factor on its currents
//
//   [y]
//   coils = "cage_Y.csv"
//
//   [z]
//   coils = "cage_Z.csv"
//
// Names are taken from the project file's folder unless absolute. Every key
// is one of these: a misspelt one is refused rather than ignored. A scale is a
// TOML number (a float64).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/FieldMap.h"
#include "files/Commands.h"
#include "session/ThreeAxis.h"

namespace zelmar {

struct ThreeAxisProject {
  std::array<std::string, 3> coils;  // x, y, z, as written in the file
  std::string range;                 // empty: none
  std::array<double, 3> scales{1, 1, 1};
};

// True for a name ending in ".toml" in any letter case.
bool IsThreeAxisProjectName(const std::string& path);

// Reads and checks the project file. Throws InOutError (it cannot be read),
// Refused (files/Batch.h) naming the file and what is wrong with it (a TOML syntax error
// with its line, a set or its coils missing, an unknown key, a value of the
// wrong kind, a scale that is not finite or that reads as 0 while its text is
// not, a name holding U+0000). Before toml++ reads the text, a line longer
// than 64 KiB, a file longer than 1 MiB and tables or values nested more than
// 32 levels deep are refused with their line.
ThreeAxisProject ReadThreeAxisProject(const std::string& path);

// The project's TOML text; its names (UTF-8) and scales read back exactly.
std::string ThreeAxisProjectText(const ThreeAxisProject& project);

// A name of the project file taken from its folder (or as it is when absolute).
std::string ProjectFilePath(const std::string& projectPath, const std::string& name);

// Open of a project: each set's coil data file into w.Set(axis) as Open reads
// it, the range file into w.results' range texts (the start range without
// one) and the scales. Throws what ReadThreeAxisProject and OpenDataFile
// throw; Refused («Набор катушек x: Неправильный формат файла») for a coil or
// range file whose header is wrong.
void LoadThreeAxisProject(ThreeAxisWorkspace& w, const std::string& path);

// LoadThreeAxisProject, then Calculate; Refused when either refuses.
void LoadAndCalculateThreeAxis(ThreeAxisWorkspace& w, const std::string& path, const RunControl& control = {});

// Saves the system as the project file `path` (".toml") with its files beside
// it: NAME_X.csv, NAME_Y.csv, NAME_Z.csv (each set's coil table as Save
// writes it) and NAME_Range.csv (w.results' range texts), NAME being the
// project's name without ".toml"; the scales as they stand. All five files
// replace their targets together or none does. Throws InOutError, or
// Refused before any file is written when the project could not be read back
// as it stands: NAME not in UTF-8 (a TOML string holds UTF-8 alone), a scale
// beyond float64 (inf) or rounding to 0 in it.
void SaveThreeAxisProject(ThreeAxisWorkspace& w, const std::string& path, SaveFormat format);

// The full names of the five files SaveThreeAxisProject writes for `path`:
// the project file, NAME_X.csv, NAME_Y.csv, NAME_Z.csv and NAME_Range.csv (a
// window asks once before replacing those that exist).
std::vector<std::string> ThreeAxisProjectFiles(const std::string& path);

}  // namespace zelmar
