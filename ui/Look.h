// The look shared by the three windows: the font, the group box frames and
// labels narrowed to the room the layout gives them.
#pragma once

#include <QFont>
#include <QString>

class QLabel;

namespace zelmar::ui {

// "MS Sans Serif" at 8 points (11 pixels); where it is missing, a face with
// Cyrillic letters narrowed to about the same width takes its place.
QFont WindowFont();

// Group boxes framed by an etched line through the middle of the caption.
QString GroupBoxStyleSheet();

// Narrows a label's font until its text fits `width` pixels; a label that
// fits already is left as it is.
void FitToWidth(QLabel* label, int width);

}  // namespace zelmar::ui
