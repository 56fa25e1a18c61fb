// The plots window: the field of the last run as a colour map over one plane
// of the grid, a profile along one grid line and the uniformity figures of
// the whole grid, with export of the picture shown as PNG or SVG. It is not
// modal and shows what it was given until it is given another run; it never
// touches the main window's texts.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "plots/Captions.h"
#include "plots/CoilOutlines.h"
#include "plots/ColourMap.h"
#include "plots/Contours.h"
#include "plots/FieldPlots.h"
#include "plots/Uniformity.h"
#include "render/PlotRender.h"

class QChart;
class QChartView;
class QCheckBox;
class QLineEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace zelmar::ui {

// The colour map of one plane, drawn by PlotRender; a click picks the grid
// point nearest to it.
class MapView : public QWidget {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);
  void SetPicture(MapPicture picture);
  const MapPicture& Picture() const { return picture_; }

 signals:
  // Plane coordinates (m) of a click inside the map.
  void PointPicked(double h, double v);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MapPicture picture_;
  QImage drawn_;
};

class PlotsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PlotsWindow(QWidget* parent = nullptr);

  // Shows a run: the coil system, the grid, the unit and the samples of
  // every point. The choices of quantity, plane, levels and profile stay
  // where they were as far as the new grid allows.
  void ShowRun(FieldPlotSource source, const QString& decimalSeparator);
  // No results to show (after Clear or a failed run).
  void ShowNoRun();
  bool HasRun() const { return data_.Valid(); }

  // Replaces the save dialog: returns the chosen file name or nothing
  // (tests answer it).
  void SetSaveChooser(std::function<std::optional<QString>()> chooser);

  // The picture of the page shown (the map or the profile), as saved.
  bool SaveCurrentPicture(const QString& fileName, QString* error);

  // Controls.
  QComboBox* cbQuantity = nullptr;
  QComboBox* cbPlane = nullptr;
  QLabel* lLevel = nullptr;
  QSlider* slLevel = nullptr;
  QSpinBox* seLevel = nullptr;
  QLabel* lLevelValue = nullptr;
  QComboBox* cbScale = nullptr;  // ColourScale: all values, central 98 %, fixed
  QComboBox* cbReference = nullptr;  // DeviationReference: Bc, B0
  QLineEdit* eScaleLow = nullptr;
  QLineEdit* eScaleHigh = nullptr;
  QCheckBox* cbContours = nullptr;
  QTabWidget* tcPages = nullptr;
  MapView* mapView = nullptr;
  QComboBox* cbProfileAxis = nullptr;
  QLabel *lFirst = nullptr, *lSecond = nullptr;
  QSpinBox *seFirst = nullptr, *seSecond = nullptr;
  QLabel* lLine = nullptr;
  QChartView* chartView = nullptr;
  QGroupBox* gbUniformity = nullptr;
  QLabel* lUniformity = nullptr;
  QPushButton* bSave = nullptr;
  QPushButton* bClose = nullptr;

 public slots:
  void bSaveClick();

 private:
  void UpdateLevelRange();
  // The constructor's steps.
  QLayout* BuildMapControls();
  QLayout* BuildScaleControls();
  QWidget* BuildProfilePage();
  QWidget* BuildSidePanel();
  QLayout* BuildButtons();
  void ConnectControls();

  void UpdateMap();
  void ShowScaleRange();
  void UpdateProfileControls();
  void UpdateProfile();
  void UpdateUniformity();
  void PickPoint(double h, double v);
  QString LevelText(PlotAxis axis, std::int32_t k) const;
  // The level of an axis through the grid point nearest the coils' centre.
  std::int32_t CentreLevel(PlotAxis axis) const;
  PlotQuantity Quantity() const;
  PlotPlane Plane() const;
  PlotAxis ProfileAxis() const;
  ColourScale Scale() const;

  FieldPlotData data_;
  QString separator_ = ".";
  QChart* chart_ = nullptr;
  bool updating_ = false;
  std::function<std::optional<QString>()> saveChooser_;
};

}  // namespace zelmar::ui
