// The value axes of the charts (the plots window's profile, the designer's
// Bz along the axis) labelled in the program's number forms: round ticks
// (NiceTicks) written as the map's ticks are (TickText, with the user's
// decimal separator), where QValueAxis would write printf forms ("8e-05").
#pragma once

#include <QString>

class QCategoryAxis;

namespace zelmar::ui {

// An axis over [low, high] widened to whole steps of its about `wanted`
// ticks, each tick labelled and marked by a grid line.
QCategoryAxis* MakeNumberAxis(double low, double high, int wanted, const QString& decimalSeparator,
                              const QString& title);

}  // namespace zelmar::ui
