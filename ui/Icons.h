// The pictures of the windows and of the Exit button, drawn here.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelmar::ui {

// Three coils in perspective, stacked on the Z axis, on grey: the program's
// icon and the main window's.
QPixmap MainIconPixmap(int size = 32);
QIcon MainIcon();
// A blank sheet with a folded corner: the identical-coils dialog.
QIcon InputIcon();
// The letters INF in black on white: the information window.
QIcon InformationIcon();
// An open door with an arrow leading out: the Exit button.
QIcon ExitIcon();
// Two coils on one axis pulled together by two arrows: «Индуктивность и силы».
QIcon InductanceIcon();

}  // namespace zelmar::ui
