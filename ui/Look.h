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

// The font of the tables' cells and headers: a narrow face at the window
// font's size, so that every number text the program writes (up to
// "-4.137E-0005") and every header fits a 64-pixel column. "Nimbus Sans
// Narrow" (package fonts-urw-base35); where it is missing, DejaVu Sans
// narrowed to the same width.
QFont TableFont();

// Group boxes framed by an etched line through the middle of the caption.
QString GroupBoxStyleSheet();

// The width a window needs for the window manager to show its whole title:
// the title in a bold face a little larger than title bars use, and room
// for the icon and three buttons.
int TitleBarWidth(const QString& title);

// Narrows a label's font until its text fits `width` pixels; a label that
// fits already is left as it is.
void FitToWidth(QLabel* label, int width);

}  // namespace zelmar::ui
