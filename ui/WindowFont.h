// The font of the three windows.
#pragma once

#include <QFont>

namespace zelmar::ui {

// "MS Sans Serif" at 8 points (11 pixels); where it is missing, a face with
// Cyrillic letters of about the same size takes its place.
QFont WindowFont();

}  // namespace zelmar::ui
