// One export of a grid of about N points, for tools/export-bench.sh, which
// measures its time and peak memory:
//   zelmar_export_bench POINTS COILS FILE
// The grid is 100 x 100 x POINTS/10^4 points inside a stack of COILS square
// coils; the format follows FILE's suffix. Prints the points written and the
// seconds the export took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/FieldExport.h"
#include "model/CoilTable.h"
#include "model/SystemField.h"

int main(int argc, char** argv) {
  using namespace zelmar;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s POINTS COILS FILE\n", argv[0]);
    return 2;
  }
  const long long points = std::atoll(argv[1]);
  const int coils = std::atoi(argv[2]);
  CalculationRecord r;
  r.coils.n = coils;
  for (int i = 1; i <= coils; ++i) {
    r.coils.dz[i] = -0.5L + (i - 0.5L) / coils;
    r.coils.a[i] = r.coils.b[i] = 1;
    r.coils.N[i] = 100;
    r.coils.I[i] = 1;
    r.coils.D[i] = 1E-3L;
    r.coils.Roe[i] = 1.7E-8L;
    DeriveResistance(r.coils, i);
    DeriveVoltage(r.coils, i);
  }
  const long long nz = points / 10000;
  r.range.Xmin = -0.2L, r.range.Xmax = 0.2L, r.range.StepX = 0.4L / 99;
  r.range.Ymin = -0.2L, r.range.Ymax = 0.2L, r.range.StepY = 0.4L / 99;
  r.range.Zmin = -0.3L, r.range.Zmax = 0.3L, r.range.StepZ = 0.6L / (nz - 1);
  r.power = SystemPower(r.coils);
  r.Bc = ModB(r.coils, 0.0L, 0.0L, 0.0L);
  const auto format = ExportFormatOf(argv[3]);
  if (!format) return 2;
  const auto start = std::chrono::steady_clock::now();
  try {
    const long long written = ExportField(r, argv[3], *format);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld %.3f\n", written, seconds);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
  return 0;
}
