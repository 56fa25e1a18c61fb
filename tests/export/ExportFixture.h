// The coil system of the export tests (grids: support/Ranges.h).
#pragma once

#include "calc/CalcRange.h"
#include "export/FieldExport.h"
#include "model/CoilTable.h"
#include "model/SystemField.h"
#include "support/Ranges.h"

namespace zelmar::test {

// Two coils that break every symmetry of the axes: sides 0.3 x 0.2 m and
// 0.25 x 0.4 m, at different heights, with opposite currents of different
// size. Bx, By and Bz then differ under any exchange of x, y and z.
inline CalculationRecord AsymmetricRecord(const CalcRange& range, bool tesla) {
  CalculationRecord r;
  CoilTable& c = r.coils;
  c.n = 2;
  const long double rows[2][7] = {{-0.05L, 0.3L, 0.2L, 100, 1.5L, 0.5E-3L, 1.7E-8L},
                                  {0.12L, 0.25L, 0.4L, 60, -0.7L, 0.8E-3L, 1.7E-8L}};
  for (int i = 1; i <= 2; ++i) {
    const auto& row = rows[i - 1];
    c.dz[i] = row[0];
    c.a[i] = row[1];
    c.b[i] = row[2];
    c.N[i] = row[3];
    c.I[i] = row[4];
    c.D[i] = row[5];
    c.Roe[i] = row[6];
    DeriveResistance(c, i);
    DeriveVoltage(c, i);
  }
  r.range = range;
  r.unit = UnitOf(tesla);
  r.power = SystemPower(c);
  // Any mean serves the comparison: the deviation is formed from it.
  r.Bc = ModB(c, 0.01L, 0.02L, 0.03L);
  return r;
}

}  // namespace zelmar::test
