#include "ui/Placement.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zelmar::ui {

QRect FitWithin(const QRect& client, const QMargins& frame, const QRect& available,
                const QSize& minimum) {
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  int width = client.width(), height = client.height();
  if (width + frameWidth > available.width()) {
    width = std::max(minimum.width(), available.width() - frameWidth);
  }
  if (height + frameHeight > available.height()) {
    height = std::max(minimum.height(), available.height() - frameHeight);
  }
  // The frame's first coordinate moved in as little as it takes; one that
  // cannot fit starts where the room starts.
  auto place = [](int start, int size, int low, int room) {
    return std::max(low, std::min(start, low + room - size));
  };
  const int left = place(client.left() - frame.left(), width + frameWidth, available.left(),
                         available.width());
  const int top = place(client.top() - frame.top(), height + frameHeight, available.top(),
                        available.height());
  return {left + frame.left(), top + frame.top(), width, height};
}

namespace {

// The frame the window system puts around a window not framed yet: that of
// a window on the screen now (the window manager frames them alike), else
// none.
QMargins FrameOfOthers(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowHandle() == nullptr) continue;
    if (other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip) continue;
    if (const QMargins margins = other->windowHandle()->frameMargins(); !margins.isNull()) {
      return margins;
    }
  }
  return {};
}

void Place(QWidget* window, const QWidget* over, bool centre) {
  const QMargins own = window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
  const QMargins frame = own.isNull() ? FrameOfOthers(window) : own;
  QRect client = window->geometry();
  QScreen* screen = nullptr;
  if (centre) {
    if (over != nullptr && over->isVisible()) {
      client.moveCenter(over->frameGeometry().center());
      screen = over->screen();
    } else {
      screen = window->screen();
      if (screen == nullptr) screen = QGuiApplication::primaryScreen();
      if (screen != nullptr) client.moveCenter(screen->availableGeometry().center());
    }
  }
  if (QScreen* at = QGuiApplication::screenAt(client.center())) screen = at;
  if (screen == nullptr && over != nullptr) screen = over->screen();
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QSize minimum = window->minimumSize();
  if (window->layout() != nullptr) minimum = minimum.expandedTo(window->minimumSizeHint());
  const QRect fitted = FitWithin(client, frame, screen->availableGeometry(), minimum);
  // The client area's place: a window not framed yet is framed around it
  // (X11: static gravity).
  if (fitted != window->geometry()) window->setGeometry(fitted);
}

// Places its window each time it is about to be shown: the show event
// comes before the window system maps the window.
class ScreenKeeper : public QObject {
 public:
  ScreenKeeper(QWidget* window, const QWidget* over) : QObject(window), window_(window), over_(over) {
    setObjectName(QStringLiteral("screenKeeper"));
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      // Centred the first time when the program has not placed it.
      const bool centre = !placed_ && !window_->testAttribute(Qt::WA_Moved);
      placed_ = true;
      Place(window_, over_, centre);
    }
    return false;
  }

 private:
  QWidget* window_;
  QPointer<const QWidget> over_;
  bool placed_ = false;
};

}  // namespace

void KeepOnScreen(QWidget* window, const QWidget* over) {
  if (window == nullptr) return;
  if (window->findChild<QObject*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly)) return;
  new ScreenKeeper(window, over);
  if (window->isVisible()) Place(window, over, false);
}

}  // namespace zelmar::ui
