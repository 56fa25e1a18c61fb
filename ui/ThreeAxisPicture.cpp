/*
 * Draws the coils of three sets and the axes in one isometric picture fitted to the widget's size.
 * SetCoils stores a copy and asks for a repaint; paintEvent then calls ViewFor once and puts the
 * points of axes and coils through View::Of, so both share one scale. Project offers the same
 * mapping for a size the caller names.
 */
#include "render/Translation.h"
#include "ui/ThreeAxisPicture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "plots/CageSketch.h"
#include "session/ThreeAxis.h"

namespace zelmar::ui {

QString SetName(SetAxis axis) {
  switch (axis) {
    case SetAxis::X: return QCoreApplication::translate("Zelmar", "Набор x");
    case SetAxis::Y: return QCoreApplication::translate("Zelmar", "Набор y");
    // Z leaves the switch for the return below it, so that the function returns a value on every
    // path.
    case SetAxis::Z: break;
  }
  return QCoreApplication::translate("Zelmar", "Набор z");
}

ThreeAxisPicture::ThreeAxisPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("iSystem"));
  // Without this a child widget does not paint its Window colour, and the white set below would
  // not show.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

void ThreeAxisPicture::SetCoils(const ThreeAxisCoils& coils) {
  coils_ = coils;
  update();
}

QColor ThreeAxisPicture::ColourOf(SetAxis axis) {
  switch (axis) {
    case SetAxis::X: return {200, 0, 0};
    case SetAxis::Y: return {0, 140, 0};
    case SetAxis::Z: break;
  }
  return {0, 0, 220};
}


// Takes the smaller of the two scales that fit, one for both directions, so the picture is not
// distorted. At 360 x 300 pixels the room is 360 - 48 = 312 by 300 - 48 - 22 = 230; bounds of 2 by
// 2 give min(156, 115) = 115 pixels per unit. The bounds must have a width and a height above 0.
ThreeAxisPicture::View ThreeAxisPicture::ViewFor(const QSizeF& size) const {
  // The axes' ends and the coils' corners bound the picture.
  const auto [left, right, top, bottom] = SketchBounds(coils_);
  // Room for the axis names and the legend.
  const double margin = 24, legend = 22;
  View view;
  view.scale = std::min((size.width() - 2 * margin) / (right - left),
                        (size.height() - 2 * margin - legend) / (bottom - top));
  view.centre = QPointF((left + right) / 2, (top + bottom) / 2);
  // The legend's room is taken off the bottom, so the middle lies above the widget's own centre:
  // at a height of 300 it is 24 + 230 / 2 = 139, not 150.
  view.middle = QPointF(size.width() / 2, margin + (size.height() - 2 * margin - legend) / 2);
  return view;
}

QPointF ThreeAxisPicture::View::Of(long double x, long double y, long double z) const {
  // The y value is not turned over here, so the projection has to give it growing downward, as the
  // widget's pixels do.
  const SketchPoint p = Isometric(x, y, z);
  return middle + (QPointF(p.x, p.y) - centre) * scale;
}

QPointF ThreeAxisPicture::Project(long double x, long double y, long double z, const QSizeF& size) const {
  return ViewFor(size).Of(x, y, z);
}

void ThreeAxisPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QSizeF area = size();
  const long double L = SketchAxisLength(coils_);
  const View view = ViewFor(area);

  // The axes through the origin, each named at its positive end.
  const char* const names[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    auto at = [&](long double t) {
      return view.Of(a == 0 ? t : 0, a == 1 ? t : 0, a == 2 ? t : 0);
    };
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    p.drawLine(at(-L), at(0));
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    const QPointF origin = at(0), end = at(L);
    p.drawLine(origin, end);
    // The arrow head.
    const QPointF d = end - origin;
    const double length = std::hypot(d.x(), d.y());
    // An axis of a pixel or less gives no usable direction, and a length of 0 would be a division
    // by zero.
    if (length > 1) {
      // u points along the axis and n is u turned by a right angle, which makes the head a
      // triangle 9 pixels long and 8 wide with its tip at the axis end.
      const QPointF u = d / length, n(-u.y(), u.x());
      p.setBrush(QColor(60, 60, 60));
      p.drawPolygon(QPolygonF({end, end - u * 9 + n * 4, end - u * 9 - n * 4}));
      QFont bold = font();
      bold.setBold(true);
      p.setFont(bold);
      const QPointF label = end + u * 12;
      p.drawText(QRectF(label.x() - 10, label.y() - 8, 20, 16), Qt::AlignCenter, QLatin1String(names[a]));
      p.setFont(font());
    }
  }

  // The coils, the farthest from the viewer (who looks along -(1, 1, 1))
  // first.
  struct Drawn {
    // The sum of x + y + z over the outline's corners; it grows toward the viewer and serves for
    // ordering alone.
    long double depth;
    SetAxis axis;
    QPolygonF outline;
  };
  std::vector<Drawn> drawn;
  for (const SetAxis axis : kSetAxes) {
    const CoilTable& t = coils_.Of(axis);
    for (int i = 1; i <= t.n; ++i) {
      const auto corners = CoilCorners(t, axis, i);
      QPolygonF outline;
      long double depth = 0;
      for (const auto& c : corners) {
        outline << view.Of(c[0], c[1], c[2]);
        depth += c[0] + c[1] + c[2];
      }
      drawn.push_back({depth, axis, outline});
    }
  }
  // Ascending depth leaves the nearest coil on top: one with a sum of -4 is drawn before one with
  // 4. The stable sort keeps the order x, y, z among coils of equal depth.
  std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.depth < b.depth; });
  p.setBrush(Qt::NoBrush);
  for (const Drawn& d : drawn) {
    p.setPen(QPen(ColourOf(d.axis), 2));
    p.drawPolygon(d.outline);
  }

  // The legend along the bottom, or what to do without coils.
  const QFontMetrics metrics(font());
  const double baseline = area.height() - 10;
  if (drawn.empty()) {
    p.setPen(QColor(80, 80, 80));
    p.drawText(QRectF(0, baseline - metrics.ascent(), area.width(), metrics.height()), Qt::AlignCenter,
               QCoreApplication::translate("Zelmar", "Нет катушек: откройте проект или заполните таблицы наборов"));
    return;
  }
  double x = 12;
  for (const SetAxis axis : kSetAxes) {
    p.setPen(QPen(ColourOf(axis), 3));
    // Half the ascent above the baseline is about the middle of the letters, so the sample line
    // stands level with the name.
    p.drawLine(QPointF(x, baseline - metrics.ascent() / 2.0), QPointF(x + 18, baseline - metrics.ascent() / 2.0));
    x += 24;
    p.setPen(QColor(0, 0, 0));
    const QString name = SetName(axis);
    p.drawText(QPointF(x, baseline), name);
    // An entry takes 18 pixels of line, 6 of gap, the measured name and 18 of space, so translated
    // names of other lengths do not run into each other.
    x += metrics.horizontalAdvance(name) + 18;
  }
}

}  // namespace zelmar::ui
