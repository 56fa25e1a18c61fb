#include "support/PlotData.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "calc/GridLevels.h"
#include "model/SystemField.h"
#include "support/GridWalk.h"

namespace zelmar::test {

FieldPlotData Computed(const CoilTable& coils, const CalcRange& range, bool tesla) {
  const std::int32_t nx = LevelCount(range.Xmin, range.Xmax, range.StepX);
  const std::int32_t ny = LevelCount(range.Ymin, range.Ymax, range.StepY);
  const std::int32_t nz = LevelCount(range.Zmin, range.Zmax, range.StepZ);
  auto samples = std::make_shared<std::vector<FieldSample>>();
  ForEachGridPoint(range, nx, ny, nz, [&](std::int32_t, std::int32_t, std::int32_t, long double x, long double y,
                                          long double z) {
    samples->push_back({static_cast<float>(SumBx(coils, x, y, z)), static_cast<float>(SumBy(coils, x, y, z)),
                        static_cast<float>(SumBz(coils, x, y, z))});
  });
  return FieldPlotData({coils, range, tesla, samples});
}

}  // namespace zelmar::test
