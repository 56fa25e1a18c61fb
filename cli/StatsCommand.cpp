// zelmar-cli stats: the uniformity figures of the whole grid (its help is in
// map's block).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "session/Workspace.h"
#include "cli/CommandJson.h"
#include "cli/Commands.h"
#include "cli/MapCommand.h"

namespace zelmar::cli {

Runner DefineStats(CLI::App& command, const SharedOptions& shared) {
  // The option values live behind shared pointers because CLI11 writes to them while parsing,
  // after this function has returned; the runner shares their ownership. shared is held by
  // reference and must outlive the runner.
  auto reference = std::make_shared<std::string>("mean");
  command.add_option("--reference", *reference);
  auto json = std::make_shared<bool>(false);
  command.add_flag("--json", *json);
  return [&shared, reference, json] {
    // The reference name is resolved before the field calculation starts.
    const DeviationReference chosen = ReferenceOption(*reference);
    shared.DataFile("stats takes one coil data file");
    Workspace ws;
    FieldPlotData data = CalculatePlotData(ws, shared);
    // Must precede ComputeUniformity, which takes its figures from data as it stands.
    data.SetReference(chosen);
    const UniformityFigures figures = ComputeUniformity(data);
    if (*json) {
      std::cout << UniformityJson(figures, data.Tesla());
      return kExitSuccess;
    }
    for (const std::string& line : UniformityLines(figures, data.Tesla(), ws.decimalSeparator)) {
      std::cout << Said(line) << '\n';
    }
    return kExitSuccess;
  };
}

}  // namespace zelmar::cli
