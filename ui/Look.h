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

// The desktop's own font, as the platform gave it before the windows took
// WindowFont (Application keeps it; QApplication's font until then).
QFont DesktopFont();
void KeepDesktopFont(const QFont& font);

// The font of the tables' cells and headers and of the designer's report:
// the desktop's font at its normal size (no narrowed face); the columns are
// made wide enough for the longest number text instead (TextGrid).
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
