#include "render/Translation.h"
#include "ui/DesignDialog.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QCategoryAxis>
#include <algorithm>
#include <cmath>

#include "calc/NumberText.h"
#include "design/CageOutput.h"
#include "design/DesignOutput.h"
#include "design/Goals.h"
#include "design/GridField.h"
#include "files/CsvText.h"
#include "render/PlotRender.h"
#include "ui/ChartAxes.h"
#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/PlotsWindow.h"
#include "ui/ThreeAxisWindow.h"
#include "ui/Zelmar_V10.h"

namespace zelmar::ui {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The tolerance's caption names the deviation the goal measures: the
// field's, or for the gradient goals the gradient's (their B0 is 0).
QString ToleranceCaption(bool gradient) {
  QString caption = QCoreApplication::translate("Zelmar", "Допуск |B - B0|/|B0|, %");
  if (gradient) caption.replace(QStringLiteral("|B - B0|/|B0|"), QStringLiteral("|G - G0|/|G0|"));
  return caption;
}

// The time limit the tool tip of «Подобрать» names.
static_assert(zelmar::design::kDefaultMaxSeconds == 60);

}  // namespace

DesignDialog::DesignDialog(TfZelmar_V10& mainWindow, QWidget* parent) : DesignDialog(&mainWindow, nullptr, parent) {}

DesignDialog::DesignDialog(ThreeAxisWindow& threeAxisWindow, QWidget* parent)
    : DesignDialog(nullptr, &threeAxisWindow, parent) {}

DesignDialog::DesignDialog(TfZelmar_V10* mainWindow, ThreeAxisWindow* threeAxisWindow, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      main_(mainWindow),
      threeAxis_(threeAxisWindow) {
  const bool cage = CageMode();
  setObjectName(cage ? QStringLiteral("fDesignCage") : QStringLiteral("fDesign"));
  setWindowTitle(cage ? QCoreApplication::translate("Zelmar", "Подбор клетки из трех наборов катушек")
                      : QCoreApplication::translate("Zelmar", "Подбор системы катушек"));
  setWindowIcon(InputIcon());
  setModal(false);
  setSizeGripEnabled(true);

  // The inputs: each control with its caption right of it, in a column
  // that scrolls where the screen is too low for all of them.
  auto* inputs = new QWidget;
  inputs->setObjectName(QStringLiteral("inputs"));
  auto* grid = new QGridLayout(inputs);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);
  int row = 0;
  auto caption = [&](QWidget* control, const char* name, const char* text) {
    auto* label = new QLabel(Tr(text));
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setBuddy(control);
    grid->addWidget(control, row, 0);
    grid->addWidget(label, row, 1);
    ++row;
    return label;
  };
  auto edit = [&](const char* name, const char* text, const char* label, const char* captionText) {
    auto* e = new QLineEdit(QString::fromUtf8(text));
    e->setObjectName(QLatin1String(name));
    caption(e, label, captionText);
    return e;
  };
  auto combo = [&](const char* name, std::initializer_list<const char*> items, const char* label,
                   const char* captionText) {
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    for (const char* item : items) c->addItem(Tr(item));
    caption(c, label, captionText);
    return c;
  };
  auto check = [&](const char* name, const char* text) {
    auto* c = new QCheckBox(Tr(text));
    c->setObjectName(QLatin1String(name));
    grid->addWidget(c, row++, 0, 1, 2);
    return c;
  };

  enn = edit("enn", "4", "lnn", QT_TRANSLATE_NOOP("Zelmar", "Число катушек n (1..100)"));
  if (cage) {
    ea = edit("ea", "1", "la", QT_TRANSLATE_NOOP("Zelmar", "Сторона внешнего набора A, м"));
    cbOrder = combo("cbOrder", {}, "lOrder", QT_TRANSLATE_NOOP("Zelmar", "Порядок наборов (снаружи внутрь)"));
    for (const char* order : {"zyx", "zxy", "yzx", "yxz", "xzy", "xyz"}) cbOrder->addItem(QLatin1String(order));
    eClearance = edit("eClearance", "", "lClearance", QT_TRANSLATE_NOOP("Zelmar", "Зазор между наборами, м"));
    eClearance->setPlaceholderText(QStringLiteral("A/100"));
    eClearance->setToolTip(QCoreApplication::translate(
        "Zelmar", "Наименьшее расстояние от проводов набора до проводов набора вокруг него; пусто: A/100"));
  } else {
    ea = edit("ea", "1", "la", QT_TRANSLATE_NOOP("Zelmar", "Сторона катушки a (вдоль X), м"));
    eb = edit("eb", "1", "lb", QT_TRANSLATE_NOOP("Zelmar", "Сторона катушки b (вдоль Y), м"));
  }
  cbGoal = combo("cbGoal", {}, "lGoal", QT_TRANSLATE_NOOP("Zelmar", "Цель подбора"));
  for (const zelmar::design::GoalEntry& goal : zelmar::design::kGoals) cbGoal->addItem(CoreText(goal.label));
  cbFree = combo("cbFree", {QT_TRANSLATE_NOOP("Zelmar", "Положения"), QT_TRANSLATE_NOOP("Zelmar", "Положения и токи")}, "lFree", QT_TRANSLATE_NOOP("Zelmar", "Свободные параметры"));
  cbFree->setCurrentIndex(1);
  cbSymmetric = check("cbSymmetric", QT_TRANSLATE_NOOP("Zelmar", "Симметричная относительно z = 0"));
  cbSymmetric->setChecked(true);
  cbShape = combo("cbShape", {QT_TRANSLATE_NOOP("Zelmar", "Параллелепипед"), QT_TRANSLATE_NOOP("Zelmar", "Шар")}, "lShape", QT_TRANSLATE_NOOP("Zelmar", "Форма области"));
  eHX = edit("eHX", "0.2", "lHX", QT_TRANSLATE_NOOP("Zelmar", "Полуразмер области по X (радиус шара), м"));
  eHY = edit("eHY", "0.2", "lHY", QT_TRANSLATE_NOOP("Zelmar", "Полуразмер области по Y, м"));
  eHZ = edit("eHZ", "0.2", "lHZ", QT_TRANSLATE_NOOP("Zelmar", "Полуразмер области по Z, м"));
  eTolerance = edit("eTolerance", "0.1", "lTolerance", QT_TRANSLATE_NOOP("Zelmar", "Допуск |B - B0|/|B0|, %"));
  lTolerance = qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 1)->widget());
  eMinGap = edit("eMinGap", "0", "lMinGap", QT_TRANSLATE_NOOP("Zelmar", "Наименьший зазор между катушками, м"));
  eMaxLength = edit("eMaxLength", "", "lMaxLength", QT_TRANSLATE_NOOP("Zelmar", "Наибольшая длина системы, м"));
  eN = edit("eN", "1", "lN", QT_TRANSLATE_NOOP("Zelmar", "Число витков катушки N"));
  eI = edit("eI", "1", "lI", QT_TRANSLATE_NOOP("Zelmar", "Ток через катушку I, А"));
  cbRoundTurns = check("cbRoundTurns", QT_TRANSLATE_NOOP("Zelmar", "Округлять число витков до целого"));
  eD = edit("eD", "1", "lD", QT_TRANSLATE_NOOP("Zelmar", "Диаметр провода D, мм"));
  eRoe = edit("eRoe", "1.67E-8", "lRoe", QT_TRANSLATE_NOOP("Zelmar", "Удельное сопротивление провода Roe, Ом*м"));
  grid->setRowStretch(row, 1);
  // The controls as wide as a 15-digit number needs, the lists as their
  // longest choice: the column takes the widest.
  const int controlWidth = fontMetrics().horizontalAdvance(QStringLiteral("0,000000000000000")) + 16;
  for (QLineEdit* e : inputs->findChildren<QLineEdit*>()) e->setMinimumWidth(controlWidth);
  for (QComboBox* c : inputs->findChildren<QComboBox*>()) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The start texts in the separator the program writes numbers with.
  const QString separator = Utf8(Separator());
  for (QLineEdit* e : inputs->findChildren<QLineEdit*>()) e->setText(e->text().replace(u'.', separator));

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("saInputs"));
  scroll->setWidget(inputs);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As wide as the inputs with a caption of 24 average letters beside them.
  int column = controlWidth;
  for (QComboBox* c : inputs->findChildren<QComboBox*>()) column = std::max(column, c->sizeHint().width());
  const int leftWidth = column + grid->horizontalSpacing() +
                        fontMetrics().averageCharWidth() * 30 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  scroll->setMinimumWidth(leftWidth);
  scroll->setMaximumWidth(leftWidth + fontMetrics().averageCharWidth() * 16);

  auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(Tr(text));
    b->setObjectName(QLatin1String(name));
    return b;
  };
  bDesign = button("bDesign", QT_TRANSLATE_NOOP("Zelmar", "Подобрать"));
  bCancel = button("bCancel", QT_TRANSLATE_NOOP("Zelmar", "Отмена"));
  bApply = button("bApply", QT_TRANSLATE_NOOP("Zelmar", "Применить"));
  bClose = button("bClose", QT_TRANSLATE_NOOP("Zelmar", "Закрыть"));
  bDesign->setDefault(true);
  bDesign->setToolTip(cage ? QCoreApplication::translate("Zelmar", "Подбор клетки длится не дольше 60 с; «Отмена» прерывает его")
                           : QCoreApplication::translate("Zelmar", "Подбор длится не дольше 60 с; «Отмена» останавливает его и показывает лучшую "
                                     "найденную систему"));
  bCancel->setEnabled(false);
  bApply->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {bDesign, bCancel, bApply, bClose}) buttons->addWidget(b);
  buttons->addStretch(1);
  pbDesign = new QProgressBar;
  pbDesign->setObjectName(QStringLiteral("pbDesign"));
  pbDesign->setRange(0, 1000);
  pbDesign->setValue(0);
  pbDesign->setTextVisible(false);
  lStatus = new QLabel(QCoreApplication::translate("Zelmar", "Задайте входные данные и нажмите «Подобрать»"));
  lStatus->setObjectName(QStringLiteral("lStatus"));
  lStatus->setWordWrap(true);
  lStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Three lines of status at least: the longest messages take that many.
  lStatus->setMinimumHeight(fontMetrics().lineSpacing() * 3);

  auto* left = new QVBoxLayout;
  left->addWidget(scroll, 1);
  left->addLayout(buttons);
  left->addWidget(pbDesign);
  left->addWidget(lStatus);

  // The result: the report above, the profile and the map below; the
  // splitters share the room as the user likes.
  auto* lResult = new QLabel(QCoreApplication::translate("Zelmar", "Результат подбора:"));
  lResult->setObjectName(QStringLiteral("lResult"));
  mReport = new QPlainTextEdit;
  mReport->setObjectName(QStringLiteral("mReport"));
  mReport->setReadOnly(true);
  mReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  mReport->setFont(TableFont());
  lResult->setBuddy(mReport);
  chart_ = new QChart;
  chart_->legend()->hide();
  chart_->setTitle(QCoreApplication::translate("Zelmar", "Bz вдоль оси Z (x = 0, y = 0)"));
  chart_->setTitleFont(font());
  chartView = new QChartView(chart_);
  chartView->setObjectName(QStringLiteral("chartView"));
  chartView->setRenderHint(QPainter::Antialiasing);
  chartView->setMinimumSize(240, 200);
  mapView = new MapView;
  mapView->setObjectName(QStringLiteral("mapView"));
  mapView->setToolTip(QString());
  mapView->setCursor(Qt::ArrowCursor);
  mapView->setMinimumSize(300, 200);
  // Shown with the first result.
  chartView->hide();
  mapView->hide();

  auto* right = new QVBoxLayout;
  right->addWidget(lResult);
  if (cage) {
    right->addWidget(mReport, 1);
  } else {
    plotSplitter_ = new QSplitter(Qt::Horizontal);
    plotSplitter_->setObjectName(QStringLiteral("spPlots"));
    plotSplitter_->addWidget(chartView);
    plotSplitter_->addWidget(mapView);
    plotSplitter_->setStretchFactor(0, 2);
    plotSplitter_->setStretchFactor(1, 3);
    plotSplitter_->setChildrenCollapsible(false);
    resultSplitter_ = new QSplitter(Qt::Vertical);
    resultSplitter_->setObjectName(QStringLiteral("spResult"));
    resultSplitter_->addWidget(mReport);
    resultSplitter_->addWidget(plotSplitter_);
    resultSplitter_->setStretchFactor(0, 2);
    resultSplitter_->setStretchFactor(1, 3);
    resultSplitter_->setChildrenCollapsible(false);
    right->addWidget(resultSplitter_, 1);
  }
  mReport->setMinimumSize(fontMetrics().averageCharWidth() * 40, fontMetrics().lineSpacing() * 6);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 0);
  layout->addLayout(right, 1);

  // The tolerance names the deviation of the goal chosen.
  connect(cbGoal, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(std::size(zelmar::design::kGoals)))
      lTolerance->setText(ToleranceCaption(zelmar::design::kGoals[index].gradient));
  });

  // A size that shows the report and the plots at their ease, within the
  // screen (the window manager's frame aside; KeepOnScreen places it).
  QSize wanted = cage ? QSize(1000, 680) : QSize(1200, 720);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);
    wanted = wanted.boundedTo(room).expandedTo(minimumSizeHint());
  }
  resize(wanted);
  // The report as high as its lines, the plots the rest.
  if (resultSplitter_ != nullptr) {
    const int report = fontMetrics().lineSpacing() * 17;
    resultSplitter_->setSizes({report, std::max(wanted.height() - report, report)});
  }

  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { Guarded([this] { Poll(); }); });
  connect(bDesign, &QPushButton::clicked, this, [this] { Guarded([this] { bDesignClick(); }); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  connect(bApply, &QPushButton::clicked, this, [this] { Guarded([this] { bApplyClick(); }); });
  connect(bClose, &QPushButton::clicked, this, &QWidget::close);
  bDesign->setFocus();
}

DesignDialog::~DesignDialog() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

zelmar::design::DesignTexts DesignDialog::Fields() const {
  // Numbers typed with a decimal comma or point, as the designer reads them.
  auto number = [](const QLineEdit* e) { return ToDecimalSeparator(e->text().trimmed().toStdString(), "."); };
  zelmar::design::DesignTexts t;
  t.coils = enn->text().trimmed().toStdString();
  t.a = number(ea);
  t.b = eb == nullptr ? std::string() : number(eb);
  t.goal = zelmar::design::kGoals[cbGoal->currentIndex()].option;
  t.freedom = cbFree->currentIndex() == 0 ? "positions" : "positions,currents";
  t.symmetric = cbSymmetric->isChecked();
  t.region = cbShape->currentIndex() == 0 ? "box:" + number(eHX) + "," + number(eHY) + "," + number(eHZ)
                                          : "sphere:" + number(eHX);
  t.tolerance = number(eTolerance);
  t.minGap = number(eMinGap);
  t.maxLength = number(eMaxLength);
  t.turns = number(eN);
  t.current = number(eI);
  t.roundTurns = cbRoundTurns->isChecked();
  t.wireDiameter = number(eD);
  t.resistivity = number(eRoe);
  return t;
}

zelmar::design::CageTexts DesignDialog::CageFields() const {
  zelmar::design::CageTexts t;
  t.sets = Fields();
  if (cbOrder != nullptr) t.order = cbOrder->currentText().toStdString();
  if (eClearance != nullptr) t.clearance = ToDecimalSeparator(eClearance->text().trimmed().toStdString(), ".");
  return t;
}

const std::string& DesignDialog::Separator() const {
  return CageMode() ? threeAxis_->workspace().results.decimalSeparator : main_->workspace().decimalSeparator;
}

bool DesignDialog::Tesla() const {
  return CageMode() ? threeAxis_->workspace().results.tesla : main_->workspace().tesla;
}

bool DesignDialog::ReadProblem(Outcome& outcome) {
  try {
    if (CageMode()) {
      outcome.cageProblem = zelmar::design::CageProblemFromTexts(CageFields());
    } else {
      outcome.problem = zelmar::design::ProblemFromTexts(Fields());
    }
  } catch (const zelmar::design::DesignError& e) {
    ShowNoResult();
    // A refused number quoted as it was typed, with the user's separator.
    QString message = CoreText(e.what());
    for (const QLineEdit* field : findChildren<QLineEdit*>()) {
      const QString typed = field->text().trimmed();
      const QString read = Utf8(ToDecimalSeparator(typed.toStdString(), "."));
      if (read != typed) message.replace('\'' + read + '\'', '\'' + typed + '\'');
    }
    lStatus->setText(message);
    return false;
  }
  return true;
}

void DesignDialog::bDesignClick() {
  if (Running()) return;
  auto outcome = std::make_unique<Outcome>();
  if (!ReadProblem(*outcome)) return;
  const bool tesla = Tesla();
  const bool cage = CageMode();
  cancel_ = false;
  done_ = false;
  fraction_ = 0;
  outcome_ = std::move(outcome);
  pbDesign->setValue(0);
  ShowNoResult();
  lStatus->setText(QCoreApplication::translate("Zelmar", "Идет подбор ..."));
  bDesign->setEnabled(false);
  bCancel->setEnabled(true);
  Outcome* running = outcome_.get();
  worker_ = std::thread([this, outcome = running, tesla, cage] {
    try {
      zelmar::design::Control control;
      control.progress = [this](double f) { fraction_ = f; };
      control.cancel = &cancel_;
      if (cage) {
        outcome->cage = zelmar::design::DesignCage(outcome->cageProblem, control);
        done_ = true;
        return;
      }
      outcome->design = zelmar::design::DesignSystem(outcome->problem, control);
      // The field at every point of the range's grid, for the plots.
      const zelmar::design::Design& d = *outcome->design;
      // A search stopped by «Отмена» shows its best design: its plots are
      // computed all the same.
      const std::atomic<bool>* cancel =
          d.stop == zelmar::design::Design::Stop::Cancelled ? nullptr : &cancel_;
      auto samples = std::make_shared<std::vector<FieldSample>>(zelmar::design::GridField(d.coils, d.range, cancel));
      outcome->plots = FieldPlotSource{d.coils, d.range, tesla, samples};
      // A gradient design's map shows the gradient's deviation.
      if (d.figures.gradient)
        outcome->plots.gradient =
            std::make_shared<std::vector<long double>>(zelmar::design::GridGradient(d.coils, d.range, cancel));
    } catch (...) {
      outcome->error = std::current_exception();
    }
    done_ = true;
  });
  timer_->start();
}

void DesignDialog::bCancelClick() {
  cancel_ = true;
  lStatus->setText(QCoreApplication::translate("Zelmar", "Подбор прерывается ..."));
}

void DesignDialog::bApplyClick() {
  if (CageMode()) {
    if (!cage_) return;
    if (!threeAxis_->FillCage(*cage_)) {
      lStatus->setText(QCoreApplication::translate("Zelmar", "Дождитесь конца расчета в окне «Трехосная система»"));
      return;
    }
  } else {
    if (!design_) return;
    main_->FillDesign(*design_);
  }
  hide();
}

void DesignDialog::closeEvent(QCloseEvent* event) {
  if (Running()) {
    cancel_ = true;
    worker_.join();
    Finish();
  }
  QDialog::closeEvent(event);
}

void DesignDialog::Poll() {
  pbDesign->setValue(static_cast<int>(std::lround(std::clamp(fraction_.load(), 0.0, 1.0) * 1000)));
  if (done_) Finish();
}

void DesignDialog::Finish() {
  timer_->stop();
  if (worker_.joinable()) worker_.join();
  bDesign->setEnabled(true);
  bCancel->setEnabled(false);
  std::unique_ptr<Outcome> outcome = std::move(outcome_);
  if (!outcome) return;
  if (outcome->error) {
    pbDesign->setValue(0);
    try {
      std::rethrow_exception(outcome->error);
    } catch (const zelmar::design::DesignCancelled& e) {
      lStatus->setText(CoreText(e.what()));
    } catch (const RunCancelled&) {
      lStatus->setText(QCoreApplication::translate("Zelmar", "Подбор прерван"));
    } catch (const zelmar::design::DesignError& e) {
      QString message = CoreText(e.what());
      // The cage's refusals name its clearance, written by the core with a
      // point: shown with the user's separator.
      if (CageMode()) message.replace(QRegularExpression(QStringLiteral("(?<=\\d)\\.(?=\\d)")), Utf8(Separator()));
      lStatus->setText(message);
    }
    return;
  }
  pbDesign->setValue(1000);
  if (outcome->cage) {
    ShowCageResult(*outcome);
  } else {
    ShowResult(*outcome);
  }
}

void DesignDialog::ShowNoResult() {
  design_.reset();
  cage_.reset();
  mReport->clear();
  chartView->hide();
  mapView->hide();
  bApply->setEnabled(false);
}

void DesignDialog::ShowResult(const Outcome& outcome) {
  const zelmar::design::Design& d = *outcome.design;
  const std::string& sep = Separator();
  mReport->setPlainText(CoreText(zelmar::design::DesignReport(outcome.problem, d, outcome.plots.tesla, sep)));
  design_ = d;
  ShowResultStatus(d.meetsTolerance, d.stop, d.figures.worst);
  // The map against the reference of the report's figures: B0, or G0 of a
  // gradient design (whose B0 is 0).
  FieldPlotData data(outcome.plots);
  data.SetReference(d.figures.gradient ? DeviationReference::Gradient : DeviationReference::Centre);
  ShowProfile(data);
  chartView->show();
  mapView->show();
  // The data hold a sample for every point: their counts are the grid's.
  const std::int32_t ny = data.Count(PlotAxis::Y);
  mapView->SetPicture(MakeMapPicture(data, PlotPlane::XZ, (ny + 1) / 2, PlotQuantity::Deviation, Utf8(sep)));
}

void DesignDialog::ShowCageResult(const Outcome& outcome) {
  const zelmar::design::Cage& c = *outcome.cage;
  mReport->setPlainText(CoreText(zelmar::design::CageReport(outcome.cageProblem, c, Tesla(), Separator())));
  cage_ = c;
  long double worst = 0;
  for (const zelmar::design::CageSet& s : c.sets)
    if (!s.meetsTolerance) worst = std::max(worst, s.figures.worst);
  ShowResultStatus(c.meetsTolerance, c.stop, worst);
}

void DesignDialog::ShowResultStatus(bool meetsTolerance, zelmar::design::Design::Stop stop, long double worst) {
  const QString apply =
      CageMode() ? QCoreApplication::translate("Zelmar", "«Применить» заносит наборы в таблицы трехосной системы и задает "
                                                         "область расчета.")
                 : QCoreApplication::translate("Zelmar", "«Применить» заносит катушки в таблицу и задает область расчета.");
  if (meetsTolerance && stop != zelmar::design::Design::Stop::Finished) {
    lStatus->setText((stop == zelmar::design::Design::Stop::Cancelled
                          ? QCoreApplication::translate("Zelmar", "Подбор прерван: показана лучшая найденная система. ")
                          : QCoreApplication::translate("Zelmar", "Время подбора истекло: показана лучшая найденная система. ")) +
                     apply);
    bApply->setEnabled(true);
  } else if (meetsTolerance) {
    lStatus->setText(QCoreApplication::translate("Zelmar", "Подбор закончен. ") + apply);
    bApply->setEnabled(true);
  } else {
    lStatus->setText(QCoreApplication::translate("Zelmar", "Допуск не достигнут: наибольшее отклонение ") +
                     Utf8(WriteReal(worst * 100, 6, 0, Separator())) + QStringLiteral(" %"));
    bApply->setEnabled(false);
  }
}

void DesignDialog::ShowProfile(const FieldPlotData& data) {
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }
  const std::int32_t nx = data.Count(PlotAxis::X);
  const std::int32_t ny = data.Count(PlotAxis::Y);
  const FieldProfile profile = ExtractProfile(data, PlotAxis::Z, (nx + 1) / 2, (ny + 1) / 2);
  auto* series = new QLineSeries;
  double low = 0, high = 0;
  for (std::size_t k = 0; k < profile.position.size(); ++k) {
    series->append(profile.position[k], profile.Bz[k]);
    if (k == 0 || profile.Bz[k] < low) low = profile.Bz[k];
    if (k == 0 || profile.Bz[k] > high) high = profile.Bz[k];
  }
  const double pad = std::max((high - low) * 0.05, std::fabs(high) * 1e-6);
  const QString separator = Utf8(Separator());
  const auto [zLow, zHigh] = std::minmax_element(profile.position.begin(), profile.position.end());
  QAbstractAxis* xAxis = MakeNumberAxis(profile.position.empty() ? 0 : *zLow,
                                        profile.position.empty() ? 0 : *zHigh, 5, separator, QCoreApplication::translate("Zelmar", "z, м"));
  QAbstractAxis* yAxis = MakeNumberAxis(low - pad, high + pad, 5, separator,
                                        data.Tesla() ? QCoreApplication::translate("Zelmar", "Bz, Тл") : QCoreApplication::translate("Zelmar", "Bz, Гс"));
  chart_->addAxis(xAxis, Qt::AlignBottom);
  chart_->addAxis(yAxis, Qt::AlignLeft);
  series->setPen(QPen(QColor(0xd6, 0x27, 0x28), 1.8));
  chart_->addSeries(series);
  series->attachAxis(xAxis);
  series->attachAxis(yAxis);
}

}  // namespace zelmar::ui
