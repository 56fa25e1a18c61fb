// Open, Calculate, Save As for one data file, through the core alone, so
// that two builds of Zelmar can be compared byte for byte on the files Save
// writes (tools/compare-builds.sh). Compiled against either tree: the
// Workspace header moved between versions.
//
//   save-driver IN.csv OUT.csv point|comma gauss|tesla
// prints the outcome (status text or error message), eBav and eP.
#include <exception>
#include <iostream>
#include <string>

#if __has_include("session/Workspace.h")
#include "session/Calculate.h"
#else
#include "calc/FieldMap.h"
#endif
#include "files/Commands.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: save-driver IN.csv OUT.csv point|comma gauss|tesla\n";
    return 2;
  }
  using namespace zelmar;
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.decimalSeparator = ".";
  std::string outcome;
  try {
    OpenCommand(ws, std::string(argv[1]));
    if (std::string(argv[4]) == "tesla") SwitchUnit(ws, true);
    CalculateCommand(ws);
    outcome = ws.eReady;
  } catch (const std::exception& e) {
    outcome = std::string("error: ") + e.what();
  }
  try {
    SaveCommand(ws, argv[2], std::string(argv[3]) == "comma" ? SaveFormat::Comma : SaveFormat::Point);
  } catch (const std::exception& e) {
    outcome += std::string(" / save error: ") + e.what();
  }
  std::cout << outcome << '\n' << ws.eBav << '\n' << ws.eP << '\n';
  return 0;
}
