// The commands of zelmar-cli, in the order `zelmar-cli --help` shows them.
#pragma once

#include <span>

#include "cli/FrontEnd.h"

namespace zelmar::cli {

std::span<const Command> Commands();

// Each command's definition (cli/<Name>Command.cpp) and help blocks.
Runner DefineCalc(CLI::App& command, const SharedOptions& shared);
Runner DefinePoint(CLI::App& command, const SharedOptions& shared);
Runner DefineMap(CLI::App& command, const SharedOptions& shared);
Runner DefineStats(CLI::App& command, const SharedOptions& shared);
Runner DefineDesign(CLI::App& command, const SharedOptions& shared);
Runner DefineExport(CLI::App& command, const SharedOptions& shared);
Runner DefineInductance(CLI::App& command, const SharedOptions& shared);
Runner DefineTolerance(CLI::App& command, const SharedOptions& shared);
Runner DefineCage(CLI::App& command, const SharedOptions& shared);

extern const char* const kCalcHelp;  // calc and point, headed by "Usage:"
extern const char* const kPlotHelp;   // map and stats
extern const char* const kExportHelp;  // export
extern const char* const kDesignHelp;
extern const char* const kInductanceHelp;
extern const char* const kToleranceHelp;
extern const char* const kCageHelp;

}  // namespace zelmar::cli
