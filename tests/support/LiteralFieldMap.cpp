#include "support/LiteralFieldMap.h"

#include <cstdint>

#include "calc/CalcRange.h"
#include "numeric/FloatingPoint.h"
#include "calc/GridLevels.h"
#include "calc/NumberText.h"
#include "model/SystemField.h"
#include "support/GridWalk.h"

namespace zelmar::reference {

void LiteralCalculateField(Workspace& ws) {
  std::int32_t UnitFactor = 0;
  if (ws.tesla) UnitFactor = 1;
  if (!ws.tesla) UnitFactor = 10000;
  const long double uf = UnitFactor;
  const CalcRange& r = ws.calcRange;
  const CoilTable& coils = ws.coils;
  const std::string& sep = ws.decimalSeparator;

  const std::int64_t qx = LevelQuotient(r.Xmin, r.Xmax, r.StepX);
  const std::int64_t qy = LevelQuotient(r.Ymin, r.Ymax, r.StepY);
  const std::int64_t qz = LevelQuotient(r.Zmin, r.Zmax, r.StepZ);
  if (GridTooLarge(qx, qy, qz)) throw InputError(StatusTextOf(kCheckGridTooLarge));
  const std::int32_t nx = LevelCountOf(qx), ny = LevelCountOf(qy), nz = LevelCountOf(qz);

  long double Bc = 0;
  std::int32_t k = 0;
  test::ForEachGridPoint(r, nx, ny, nz, [&](std::int32_t, std::int32_t, std::int32_t, long double x, long double y,
                                         long double z) {
    k = k + 1;
    const long double B = ModB(coils, x, y, z);
    const long double kk = k, km1 = k - 1;
    Bc = Evaluate(
        []<class T>(T b, T bc, T n, T m) {
          const T first = b / n;
          const T ratio = m / n;
          const T scaled = ratio * bc;
          return first + scaled;
        },
        B, Bc, kk, km1);
  });

  auto times = [](long double v, long double f) {
    return Evaluate([]<class T>(T a, T b) { return a * b; }, v, f);
  };
  ws.eBav = WriteGeneral4(times(Bc, uf), sep);
  ws.P = SystemPower(coils);
  ws.eP = WriteGeneral4(ws.P, sep);

  test::ForEachGridPoint(r, nx, ny, nz, [&](std::int32_t kx, std::int32_t ky, std::int32_t kz, long double x,
                                         long double y, long double z) {
    const std::int32_t row = (kx - 1) * ny * nz + (ky - 1) * nz + kz;
    TextTable& t = ws.sgOutput;
    t.SetCell(1, row, WriteGeneral4(x, sep));
    t.SetCell(2, row, WriteGeneral4(y, sep));
    t.SetCell(3, row, WriteGeneral4(z, sep));
    t.SetCell(4, row, WriteGeneral4(times(SumBx(coils, x, y, z), uf), sep));
    t.SetCell(5, row, WriteGeneral4(times(SumBy(coils, x, y, z), uf), sep));
    t.SetCell(6, row, WriteGeneral4(times(SumBz(coils, x, y, z), uf), sep));
    const long double B = ModB(coils, x, y, z);
    const long double d = Evaluate(
        []<class T>(T b, T bc) {
          const T difference = b - bc;
          const T percent = difference * T(100);
          return percent / bc;
        },
        B, Bc);
    t.SetCell(7, row, WriteGeneral4(static_cast<long double>(Round(d)), sep));
    t.SetCell(8, row, WriteGeneral4(times(ModB(coils, x, y, z), uf), sep));
    t.SetCell(9, row, WriteGeneral4(AngleFi(coils, x, y, z), sep));
  });
}

}  // namespace zelmar::reference
