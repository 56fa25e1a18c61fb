// zelmar-cli: the calculation of the desktop program without a window.
#include "cli/FrontEnd.h"
#include "numeric/FloatingPoint.h"

int main(int argc, char** argv) {
  zelmar::ResetFloatingPointControl();
  return zelmar::cli::Run(argc, argv);
}
