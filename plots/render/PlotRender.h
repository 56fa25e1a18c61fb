// The colour-map picture of one plane: the map in the viridis scale with its
// axes in metres, the coils' outlines, a title and the colour bar with its
// unit. Drawn with QPainter, so the same picture goes to the window, a PNG
// and an SVG file; needs Qt Gui only (the batch tool draws it offscreen).
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "plots/Captions.h"
#include "plots/CoilOutlines.h"
#include "plots/ColourMap.h"
#include "plots/Contours.h"
#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"

class QPainter;

namespace zelmar::ui {

// Everything one map picture shows.
struct MapPicture {
  PlaneMap map;
  std::vector<OutlineSegment> outlines;
  // Lines where |(B-Bc)/Bc| equals the uniformity limits (B and deviation maps).
  std::vector<ContourLevel> contours;
  bool tesla = false;
  QString decimalSeparator = ".";
  // The colour scale: the map's own range, or [scaleLow, scaleHigh] when
  // fixed (values beyond take the end colours).
  bool fixedScale = false;
  double scaleLow = 0, scaleHigh = 1;
};

MapPicture MakeMapPicture(const FieldPlotData& data, PlotPlane plane, std::int32_t level,
                          PlotQuantity quantity, const QString& decimalSeparator);

// The range the colour scale spans.
void ScaleRange(const MapPicture& picture, double& low, double& high);

// "B(x,y,z), Гс", "(B-Bc)/Bc, %", "Fi, градусов", ...
QString QuantityCaption(PlotQuantity quantity, bool tesla);
// "B(x,y,z), Гс — плоскость XY, z = 0.05 м"
QString MapTitle(const MapPicture& picture);

// A level's coordinate for a caption: 6 significant digits, 0 for a level
// that misses 0 by a rounding of its step.
QString LevelValueText(long double value, long double step, const QString& decimalSeparator);

// A value for an axis or the colour bar, with as many decimals as the tick
// step needs and the user's decimal separator.
QString TickText(double value, double step, const QString& decimalSeparator);
// Round tick values (1, 2 or 5 times a power of ten) covering [low, high].
std::vector<double> NiceTicks(double low, double high, int wanted, double* step = nullptr);

// Where the parts of a picture of a given size lie.
struct MapLayout {
  QRectF plot;                // the map area
  double hMin = 0, hMax = 1;  // metres at its left and right edges
  double vMin = 0, vMax = 1;  // metres at its bottom and top edges
  QRectF colourBar;
  QPointF legend;  // top left of the contour legend

  QPointF ToPicture(double h, double v) const;
  // The plane coordinates of a picture point; false outside the map area.
  bool ToPlane(const QPointF& point, double& h, double& v) const;
};
MapLayout LayoutMap(const MapPicture& picture, const QSizeF& size);

// Draws the whole picture into (0, 0, size) on a white ground.
void DrawMapPicture(QPainter& painter, const MapPicture& picture, const QSizeF& size);
QImage RenderMapImage(const MapPicture& picture, const QSize& size);

// Writes the picture as PNG or SVG, chosen by the file name's suffix
// (anything but ".svg" is PNG). False with a message in Russian on failure.
bool SaveMapPicture(const MapPicture& picture, const QString& fileName, const QSize& size,
                    QString* error);

}  // namespace zelmar::ui
