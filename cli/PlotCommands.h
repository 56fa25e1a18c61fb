// zelmar-cli map and stats: the colour-map picture and the uniformity figures
// of a run without a window. They load the coil data file like calc, compute
// the field map keeping every point's field, and draw or count from it.
// map draws with Qt Gui on the offscreen platform; stats needs no Qt.
#pragma once

#include <string>
#include <vector>

namespace zelmar::cli {

// args: everything after the word "map" (or "stats"). Exit status 0 on
// success, 2 on a usage error, 3 when the calculation is refused (the reason
// on standard error), 4 on an error (its message on standard error).
int RunMapCommand(const std::vector<std::string>& args);
int RunStatsCommand(const std::vector<std::string>& args);

// The lines `zelmar-cli --help` adds for the two commands.
extern const char* const kPlotHelpText;

}  // namespace zelmar::cli
