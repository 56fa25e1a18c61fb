// The picture of a three-axis system's sets (plots/CageSketch.h projects
// them), on the window's «Вид системы» page.
#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "model/ThreeAxis.h"

namespace zelmar::ui {

// A set's name («Набор x»), as the picture's legend and the window's
// tables show it.
QString SetName(zelmar::SetAxis axis);

// The three sets in one picture: every coil's rectangle in the cage's
// coordinates, projected isometrically (x to the lower left, y to the lower
// right, z up), the x set red, the y set green, the z set blue, with the
// axes and their names.
class ThreeAxisPicture : public QWidget {
  Q_OBJECT

 public:
  explicit ThreeAxisPicture(QWidget* parent = nullptr);
  void SetCoils(const zelmar::ThreeAxisCoils& coils);
  const zelmar::ThreeAxisCoils& Coils() const { return coils_; }

  // A set's colour in the picture and in the window's captions.
  static QColor ColourOf(zelmar::SetAxis axis);
  // The picture's point of a point in the cage's coordinates, for a picture
  // of `size` pixels.
  QPointF Project(long double x, long double y, long double z, const QSizeF& size) const;

  QSize sizeHint() const override { return {360, 300}; }
  QSize minimumSizeHint() const override { return {200, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The projection fitted to a picture's size.
  struct View {
    double scale = 1;
    QPointF centre, middle;
    QPointF Of(long double x, long double y, long double z) const;
  };
  View ViewFor(const QSizeF& size) const;

  zelmar::ThreeAxisCoils coils_;
};

}  // namespace zelmar::ui
