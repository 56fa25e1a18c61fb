// The plots window and the map picture.
#include <QtTest>

#include "tests/ui/UiFixture.h"

#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "calc/NumberText.h"
#include "render/PlotRender.h"
#include "session/Calculate.h"
#include "session/Workspace.h"
#include "ui/PlotsWindow.h"

namespace zelmar::ui::test {

namespace {

// Two 0.2 m square coils of 100 turns (or `turns`) at z = -0.06 and 0.06, computed by the
// field-map run over a 9 x 7 x 11 grid that misses their sides (z from zMin
// to zMax by 0.02).
FieldPlotSource TwoCoilRun(bool tesla, long double zMin = -0.1L, long double zMax = 0.1L,
                           long double turns = 100) {
  Workspace ws;
  InitialiseWorkspace(ws);
  ws.tesla = tesla;
  CoilTable& t = ws.coils;
  t.n = 2;
  for (int i = 1; i <= 2; ++i) t.a[i] = t.b[i] = 0.2L, t.N[i] = turns, t.I[i] = 1;
  t.dz[1] = -0.06L, t.dz[2] = 0.06L;
  CalcRange& r = ws.calcRange;
  r.Xmin = -0.08L, r.Xmax = 0.08L, r.StepX = 0.02L;
  r.Ymin = -0.06L, r.Ymax = 0.06L, r.StepY = 0.02L;
  r.Zmin = zMin, r.Zmax = zMax, r.StepZ = 0.02L;
  auto samples = std::make_shared<std::vector<FieldSample>>();
  RunControl control;
  control.samples = samples.get();
  CalculateField(ws, control);
  return {ws.coils, ws.calcRange, ws.tesla, samples};
}

// A 5 x 1 x 4 grid whose samples are (kx, 0, kz): the XZ maps of Bx and Bz
// rise to the right and upward.
FieldPlotData Ramp() {
  CalcRange r;
  r.Xmin = 0, r.Xmax = 4, r.StepX = 1;
  r.Ymin = 0, r.Ymax = 0, r.StepY = 1;
  r.Zmin = 0, r.Zmax = 3, r.StepZ = 1;
  auto samples = std::make_shared<std::vector<FieldSample>>();
  for (int kx = 1; kx <= 5; ++kx)
    for (int kz = 1; kz <= 4; ++kz) samples->push_back({float(kx), 0, float(kz)});
  return FieldPlotData({CoilTable{}, r, true, samples});
}

QColor Viridis(double t) {
  const Rgb8 c = ViridisColour(t);
  return QColor(c.r, c.g, c.b);
}

// Within a few steps of the scale's 256.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
         std::abs(a.blue() - b.blue()) <= 6;
}

}  // namespace

class PlotsWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<PlotsWindow> window_;

 private slots:
  void init() {
    window_ = std::make_unique<PlotsWindow>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() {
    window_.reset();
    const auto errors = TakeErrors();
    QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
  }

  void withoutARunShowsNothingAndSavesNothing() {
    PlotsWindow& w = *window_;
    QVERIFY(!w.isModal());
    QVERIFY(w.isWindow());
    QCOMPARE(w.windowTitle(), QString("Графики поля"));
    QVERIFY(!w.HasRun());
    QVERIFY(!w.bSave->isEnabled());
    QCOMPARE(w.lUniformity->text(), QString("Нет результатов расчета"));
    QVERIFY(w.mapView->Picture().map.values.empty());
  }

  void aRunOpensAtTheMiddleLevelsAndFollowsTheControls() {
    PlotsWindow& w = *window_;
    w.ShowRun(TwoCoilRun(false), ",");
    QVERIFY(w.HasRun());
    QVERIFY(w.bSave->isEnabled());
    // A new grid opens on its plane of most points: XZ (9 x 11).
    QCOMPARE(w.mapView->Picture().map.plane, PlotPlane::XZ);
    QCOMPARE(w.seLevel->value(), 4);
    w.cbPlane->setCurrentIndex(0);
    // XY at the middle z level (6 of 11, z = 0).
    QCOMPARE(w.seLevel->maximum(), 11);
    QCOMPARE(w.seLevel->value(), 6);
    QCOMPARE(w.slLevel->value(), 6);
    const PlaneMap& xy = w.mapView->Picture().map;
    QCOMPARE(xy.Width(), 9);
    QCOMPARE(xy.Height(), 7);
    QCOMPARE(w.lLevelValue->text(), QString("z = 0 м"));

    w.cbPlane->setCurrentIndex(1);  // XZ at the middle y level
    QCOMPARE(w.mapView->Picture().map.plane, PlotPlane::XZ);
    QCOMPARE(w.seLevel->maximum(), 7);
    QCOMPARE(w.seLevel->value(), 4);
    // The same grid again keeps the plane chosen.
    w.ShowRun(TwoCoilRun(true), ",");
    QCOMPARE(w.mapView->Picture().map.plane, PlotPlane::XZ);
    QCOMPARE(w.mapView->Picture().outlines.size(), 4u);  // four wires cross y = 0

    w.slLevel->setValue(2);
    QCOMPARE(w.seLevel->value(), 2);
    QCOMPARE(w.mapView->Picture().map.level, 2);
    QCOMPARE(w.lLevelValue->text(), QString("y = -0,04 м"));

    w.cbQuantity->setCurrentIndex(4);
    QCOMPARE(w.mapView->Picture().map.quantity, PlotQuantity::Deviation);
    QVERIFY(!w.mapView->Picture().contours.empty());
    w.cbQuantity->setCurrentIndex(3);
    QVERIFY(w.mapView->Picture().contours.empty());  // only B and the deviation have them
  }

  void uniformityFiguresFollowTheRunAndItsUnit() {
    PlotsWindow& w = *window_;
    for (bool tesla : {false, true}) {
      const FieldPlotSource run = TwoCoilRun(tesla);
      w.ShowRun(run, ".");
      QStringList expected;
      for (const std::string& line :
           UniformityLines(ComputeUniformity(FieldPlotData(run)), tesla, ".")) {
        expected << QString::fromStdString(line);
      }
      QCOMPARE(w.lUniformity->text(), expected.join('\n'));
      QVERIFY(w.lUniformity->text().contains(tesla ? "Bc, Тл" : "Bc, Гс"));
    }
    w.ShowNoRun();
    QCOMPARE(w.lUniformity->text(), QString("Нет результатов расчета"));
  }

  void deviationOpensOnItsUniformZoneAndTheReferenceIsChosen() {
    PlotsWindow& w = *window_;
    w.ShowRun(TwoCoilRun(false), ",");
    w.cbQuantity->setCurrentIndex(static_cast<int>(PlotQuantity::Deviation));
    QCOMPARE(w.cbScale->currentIndex(), static_cast<int>(ColourScale::Central));
    QCOMPARE(w.mapView->Picture().scale, ColourScale::Central);
    w.cbQuantity->setCurrentIndex(static_cast<int>(PlotQuantity::B));
    QCOMPARE(w.mapView->Picture().scale, ColourScale::Full);
    QVERIFY(ReferenceCaption(w.mapView->Picture()).startsWith("Опорное поле: Bc = "));

    // B0: the grid point nearest the coils' centre is the origin.
    w.cbReference->setCurrentIndex(static_cast<int>(DeviationReference::Centre));
    w.cbQuantity->setCurrentIndex(static_cast<int>(PlotQuantity::Deviation));
    const MapPicture& picture = w.mapView->Picture();
    QCOMPARE(picture.reference, DeviationReference::Centre);
    QVERIFY(MapTitle(picture).startsWith("(B-B0)/B0,% — плоскость"));
    QVERIFY2(ReferenceCaption(picture).contains("в узле (0; 0; 0) м"), qPrintable(ReferenceCaption(picture)));
    QVERIFY(w.cbQuantity->currentText().startsWith("(B-B0)/B0"));
    QVERIFY(w.lUniformity->text().contains("Индукция в центре B0, Гс: "));
    QVERIFY(w.lUniformity->text().contains("|(B-B0)/B0| не более 1 %"));
    // The centre's own deviation is 0 against B0, and the choice outlives a new run.
    w.cbPlane->setCurrentIndex(static_cast<int>(PlotPlane::XY));
    const PlaneMap& xy = w.mapView->Picture().map;
    QCOMPARE(xy.ValueAt(4, 3), 0.0);
    w.ShowRun(TwoCoilRun(true), ".");
    QCOMPARE(w.mapView->Picture().reference, DeviationReference::Centre);
  }

  void tickLabelsOfOneAxisNeverOverlap() {
    struct Case {
      const char* what;
      CalcRange range;
      PlotPlane plane;
      QSize size;
    };
    auto range = [](long double x0, long double x1, long double sx, long double y0, long double y1,
                    long double sy, long double z0, long double z1, long double sz) {
      CalcRange r;
      r.Xmin = x0, r.Xmax = x1, r.StepX = sx, r.Ymin = y0, r.Ymax = y1, r.StepY = sy;
      r.Zmin = z0, r.Zmax = z1, r.StepZ = sz;
      return r;
    };
    const Case cases[] = {
        {"XY of a grid with one y level: a strip", range(-0.45L, 0.45L, 0.009L, 0, 0, 0.01L, 0, 0.1L, 0.01L),
         PlotPlane::XY, QSize(1000, 760)},
        {"a single point", range(0.02L, 0.02L, 1, 0, 0, 1, 0.5L, 0.5L, 1), PlotPlane::XZ, QSize(1000, 760)},
        {"tiny steps, long labels, small picture",
         range(1e-6L, 2e-6L, 1e-8L, 0, 1e-6L, 1e-8L, 0, 0, 1), PlotPlane::XY, QSize(300, 220)},
        {"a tall narrow grid", range(0, 0, 1, -3, 3, 0.01L, 0, 0, 1), PlotPlane::XY, QSize(1000, 200)},
    };
    for (const Case& c : cases) {
      FieldPlotData probe({CoilTable{}, c.range, false, nullptr});
      const std::size_t points = static_cast<std::size_t>(probe.PointCount());
      auto samples = std::make_shared<std::vector<FieldSample>>();
      for (std::size_t i = 0; i < points; ++i) samples->push_back({0, 0, 1.0f + 1e-4f * float(i % 97)});
      const FieldPlotData data({CoilTable{}, c.range, false, samples});
      QVERIFY2(data.Valid(), c.what);
      const MapPicture picture = MakeMapPicture(data, c.plane, 1, PlotQuantity::B, ",");
      const PictureTicks ticks = PlaceTicks(picture, LayoutMap(picture, QSizeF(c.size)));
      for (const AxisTicks* axis : {&ticks.horizontal, &ticks.vertical, &ticks.colourBar}) {
        QVERIFY2(!axis->labels.empty(), c.what);
        for (std::size_t i = 0; i < axis->labels.size(); ++i) {
          for (std::size_t j = i + 1; j < axis->labels.size(); ++j) {
            QVERIFY2(!axis->labels[i].rect.intersects(axis->labels[j].rect),
                     qPrintable(QString("%1: '%2' over '%3'")
                                    .arg(c.what, axis->labels[i].text, axis->labels[j].text)));
          }
        }
      }
    }
  }

  void aClickOnTheMapShowsTheProfileThroughThatPoint() {
    PlotsWindow& w = *window_;
    w.ShowRun(TwoCoilRun(false), ".");
    w.cbPlane->setCurrentIndex(0);  // XY
    w.tcPages->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // The grid point x = 0.04 (level 7), y = -0.02 (level 3) of the XY map.
    const MapLayout layout = LayoutMap(w.mapView->Picture(), QSizeF(w.mapView->size()));
    const QPoint at = layout.ToPicture(0.04, -0.02).toPoint();
    QTest::mouseClick(w.mapView, Qt::LeftButton, {}, at);
    QCOMPARE(w.tcPages->currentIndex(), 1);
    QCOMPARE(w.cbProfileAxis->currentIndex(), 2);  // along z
    QCOMPARE(w.seFirst->value(), 7);
    QCOMPARE(w.seSecond->value(), 3);
    QCOMPARE(w.lLine->text(), QString("Линия: x = 0.04 м, y = -0.02 м"));
    const auto series = w.chartView->chart()->series();
    QCOMPARE(series.size(), 4);
    for (QAbstractSeries* s : series) QCOMPARE(static_cast<QLineSeries*>(s)->count(), 11);
  }

  void picturesAreSavedAsPngAndSvg() {
    PlotsWindow& w = *window_;
    w.ShowRun(TwoCoilRun(false), ".");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int page : {0, 1}) {
      w.tcPages->setCurrentIndex(page);
      const QString png = dir.filePath(QString("page%1.png").arg(page));
      const QString svg = dir.filePath(QString("page%1.svg").arg(page));
      QString error;
      QVERIFY2(w.SaveCurrentPicture(png, &error), qPrintable(error));
      QVERIFY2(w.SaveCurrentPicture(svg, &error), qPrintable(error));
      QImage image(png);
      QVERIFY(!image.isNull());
      QCOMPARE(image.size(), page == 0 ? QSize(1000, 760) : w.chartView->size());
      QFile file(svg);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray text = file.readAll();
      QVERIFY(text.contains("<svg"));
      if (page == 0) QVERIFY(text.contains(MapTitle(w.mapView->Picture()).toUtf8()));
    }
    // The button asks for a name; no name, no file.
    const QString chosen = dir.filePath("chosen.png");
    w.SetSaveChooser([] { return std::optional<QString>(); });
    w.bSave->click();
    QVERIFY(!QFile::exists(chosen));
    w.SetSaveChooser([chosen] { return std::optional<QString>(chosen); });
    w.bSave->click();
    QVERIFY(QFile::exists(chosen));
    QString error;
    QVERIFY(!w.SaveCurrentPicture(dir.filePath("no/such/folder/x.png"), &error));
    QVERIFY(error.startsWith("Не удалось записать файл"));
  }

  // The picture's orientation: larger x to the right, larger z upward, the
  // largest value in the top colour of the scale.
  void mapRisesToTheRightAndUpward() {
    const FieldPlotData data = Ramp();
    const QSize size(800, 600);
    struct Case {
      PlotQuantity quantity;
      double lowH, lowV, highH, highV;  // plane points of the lowest and highest value
    };
    const Case cases[] = {{PlotQuantity::Bx, 0, 1.5, 4, 1.5}, {PlotQuantity::Bz, 2, 0, 2, 3}};
    for (const Case& c : cases) {
      const MapPicture picture = MakeMapPicture(data, PlotPlane::XZ, 1, c.quantity, ".");
      const QImage image = RenderMapImage(picture, size);
      const MapLayout layout = LayoutMap(picture, QSizeF(size));
      const QPoint low = layout.ToPicture(c.lowH, c.lowV).toPoint();
      const QPoint high = layout.ToPicture(c.highH, c.highV).toPoint();
      QVERIFY2(Near(image.pixelColor(low), Viridis(0)), qPrintable(image.pixelColor(low).name()));
      QVERIFY2(Near(image.pixelColor(high), Viridis(1)), qPrintable(image.pixelColor(high).name()));
      // The colour bar: top in the top colour, bottom in the bottom one.
      const QRectF bar = layout.colourBar;
      QVERIFY(
          Near(image.pixelColor(QPointF(bar.center().x(), bar.top() + 3).toPoint()), Viridis(1)));
      QVERIFY(Near(image.pixelColor(QPointF(bar.center().x(), bar.bottom() - 3).toPoint()),
                   Viridis(0)));
    }
  }

  void fixedScaleClampsToTheEndColours() {
    const FieldPlotData data = Ramp();
    MapPicture picture = MakeMapPicture(data, PlotPlane::XZ, 1, PlotQuantity::Bx, ".");
    picture.scale = ColourScale::Fixed;
    picture.scaleLow = 2;
    picture.scaleHigh = 4;
    const QImage image = RenderMapImage(picture, QSize(800, 600));
    const MapLayout layout = LayoutMap(picture, QSizeF(800, 600));
    // Bx is 1, 3 and 5 at x = 0, 2 and 4.
    QVERIFY(Near(image.pixelColor(layout.ToPicture(0, 1).toPoint()), Viridis(0)));
    QVERIFY(Near(image.pixelColor(layout.ToPicture(2, 1).toPoint()), Viridis(0.5)));
    QVERIFY(Near(image.pixelColor(layout.ToPicture(4, 1).toPoint()), Viridis(1)));
  }

  // Tick labels in the program's general form (as FormatFigure writes the
  // uniformity figures), with the digits the step needs, under either
  // separator: never "0.000085", "8e-05" or "1.82303e-06".
  void tickTextsUseTheStepAndTheSeparator() {
    struct Case {
      double value, step;
      const char* text;  // with "."
    };
    const Case cases[] = {{0.05, 0.05, "0.05"},          {-0.1, 0.05, "-0.1"},
                          {1e-17, 0.05, "0"},            {0.15, 0.05, "0.15"},
                          {3.36, 0.02, "3.36"},          {12.34565, 1e-5, "12.34565"},
                          {20, 5, "20"},                 {12345, 5, "12345"},
                          {50, 10, "50"},                {-1000, 500, "-1000"},
                          {30000, 10000, "3E0004"},
                          {2e6, 5e5, "2E0006"},          {2.5e-7, 5e-8, "2.5E-0007"},
                          {8.5e-5, 5e-6, "8.5E-0005"},   {8e-5, 1e-5, "8E-0005"},
                          {1.82303e-6, 1e-11, "1.82303E-0006"}, {3.3543e-5, 1e-9, "3.3543E-0005"},
                          {0.0179513, 2e-7, "0.0179513"}, {-0.3000000000000001, 0.1, "-0.3"}};
    for (const char* separator : {".", ","}) {
      for (const Case& c : cases) {
        QCOMPARE(TickText(c.value, c.step, separator), QString(c.text).replace('.', separator));
      }
    }
    double step = 0;
    const std::vector<double> ticks = NiceTicks(-0.155, 0.155, 7, &step);
    QCOMPARE(step, 0.05);
    QCOMPARE(ticks.size(), 7u);
    QCOMPARE(ticks.front(), -0.15);
    // A range that the step for the ticks wanted would mark only at 0 (the
    // designer's small map) gets a smaller step.
    QCOMPARE(NiceTicks(-0.6, 0.6, 2, &step), (std::vector<double>{-0.5, 0, 0.5}));
    QCOMPARE(step, 0.5);
  }

  // A new grid opens on the levels through the grid point nearest the
  // coils' centre, wherever the middle of the grid lies.
  void aRunOpensOnTheLevelsThroughTheCoilsCentre() {
    PlotsWindow& w = *window_;
    // z from -0.1 to 0.2: 16 levels, the middle one at z = 0.04; the coils'
    // centre z = 0 is level 6.
    w.ShowRun(TwoCoilRun(false, -0.1L, 0.2L), ",");
    QCOMPARE(w.mapView->Picture().map.plane, PlotPlane::XZ);
    QCOMPARE(w.lLevelValue->text(), QString("y = 0 м"));
    w.cbPlane->setCurrentIndex(static_cast<int>(PlotPlane::XY));
    QCOMPARE(w.seLevel->maximum(), 16);
    QCOMPARE(w.seLevel->value(), 6);
    QCOMPARE(w.lLevelValue->text(), QString("z = 0 м"));
    // The profile across it: along x through y = 0, z = 0.
    w.cbProfileAxis->setCurrentIndex(0);
    QCOMPARE(w.lLine->text(), QString("Линия: y = 0 м, z = 0 м"));
    // A grid that misses the centre opens on its nearest level.
    w.ShowRun(TwoCoilRun(false, 0.04L, 0.3L), ",");
    QCOMPARE(w.mapView->Picture().map.plane, PlotPlane::XZ);
    w.cbPlane->setCurrentIndex(static_cast<int>(PlotPlane::XY));
    QCOMPARE(w.lLevelValue->text(), QString("z = 0,04 м"));
  }

  // The texts over the map (title, reference caption, the colour bar's unit)
  // and the tick labels stay apart and inside the picture, in the plots
  // window's size and in the designer's small map, against Bc and B0.
  void theMapsTextsNeitherOverlapNorLeaveThePicture() {
    const FieldPlotSource run = TwoCoilRun(false);
    struct Case {
      const char* what;
      QSize size;
      DeviationReference reference;
      PlotQuantity quantity;
    };
    const Case cases[] = {
        {"the plots window against B0", {730, 600}, DeviationReference::Centre, PlotQuantity::Deviation},
        {"the plots window against Bc", {730, 600}, DeviationReference::Mean, PlotQuantity::B},
        {"the designer's map against B0", {420, 334}, DeviationReference::Centre, PlotQuantity::Deviation},
        {"a small picture of Fi", {360, 300}, DeviationReference::Mean, PlotQuantity::Fi},
    };
    for (const Case& c : cases) {
      FieldPlotData data(run);
      data.SetReference(c.reference);
      const MapPicture picture = MakeMapPicture(data, PlotPlane::XZ, 4, c.quantity, ",");
      const MapLayout layout = LayoutMap(picture, QSizeF(c.size));
      const PictureTicks ticks = PlaceTicks(picture, layout);
      std::vector<std::pair<QString, QRectF>> texts = {{"the title", layout.title},
                                                       {"the unit", layout.unit}};
      if (c.quantity == PlotQuantity::Deviation || c.quantity == PlotQuantity::B) {
        QVERIFY2(!layout.reference.isEmpty(), c.what);
        texts.push_back({"the reference caption", layout.reference});
      }
      for (const AxisTicks* axis : {&ticks.horizontal, &ticks.vertical, &ticks.colourBar}) {
        for (const TickLabel& label : axis->labels) texts.push_back({label.text, label.rect});
      }
      const QRectF bounds(QPointF(0, 0), QSizeF(c.size));
      for (std::size_t i = 0; i < texts.size(); ++i) {
        QVERIFY2(bounds.contains(texts[i].second),
                 qPrintable(QString("%1: %2 leaves the picture").arg(c.what, texts[i].first)));
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          QVERIFY2(!texts[i].second.intersects(texts[j].second),
                   qPrintable(QString("%1: %2 over %3").arg(c.what, texts[i].first, texts[j].first)));
        }
      }
      // Clear of the bar and of the triangle over it, where there is one.
      double low = 0, high = 0;
      ScaleRange(picture, low, high);
      const double triangle = picture.map.maximum > high ? layout.colourBar.width() * 0.8 : 0;
      QVERIFY2(layout.unit.bottom() < layout.colourBar.top() - triangle, c.what);
      // Each axis tells its scale with two labels at least.
      for (const AxisTicks* axis : {&ticks.horizontal, &ticks.vertical, &ticks.colourBar}) {
        QVERIFY2(axis->labels.size() >= 2, c.what);
      }
    }
  }

  // The map's ticks and the profile's axes in the program's forms with the
  // separator given, for a run of single turns in tesla (fields of some
  // 1E-0006 T, which printf forms would write "8e-06").
  void tickLabelsAreInTheProgramsFormsWithEitherSeparator() {
    PlotsWindow& w = *window_;
    for (const char* separator : {".", ","}) {
      const char* other = QString(separator) == "." ? "," : ".";
      w.ShowRun(TwoCoilRun(true, -0.1L, 0.1L, 1), separator);
      w.cbQuantity->setCurrentIndex(static_cast<int>(PlotQuantity::Bx));
      QStringList labels;
      const MapPicture& picture = w.mapView->Picture();
      const PictureTicks ticks = PlaceTicks(picture, LayoutMap(picture, QSizeF(w.mapView->size())));
      for (const AxisTicks* axis : {&ticks.horizontal, &ticks.vertical, &ticks.colourBar}) {
        for (const TickLabel& label : axis->labels) labels << label.text;
      }
      for (QAbstractAxis* axis : w.chartView->chart()->axes()) {
        auto* numbers = qobject_cast<QCategoryAxis*>(axis);
        QVERIFY(numbers != nullptr);
        QVERIFY(numbers->categoriesLabels().size() >= 3);
        labels << numbers->categoriesLabels();
      }
      bool exponent = false;
      for (const QString& label : labels) {
        long double value = 0;
        QVERIFY2(TryReadReal(label.toStdString(), separator, value), qPrintable(label));
        QVERIFY2(!label.contains(other) && !label.contains('e'), qPrintable(label));
        // The program's exponent: "E" and four digits.
        if (label.contains('E')) {
          exponent = true;
          const QRegularExpression form("^-?\\d([.,]\\d+)?E-?\\d{4}$");
          QVERIFY2(form.match(label).hasMatch(), qPrintable(label));
        }
      }
      QVERIFY(exponent);  // the components in tesla are written with one
    }
  }
};

ZELMAR_UI_TEST(PlotsWindowTest);

}  // namespace zelmar::ui::test

#include "PlotsWindowTest.moc"
