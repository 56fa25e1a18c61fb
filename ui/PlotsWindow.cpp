#include "render/Translation.h"
#include "ui/PlotsWindow.h"

#include "ui/ChartAxes.h"
#include "ui/FileChooser.h"

#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zelmar::ui {

namespace {

const QSize kExportSize(1000, 760);
constexpr int kScaleDigits = 6;  // significant digits of the scale's ends

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The deviation's entry in the list of quantities, against its reference.
QString DeviationItem(DeviationReference reference) {
  return reference == DeviationReference::Mean ? QCoreApplication::translate("Zelmar", "(B-Bc)/Bc — отклонение от среднего, %")
                                               : QCoreApplication::translate("Zelmar", "(B-B0)/B0 — отклонение от поля в центре, %");
}

}  // namespace

// --- MapView -------------------------------------------------------------------

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(420, 320);
  setCursor(Qt::CrossCursor);
  setToolTip(QCoreApplication::translate("Zelmar", "Щелчок по карте показывает профиль через выбранную точку"));
}

void MapView::SetPicture(MapPicture picture) {
  picture_ = std::move(picture);
  drawn_ = QImage();
  update();
}

void MapView::paintEvent(QPaintEvent*) {
  // Drawn once per picture and size: a large plane takes a moment, and
  // repaints (another window passing over, a tool tip) come often.
  if (drawn_.size() != size()) drawn_ = RenderMapImage(picture_, size());
  QPainter painter(this);
  painter.drawImage(0, 0, drawn_);
}

void MapView::mousePressEvent(QMouseEvent* event) {
  if (picture_.map.values.empty() || event->button() != Qt::LeftButton) return;
  double h = 0, v = 0;
  if (LayoutMap(picture_, QSizeF(size())).ToPlane(event->position(), h, v)) emit PointPicked(h, v);
}

// --- PlotsWindow ---------------------------------------------------------------

namespace {

// The window's size when it first opens.
constexpr QSize kWindowSize(1120, 740);
// The side panel (uniformity figures and legend) between these widths.
constexpr int kSidePanelMinWidth = 300;
constexpr int kSidePanelMaxWidth = 360;

}  // namespace

PlotsWindow::PlotsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("fPlots");
  setWindowTitle(QCoreApplication::translate("Zelmar", "Графики поля"));
  setAttribute(Qt::WA_WindowPropagation);  // the main window's font
  resize(kWindowSize);

  QLayout* controls = BuildMapControls();
  QLayout* scaleRow = BuildScaleControls();
  QWidget* sideWidget = BuildSidePanel();
  // The map page.
  mapView = new MapView(this);
  mapView->setObjectName("mapView");

  QWidget* profilePage = BuildProfilePage();
  tcPages = new QTabWidget(this);
  tcPages->setObjectName("tcPages");
  tcPages->addTab(mapView, QCoreApplication::translate("Zelmar", "Карта"));
  tcPages->addTab(profilePage, QCoreApplication::translate("Zelmar", "Профиль"));

  auto* middle = new QHBoxLayout;
  middle->addWidget(tcPages, 1);
  middle->addWidget(sideWidget);

  QLayout* bottom = BuildButtons();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addLayout(scaleRow);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  ConnectControls();
  ShowNoRun();
}

// Quantity, plane and level of the map.
QLayout* PlotsWindow::BuildMapControls() {
  cbQuantity = new QComboBox(this);
  cbQuantity->setObjectName("cbQuantity");
  // Wide enough for the longest entry, also after the deviation's changes with the reference.
  cbQuantity->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbQuantity->addItem(QCoreApplication::translate("Zelmar", "B — модуль индукции"));
  cbQuantity->addItem(QCoreApplication::translate("Zelmar", "Bx — составляющая по оси X"));
  cbQuantity->addItem(QCoreApplication::translate("Zelmar", "By — составляющая по оси Y"));
  cbQuantity->addItem(QCoreApplication::translate("Zelmar", "Bz — составляющая по оси Z"));
  cbQuantity->addItem(DeviationItem(DeviationReference::Mean));
  cbQuantity->addItem(QCoreApplication::translate("Zelmar", "Fi — угол между полем и осью Z, градусов"));

  cbPlane = new QComboBox(this);
  cbPlane->setObjectName("cbPlane");
  for (PlotPlane plane : kPlotPlanes) cbPlane->addItem(Utf8(PlaneName(plane)));

  lLevel = new QLabel(this);
  slLevel = new QSlider(Qt::Horizontal, this);
  slLevel->setObjectName("slLevel");
  slLevel->setMinimumWidth(80);  // the window fits an 800-pixel screen
  seLevel = new QSpinBox(this);
  seLevel->setObjectName("seLevel");
  lLevelValue = new QLabel(this);
  lLevelValue->setMinimumWidth(110);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "Величина:"), this));
  top->addWidget(cbQuantity);
  top->addSpacing(12);
  top->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "Плоскость:"), this));
  top->addWidget(cbPlane);
  top->addSpacing(12);
  top->addWidget(lLevel);
  top->addWidget(slLevel, 1);
  top->addWidget(seLevel);
  top->addWidget(lLevelValue);

  return top;
}

// The colour scale's range, the reference field and the uniformity lines.
QLayout* PlotsWindow::BuildScaleControls() {
  cbScale = new QComboBox(this);
  cbScale->setObjectName("cbScale");
  // In the order of ColourScale.
  cbScale->addItems({QCoreApplication::translate("Zelmar", "все значения плоскости"), QCoreApplication::translate("Zelmar", "центральные 98 % значений"),
                     QCoreApplication::translate("Zelmar", "задать:")});
  cbScale->setToolTip(QCoreApplication::translate("Zelmar", "Центральные 98 %: несколько значений у проводов не растягивают шкалу, "
                           "и область однородного поля видна"));
  cbReference = new QComboBox(this);
  cbReference->setObjectName("cbReference");
  // In the order of DeviationReference.
  cbReference->addItems({QCoreApplication::translate("Zelmar", "Bc — среднее по сетке"), QCoreApplication::translate("Zelmar", "B0 — в центре системы")});
  cbReference->setToolTip(
      QCoreApplication::translate("Zelmar", "Поле, от которого отсчитываются (B-B0)/B0, линии 0,1 %, 1 %, 5 % и доли точек: "
           "Bc — среднее по всем точкам сетки, B0 — в узле сетки, ближайшем к центру системы катушек"));
  eScaleLow = new QLineEdit(this);
  eScaleLow->setObjectName("eScaleLow");
  eScaleHigh = new QLineEdit(this);
  eScaleHigh->setObjectName("eScaleHigh");
  for (QLineEdit* e : {eScaleLow, eScaleHigh}) e->setMaximumWidth(110);
  cbContours = new QCheckBox(QCoreApplication::translate("Zelmar", "Линии 0,1 %, 1 %, 5 %"), this);
  cbContours->setObjectName("cbContours");
  cbContours->setChecked(true);
  cbContours->setToolTip(QCoreApplication::translate("Zelmar", "Для карт B и отклонения: границы областей, где поле отличается от "
                              "опорного не более чем на 0,1 %, 1 % и 5 %"));
  auto* scaleRow = new QHBoxLayout;
  scaleRow->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "Шкала цвета:"), this));
  scaleRow->addWidget(cbScale);
  scaleRow->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "от"), this));
  scaleRow->addWidget(eScaleLow);
  scaleRow->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "до"), this));
  scaleRow->addWidget(eScaleHigh);
  scaleRow->addSpacing(16);
  scaleRow->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "Опорное поле:"), this));
  scaleRow->addWidget(cbReference);
  scaleRow->addSpacing(8);
  scaleRow->addWidget(cbContours);
  scaleRow->addStretch(1);

  return scaleRow;
}

// The profile page: the line through the grid and its chart.
QWidget* PlotsWindow::BuildProfilePage() {
  // The profile page.
  auto* profilePage = new QWidget(this);
  cbProfileAxis = new QComboBox(profilePage);
  cbProfileAxis->setObjectName("cbProfileAxis");
  cbProfileAxis->addItems({"x", "y", "z"});
  cbProfileAxis->setCurrentIndex(2);
  lFirst = new QLabel(profilePage);
  lSecond = new QLabel(profilePage);
  seFirst = new QSpinBox(profilePage);
  seFirst->setObjectName("seFirst");
  seSecond = new QSpinBox(profilePage);
  seSecond->setObjectName("seSecond");
  lLine = new QLabel(profilePage);
  lLine->setObjectName("lLine");
  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chartView = new QChartView(chart_, profilePage);
  chartView->setObjectName("chartView");
  chartView->setRenderHint(QPainter::Antialiasing);
  auto* profileControls = new QHBoxLayout;
  profileControls->addWidget(new QLabel(QCoreApplication::translate("Zelmar", "Вдоль оси:"), profilePage));
  profileControls->addWidget(cbProfileAxis);
  profileControls->addSpacing(12);
  profileControls->addWidget(lFirst);
  profileControls->addWidget(seFirst);
  profileControls->addSpacing(8);
  profileControls->addWidget(lSecond);
  profileControls->addWidget(seSecond);
  profileControls->addSpacing(12);
  profileControls->addWidget(lLine, 1);
  auto* profileLayout = new QVBoxLayout(profilePage);
  profileLayout->setContentsMargins(4, 6, 4, 4);
  profileLayout->addLayout(profileControls);
  profileLayout->addWidget(chartView, 1);

  return profilePage;
}

// The uniformity figures and the legend beside the pages.
QWidget* PlotsWindow::BuildSidePanel() {
  gbUniformity = new QGroupBox(QCoreApplication::translate("Zelmar", "Однородность поля"), this);
  gbUniformity->setObjectName("gbUniformity");
  lUniformity = new QLabel(gbUniformity);
  lUniformity->setObjectName("lUniformity");
  lUniformity->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lUniformity->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* uniformityNote = new QLabel(
      QCoreApplication::translate("Zelmar", "По всем точкам сетки; Bc — среднее значение модуля индукции B, B0 — B в узле сетки, "
           "ближайшем к центру системы катушек."),
      gbUniformity);
  uniformityNote->setWordWrap(true);
  uniformityNote->setStyleSheet("color: #555555");
  auto* uniformityLayout = new QVBoxLayout(gbUniformity);
  uniformityLayout->addWidget(lUniformity);
  uniformityLayout->addWidget(uniformityNote);

  auto* gbLegend = new QGroupBox(QCoreApplication::translate("Zelmar", "Обозначения"), this);
  auto* legend =
      new QLabel(QCoreApplication::translate("Zelmar", "Карта: значения в узлах сетки, между узлами — линейная интерполяция; "
                      "серым — вне сетки.\n\n"
                      "Контуры катушек: в плоскости XY — катушки, лежащие в ней (с точностью до "
                      "половины шага по z); в плоскостях XZ и YZ — провода, пересекающие "
                      "плоскость: ⊙ — ток к наблюдателю, ⊗ — от наблюдателя.\n\n"
                      "Линии (для B и отклонения): |(B-Bc)/Bc| или, при опорном поле B0, "
                      "|(B-B0)/B0| = 0,1 % (сплошная), 1 % (штрихи), 5 % (точки).\n\n"
                      "Щелчок по карте показывает профиль через выбранную точку."),
                 gbLegend);
  legend->setWordWrap(true);
  legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* legendLayout = new QVBoxLayout(gbLegend);
  legendLayout->addWidget(legend);
  legendLayout->addStretch(1);

  auto* side = new QVBoxLayout;
  side->addWidget(gbUniformity);
  side->addWidget(gbLegend, 1);
  auto* sideWidget = new QWidget(this);
  sideWidget->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  sideWidget->setMinimumWidth(kSidePanelMinWidth);
  sideWidget->setMaximumWidth(kSidePanelMaxWidth);

  return sideWidget;
}

// Save and Close.
QLayout* PlotsWindow::BuildButtons() {
  bSave = new QPushButton(QCoreApplication::translate("Zelmar", "Сохранить рисунок..."), this);
  bSave->setObjectName("bSave");
  bSave->setToolTip(QCoreApplication::translate("Zelmar", "Сохранить показанный рисунок в файл PNG или SVG"));
  bClose = new QPushButton(QCoreApplication::translate("Zelmar", "Закрыть"), this);
  bClose->setObjectName("bClose");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bSave);
  bottom->addWidget(bClose);

  return bottom;
}

void PlotsWindow::ConnectControls() {
  connect(cbQuantity, &QComboBox::currentIndexChanged, this, [this] {
    // Another quantity, another scale: the one that suits it.
    const QSignalBlocker quiet(cbScale);
    cbScale->setCurrentIndex(static_cast<int>(DefaultColourScale(Quantity())));
    UpdateMap();
  });
  connect(cbScale, &QComboBox::currentIndexChanged, this, [this] { UpdateMap(); });
  connect(cbReference, &QComboBox::currentIndexChanged, this, [this] {
    const auto reference = static_cast<DeviationReference>(std::max(0, cbReference->currentIndex()));
    data_.SetReference(reference);
    cbQuantity->setItemText(static_cast<int>(PlotQuantity::Deviation), DeviationItem(reference));
    UpdateMap();
    UpdateUniformity();
  });
  connect(cbContours, &QCheckBox::toggled, this, [this] { UpdateMap(); });
  for (QLineEdit* e : {eScaleLow, eScaleHigh}) {
    connect(e, &QLineEdit::editingFinished, this, [this] {
      if (Scale() == ColourScale::Fixed) UpdateMap();
    });
  }
  connect(cbPlane, &QComboBox::currentIndexChanged, this, [this] {
    UpdateLevelRange();
    UpdateMap();
  });
  connect(slLevel, &QSlider::valueChanged, seLevel, &QSpinBox::setValue);
  connect(seLevel, &QSpinBox::valueChanged, slLevel, &QSlider::setValue);
  connect(seLevel, &QSpinBox::valueChanged, this, [this] {
    if (!updating_) UpdateMap();
  });
  connect(cbProfileAxis, &QComboBox::currentIndexChanged, this, [this] {
    UpdateProfileControls();
    UpdateProfile();
  });
  connect(seFirst, &QSpinBox::valueChanged, this, [this] {
    if (!updating_) UpdateProfile();
  });
  connect(seSecond, &QSpinBox::valueChanged, this, [this] {
    if (!updating_) UpdateProfile();
  });
  connect(mapView, &MapView::PointPicked, this, &PlotsWindow::PickPoint);
  connect(bSave, &QPushButton::clicked, this, &PlotsWindow::bSaveClick);
  connect(bClose, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void PlotsWindow::ShowRun(FieldPlotSource source, const QString& decimalSeparator) {
  const std::array<std::int32_t, 3> before = {data_.Count(PlotAxis::X), data_.Count(PlotAxis::Y),
                                              data_.Count(PlotAxis::Z)};
  data_ = FieldPlotData(std::move(source));
  data_.SetReference(static_cast<DeviationReference>(std::max(0, cbReference->currentIndex())));
  separator_ = decimalSeparator;
  // A new grid opens on its plane of most points.
  const std::array<std::int32_t, 3> after = {data_.Count(PlotAxis::X), data_.Count(PlotAxis::Y),
                                             data_.Count(PlotAxis::Z)};
  if (data_.Valid() && after != before) {
    const QSignalBlocker quiet(cbPlane);
    cbPlane->setCurrentIndex(static_cast<int>(PlaneWithMostPoints(data_)));
  }
  UpdateLevelRange();
  UpdateProfileControls();
  UpdateMap();
  UpdateProfile();
  UpdateUniformity();
}

void PlotsWindow::ShowNoRun() { ShowRun({}, separator_); }

void PlotsWindow::SetSaveChooser(std::function<std::optional<QString>()> chooser) {
  saveChooser_ = std::move(chooser);
}

PlotQuantity PlotsWindow::Quantity() const {
  return kPlotQuantities[static_cast<std::size_t>(std::max(0, cbQuantity->currentIndex()))];
}

PlotPlane PlotsWindow::Plane() const {
  return kPlotPlanes[static_cast<std::size_t>(std::max(0, cbPlane->currentIndex()))];
}

ColourScale PlotsWindow::Scale() const {
  return static_cast<ColourScale>(std::max(0, cbScale->currentIndex()));
}

PlotAxis PlotsWindow::ProfileAxis() const {
  return static_cast<PlotAxis>(std::max(0, cbProfileAxis->currentIndex()));
}

QString PlotsWindow::LevelText(PlotAxis axis, std::int32_t k) const {
  if (!data_.Valid()) return QString();
  return Utf8(AxisName(axis)) + " = " +
         LevelValueText(data_.Level(axis, k), data_.Step(axis), separator_) + QCoreApplication::translate("Zelmar", " м");
}

std::int32_t PlotsWindow::CentreLevel(PlotAxis axis) const {
  return data_.Valid() ? data_.CentreLevels()[static_cast<std::size_t>(FieldPlotData::Index(axis))] : 1;
}

void PlotsWindow::UpdateLevelRange() {
  const PlotAxis normal = NormalAxis(Plane());
  lLevel->setText(QCoreApplication::translate("Zelmar", "Уровень ") + Utf8(AxisName(normal)) + ":");
  const int count = std::max(1, data_.Count(normal));
  updating_ = true;
  // A new grid opens at the level nearest the coils' centre; the same grid
  // keeps the level.
  const int keep = count == slLevel->maximum() ? seLevel->value() : CentreLevel(normal);
  slLevel->setRange(1, count);
  seLevel->setRange(1, count);
  seLevel->setValue(keep);
  slLevel->setValue(keep);
  updating_ = false;
  slLevel->setEnabled(data_.Valid() && count > 1);
  seLevel->setEnabled(data_.Valid() && count > 1);
}

void PlotsWindow::UpdateMap() {
  const PlotAxis normal = NormalAxis(Plane());
  lLevelValue->setText(LevelText(normal, seLevel->value()));
  MapPicture picture = MakeMapPicture(data_, Plane(), seLevel->value(), Quantity(), separator_);
  if (!cbContours->isChecked()) picture.contours.clear();
  picture.scale = Scale() == ColourScale::Fixed ? ColourScale::Full : Scale();
  if (Scale() == ColourScale::Fixed) {
    auto read = [](const QLineEdit* e, bool& ok) {
      return QString(e->text()).replace(',', '.').trimmed().toDouble(&ok);
    };
    bool okLow = false, okHigh = false;
    const double low = read(eScaleLow, okLow), high = read(eScaleHigh, okHigh);
    if (okLow && okHigh && high > low) {
      picture.scale = ColourScale::Fixed;
      picture.scaleLow = low;
      picture.scaleHigh = high;
    }
  }
  mapView->SetPicture(std::move(picture));
  ShowScaleRange();
  bSave->setEnabled(data_.Valid());
}

// With a scale by the values the fields show its range, ready to be edited.
void PlotsWindow::ShowScaleRange() {
  const bool fixed = Scale() == ColourScale::Fixed;
  eScaleLow->setEnabled(fixed && data_.Valid());
  eScaleHigh->setEnabled(fixed && data_.Valid());
  if (fixed) return;
  double low = 0, high = 0;
  ScaleRange(mapView->Picture(), low, high);
  const bool any = data_.Valid();
  auto text = [this](double value) {
    return QString::fromStdString(FormatFigure(value, kScaleDigits, separator_.toStdString()));
  };
  eScaleLow->setText(any ? text(low) : QString());
  eScaleHigh->setText(any ? text(high) : QString());
}

void PlotsWindow::UpdateProfileControls() {
  const PlotAxis along = ProfileAxis();
  std::array<PlotAxis, 2> fixed{};
  int f = 0;
  for (PlotAxis axis : {PlotAxis::X, PlotAxis::Y, PlotAxis::Z}) {
    if (axis != along) fixed[static_cast<std::size_t>(f++)] = axis;
  }
  lFirst->setText(Utf8(AxisName(fixed[0])) + ":");
  lSecond->setText(Utf8(AxisName(fixed[1])) + ":");
  updating_ = true;
  QSpinBox* boxes[] = {seFirst, seSecond};
  for (int b = 0; b < 2; ++b) {
    const int count = std::max(1, data_.Count(fixed[b]));
    const int keep = count == boxes[b]->maximum() ? boxes[b]->value() : CentreLevel(fixed[b]);
    boxes[b]->setRange(1, count);
    boxes[b]->setValue(keep);
    boxes[b]->setEnabled(data_.Valid() && count > 1);
  }
  updating_ = false;
}

void PlotsWindow::UpdateProfile() {
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);  // the chart gives up the axis: it is ours to free
    delete axis;
  }
  if (!data_.Valid()) {
    lLine->setText(QString());
    chart_->setTitle(QCoreApplication::translate("Zelmar", "Нет результатов расчета"));
    return;
  }
  const PlotAxis along = ProfileAxis();
  const FieldProfile profile = ExtractProfile(data_, along, seFirst->value(), seSecond->value());
  std::array<PlotAxis, 2> fixed{};
  int f = 0;
  for (PlotAxis axis : {PlotAxis::X, PlotAxis::Y, PlotAxis::Z}) {
    if (axis != along) fixed[static_cast<std::size_t>(f++)] = axis;
  }
  const QString line =
      LevelText(fixed[0], profile.first) + ", " + LevelText(fixed[1], profile.second);
  lLine->setText(QCoreApplication::translate("Zelmar", "Линия: ") + line);
  chart_->setTitle(QCoreApplication::translate("Zelmar", "Индукция вдоль оси ") + Utf8(AxisName(along)) + QCoreApplication::translate("Zelmar", " при ") + line);

  struct Curve {
    const char* name;
    const std::vector<double>* values;
    QColor colour;
    double width;
  };
  // B first, wide and pale, so that a component equal to it (Bz on the
  // axis) still shows on top of it.
  const Curve curves[] = {{"B", &profile.B, QColor(0x90, 0x90, 0x90), 5.0},
                          {"Bx", &profile.Bx, QColor(0x1f, 0x77, 0xb4), 1.8},
                          {"By", &profile.By, QColor(0x2c, 0xa0, 0x2c), 1.8},
                          {"Bz", &profile.Bz, QColor(0xd6, 0x27, 0x28), 1.8}};
  double low = 0, high = 0;
  bool first = true;
  for (const Curve& c : curves) {
    for (double v : *c.values) {
      if (first || v < low) low = v;
      if (first || v > high) high = v;
      first = false;
    }
  }
  if (high - low <= std::max(std::fabs(high), std::fabs(low)) * 1e-9) {
    const double pad = std::max(std::fabs(high) * 1e-3, 1e-12);
    low -= pad, high += pad;
  }
  const double margin = (high - low) * 0.05;
  low -= margin, high += margin;

  const double pMin = *std::min_element(profile.position.begin(), profile.position.end());
  const double pMax = *std::max_element(profile.position.begin(), profile.position.end());
  const double pPad = pMax > pMin ? 0 : std::max(std::fabs(pMin) * 0.1, 0.01);
  // Both axes in the program's number forms with the user's separator.
  QAbstractAxis* xAxis = MakeNumberAxis(pMin - pPad, pMax + pPad, 5, separator_,
                                        Utf8(AxisName(along)) + QCoreApplication::translate("Zelmar", ", м"));
  QAbstractAxis* yAxis = MakeNumberAxis(
      low, high, 6, separator_, QCoreApplication::translate("Zelmar", "Индукция, ") + CoreText(QuantityUnit(PlotQuantity::B, data_.Tesla())));
  chart_->addAxis(xAxis, Qt::AlignBottom);
  chart_->addAxis(yAxis, Qt::AlignLeft);
  for (const Curve& c : curves) {
    auto* series = new QLineSeries;
    series->setName(Utf8(c.name));
    for (std::size_t m = 0; m < profile.position.size(); ++m) {
      series->append(profile.position[m], (*c.values)[m]);
    }
    series->setPen(QPen(c.colour, c.width));
    series->setPointsVisible(profile.position.size() <= 60 && c.width < 3);
    chart_->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
  }
}

void PlotsWindow::UpdateUniformity() {
  if (!data_.Valid()) {
    lUniformity->setText(QCoreApplication::translate("Zelmar", "Нет результатов расчета"));
    return;
  }
  const auto lines =
      UniformityLines(ComputeUniformity(data_), data_.Tesla(), separator_.toStdString());
  QStringList text;
  for (const std::string& l : lines) text << CoreText(l);
  lUniformity->setText(text.join('\n'));
}

void PlotsWindow::PickPoint(double h, double v) {
  if (!data_.Valid()) return;
  const PlotPlane plane = Plane();
  std::array<std::int32_t, 3> k{};
  k[FieldPlotData::Index(HorizontalAxis(plane))] = data_.NearestLevel(HorizontalAxis(plane), h);
  k[FieldPlotData::Index(VerticalAxis(plane))] = data_.NearestLevel(VerticalAxis(plane), v);
  k[FieldPlotData::Index(NormalAxis(plane))] = seLevel->value();
  // A profile across the plane through the picked point, unless the chosen
  // profile axis already lies in the plane.
  const PlotAxis along = ProfileAxis();
  std::array<std::int32_t, 2> fixed{};
  int f = 0;
  for (PlotAxis axis : {PlotAxis::X, PlotAxis::Y, PlotAxis::Z}) {
    if (axis != along) fixed[static_cast<std::size_t>(f++)] = k[FieldPlotData::Index(axis)];
  }
  updating_ = true;
  seFirst->setValue(fixed[0]);
  seSecond->setValue(fixed[1]);
  updating_ = false;
  UpdateProfile();
  tcPages->setCurrentIndex(1);
}

bool PlotsWindow::SaveCurrentPicture(const QString& fileName, QString* error) {
  if (tcPages->currentIndex() == 0) {
    return SaveMapPicture(mapView->Picture(), fileName, kExportSize, error);
  }
  // The chart as it is shown, at the size it is shown.
  const QSize size = chartView->size();
  const bool svg = QFileInfo(fileName).suffix().compare("svg", Qt::CaseInsensitive) == 0;
  if (svg) {
    QSvgGenerator generator;
    generator.setFileName(fileName);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(chart_->title());
    QPainter painter;
    if (painter.begin(&generator)) {
      chartView->render(&painter);
      painter.end();
      return true;
    }
  } else {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chartView->render(&painter);
    painter.end();
    if (image.save(fileName, "PNG")) return true;
  }
  if (error) *error = QCoreApplication::translate("Zelmar", "Не удалось записать файл ") + fileName;
  return false;
}

void PlotsWindow::bSaveClick() {
  std::optional<QString> chosen;
  if (saveChooser_) {
    chosen = saveChooser_();
  } else {
    QFileDialog dialog(this, QCoreApplication::translate("Zelmar", "Сохранить рисунок"), QString(),
                       QCoreApplication::translate("Zelmar", "Рисунок PNG (*.png);;Рисунок SVG (*.svg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    PrepareFileDialog(&dialog);
    QString name;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      name = dialog.selectedFiles().first();
    }
    const QString filter = dialog.selectedNameFilter();
    if (!name.isEmpty()) {
      chosen = name;
      if (QFileInfo(name).suffix().isEmpty()) *chosen += filter.contains("svg") ? ".svg" : ".png";
    }
  }
  if (!chosen) return;
  QString error;
  if (!SaveCurrentPicture(*chosen, &error)) {
    QMessageBox::critical(this, windowTitle(), error);
  }
}

}  // namespace zelmar::ui
