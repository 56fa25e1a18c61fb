// zelmar-cli stats: the uniformity figures of the whole grid (its help is in
// map's block).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "session/Workspace.h"
#include "cli/Commands.h"

namespace zelmar::cli {

Runner DefineStats(CLI::App&, const SharedOptions& shared) {
  return [&shared] {
    shared.DataFile("stats takes one coil data file");
    Workspace ws;
    auto samples = std::make_shared<std::vector<FieldSample>>();
    LoadAndCalculate(ws, shared, samples.get());
    const FieldPlotData data({ws.coils, ws.calcRange, ws.tesla, samples});
    for (const std::string& line :
         UniformityLines(ComputeUniformity(data), data.Tesla(), ws.decimalSeparator)) {
      std::cout << line << '\n';
    }
    return kExitSuccess;
  };
}

}  // namespace zelmar::cli
