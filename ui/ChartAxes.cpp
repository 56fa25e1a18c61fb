#include "ui/ChartAxes.h"

#include <QCategoryAxis>
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/PlotRender.h"

namespace zelmar::ui {

QCategoryAxis* MakeNumberAxis(double low, double high, int wanted, const QString& decimalSeparator,
                              const QString& title) {
  auto* axis = new QCategoryAxis;
  axis->setTitleText(title);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  double step = 1;
  NiceTicks(low, high, wanted, &step);
  // The ends on whole steps, as QValueAxis::applyNiceNumbers puts them.
  const double first = std::floor(low / step + 1e-9), last = std::ceil(high / step - 1e-9);
  // A category ends at each tick; the first starts a step before the range.
  axis->setStartValue((first - 1) * step);
  for (double k = first; k <= last; k += 1) axis->append(TickText(k * step, step, decimalSeparator), k * step);
  axis->setRange(first * step, std::max(last, first + 1) * step);
  return axis;
}

}  // namespace zelmar::ui
