// zelmar-cli inductance: the coils' inductances, the series circuit, the
// stored energy and the axial forces (calc/CoilCircuit.h), as a report or
// as JSON.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "calc/CalcRange.h"
#include "calc/CircuitReport.h"
#include "calc/CoilCircuit.h"
#include "calc/NumberText.h"
#include "cli/CommandJson.h"
#include "cli/Commands.h"
#include "files/CsvText.h"
#include "numeric/Errors.h"
#include "session/InputPanel.h"
#include "session/Workspace.h"

namespace zelmar::cli {

const char* const kInductanceHelp = R"(
  zelmar-cli inductance DATA.csv [--frequency HZ] [--winding WIDTH,HEIGHT]
                                 [--json] [--decimal-separator C]

inductance  Loads DATA.csv like point and prints what the power supply and
        the frame are sized from: each coil's self-inductance and the matrix
        of inductances M (H; M(i,j) includes N(i)*N(j)), the coils in series
        (each coil's current sense the sign of its I): inductance L, resistance
        R (the program's R summed), time constant L/R, and at the frequency HZ
        (default 0, direct current) the reactance, |Z| and the voltage |Z|*I
        for the largest |I|; the energy 1/2 sum M(i,j) I(i) I(j) at the
        table's currents (J); the axial force on each coil from all the others
        (N, positive along +Z), their sum (zero to rounding) and the pull
        across each gap between neighbouring coils (the force on all the
        coils below it; positive when the two sides attract), the largest
        load of either sign named. The winding cross-section of every coil is
        WIDTH x HEIGHT in mm, as the wire diameter D (default: a square bundle
        of side sqrt(N)*D); a winding wider than the coil's shorter side, too
        small for its N wires, or any winding that gives an inductance of 0
        or less is refused with the coil's number (exit 3). Self-inductances
        are Grover's thin-wire formulas with the section's geometric mean
        distance. --json prints the same figures as JSON (keys matrix,
        self_inductance, series_inductance, series_resistance, time_constant,
        series_current, equal_currents, energy, frequency, reactance,
        impedance, voltage, force_z, net_force, gaps, largest_pull,
        largest_load) in SI units. The option values are numbers with a decimal point.
)";

namespace {

// The option texts as CLI11 stores them. The two pointers belong to the command and tell an option
// that was given, even with an empty value, from one left out.
struct InductanceOptions {
  std::string frequency, winding;
  CLI::Option* frequencyGiven = nullptr;
  CLI::Option* windingGiven = nullptr;
  bool json = false;
};

// Turns the option texts into the calculation's input. An option that was not given leaves its
// field of CircuitInput at the default.
CircuitInput InputOf(const InductanceOptions& o) {
  CircuitInput input;
  if (o.frequencyGiven->count() > 0) {
    long double f = 0;
    // Written as !(f >= 0) and not as f < 0, so that a NaN is refused too.
    if (!TryReadArgument(o.frequency, true, f) || !(f >= 0)) {
      throw UsageError("--frequency takes a frequency of 0 Hz or more, not '" + o.frequency + "'");
    }
    input.frequency = f;
  }
  if (o.windingGiven->count() > 0) {
    // The comma separates the two sizes, so it cannot be a decimal separator here: 2,5,3 splits
    // into three parts and is refused, while 2.5,3 is a width of 2.5 mm and a height of 3 mm.
    const std::vector<std::string> sizes = SplitString(o.winding, ",");
    long double width = 0, height = 0;
    if (sizes.size() != 2 || !TryReadReal(sizes[0], ".", width) || !TryReadReal(sizes[1], ".", height) ||
        !(width > 0) || !(height > 0)) {
      throw UsageError("--winding takes WIDTH,HEIGHT in mm, both above 0, not '" + o.winding + "'");
    }
    input.winding = WindingSectionOfMillimetres(width, height);
    // A size that vanishes in metres (1e-4950 mm) is as much a wrong option
    // as 0: the same status, not the calculation's refusal.
    if (!(input.winding->width > 0) || !(input.winding->height > 0)) {
      // Names the size that became 0, the width first: for 1e-4950,5 the message quotes 1e-4950,
      // and if both vanish it also quotes the width.
      const std::string& vanished = input.winding->width > 0 ? sizes[1] : sizes[0];
      throw UsageError("--winding takes WIDTH,HEIGHT in mm, both above 0, not '" + o.winding + "' (" + vanished +
                       " mm is 0 in metres)");
    }
  }
  return input;
}

// Checks the options before it loads the data, so a wrong option ends the command without any
// loading. After the load come the checks on the coils, then the calculation, and output is
// written only when all of them have passed.
int Inductance(const InductanceOptions& o, const SharedOptions& shared) {
  shared.DataFile("inductance takes one coil data file");
  const CircuitInput input = InputOf(o);
  Workspace ws;
  Load(ws, shared);
  ReadInputData(ws);
  if (ws.coils.n < 1) throw Refused(kStatusNoInput);
  // A code of 0 means the coils can be calculated; another code is turned into its status text for
  // the refusal.
  if (const std::int32_t code = CheckCircuitInput(ws.coils); code != 0) throw Refused(StatusTextOf(code));
  CircuitFigures figures;
  // Only the calculation stands inside the try: its InputError becomes a refusal with the same
  // text, while errors from loading pass through unchanged.
  try {
    figures = ComputeCircuit(ws.coils, input);
  } catch (const InputError& e) {
    throw Refused(e.what());
  }
  // The decimal separator applies to the report alone; the JSON is written without it and without
  // passing through Said.
  std::cout << (o.json ? CircuitJson(figures) : Said(CircuitReport(figures, ws.decimalSeparator)));
  return kExitSuccess;
}

}  // namespace

// CLI11 keeps references to the strings in *o and fills them while parsing, after this function
// has returned. The returned runner shares ownership of them, so it must be kept until parsing is
// done. shared is held by reference and must outlive the runner.
Runner DefineInductance(CLI::App& command, const SharedOptions& shared) {
  auto o = std::make_shared<InductanceOptions>();
  o->frequencyGiven = command.add_option("--frequency", o->frequency);
  o->windingGiven = command.add_option("--winding", o->winding);
  command.add_flag("--json", o->json);
  return [o, &shared] { return Inductance(*o, shared); };
}

}  // namespace zelmar::cli
