/*
 * Draws one plane of field data as a colour map with axes, contour lines, conductor outlines and a
 * colour bar, into a raster image or an SVG file. MakeMapPicture gathers the values and settings
 * once; after that each step works from that picture and a size alone. LayoutMap fixes the
 * geometry first, PlaceTicks needs that geometry to position the labels, and the drawing functions
 * then paint from both without measuring the plot again. The colour range comes from ScaleRange
 * wherever it is needed, so raster, bar, ticks and end triangles agree. Sizes are in picture units
 * with y growing downward, while plane coordinates grow upward.
 */
#include "render/Translation.h"
#include "render/PlotRender.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace zelmar::ui {

namespace {

constexpr int kLevelDigits = 6;  // significant digits of a level's coordinate
// The right margin has to hold the 28 px gap, the 22 px bar, its tick labels and the contour
// legend; the left one holds the vertical labels and the rotated axis title.
constexpr double kLeftMargin = 84, kRightMargin = 150, kBottomMargin = 58;
constexpr double kTitleTop = 8, kTitleHeight = 30;  // the title's line
constexpr double kReferenceLine = 18;  // the reference caption's least height under the title
constexpr double kCaptionGap = 14;     // between the captions and the map
constexpr double kTickLength = 5, kLabelGap = 4;  // px
// The triangles are 22 * 0.8 = 17.6 px high. LayoutMap reserves this height and DrawColourBar
// draws it, so both must use the same constant.
constexpr double kBarWidth = 22, kTipHeight = kBarWidth * 0.8;  // the colour bar and its end triangles
constexpr double kUnitGap = 4;  // between the unit and the bar or its triangle
// Fills the parts of the plot outside the grid's cells, which appear when the view is widened for
// the outlines.
const QColor kNoData(0xee, 0xee, 0xee);

// The extent the levels of one axis cover: half a cell beyond the first and
// the last level, so every grid point sits at the centre of its cell.
struct Extent {
  // The default 0..1 stands for an axis without levels and keeps the later divisions by hi - lo
  // away from zero.
  double lo = 0, hi = 1;
};

// Takes the levels as evenly spaced, in either direction, since only the first and last are read.
// Levels 0, 0.1, 0.2 give a cell of 0.1 and the extent -0.05..0.25.
Extent ExtentOf(const std::vector<double>& levels, double fallbackCell) {
  if (levels.empty()) return {};
  const double first = std::min(levels.front(), levels.back());
  const double last = std::max(levels.front(), levels.back());
  double cell = levels.size() > 1 ? (last - first) / double(levels.size() - 1) : fallbackCell;
  // Reached by a single level without a fallback, or by equal levels; the negated test also
  // catches NaN. A lone level at 0.5 gets a cell of 0.05, one at 0 gets 0.01, so the extent never
  // has zero width.
  if (!(cell > 0)) cell = std::max(std::fabs(first) * 0.1, 0.01);
  return {first - cell / 2, last + cell / 2};
}

// The coils' outlines widen the view when they lie near the grid, so that
// the picture shows where the grid sits among the coils; far away they would
// shrink the map to nothing and are left outside.
void WidenForOutlines(const std::vector<OutlineSegment>& outlines, Extent& h, Extent& v) {
  if (outlines.empty()) return;
  double hLo = outlines[0].h1, hHi = hLo, vLo = outlines[0].v1, vHi = vLo;
  for (const OutlineSegment& s : outlines) {
    hLo = std::min({hLo, s.h1, s.h2});
    hHi = std::max({hHi, s.h1, s.h2});
    vLo = std::min({vLo, s.v1, s.v2});
    vHi = std::max({vHi, s.v1, s.v2});
  }
  // A margin of a few per cent of the view, so the markers are not cut.
  const double hPad = (std::max(hHi, h.hi) - std::min(hLo, h.lo)) * 0.05;
  const double vPad = (std::max(vHi, v.hi) - std::min(vLo, v.lo)) * 0.05;
  // The padding belongs to the outlines, and the min and max keep the grid's own extent inside the
  // view. With a grid of 0..1 and outlines from -0.5 to 1.5 the pad is 0.1 and the view -0.6..1.6,
  // which is 2.2 times the grid and accepted; outlines from -1 to 2 give 3.3 times and are
  // refused.
  const Extent hView{std::min(h.lo, hLo - hPad), std::max(h.hi, hHi + hPad)};
  const Extent vView{std::min(v.lo, vLo - vPad), std::max(v.hi, vHi + vPad)};
  // Both axes or neither: widening one alone could show empty bands with
  // the outlines themselves still outside.
  if (hView.hi - hView.lo <= 3 * (h.hi - h.lo) && vView.hi - vView.lo <= 3 * (v.hi - v.lo)) {
    h = hView;
    v = vView;
  }
}

// The value at a plane point by bilinear interpolation between the four
// nearest grid points (the nearest edge values in the outer half cells).
double Interpolate(const PlaneMap& map, double h, double v) {
  // Returns the weight of the upper neighbour and stores the lower one in index. Among levels 0,
  // 1, 2, 3, 4 the coordinate 2.25 gives index 2 and weight 0.25. Descending levels work too,
  // because the signs of the two differences cancel. A single level returns early, since the
  // division below would be by zero.
  auto fraction = [](const std::vector<double>& levels, double at, int& index) {
    const int n = static_cast<int>(levels.size());
    if (n == 1) {
      index = 0;
      return 0.0;
    }
    double f = (at - levels.front()) / (levels.back() - levels.front()) * (n - 1);
    f = std::clamp(f, 0.0, double(n - 1));
    // The last level itself gives f = n - 1; holding the index at n - 2 keeps index + 1 inside the
    // grid and makes the weight 1 instead.
    index = std::min(static_cast<int>(f), n - 2);
    return f - index;
  };
  int i = 0, j = 0;
  const double fh = fraction(map.h, h, i), fv = fraction(map.v, v, j);
  // With one level along an axis the neighbour is the point itself, and its weight is 0.
  const int i1 = map.Width() > 1 ? i + 1 : i, j1 = map.Height() > 1 ? j + 1 : j;
  const double bottom = map.ValueAt(i, j) * (1 - fh) + map.ValueAt(i1, j) * fh;
  const double top = map.ValueAt(i, j1) * (1 - fh) + map.ValueAt(i1, j1) * fh;
  return bottom * (1 - fv) + top * fv;
}

QColor ColourAt(double t) {
  const Rgb8 c = ViridisColour(t);
  return QColor(c.r, c.g, c.b);
}

// Samples the whole visible view, not just the grid, at pixel centres. The map must have values,
// because Interpolate reads grid points without checking; DrawMapPicture returns before this call
// when there are none.
QImage MapRaster(const MapPicture& picture, const MapLayout& layout, double pixelsPerUnit) {
  const PlaneMap& map = picture.map;
  // The limits bound memory and time. At two pixels per unit a 500 px wide plot gives 1000 pixels,
  // while a 1300 px one stops at 2400 and is stretched to the plot when drawn.
  const int width = std::clamp(static_cast<int>(layout.plot.width() * pixelsPerUnit), 1, 2400);
  const int height = std::clamp(static_cast<int>(layout.plot.height() * pixelsPerUnit), 1, 2400);
  QImage image(width, height, QImage::Format_RGB32);
  const Extent dh = ExtentOf(map.h, 0), dv = ExtentOf(map.v, 0);
  double low = 0, high = 1;
  ScaleRange(picture, low, high);
  for (int py = 0; py < height; ++py) {
    // RGB32 stores one 32-bit value per pixel, which is what allows the row to be written as QRgb.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
    // Row 0 is the top of the picture, so v starts near vMax and falls with py.
    const double v = layout.vMax - (py + 0.5) / height * (layout.vMax - layout.vMin);
    for (int px = 0; px < width; ++px) {
      const double h = layout.hMin + (px + 0.5) / width * (layout.hMax - layout.hMin);
      // Inside the cells of the grid (the fallback cell of a single level
      // being whatever the layout shows).
      const bool inside = (map.Width() == 1 || (h >= dh.lo && h <= dh.hi)) &&
                          (map.Height() == 1 || (v >= dv.lo && v <= dv.hi));
      if (!inside) {
        line[px] = kNoData.rgb();
        continue;
      }
      // t is 0 at the low end of the scale and 1 at the high end. With a scale narrower than the
      // data it goes outside 0..1 and is passed on as it is.
      const double t = (Interpolate(map, h, v) - low) / (high - low);
      line[px] = ColourAt(t).rgb();
    }
  }
  return image;
}

// Sizes are in pixels, not points, so the text measured in LayoutMap and PlaceTicks matches the
// drawn text whatever the resolution of the paint device. A fraction of a pixel is cut off.
QFont PictureFont(double pixelSize, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(static_cast<int>(pixelSize));
  font.setBold(bold);
  return font;
}

void DrawOutlines(QPainter& p, const MapPicture& picture, const MapLayout& layout) {
  p.save();
  // Outlines may reach beyond the view when WidenForOutlines has left it alone, and would
  // otherwise run over the labels and the colour bar.
  p.setClipRect(layout.plot);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const OutlineSegment& s : picture.outlines) {
    const QPointF a = layout.ToPicture(s.h1, s.v1), b = layout.ToPicture(s.h2, s.v2);
    if (!s.IsPoint()) {
      // The wider white line goes first and leaves a rim of (4.5 - 2) / 2 = 1.25 px on each side
      // of the black one, which keeps the outline visible on dark colours.
      p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(a, b);
      p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(a, b);
      continue;
    }
    // A wire seen end-on: a dot for a current toward the viewer, a cross for
    // one going away.
    const double r = 6.5;
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(Qt::white);
    p.drawEllipse(a, r, r);
    // A sense of 0 matches neither branch and leaves an empty circle. The black brush set here
    // does not leak into the next marker, which sets white again before its circle.
    if (s.sense > 0) {
      p.setBrush(Qt::black);
      p.drawEllipse(a, 2.2, 2.2);
    } else if (s.sense < 0) {
      // The arms reach 6.5 * 0.62 = 4.03 px along each axis, about 5.7 px diagonally, so the cross
      // stays inside the circle.
      const double d = r * 0.62;
      p.drawLine(a + QPointF(-d, -d), a + QPointF(d, d));
      p.drawLine(a + QPointF(-d, d), a + QPointF(d, -d));
    }
  }
  p.restore();
}

// The line style tells the limits apart: index 0 is solid, 1 dashed, 2 and above dotted. Map and
// legend both take their pens from here, so a level's limit must be its index in kUniformityLimits
// for the legend to be true.
QPen ContourPen(int limit, const QColor& colour, double width) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
  QPen pen(colour, width, kStyles[std::clamp(limit, 0, 2)], Qt::FlatCap);
  return pen;
}

// The uniformity lines, black over a thin white halo so they show on every
// colour of the scale, and their legend under the colour bar.
void DrawContours(QPainter& p, const MapPicture& picture, const MapLayout& layout) {
  if (picture.contours.empty()) return;
  p.save();
  p.setClipRect(layout.plot);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const ContourLevel& level : picture.contours) {
    const std::vector<ContourSegment> segments = ContourOf(picture.map, level.value);
    QVector<QLineF> lines;
    lines.reserve(static_cast<qsizetype>(segments.size()));
    for (const ContourSegment& s : segments) {
      lines.append(QLineF(layout.ToPicture(s.h1, s.v1), layout.ToPicture(s.h2, s.v2)));
    }
    // The halo of a whole level is drawn before any of its black lines; done segment by segment,
    // the halo of one would paint over the end of the one before.
    p.setPen(QPen(QColor(255, 255, 255, 160), 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLines(lines);
    p.setPen(ContourPen(level.limit, Qt::black, 1.4));
    p.drawLines(lines);
  }
  p.restore();

  // The clip to the plot has to be gone by now, because the legend lies outside the plot.
  p.save();
  p.setFont(PictureFont(11));
  const QFontMetricsF fm(p.font());
  // Text drawn at a point stands on its baseline, so the first line is moved down by the ascent to
  // put its top at the legend's corner.
  double y = layout.legend.y() + fm.ascent();
  const double x = layout.legend.x();
  p.setPen(Qt::black);
  const QString deviation = QString::fromStdString(DeviationName(picture.reference));
  p.drawText(QPointF(x, y), "|" + deviation + "|:");
  // Each limit gets a row, even if its line does not cross this plane.
  for (std::size_t i = 0; i < kUniformityLimits.size(); ++i) {
    y += fm.height() + 2;
    p.setPen(ContourPen(static_cast<int>(i), Qt::black, 1.4));
    // A third of the line height above the baseline puts the sample near the middle of the text
    // beside it.
    p.drawLine(QPointF(x, y - fm.height() / 3), QPointF(x + 26, y - fm.height() / 3));
    p.setPen(Qt::black);
    QString limit =
        QString::number(kUniformityLimits[i], 'g', 3).replace('.', picture.decimalSeparator);
    p.drawText(QPointF(x + 32, y), limit + " %");
  }
  p.restore();
}

void DrawAxes(QPainter& p, const MapPicture& picture, const MapLayout& layout, const PictureTicks& ticks) {
  const QRectF& plot = layout.plot;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // The empty brush matters here: the frame is drawn after the raster, and a filled rectangle
  // would cover the map.
  p.drawRect(plot);
  p.setFont(PictureFont(12));
  const QFontMetricsF fm(p.font());
  const double tick = kTickLength;
  for (double t : ticks.horizontal.ticks) {
    // Only x is used, so any v would do; vMin simply stands in for it.
    const double x = layout.ToPicture(t, layout.vMin).x();
    p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
  }
  for (const TickLabel& label : ticks.horizontal.labels) {
    // The rectangles were measured in PlaceTicks with the same 12 px font. TextDontClip keeps a
    // rounding in that width from cutting off a character.
    p.drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, label.text);
  }
  for (double t : ticks.vertical.ticks) {
    const double y = layout.ToPicture(layout.hMin, t).y();
    p.drawLine(QPointF(plot.left() - tick, y), QPointF(plot.left(), y));
  }
  for (const TickLabel& label : ticks.vertical.labels) {
    p.drawText(label.rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, label.text);
  }

  const PlotPlane plane = picture.map.plane;
  const QString hTitle = QString::fromUtf8(AxisName(HorizontalAxis(plane))) + QCoreApplication::translate("Zelmar", ", м");
  const QString vTitle = QString::fromUtf8(AxisName(VerticalAxis(plane))) + QCoreApplication::translate("Zelmar", ", м");
  p.setFont(PictureFont(13));
  // fm still measures the 12 px tick font here, which places the title just below the row of tick
  // labels.
  p.drawText(QRectF(plot.left(), plot.bottom() + tick + fm.height() + 6, plot.width(), 22),
             Qt::AlignHCenter | Qt::AlignTop, hTitle);
  p.save();
  // The origin is moved first and then turned, so the text is centred on the new origin and reads
  // from bottom to top beside the middle of the plot.
  p.translate(plot.left() - kLeftMargin + 16, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-100, -11, 200, 22), Qt::AlignCenter, vTitle);
  p.restore();
}

void DrawColourBar(QPainter& p, const MapPicture& picture, const MapLayout& layout,
                   const AxisTicks& ticks) {
  const QRectF& bar = layout.colourBar;
  double low = 0, high = 1;
  ScaleRange(picture, low, high);
  const int rows = std::max(2, static_cast<int>(bar.height()));
  QImage strip(1, rows, QImage::Format_RGB32);
  // Row 0 is the top of the bar and takes the colour of the high end, hence 1 - t. One pixel of
  // width is enough, since the image is stretched across the bar.
  for (int y = 0; y < rows; ++y) strip.setPixel(0, y, ColourAt(1 - (y + 0.5) / rows).rgb());
  p.drawImage(bar, strip);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(bar);

  p.setFont(PictureFont(12));
  for (double t : ticks.ticks) {
    // This is the same mapping PlaceTicks uses for the labels; changing one without the other
    // would part the marks from their numbers.
    const double y = bar.bottom() - (t - low) / (high - low) * bar.height();
    p.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + kTickLength, y));
  }
  for (const TickLabel& label : ticks.labels) {
    p.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label.text);
  }
  // Values beyond the scale: a triangle in the end colour.
  p.setRenderHint(QPainter::Antialiasing, true);
  const double tip = kTipHeight;
  // Compares the map's own extremes with the scale, so a triangle appears only if some value
  // really lies beyond that end. LayoutMap repeats the test for the upper end to move the unit out
  // of its way.
  if (picture.map.maximum > high) {
    p.setBrush(ColourAt(1));
    p.drawPolygon(
        QPolygonF({bar.topLeft(), bar.topRight(), QPointF(bar.center().x(), bar.top() - tip)}));
  }
  if (picture.map.minimum < low) {
    p.setBrush(ColourAt(0));
    p.drawPolygon(QPolygonF(
        {bar.bottomLeft(), bar.bottomRight(), QPointF(bar.center().x(), bar.bottom() + tip)}));
  }
  p.setBrush(Qt::NoBrush);
  p.setRenderHint(QPainter::Antialiasing, false);

  p.setFont(PictureFont(13));
  p.drawText(layout.unit, Qt::AlignCenter | Qt::TextDontClip,
             CoreText(QuantityUnit(picture.map.quantity, picture.tesla)));
}

}  // namespace

MapPicture MakeMapPicture(const FieldPlotData& data, PlotPlane plane, std::int32_t level,
                          PlotQuantity quantity, const QString& decimalSeparator) {
  MapPicture picture;
  picture.map = ExtractPlane(data, plane, level, quantity);
  // Takes the level from the extracted map rather than the argument, so outlines and values
  // describe the same plane.
  picture.outlines = CoilOutlines(data, plane, picture.map.level);
  picture.contours = UniformityContourLevels(data, quantity);
  picture.tesla = data.Tesla();
  picture.decimalSeparator = decimalSeparator;
  // Only the scale's mode is set; scaleLow and scaleHigh keep their defaults until a caller fills
  // them in.
  picture.scale = DefaultColourScale(quantity);
  picture.reference = data.Reference();
  picture.referenceField = data.ReferenceField();
  picture.centre = data.CentrePoint();
  return picture;
}

// The single source of the colour range. The limits stored in the picture are passed along, and
// ColourScaleRange decides from the scale's mode which range results.
void ScaleRange(const MapPicture& picture, double& low, double& high) {
  const ValueRange r =
      ColourScaleRange(picture.map, picture.scale, ValueRange{picture.scaleLow, picture.scaleHigh});
  low = r.low;
  high = r.high;
}

QString QuantityCaption(PlotQuantity quantity, bool tesla, DeviationReference reference) {
  const QString unit = CoreText(QuantityUnit(quantity, tesla));
  switch (quantity) {
    // A deviation is a percentage, so the field unit plays no part here.
    case PlotQuantity::Deviation:  // the result table's header, or its like for B0
      return QString::fromStdString(DeviationName(reference)) + ",%";
    case PlotQuantity::Fi: return "Fi, " + unit;
    default: return QString::fromUtf8(QuantityName(quantity)) + "(x,y,z), " + unit;
  }
}

QString MapTitle(const MapPicture& picture) {
  const PlaneMap& map = picture.map;
  const QString normal = QString::fromUtf8(AxisName(NormalAxis(map.plane)));
  const QString at = LevelValueText(map.levelValue, map.normalStep, picture.decimalSeparator);
  return QuantityCaption(map.quantity, picture.tesla, picture.reference) +
         QCoreApplication::translate("Zelmar", " — плоскость ") + QString::fromUtf8(PlaneName(map.plane)) + ", " +
         normal + " = " + at + QCoreApplication::translate("Zelmar", " м");
}

// Returns an empty string when nothing shown depends on the reference: no values, or a quantity
// other than the deviation without contours. LayoutMap then reserves no room for it, and
// DrawMapPicture skips it.
QString ReferenceCaption(const MapPicture& picture) {
  const PlotQuantity q = picture.map.quantity;
  if (picture.map.values.empty() || (q != PlotQuantity::Deviation && picture.contours.empty())) {
    return {};
  }
  const std::string separator = picture.decimalSeparator.toStdString();
  if (picture.reference == DeviationReference::Gradient)
    return CoreText(GradientReferenceLine(picture.referenceField, picture.centre, separator));
  // The reference is a field even when the map shows another quantity, so it takes the unit of B,
  // converted to the unit chosen for display and given to 5 significant digits.
  const std::string value =
      FormatFigure(static_cast<double>(picture.referenceField * UnitFactorOf(UnitOf(picture.tesla))),
                   5, separator) +
      " " + Translate(QuantityUnit(PlotQuantity::B, picture.tesla), ShownLanguage());
  if (picture.reference == DeviationReference::Mean) {
    return QCoreApplication::translate("Zelmar", "Опорное поле: Bc = %1, среднее по сетке")
        .arg(QString::fromStdString(value));
  }
  return QCoreApplication::translate("Zelmar", "Опорное поле: B0 = %1 в узле (%2) м, ближайшем к центру системы")
      .arg(QString::fromStdString(value), QString::fromStdString(PointFigure(picture.centre, separator)));
}

QString LevelValueText(long double value, long double step, const QString& decimalSeparator) {
  // A level computed as (k-1)*step + min may miss 0 by a rounding.
  if (std::fabs(value) < std::fabs(step) * 1e-9L) value = 0;
  return QString::fromStdString(FormatFigure(static_cast<double>(value), kLevelDigits,
                                             decimalSeparator.toStdString()));
}

QString TickText(double value, double step, const QString& decimalSeparator) {
  if (std::fabs(value) < std::fabs(step) * 1e-9) value = 0;
  // Handled here because the logarithm below has no value at 0; a tick of -0 also ends up as a
  // plain "0".
  if (value == 0) return QStringLiteral("0");
  // The digits down to the step's leading digit (the steps are 1, 2 or 5
  // times a power of ten), in the program's general form; whole numbers of
  // up to four digits written out, as the 4-digit form of the tables does
  // ("50", not "5E0001").
  auto decade = [](double x) { return static_cast<int>(std::floor(std::log10(std::fabs(x)) + 1e-9)); };
  // For 0.25 with step 0.05 the decades are -1 and -2, giving 2 digits and "0.25". For 50 with
  // step 10 the decades alone would give 1 digit, and whole raises it to 2. The small term in
  // decade keeps an exact power of ten from dropping a decade when its logarithm rounds down.
  const int whole = std::clamp(decade(value) + 1, 0, 4);
  const int digits = step > 0 ? std::clamp(std::max(decade(value) - decade(step) + 1, whole), 1, 15) : 3;
  return QString::fromStdString(FormatFigure(value, digits, decimalSeparator.toStdString()));
}

// Returns multiples of a round step within the range, and that step through the pointer if there
// is one; TickText needs it to choose the digits. The count is near wanted but not bound to it.
std::vector<double> NiceTicks(double low, double high, int wanted, double* step) {
  std::vector<double> ticks;
  // An empty, reversed or NaN range yields one tick at low and a step of 1, so callers always have
  // something to label.
  if (!(high > low) || wanted < 1) {
    if (step) *step = 1;
    ticks.push_back(low);
    return ticks;
  }
  const double rough = (high - low) / wanted;
  // The step: 1, 2 or 5 times 10^exponent, the least of them not below rough.
  static constexpr double kMultiples[] = {1, 2, 5};
  int exponent = static_cast<int>(std::floor(std::log10(rough)));
  int m = 0;
  // For 0..1 with 4 wanted, rough is 0.25 and the exponent starts at -1; 0.1 and 0.2 are too small
  // and 0.5 is taken, marking 0, 0.5 and 1. After 5 the search moves on to 1 in the next decade.
  while (kMultiples[m] * std::pow(10.0, exponent) < rough) {
    if (++m == 3) m = 0, ++exponent;
  }
  auto ticksOf = [low, high](double s) {
    std::vector<double> values;
    // The small tolerances keep a tick that misses an end of the range by rounding. Each tick is k
    // * s rather than a running sum, so errors do not build up and the tick at zero is exactly 0,
    // which ThinLabels relies on.
    const double first = std::ceil(low / s - 1e-9);
    for (double k = first; k * s <= high + s * 1e-9; k += 1) values.push_back(k * s);
    return values;
  };
  double s = kMultiples[m] * std::pow(10.0, exponent);
  ticks = ticksOf(s);
  // A range that the step would mark once or not at all (-0.6..0.6 by 1)
  // takes the next smaller steps until two ticks tell the scale.
  while (ticks.size() < 2) {
    // The way back down: below 1 comes 5 of the decade before. For -0.6..0.6 the step 1 marks only
    // 0, and 0.5 then marks -0.5, 0 and 0.5.
    if (--m < 0) m = 2, --exponent;
    s = kMultiples[m] * std::pow(10.0, exponent);
    ticks = ticksOf(s);
  }
  if (step) *step = s;
  return ticks;
}

namespace {

// Every k-th label, from the one at 0 where there is one, for the smallest k
// at which no two kept labels overlap along the axis; one label at worst.
std::vector<TickLabel> ThinLabels(const std::vector<TickLabel>& all, bool vertical) {
  const int n = static_cast<int>(all.size());
  // Labels closer than kLabelGap count as overlapping. Both orders are tested because vertical
  // labels run up the picture while y grows downward.
  auto overlap = [vertical](const QRectF& a, const QRectF& b) {
    return vertical ? !(a.bottom() + kLabelGap <= b.top() || b.bottom() + kLabelGap <= a.top())
                    : !(a.right() + kLabelGap <= b.left() || b.right() + kLabelGap <= a.left());
  };
  int zero = 0;
  for (int i = 0; i < n; ++i) {
    if (all[static_cast<std::size_t>(i)].value == 0) zero = i;
  }
  for (int k = 1; k <= n; ++k) {
    std::vector<TickLabel> kept;
    // Starting at zero % k makes the series pass through the label at 0: with that label at index
    // 3 and k = 2 it keeps 1, 3, 5 and so on.
    for (int i = zero % k; i < n; i += k) kept.push_back(all[static_cast<std::size_t>(i)]);
    bool fits = true;
    // Comparing neighbours is enough, as the labels lie in order along the axis. At k = n a single
    // label is left, which always fits, so the empty result below is reached only for empty input.
    for (std::size_t i = 1; i < kept.size() && fits; ++i) fits = !overlap(kept[i - 1].rect, kept[i].rect);
    if (fits) return kept;
  }
  return {};
}

}  // namespace

// Computes ticks and label boxes for both axes and the bar. The font must stay the 12 px one
// DrawAxes and DrawColourBar draw with, or the boxes and the overlap test no longer match the
// text.
PictureTicks PlaceTicks(const MapPicture& picture, const MapLayout& layout) {
  PictureTicks out;
  const QFontMetricsF fm(PictureFont(12));
  const double height = fm.height();
  const QRectF& plot = layout.plot;
  auto text = [&picture](double value, double step) {
    return TickText(value, step, picture.decimalSeparator);
  };
  double step = 0;
  std::vector<TickLabel> labels;

  // Aims at one tick per 70 px and at least two; a 600 px wide plot asks for 8.
  out.horizontal.ticks =
      NiceTicks(layout.hMin, layout.hMax, std::max(2, int(plot.width() / 70)), &step);
  for (double t : out.horizontal.ticks) {
    const QString label = text(t, step);
    const double width = fm.horizontalAdvance(label);
    const double x = layout.ToPicture(t, layout.vMin).x();
    labels.push_back({t, QRectF(x - width / 2, plot.bottom() + kTickLength + 2, width, height), label});
  }
  out.horizontal.labels = ThinLabels(labels, false);

  labels.clear();
  out.vertical.ticks =
      NiceTicks(layout.vMin, layout.vMax, std::max(2, int(plot.height() / 70)), &step);
  for (double t : out.vertical.ticks) {
    const QString label = text(t, step);
    const double width = fm.horizontalAdvance(label);
    const double y = layout.ToPicture(layout.hMin, t).y();
    // The right edges line up 5 + 4 = 9 px left of the plot, clear of the tick marks.
    labels.push_back({t, QRectF(plot.left() - kTickLength - kLabelGap - width, y - height / 2, width, height),
                      label});
  }
  out.vertical.labels = ThinLabels(labels, true);

  labels.clear();
  double low = 0, high = 1;
  ScaleRange(picture, low, high);
  const QRectF& bar = layout.colourBar;
  // The bar is marked more closely than the axes, at about one tick per 45 px, with at least three
  // asked for.
  out.colourBar.ticks = NiceTicks(low, high, std::max(3, int(bar.height() / 45)), &step);
  for (double t : out.colourBar.ticks) {
    const QString label = text(t, step);
    const double y = bar.bottom() - (t - low) / (high - low) * bar.height();
    labels.push_back({t, QRectF(bar.right() + 8, y - height / 2, fm.horizontalAdvance(label), height), label});
  }
  out.colourBar.labels = ThinLabels(labels, true);
  return out;
}

// The plane's v grows upward and the picture's y downward, so v is measured from the bottom edge.
// Points outside the view are not clipped and land outside the plot.
QPointF MapLayout::ToPicture(double h, double v) const {
  return {plot.left() + (h - hMin) / (hMax - hMin) * plot.width(),
          plot.bottom() - (v - vMin) / (vMax - vMin) * plot.height()};
}

// The inverse of ToPicture inside the plot. Outside it the result is false and h and v keep their
// old values. With a plot from x = 100 to 500 showing h from 0 to 2, x = 200 gives 0.5.
bool MapLayout::ToPlane(const QPointF& point, double& h, double& v) const {
  if (!plot.contains(point)) return false;
  h = hMin + (point.x() - plot.left()) / plot.width() * (hMax - hMin);
  v = vMin + (plot.bottom() - point.y()) / plot.height() * (vMax - vMin);
  return true;
}

MapLayout LayoutMap(const MapPicture& picture, const QSizeF& size) {
  MapLayout layout;
  const PlaneMap& map = picture.map;
  // A fallback of 0 makes ExtentOf choose a cell from the level itself. That stands only when both
  // axes have a single level; otherwise the other axis supplies the size below.
  Extent h = ExtentOf(map.h, 0), v = ExtentOf(map.v, 0);
  // A single level along one axis takes the cell size of the other.
  if (map.Width() == 1 && map.Height() > 1) h = ExtentOf(map.h, (v.hi - v.lo) / map.Height());
  if (map.Height() == 1 && map.Width() > 1) v = ExtentOf(map.v, (h.hi - h.lo) / map.Width());
  // Must follow the cell sizes above, since the outlines are accepted or refused by comparison
  // with the grid's final extent.
  WidenForOutlines(picture.outlines, h, v);
  layout.hMin = h.lo, layout.hMax = h.hi, layout.vMin = v.lo, layout.vMax = v.hi;

  // The title's line, and the reference caption under it, wrapped where the
  // picture is narrower than it.
  const QRectF titleLine(0, kTitleTop, size.width(), kTitleHeight);
  layout.title = QFontMetricsF(PictureFont(15, true))
                     .boundingRect(titleLine, Qt::AlignCenter, MapTitle(picture));
  double captionBottom = titleLine.bottom();
  if (const QString reference = ReferenceCaption(picture); !reference.isEmpty()) {
    // The 1000 px of height let the caption wrap to as many lines as it needs; the width is kept
    // at 40 px or more in very narrow pictures.
    const QRectF room(8, captionBottom, std::max(40.0, size.width() - 16), 1000);
    layout.reference = QFontMetricsF(PictureFont(12))
                           .boundingRect(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, reference);
    // Extra caption lines push the map down, because top and the height left for the plot are
    // derived from this value.
    captionBottom += std::max(kReferenceLine, layout.reference.height());
  }
  const double top = captionBottom + kCaptionGap;

  // Equal scales on both axes, so the coils keep their shape.
  const double availableWidth = std::max(40.0, size.width() - kLeftMargin - kRightMargin);
  // The floor of 40 px keeps the scale positive when the picture is smaller than its margins; the
  // plot may then extend past the picture.
  const double availableHeight = std::max(40.0, size.height() - top - kBottomMargin);
  // The tighter axis decides. An extent of 2 by 1 in a room of 400 by 400 allows scales of 200 and
  // 400, so the plot becomes 400 by 200 and is centred in the room left over.
  const double scale = std::min(availableWidth / (h.hi - h.lo), availableHeight / (v.hi - v.lo));
  // A very thin extent is still drawn 4 px wide or high, and only then do the two scales differ.
  const double width = std::max(4.0, (h.hi - h.lo) * scale);
  const double height = std::max(4.0, (v.hi - v.lo) * scale);
  layout.plot = QRectF(kLeftMargin + (availableWidth - width) / 2,
                       top + (availableHeight - height) / 2, width, height);
  // The colour bar beside the map, its unit above it clear of the captions,
  // and the contour legend in the picture's bottom right corner, clear of
  // the bar and the triangles at its ends.
  const QFontMetricsF unitMetrics(PictureFont(13));
  const double legendHeight = picture.contours.empty() ? 0 : 66;
  // A flat map would make the bar too short to read: with a map 100 px high and 400 px available
  // the bar is 240 px.
  const double barHeight = std::max(height, std::min(availableHeight, 240.0));
  double barTop = layout.plot.center().y() - barHeight / 2;
  double barBottom = barTop + barHeight;
  // Room for the unit and the upper triangle is kept even when there is no triangle, so the bar
  // stays put when values go beyond the scale.
  barTop = std::max(barTop, captionBottom + unitMetrics.height() + kUnitGap + kTipHeight + 2);
  // The 28 px below the bar take the lower triangle of 17.6 px, and the legend, if there is one,
  // begins 24 px under the bar.
  barBottom = std::min(barBottom, size.height() - legendHeight - 28);
  // The least height of 60 px wins over the clearances above and below when the picture is too low
  // for both.
  if (barBottom - barTop < 60) barBottom = barTop + 60;
  layout.colourBar = QRectF(layout.plot.right() + 28, barTop, kBarWidth, barBottom - barTop);
  layout.legend = QPointF(layout.colourBar.left() - 6, barBottom + 24);

  double low = 0, high = 1;
  ScaleRange(picture, low, high);
  const double above = picture.map.maximum > high ? kTipHeight : 0;
  const QString unit = CoreText(QuantityUnit(map.quantity, picture.tesla));
  const double unitWidth = unitMetrics.horizontalAdvance(unit);
  layout.unit = QRectF(layout.colourBar.center().x() - unitWidth / 2,
                       barTop - above - kUnitGap - unitMetrics.height(), unitWidth, unitMetrics.height());
  return layout;
}

// Paints in layers, each over the one before: raster, contours, outlines, then frame and bar. The
// painter's state is saved at the start, so each way out has to restore it.
void DrawMapPicture(QPainter& painter, const MapPicture& picture, const QSizeF& size) {
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  const MapLayout layout = LayoutMap(picture, size);
  painter.setFont(PictureFont(15, true));
  painter.setPen(Qt::black);
  painter.drawText(QRectF(0, kTitleTop, size.width(), kTitleHeight), Qt::AlignCenter, MapTitle(picture));
  if (!layout.reference.isEmpty()) {
    painter.setFont(PictureFont(12));
    // One pixel more on each side keeps a rounding of the measured width from wrapping the text
    // differently from the way LayoutMap measured it.
    painter.drawText(layout.reference.adjusted(-1, 0, 1, 0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ReferenceCaption(picture));
  }
  // Title and background are drawn even without results. Returning here also keeps MapRaster from
  // reading an empty grid.
  if (picture.map.values.empty()) {
    painter.setFont(PictureFont(14));
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter,
                     QCoreApplication::translate("Zelmar", "Нет результатов расчета"));
    painter.restore();
    return;
  }
  // The raster at twice the picture's resolution keeps it sharp on screens
  // and in SVG viewers that zoom.
  painter.drawImage(layout.plot, MapRaster(picture, layout, 2.0));
  DrawContours(painter, picture, layout);
  DrawOutlines(painter, picture, layout);
  const PictureTicks ticks = PlaceTicks(picture, layout);
  DrawAxes(painter, picture, layout, ticks);
  DrawColourBar(painter, picture, layout, ticks.colourBar);
  painter.restore();
}

QImage RenderMapImage(const MapPicture& picture, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  DrawMapPicture(painter, picture, QSizeF(size));
  // The painter has to let go of the image before it is handed to the caller.
  painter.end();
  return image;
}

// The file's suffix picks the format: "svg" in any letter case gives a vector file, and every
// other name is written as PNG whatever its suffix. The error text is set only on failure, and the
// pointer may be null.
bool SaveMapPicture(const MapPicture& picture, const QString& fileName, const QSize& size,
                    QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (QFileInfo(fileName).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    // Name, size, view box and texts are set before begin(), which opens the file and starts the
    // output with them. The view box equals the size, so one SVG unit is one pixel of the layout.
    svg.setFileName(fileName);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(MapTitle(picture));
    svg.setDescription(QCoreApplication::translate("Zelmar", "Zelmar: карта поля"));
    QPainter painter;
    if (!painter.begin(&svg))
      return fail(QCoreApplication::translate("Zelmar", "Не удалось записать файл ") + fileName);
    DrawMapPicture(painter, picture, QSizeF(size));
    painter.end();
    // Drawing returns no result, so after end() has finished the output, success is judged by
    // whether the file is there.
    if (!QFileInfo(fileName).isFile() && !QFile::exists(fileName)) {
      return fail(QCoreApplication::translate("Zelmar", "Не удалось записать файл ") + fileName);
    }
    return true;
  }
  if (!RenderMapImage(picture, size).save(fileName, "PNG")) {
    return fail(QCoreApplication::translate("Zelmar", "Не удалось записать файл ") + fileName);
  }
  return true;
}

}  // namespace zelmar::ui
