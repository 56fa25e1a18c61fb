// Writes the export of the tests' asymmetric two-coil system over a grid
// given on the command line, for the tests that read it with h5py, numpy and
// ParaView:
//   zelmar_export_driver OUT gauss|tesla XMIN XMAX STEPX YMIN YMAX STEPY ZMIN ZMAX STEPZ
// The format follows OUT's suffix.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/ExportFixture.h"
#include "export/FieldExport.h"

int main(int argc, char** argv) {
  using namespace zelmar;
  if (argc != 12) {
    std::fprintf(stderr, "usage: %s OUT gauss|tesla XMIN XMAX STEPX YMIN YMAX STEPY ZMIN ZMAX STEPZ\n", argv[0]);
    return 2;
  }
  long double v[9];
  for (int i = 0; i < 9; ++i) v[i] = std::strtold(argv[3 + i], nullptr);
  const CalculationRecord r = test::AsymmetricRecord(test::Range(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]),
                                                     std::string(argv[2]) == "tesla");
  try {
    const auto format = ExportFormatOf(argv[1]);
    if (!format) throw Error("unknown suffix");
    ExportField(r, argv[1], *format);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
  return 0;
}
