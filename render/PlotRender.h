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
#include <array>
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
  // The colour scale: the map's whole range, its central 98 %, or
  // [scaleLow, scaleHigh] (values beyond take the end colours).
  ColourScale scale = ColourScale::Full;
  double scaleLow = 0, scaleHigh = 1;
  // The reference of the deviation and the uniformity lines, its field
  // (tesla) and, for B0, the grid point it is taken at (m).
  DeviationReference reference = DeviationReference::Mean;
  long double referenceField = 0;
  std::array<long double, 3> centre{};
};

// The picture of a plane, with the colour scale that suits the quantity
// (DefaultColourScale) and the data's reference.
MapPicture MakeMapPicture(const FieldPlotData& data, PlotPlane plane, std::int32_t level,
                          PlotQuantity quantity, const QString& decimalSeparator);

// The range the colour scale spans.
void ScaleRange(const MapPicture& picture, double& low, double& high);

// "B(x,y,z), Гс", "(B-Bc)/Bc,%" (or "(B-B0)/B0,%"), "Fi, градусов", ...
QString QuantityCaption(PlotQuantity quantity, bool tesla,
                        DeviationReference reference = DeviationReference::Mean);
// "B(x,y,z), Гс — плоскость XY, z = 0.05 м"
QString MapTitle(const MapPicture& picture);
// The line under the title naming the reference of the deviation and the
// uniformity lines ("Опорное поле: Bc = 3.354 Гс, среднее по сетке"); empty
// where the picture shows neither.
QString ReferenceCaption(const MapPicture& picture);

// A level's coordinate for a caption: 6 significant digits, 0 for a level
// that misses 0 by a rounding of its step.
QString LevelValueText(long double value, long double step, const QString& decimalSeparator);

// A value for an axis or the colour bar in the program's general form
// (FormatFigure: "0,05", "3,36", "8,5E-0005") with the digits the tick step
// needs and the user's decimal separator.
QString TickText(double value, double step, const QString& decimalSeparator);
// Round tick values (1, 2 or 5 times a power of ten) covering [low, high],
// about `wanted` of them and never fewer than two.
std::vector<double> NiceTicks(double low, double high, int wanted, double* step = nullptr);

// The tick labels of the picture's two axes and its colour bar: every tick
// with its value, and the labels written, thinned to every second, fifth...
// tick (keeping 0 where there is one) so that no two of one axis overlap.
struct TickLabel {
  double value = 0;
  QRectF rect;  // where the text is written
  QString text;
};
struct AxisTicks {
  std::vector<double> ticks;
  std::vector<TickLabel> labels;
};
struct PictureTicks {
  AxisTicks horizontal, vertical, colourBar;
};
struct MapLayout;
PictureTicks PlaceTicks(const MapPicture& picture, const MapLayout& layout);

// Where the parts of a picture of a given size lie.
struct MapLayout {
  QRectF plot;                // the map area
  double hMin = 0, hMax = 1;  // metres at its left and right edges
  double vMin = 0, vMax = 1;  // metres at its bottom and top edges
  QRectF colourBar;
  QPointF legend;  // top left of the contour legend
  // Where the texts over the map are written: the title, the reference
  // caption (empty without one) and the colour bar's unit.
  QRectF title, reference, unit;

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
