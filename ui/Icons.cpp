#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zelmar::ui {

namespace {

// Every picture is drawn on a 32 x 32 design grid and scaled to the size.
template <class Draw>
QPixmap Render(int size, Draw draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  draw(painter);
  return pixmap;
}

template <class Draw>
QIcon IconOf(Draw draw) {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(Render(size, draw));
  return icon;
}

void DrawCoils(QPainter& p) {
  p.fillRect(QRectF(0, 0, 32, 32), QColor(192, 192, 192));
  p.setPen(QPen(QColor(96, 96, 96), 1.0));
  p.drawLine(QPointF(16, 1), QPointF(16, 31));  // the common axis
  const QColor copper(184, 98, 36);
  for (int k = 0; k < 3; ++k) {
    const double y = 4 + 9.0 * k;
    const QPolygonF coil({QPointF(8, y), QPointF(29, y), QPointF(24, y + 7), QPointF(3, y + 7)});
    p.setPen(QPen(copper.darker(160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(coil);
    p.setPen(QPen(copper, 2.2));
    p.drawPolygon(coil.translated(0, -0.1));
  }
}

void DrawSheet(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(6, 2);
  sheet.lineTo(20, 2);
  sheet.lineTo(27, 9);
  sheet.lineTo(27, 30);
  sheet.lineTo(6, 30);
  sheet.closeSubpath();
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.setBrush(QColor(208, 208, 208));
  p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 9), QPointF(27, 9)}));
}

void DrawInf(QPainter& p) {
  p.fillRect(QRectF(0, 0, 32, 32), Qt::white);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 31, 31));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(12);
  p.setFont(font);
  p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("INF"));
}

void DrawDoor(QPainter& p) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(240, 240, 240));
  p.drawRect(QRectF(4, 3, 16, 26));  // the frame
  p.setBrush(QColor(150, 90, 40));
  p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 7), QPointF(13, 31), QPointF(4, 29)}));
  p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(16, 16), QPointF(29, 16));
  p.drawPolyline(QPolygonF({QPointF(24, 11), QPointF(29, 16), QPointF(24, 21)}));
}

void DrawPull(QPainter& p) {
  const QColor copper(184, 98, 36);
  for (double y : {3.0, 22.0}) {
    const QPolygonF coil({QPointF(8, y), QPointF(29, y), QPointF(24, y + 7), QPointF(3, y + 7)});
    p.setPen(QPen(copper, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(coil);
  }
  // The attraction: each coil drawn towards the other.
  const QColor blue(31, 119, 180);
  p.setPen(QPen(blue, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(16, 11), QPointF(16, 14.5));
  p.drawLine(QPointF(16, 17.5), QPointF(16, 21));
  p.setPen(Qt::NoPen);
  p.setBrush(blue);
  p.drawPolygon(QPolygonF({QPointF(12, 13), QPointF(20, 13), QPointF(16, 16)}));
  p.drawPolygon(QPolygonF({QPointF(12, 19), QPointF(20, 19), QPointF(16, 16)}));
}

}  // namespace

QPixmap MainIconPixmap(int size) { return Render(size, DrawCoils); }
QIcon MainIcon() { return IconOf(DrawCoils); }
QIcon InputIcon() { return IconOf(DrawSheet); }
QIcon InformationIcon() { return IconOf(DrawInf); }
QIcon ExitIcon() { return IconOf(DrawDoor); }
QIcon InductanceIcon() { return IconOf(DrawPull); }

}  // namespace zelmar::ui
