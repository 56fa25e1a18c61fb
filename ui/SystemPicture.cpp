#include "ui/SystemPicture.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zelmar::ui {

namespace {

constexpr int kWidth = 277;
constexpr int kHeight = 293;

// Oblique projection: Z up, Y to the right, X toward the viewer (down and to
// the left). One unit of length is kUnit pixels.
constexpr double kUnit = 58;
const QPointF kOrigin(150, 228);
const QPointF kAxisX(-0.62 * kUnit, 0.42 * kUnit);
const QPointF kAxisY(1.0 * kUnit, 0);
const QPointF kAxisZ(0, -1.0 * kUnit);

QPointF At(double x, double y, double z) { return kOrigin + x * kAxisX + y * kAxisY + z * kAxisZ; }

void Arrow(QPainter& p, QPointF from, QPointF to, double head = 7) {
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  if (length == 0) return;
  const QPointF u = d / length;
  const QPointF n(-u.y(), u.x());
  const QPolygonF tip({to, to - head * u + 0.4 * head * n, to - head * u - 0.4 * head * n});
  p.save();
  p.setBrush(p.pen().color());
  p.drawPolygon(tip);
  p.restore();
}

void Text(QPainter& p, QPointF at, const QString& text) { p.drawText(at, text); }

// One coil at height z with half sides ha (along X) and hb (along Y).
void Coil(QPainter& p, double z, double ha, double hb, const QString& index) {
  const QPointF backLeft = At(-ha, -hb, z), backRight = At(-ha, hb, z);
  const QPointF frontRight = At(ha, hb, z), frontLeft = At(ha, -hb, z);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({backLeft, backRight, frontRight, frontLeft}));

  // Current arrow on the right half of the front side (the X axis crosses
  // its middle), its label below.
  p.setPen(QPen(Qt::black, 1.2));
  const QPointF current = At(ha, 0.5 * hb, z);
  Arrow(p, current - QPointF(12, 0), current + QPointF(12, 0));
  Text(p, current + QPointF(-24, 14), QStringLiteral("N(%1)I(%1)").arg(index));
  // Side a along X on the right, side b along Y at the back.
  Text(p, At(0.5 * ha, hb, z) + QPointF(8, 8), QStringLiteral("a(%1)").arg(index));
  Text(p, At(-ha, 0, z) + QPointF(-4, -5), QStringLiteral("b(%1)").arg(index));
  // The coil's number inside it, above the Y axis.
  Text(p, At(0, 0, z) + QPointF(8, -5), QStringLiteral("INDEX = %1").arg(index));
}

}  // namespace

QPixmap CoilSystemPicture() {
  QPixmap picture(kWidth, kHeight);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  p.setFont(font);

  const double ha = 0.85, hb = 1.05, dz = 2.3;

  // Axes.
  p.setPen(QPen(Qt::black, 1.2));
  Arrow(p, At(0, 0, -0.5), At(0, 0, 3.55));
  Text(p, At(0, 0, 3.55) + QPointF(6, 8), QStringLiteral("Z"));
  Arrow(p, At(0, -1.7, 0), At(0, 1.95, 0));
  Text(p, At(0, 1.95, 0) + QPointF(-6, 14), QStringLiteral("Y"));
  Arrow(p, At(-0.9, 0, 0), At(1.85, 0, 0));
  Text(p, At(1.85, 0, 0) + QPointF(-14, -2), QStringLiteral("X"));
  Text(p, kOrigin + QPointF(5, 13), QStringLiteral("(0,0,0)"));

  Coil(p, 0, ha, hb, QStringLiteral("1"));
  Coil(p, dz, ha, hb, QStringLiteral("i"));

  // The shift of coil i: where it meets the Z axis, with a dimension line.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  p.drawEllipse(At(0, 0, dz), 2.5, 2.5);
  p.drawEllipse(kOrigin, 2.5, 2.5);
  const QPointF dimTop = At(0, -1.45, dz), dimBottom = At(0, -1.45, 0);
  p.setPen(QPen(Qt::black, 0.8, Qt::DashLine));
  p.drawLine(At(0, -0.1, dz), dimTop + QPointF(-4, 0));
  p.setPen(QPen(Qt::black, 1));
  Arrow(p, (dimTop + dimBottom) / 2, dimTop, 6);
  Arrow(p, (dimTop + dimBottom) / 2, dimBottom, 6);
  Text(p, At(0, 0, dz) + QPointF(-34, -4), QStringLiteral("dz(i)"));

  // The field vector B at (x, y, z) and its angle with the Z direction.
  const QPointF start(42, 62);
  const QPointF tip(82, 14);
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.drawLine(start, start + QPointF(0, -52));
  p.setPen(QPen(Qt::black, 1.6));
  Arrow(p, start, tip, 8);
  p.setBrush(Qt::black);
  p.drawEllipse(start, 2, 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 1));
  const double radius = 26;
  const QRectF arc(start.x() - radius, start.y() - radius, 2 * radius, 2 * radius);
  const double toVector = std::atan2(start.y() - tip.y(), tip.x() - start.x()) * 180 / M_PI;
  p.drawArc(arc, static_cast<int>(toVector * 16), static_cast<int>((90 - toVector) * 16));
  Text(p, start + QPointF(4, -30), QStringLiteral("φ"));
  Text(p, tip + QPointF(6, 4), QStringLiteral("B"));
  Text(p, start + QPointF(-30, 16), QStringLiteral("(x,y,z)"));

  // Frame.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, kWidth - 1, kHeight - 1);
  return picture;
}

}  // namespace zelmar::ui
