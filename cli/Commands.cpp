// The table of zelmar-cli's commands: one line per command.
#include "cli/Commands.h"

namespace zelmar::cli {

namespace {

// Pairs each command's name with its block in the whole help (null where the row before already
// prints the shared block), the block for its own -h, and the function that adds its options and
// returns its runner.
const Command kCommands[] = {
    {"calc", kCalcHelp, kCalcHelp, DefineCalc},
    {"point", nullptr, kCalcHelp, DefinePoint},
    {"map", kPlotHelp, kPlotHelp, DefineMap},
    {"stats", nullptr, kPlotHelp, DefineStats},
    {"design", kDesignHelp, kDesignHelp, DefineDesign},
    {"export", kExportHelp, kExportHelp, DefineExport},
    {"inductance", kInductanceHelp, kInductanceHelp, DefineInductance},
    {"tolerance", kToleranceHelp, kToleranceHelp, DefineTolerance},
    {"cage", kCageHelp, kCageHelp, DefineCage},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

}  // namespace zelmar::cli
