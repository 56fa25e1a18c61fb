// zelmar-cli stats: the uniformity figures of the whole grid (its help is in
// map's block).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "session/Workspace.h"
#include "cli/Commands.h"
#include "cli/MapCommand.h"

namespace zelmar::cli {

Runner DefineStats(CLI::App& command, const SharedOptions& shared) {
  auto reference = std::make_shared<std::string>("mean");
  command.add_option("--reference", *reference);
  return [&shared, reference] {
    const DeviationReference chosen = ReferenceOption(*reference);
    shared.DataFile("stats takes one coil data file");
    Workspace ws;
    auto samples = std::make_shared<std::vector<FieldSample>>();
    LoadAndCalculate(ws, shared, samples.get());
    FieldPlotData data({ws.coils, ws.calcRange, ws.tesla, samples});
    data.SetReference(chosen);
    for (const std::string& line :
         UniformityLines(ComputeUniformity(data), data.Tesla(), ws.decimalSeparator)) {
      std::cout << Said(line) << '\n';
    }
    return kExitSuccess;
  };
}

}  // namespace zelmar::cli
