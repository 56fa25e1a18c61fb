// Where the program's windows open: wholly on the screen they appear on,
// title bar and frame included, moved and, where they are larger than the
// screen, made smaller.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace zelmar::ui {

// The geometry (of the client area, as QWidget::setGeometry takes it) of a
// window at `client` whose frame, the client area grown by `frame`, lies
// within `available`: the window moves no further than it has to and is
// made smaller where its frame is larger than `available`, but never
// smaller than `minimum`. A window that cannot be made small enough keeps
// its frame's top left corner on the screen, where its title bar and first
// controls are.
QRect FitWithin(const QRect& client, const QMargins& frame, const QRect& available,
                const QSize& minimum);

// Keeps `window` wholly on the screen it appears on each time it is shown:
// the screen that holds its centre (else that of `over`, else the primary
// one), less the panels (QScreen::availableGeometry). The frame is taken as
// the window system gives it, or as the frames of the windows shown already
// are while it is not known yet. A window the program has not positioned
// opens the first time centred over `over`, or without one, on its screen.
// A window shown already is placed at once. Calling it again for a window
// changes nothing.
void KeepOnScreen(QWidget* window, const QWidget* over = nullptr);

}  // namespace zelmar::ui
