#include "calc/Grid.h"

#include <limits>

#include "numeric/Errors.h"

namespace zelmar {

Grid::Grid(const CalcRange& range) {
  const std::int64_t qx = LevelQuotient(range.Xmin, range.Xmax, range.StepX);
  const std::int64_t qy = LevelQuotient(range.Ymin, range.Ymax, range.StepY);
  const std::int64_t qz = LevelQuotient(range.Zmin, range.Zmax, range.StepZ);
  x = {range.Xmin, range.StepX, LevelCountOf(qx)};
  y = {range.Ymin, range.StepY, LevelCountOf(qy)};
  z = {range.Zmin, range.StepZ, LevelCountOf(qz)};
  tooLarge = GridTooLarge(qx, qy, qz);
  if (x.count >= 1 && y.count >= 1 && z.count >= 1) {
    // Each count is below 2^31: x * y fits in 64 bits, times z it may not.
    const std::int64_t xy = std::int64_t{x.count} * y.count;
    if (__builtin_mul_overflow(xy, std::int64_t{z.count}, &total)) total = std::numeric_limits<std::int64_t>::max();
  }
}

Grid Grid::WithoutLevels(const CalcRange& range) {
  Grid g;
  g.x = {range.Xmin, range.StepX, 0};
  g.y = {range.Ymin, range.StepY, 0};
  g.z = {range.Zmin, range.StepZ, 0};
  return g;
}

void Grid::RefuseTooLarge() const {
  if (tooLarge) throw InputError(StatusTextOf(kCheckGridTooLarge));
}

}  // namespace zelmar
