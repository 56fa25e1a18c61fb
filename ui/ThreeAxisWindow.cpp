/*
 * Runs the window of a three-axis coil system: coil tables, current scales and a calculation range
 * on one side, and pages with the field table, currents, uniformity and a picture on the other.
 * The coil tables edit the workspace w_ directly, while the scale and range fields must be moved
 * into it by StoreTexts before a command uses them. A calculation goes through PerformRun, which
 * waits for the runner, refreshes the controls with ShowWorkspace and tells the handler whether to
 * go on. The coupling matrix, the currents and the uniformity live outside w_ in optionals, so
 * whatever replaces the sets has to clear them as well.
 */
#include "render/Translation.h"
#include "ui/ThreeAxisWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calc/NumberText.h"
#include "design/CageOutput.h"
#include "files/Batch.h"
#include "files/CsvText.h"
#include "files/FileSystem.h"
#include "files/ThreeAxisProject.h"
#include "numeric/Errors.h"
#include "session/Calculate.h"
#include "session/InputPanel.h"
#include "ui/Controls.h"
#include "ui/DesignDialog.h"
#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/Placement.h"
#include "ui/PlotsWindow.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"

namespace zelmar::ui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The window's size when it first opens; a smaller screen gets less.
constexpr QSize kWindowSize(1200, 760);
constexpr int kInputPanelWidth = 580;
constexpr int kInputPanelMinimumWidth = 450;
const QColor kInputFixedColor(255, 255, 0);  // yellow, as the main window's coil table
const QColor kOutputFixedColor(0, 255, 0);   // lime green, as its result table

// The uniformity table's rows: each set alone, then all of them.
constexpr int kTotalRow = 4;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(true);  // Enter presses the button that has the focus
  // Measured in the button's own font so that a longer translation is not cut: a text of 100
  // pixels gives max(75, 124) = 124, a text of 30 gives 75.
  button->setMinimumWidth(std::max(75, button->fontMetrics().horizontalAdvance(text) + 24));
  return button;
}

// A table of a few rows shown whole: the header row and `rows` rows of 20
// pixels, with room for a scroll bar below when it may need one; without,
// a cell too narrow for its text shows it as its tool tip.
void FitRows(TextGrid* grid, int rows, bool scrolls) {
  const int frame = 2 * grid->frameWidth();
  // The added 1 is the header row: 3 rows with a frame of 1 pixel on each side come to 20 * 4 + 2
  // = 82 pixels before any scroll bar.
  int height = 20 * (rows + 1) + frame;
  if (scrolls) {
    height += grid->horizontalScrollBar()->sizeHint().height();
  } else {
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setFixedHeight(height);
}

QString SetTitle(SetAxis axis) {
  switch (axis) {
    case SetAxis::X:
      return QCoreApplication::translate("Zelmar", "Набор x: ось катушек X (dz вдоль X, a вдоль Y, b вдоль Z)");
    case SetAxis::Y:
      return QCoreApplication::translate("Zelmar", "Набор y: ось катушек Y (dz вдоль Y, a вдоль Z, b вдоль X)");
    case SetAxis::Z: break;
  }
  return QCoreApplication::translate("Zelmar", "Набор z: ось катушек Z (dz вдоль Z, a вдоль X, b вдоль Y)");
}

// Shows a window without making it modal, wholly on the screen, or brings
// it to the front when it is already shown.
void ShowInFront(QWidget* window, const QWidget* over) {
  // The place is settled before the window is shown, so that it does not appear in one spot and
  // then move.
  KeepOnScreen(window, over);
  if (window->isVisible()) {
    window->raise();
    window->activateWindow();
  } else {
    window->show();
  }
}

// The status text doubles as the verdict of a calculation: with any other text bCalcClick leaves
// out the coupling matrix and the uniformity.
bool IsReady(const Workspace& results) { return results.eReady == kStatusReady; }

}  // namespace

// --- The window ---------------------------------------------------------------

ThreeAxisWindow::ThreeAxisWindow(ThreeAxisWorkspace& state, QWidget* parent)
    : QDialog(parent, kOwnWindowFlags), w_(state) {
  SetUpOwnWindow(this, "fThreeAxis", QCoreApplication::translate("Zelmar", "Трехосная система катушек"), MainIcon());

  chooser_ = std::make_unique<DialogFileChooser>(this, ProjectFileFilters());
  // Has to exist before TakeDecimalSeparator, which asks it whether a run is going on.
  runner_ = new LongRun(this);
  // At this point eReady is still null, which tells the method that there are no fields to save or
  // rewrite, so the new separator goes into the workspace alone.
  TakeDecimalSeparator();

  tcPages = new QTabWidget(this);
  tcPages->setObjectName(QStringLiteral("tcPages"));
  tcPages->addTab(BuildResultsPage(), QCoreApplication::translate("Zelmar", "Результаты расчета"));
  tcPages->addTab(BuildCurrentsPage(), QCoreApplication::translate("Zelmar", "Поле и токи"));
  tcPages->addTab(BuildUniformityPage(), QCoreApplication::translate("Zelmar", "Однородность"));
  iSystem = new ThreeAxisPicture(this);
  iSystem->setToolTip(
      QCoreApplication::translate("Zelmar", "Катушки трех наборов в изометрии: набор x красный, y зеленый, z синий"));
  tcPages->addTab(iSystem, QCoreApplication::translate("Zelmar", "Вид системы"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(BuildInputPanel(), 1);
  layout->addWidget(tcPages, 1);

  // Wholly on the screen: no larger than its free area, centred on it.
  SizeOnScreen(this, kWindowSize);

  // From here on signals of the controls reach the handlers, so the pages and the input panel must
  // be built by now. ShowFieldCaption and ClearFigures also write to controls of those pages. The
  // unit button that ShowWorkspace sets does not start a calculation, because showing_ is raised
  // around it.
  ConnectHandlers();
  ShowFieldCaption();
  ClearFigures();
  ShowWorkspace();
  ShowTitle();
  bCalc->setFocus();
}

// The tables' models go first (ShownTable), the grids with the window's
// children after them.
ThreeAxisWindow::~ThreeAxisWindow() = default;

// Takes ownership and drops the dialog chooser made in the constructor. Opening and saving use
// chooser_ without a test for null, so a real object must be given.
void ThreeAxisWindow::SetFileChooser(std::unique_ptr<FileChooser> chooser) { chooser_ = std::move(chooser); }

QWidget* ThreeAxisWindow::BuildInputPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pInput"));
  // As wide as its tables want where there is room, narrower on a small
  // screen (the tables scroll).
  panel->setMinimumWidth(kInputPanelMinimumWidth);
  panel->setMaximumWidth(kInputPanelWidth);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);

  for (const SetAxis axis : kSetAxes) {
    const std::size_t s = IndexOf(axis);
    const char* names[3][4] = {{"gbSetX", "sgSetX", "eScaleX", "lScaleX"},
                               {"gbSetY", "sgSetY", "eScaleY", "lScaleY"},
                               {"gbSetZ", "sgSetZ", "eScaleZ", "lScaleZ"}};
    QGroupBox* group = MakeGroup(panel, names[s][0], SetTitle(axis));
    // Of two equally specific style rules the later one wins, so the title's colour is added after
    // the common rules. It is the colour the picture gives the set, which ties the table to its
    // coils.
    group->setStyleSheet(GroupBoxStyleSheet() +
                         QStringLiteral("QGroupBox::title { color: %1; }").arg(ThreeAxisPicture::ColourOf(axis).name()));
    gbSet[s] = group;
    TextGrid* grid = new TextGrid(kInputFixedColor, group);
    grid->setObjectName(QLatin1String(names[s][1]));
    // Room for the header row and three coil rows of 20 pixels, the frame's 2 pixels and the
    // scroll bar; the layout may give more.
    grid->setMinimumHeight(20 * 4 + 2 + grid->horizontalScrollBar()->sizeHint().height());
    Workspace& set = w_.Set(axis);
    // The model writes into the set's own table, so typed coils are in the workspace at once and
    // StoreTexts has nothing to do for them. It holds a reference to that table, so the table
    // object must stay in place while its contents may be replaced.
    auto* model = new TextTableModel(set.sgInput, true, this);
    // The set is looked up again at each call, so the check uses the table and the decimal
    // separator of that moment.
    model->SetSkippedRowsCheck([this, axis] {
      return SkippedCoilRows(w_.Set(axis).sgInput, w_.Set(axis).decimalSeparator);
    });
    grid->setModel(model);
    sgSet[s] = grid;
    inputModels_[s] = model;

    auto* scaleLabel = new QLabel(QCoreApplication::translate("Zelmar", "Масштаб тока"), group);
    scaleLabel->setObjectName(QLatin1String(names[s][3]));
    QLineEdit* scale = new QLineEdit(group);
    scale->setObjectName(QLatin1String(names[s][2]));
    // The sample is a negative number of 15 digits, as long as the texts a scale is normally shown
    // with; the fixed width leaves the rest of the row to the table.
    scale->setFixedWidth(scale->fontMetrics().horizontalAdvance(QStringLiteral("-0,0876749429222986")) + 14);
    scale->setToolTip(QCoreApplication::translate(
        "Zelmar", "Множитель токов набора: в расчете ток каждой катушки равен масштабу, умноженному на I таблицы"));
    eScale[s] = scale;
    auto* side = new QVBoxLayout;
    side->addWidget(scaleLabel);
    side->addWidget(scale);
    side->addStretch(1);
    auto* row = new QHBoxLayout(group);
    SetGroupMargins(row);
    row->addWidget(grid, 1);
    row->addLayout(side);
    box->addWidget(group, 1);
  }

  gbRange = MakeGroup(panel, "gbRange", QCoreApplication::translate("Zelmar", "Диапазон расчета и шаг, м"));
  auto* grid = new QGridLayout(gbRange);
  SetGroupMargins(grid);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  // The order matters: position f here is also the index in rangeEdits_ and in the workspace's
  // range texts, so the pairs must not be moved on their own.
  const char* const fields[kRangeFieldCount][2] = {
      {"lXmin", "eXmin"}, {"lXmax", "eXmax"}, {"lStepX", "eStepX"}, {"lYmin", "eYmin"}, {"lYmax", "eYmax"},
      {"lStepY", "eStepY"}, {"lZmin", "eZmin"}, {"lZmax", "eZmax"}, {"lStepZ", "eStepZ"}};
  for (int f = 0; f < kRangeFieldCount; ++f) {
    // Adding 1 to the pointer skips the leading letter of the object name: lXmin gives the caption
    // Xmin.
    auto* label = new QLabel(QLatin1String(fields[f][0] + 1), gbRange);
    label->setObjectName(QLatin1String(fields[f][0]));
    auto* edit = new QLineEdit(gbRange);
    edit->setObjectName(QLatin1String(fields[f][1]));
    rangeEdits_[f] = edit;
    // Three fields to a row, a label and an edit for each: f = 4, the Ymax field, goes to row 4 /
    // 3 = 1, with the label in column 2 * 1 = 2 and the edit in column 3.
    grid->addWidget(label, f / 3, 2 * (f % 3));
    grid->addWidget(edit, f / 3, 2 * (f % 3) + 1);
  }
  box->addWidget(gbRange);

  bOpenProject = MakeButton(panel, "bOpenProject", QCoreApplication::translate("Zelmar", "Открыть проект..."));
  bOpenProject->setToolTip(QCoreApplication::translate(
      "Zelmar", "Файл проекта toml: файлы катушек трех наборов, файл диапазона и масштабы токов"));
  bSaveProject = MakeButton(panel, "bSaveProject", QCoreApplication::translate("Zelmar", "Сохранить проект..."));
  bSaveProject->setToolTip(QCoreApplication::translate(
      "Zelmar", "Записать файл проекта NAME.toml и рядом с ним NAME_X.csv, NAME_Y.csv, NAME_Z.csv и NAME_Range.csv"));
  bDesignCage = MakeButton(panel, "bDesignCage", QCoreApplication::translate("Zelmar", "Подобрать клетку..."));
  bDesignCage->setToolTip(QCoreApplication::translate(
      "Zelmar", "Подбор трех вложенных наборов квадратных катушек с однородным полем в общей области"));
  bCalc = MakeButton(panel, "bCalc", QCoreApplication::translate("Zelmar", "Расчет"));
  // The dialog's default button, so Enter in one of the text fields starts the calculation.
  bCalc->setDefault(true);
  bCalc->setToolTip(QCoreApplication::translate(
      "Zelmar", "Суммарное поле трех наборов над сеткой с масштабами токов, однородность наборов"));
  bPlots = MakeButton(panel, "bPlots", QCoreApplication::translate("Zelmar", "Графики"));
  bPlots->setToolTip(QCoreApplication::translate("Zelmar", "Графики суммарного поля последнего расчета"));
  // ShowLastRun enables it once a run has left samples to plot.
  bPlots->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bOpenProject);
  buttons->addWidget(bSaveProject);
  buttons->addStretch(1);
  buttons->addWidget(bCalc);
  buttons->addWidget(bPlots);
  box->addLayout(buttons);
  // The designer fills the tables as a project does; a row of its own keeps
  // the row above within the narrowest panel.
  auto* design = new QHBoxLayout;
  design->addWidget(bDesignCage);
  design->addStretch(1);
  box->addLayout(design);

  eReady = new QLineEdit(panel);
  eReady->setObjectName(QStringLiteral("eReady"));
  eReady->setReadOnly(true);
  bClose = MakeButton(panel, "bClose", QCoreApplication::translate("Zelmar", "Закрыть"));
  // Takes back what MakeButton set, so that Enter does not go to this button and close the window.
  bClose->setAutoDefault(false);
  auto* status = new QHBoxLayout;
  status->addWidget(eReady, 1);
  status->addWidget(bClose);
  box->addLayout(status);
  return panel;
}

QWidget* ThreeAxisWindow::BuildResultsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("pResults"));
  sgOutput = new TextGrid(kOutputFixedColor, page);
  sgOutput->setObjectName(QStringLiteral("sgOutput"));
  sgOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Bound to the result table inside the workspace and not editable. Runs rewrite that table
  // without going through the model, so ShowWorkspace calls Refresh to make the view follow.
  outputModel_ = new TextTableModel(w_.results.sgOutput, false, this);
  sgOutput->setModel(outputModel_);

  rbTesla = new QRadioButton(QCoreApplication::translate("Zelmar", "Тл"), page);
  rbTesla->setObjectName(QStringLiteral("rbTesla"));
  rbGauss = new QRadioButton(QCoreApplication::translate("Zelmar", "Гс"), page);
  rbGauss->setObjectName(QStringLiteral("rbGauss"));
  // A starting state only: the constructor's ShowWorkspace then selects the button that fits the
  // workspace's unit. The two buttons share a parent, so Qt lets one of them be checked at a time.
  rbGauss->setChecked(true);
  eBav = MakeFigure(page, "eBav");
  eBav->setMinimumWidth(90);
  lBav = new QLabel(page);
  lBav->setObjectName(QStringLiteral("lBav"));
  eP = MakeFigure(page, "eP");
  eP->setMinimumWidth(90);
  auto* lP = new QLabel(QCoreApplication::translate("Zelmar", "Потребляемая мощность P, Вт"), page);
  lP->setObjectName(QStringLiteral("lP"));
  // The unit switch, then Bc and P, each with its caption beside it.
  auto* figures = new QGridLayout;
  figures->setHorizontalSpacing(8);
  auto* units = new QHBoxLayout;
  units->addWidget(rbTesla);
  units->addWidget(rbGauss);
  figures->addLayout(units, 0, 0);
  figures->addWidget(eBav, 0, 1);
  figures->addWidget(lBav, 0, 2);
  figures->addWidget(eP, 1, 1);
  figures->addWidget(lP, 1, 2);
  figures->setColumnStretch(3, 1);

  auto* box = new QVBoxLayout(page);
  box->addWidget(sgOutput, 1);
  box->addLayout(figures);
  return page;
}

QWidget* ThreeAxisWindow::BuildCurrentsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("pCurrents"));

  QGroupBox* field = MakeGroup(page, "gbField", QCoreApplication::translate("Zelmar", "Поле в центре системы (в начале координат)"));
  rbTarget = new QRadioButton(QCoreApplication::translate("Zelmar", "Задать поле"), field);
  rbTarget->setObjectName(QStringLiteral("rbTarget"));
  // Set before ConnectHandlers runs, so it calls no handler; the constructor's ShowFieldCaption
  // brings the captions in line with it.
  rbTarget->setChecked(true);
  rbCancel = new QRadioButton(QCoreApplication::translate("Zelmar", "Компенсировать внешнее поле"), field);
  rbCancel->setObjectName(QStringLiteral("rbCancel"));
  auto* modes = new QHBoxLayout;
  modes->addWidget(rbTarget);
  modes->addWidget(rbCancel);
  modes->addStretch(1);
  lField = new QLabel(field);
  lField->setObjectName(QStringLiteral("lField"));
  lField->setWordWrap(true);
  auto* components = new QHBoxLayout;
  const char* const names[3][2] = {{"lFieldX", "eFieldX"}, {"lFieldY", "eFieldY"}, {"lFieldZ", "eFieldZ"}};
  // The macro only marks the texts for the translators; Tr translates them in the loop below.
  const char* const captions[3] = {QT_TRANSLATE_NOOP("Zelmar", "Bx, Тл"), QT_TRANSLATE_NOOP("Zelmar", "By, Тл"),
                                   QT_TRANSLATE_NOOP("Zelmar", "Bz, Тл")};
  for (int c = 0; c < 3; ++c) {
    auto* label = new QLabel(Tr(captions[c]), field);
    label->setObjectName(QLatin1String(names[c][0]));
    // Starts at 0 so that a user who wants a field along one axis has to fill in that component
    // alone; an empty field would be refused by bCurrentsClick.
    auto* edit = new QLineEdit(QStringLiteral("0"), field);
    edit->setObjectName(QLatin1String(names[c][1]));
    edit->setMinimumWidth(80);
    eField[static_cast<std::size_t>(c)] = edit;
    components->addWidget(label);
    components->addWidget(edit, 1);
    if (c < 2) components->addSpacing(8);
  }
  bCurrents = MakeButton(field, "bCurrents", QCoreApplication::translate("Zelmar", "Рассчитать токи"));
  bCurrents->setToolTip(QCoreApplication::translate(
      "Zelmar", "Масштабы токов трех наборов, при которых поле в центре равно заданному"));
  bApply = MakeButton(field, "bApply", QCoreApplication::translate("Zelmar", "Применить"));
  bApply->setToolTip(QCoreApplication::translate("Zelmar", "Перенести рассчитанные масштабы в поля масштабов наборов"));
  lCurrentsStatus = new QLabel(field);
  lCurrentsStatus->setObjectName(QStringLiteral("lCurrentsStatus"));
  lCurrentsStatus->setWordWrap(true);
  // Lets the user select the message with the mouse and copy it.
  lCurrentsStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* actions = new QHBoxLayout;
  actions->addWidget(bCurrents);
  actions->addWidget(bApply);
  actions->addStretch(1);
  auto* fieldBox = new QVBoxLayout(field);
  SetGroupMargins(fieldBox);
  fieldBox->addLayout(modes);
  fieldBox->addWidget(lField);
  fieldBox->addLayout(components);
  fieldBox->addLayout(actions);
  fieldBox->addWidget(lCurrentsStatus);

  QGroupBox* currents = MakeGroup(page, "gbCurrents", QCoreApplication::translate("Zelmar", "Масштабы и токи наборов"));
  sgCurrents = new TextGrid(kOutputFixedColor, currents);
  sgCurrents->setObjectName(QStringLiteral("sgCurrents"));
  sgCurrents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCurrents->horizontalHeader()->setStretchLastSection(true);
  sgCurrents->setToolTip(QCoreApplication::translate("Zelmar", "Ток катушки = масштаб × I таблицы; Ctrl+C копирует выделенные ячейки"));
  FitRows(sgCurrents, 3, false);
  eCentre = MakeFigure(currents, "eCentre");
  eCurrentsPower = MakeFigure(currents, "eCurrentsPower");
  auto* currentsForm = MakeForm();
  currentsForm->addRow(QCoreApplication::translate("Zelmar", "Поле наборов в центре (Bx; By; Bz), Тл"), eCentre);
  currentsForm->addRow(QCoreApplication::translate("Zelmar", "Потребляемая мощность P, Вт"), eCurrentsPower);
  auto* currentsBox = new QVBoxLayout(currents);
  SetGroupMargins(currentsBox);
  currentsBox->addWidget(sgCurrents);
  currentsBox->addLayout(currentsForm);

  QGroupBox* coupling = MakeGroup(
      page, "gbCoupling", QCoreApplication::translate("Zelmar", "Матрица связи, Тл: поле в центре от каждого набора при токах его таблицы"));
  sgCoupling = new TextGrid(kInputFixedColor, coupling);
  sgCoupling->setObjectName(QStringLiteral("sgCoupling"));
  sgCoupling->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCoupling->setToolTip(QCoreApplication::translate(
      "Zelmar", "Столбец — набор, строка — компонента поля; Ctrl+C копирует выделенные ячейки"));
  FitRows(sgCoupling, 3, false);
  // The columns share the width, each wide enough for a 15-digit text.
  const int column = sgCoupling->fontMetrics().horizontalAdvance(QStringLiteral("-0,000123456789012345")) + 12;
  sgCoupling->horizontalHeader()->setMinimumSectionSize(column);
  // Where the screen is narrower than the three columns, the table scrolls.
  sgCoupling->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  auto* couplingBox = new QVBoxLayout(coupling);
  SetGroupMargins(couplingBox);
  couplingBox->addWidget(sgCoupling);

  gbResidual = MakeGroup(page, "gbResidual", QCoreApplication::translate("Zelmar", "Остаточное поле |B + Bвнеш| над сеткой"));
  lResidualNote = new QLabel(gbResidual);
  lResidualNote->setObjectName(QStringLiteral("lResidualNote"));
  lResidualNote->setWordWrap(true);
  eResidualLargest = MakeFigure(gbResidual, "eResidualLargest");
  eResidualAt = MakeFigure(gbResidual, "eResidualAt");
  eResidualMean = MakeFigure(gbResidual, "eResidualMean");
  eResidualCentre = MakeFigure(gbResidual, "eResidualCentre");
  auto* residualForm = MakeForm();
  residualForm->addRow(QCoreApplication::translate("Zelmar", "Наибольшее, Тл"), eResidualLargest);
  residualForm->addRow(QCoreApplication::translate("Zelmar", "В точке (x; y; z), м"), eResidualAt);
  residualForm->addRow(QCoreApplication::translate("Zelmar", "Среднее, Тл"), eResidualMean);
  residualForm->addRow(QCoreApplication::translate("Zelmar", "В центре (Bx; By; Bz), Тл"), eResidualCentre);
  auto* residualBox = new QVBoxLayout(gbResidual);
  SetGroupMargins(residualBox);
  residualBox->addWidget(lResidualNote);
  residualBox->addLayout(residualForm);

  auto* box = new QVBoxLayout(page);
  box->addWidget(field);
  box->addWidget(currents);
  box->addWidget(coupling);
  box->addWidget(gbResidual);
  box->addStretch(1);
  return page;
}

QWidget* ThreeAxisWindow::BuildUniformityPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("pUniformity"));
  sgUniformity = new TextGrid(kOutputFixedColor, page);
  sgUniformity->setObjectName(QStringLiteral("sgUniformity"));
  sgUniformity->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgUniformity->horizontalHeader()->setStretchLastSection(true);
  sgUniformity->setToolTip(QCoreApplication::translate("Zelmar", "Ctrl+C копирует выделенные ячейки"));
  // Four rows, the three sets and the total, the number kTotalRow also stands for; here a scroll
  // bar is allowed for, because the vector texts are long.
  FitRows(sgUniformity, 4, true);
  auto* note = new QLabel(
      QCoreApplication::translate("Zelmar", "Неоднородность — наибольшее |B − B0| / |B0| над сеткой, где B0 — поле в центре "
                                            "системы. Каждый набор отдельно — при токах его таблицы; все наборы вместе — "
                                            "с масштабами токов последнего расчета."),
      page);
  note->setObjectName(QStringLiteral("lUniformityNote"));
  note->setWordWrap(true);
  auto* box = new QVBoxLayout(page);
  box->addWidget(sgUniformity);
  box->addWidget(note);
  box->addStretch(1);
  return page;
}

void ThreeAxisWindow::ConnectHandlers() {
  // Handlers such as bCalcClick let exceptions out, and Qt does not support exceptions passing
  // through a signal's call, so each one runs inside Guarded. The member pointer is copied into
  // the returned lambda because the parameter is gone by the time a button is clicked.
  auto handler = [this](void (ThreeAxisWindow::*method)()) {
    return [this, method] { Guarded([&] { (this->*method)(); }); };
  };
  connect(bOpenProject, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bOpenProjectClick));
  connect(bSaveProject, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bSaveProjectClick));
  connect(bDesignCage, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bDesignCageClick));
  connect(bCalc, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bCalcClick));
  connect(bPlots, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bPlotsClick));
  connect(bCurrents, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bCurrentsClick));
  connect(bApply, &QPushButton::clicked, this, handler(&ThreeAxisWindow::bApplyClick));
  connect(bClose, &QPushButton::clicked, this, &QWidget::close);
  // A radio button's handler runs when it becomes selected by the user.
  auto selected = [this](QRadioButton* button, void (ThreeAxisWindow::*method)()) {
    connect(button, &QRadioButton::toggled, this, [this, method](bool checked) {
      // A change of choice sends toggled twice, with false from the button left and with true from
      // the one chosen; only the second acts. While showing_ is set the change comes from the code
      // and not from the user.
      if (checked && !showing_) Guarded([&] { (this->*method)(); });
    });
  };
  selected(rbTesla, &ThreeAxisWindow::rbTeslaClick);
  selected(rbGauss, &ThreeAxisWindow::rbGaussClick);
  selected(rbTarget, &ThreeAxisWindow::rbTargetClick);
  selected(rbCancel, &ThreeAxisWindow::rbCancelClick);
  // The picture follows the tables as they are typed into.
  for (TextTableModel* model : inputModels_) {
    // Refresh sends dataChanged too, so the picture also follows a project that was opened or a
    // cage that was filled in.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { ShowPicture(); });
  }
  // The desktop's keys for the project and Calculate, named in the tool tips.
  const std::pair<QPushButton*, QKeySequence> shortcuts[] = {{bOpenProject, QKeySequence(Qt::CTRL | Qt::Key_O)},
                                                             {bSaveProject, QKeySequence(Qt::CTRL | Qt::Key_S)},
                                                             {bCalc, QKeySequence(Qt::Key_F9)}};
  for (const auto& [button, keys] : shortcuts) {
    button->setShortcut(keys);
    const QString tip = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
  }
  // A paste longer than a table: the status says what was left out.
  for (TextGrid* grid : sgSet) {
    connect(grid, &TextGrid::rowsLeftOut, this,
            [this](int lastRow, int count) { ShowStatus(RowsLeftOutStatus(lastRow, count)); });
  }
  // The user's edits of the tables, the scales and the range fields.
  for (TextTableModel* model : inputModels_) {
    // Edited comes from setData and not from Refresh, so showing a loaded project or a finished
    // run does not mark the document as changed.
    connect(model, &TextTableModel::Edited, this, [this] { setWindowModified(true); });
  }
  // textEdited is sent for typing but not for setText, so the fields can be filled by
  // ShowWorkspace without marking the document.
  for (QLineEdit* edit : rangeEdits_) connect(edit, &QLineEdit::textEdited, this, [this] { setWindowModified(true); });
  for (QLineEdit* edit : eScale) connect(edit, &QLineEdit::textEdited, this, [this] { setWindowModified(true); });
}

void ThreeAxisWindow::ShowTitle() {
  const QString window = QCoreApplication::translate("Zelmar", "Трехосная система катушек");
  if (documentFile_.empty()) {
    // Qt replaces the [*] with its mark for unsaved changes while the window's modified flag is
    // set, and leaves it out otherwise.
    setWindowTitle(window + QStringLiteral("[*]"));
  } else {
    // The stored name is in the encoding of the file system, which decodeName turns into text; the
    // title shows the name without its folder.
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(documentFile_))).fileName();
    setWindowTitle(name + QStringLiteral("[*] — ") + window);
  }
}

// Returns whether the caller may go on and replace the contents: at once when nothing is unsaved,
// otherwise as the user's answer decides. Choosing to save runs SaveFile, whose false result
// stands for files not written.
bool ThreeAxisWindow::MaybeSaveChanges() {
  if (!Modified()) return true;
  return SettleUnsavedEdits(this,
                            QCoreApplication::translate("Zelmar", "Таблицы наборов трехосной системы, масштабы или "
                                                                  "диапазон расчета изменены. Сохранить проект?"),
                            [this] { return SaveFile(); });
}

// --- Texts between the window and the workspace -------------------------------

QString ThreeAxisWindow::Number(long double value) const {
  return Text(WriteGeneral15(value, w_.results.decimalSeparator));
}

QString ThreeAxisWindow::VectorText(const Vector3& v) const {
  // Semicolons part the components because the decimal separator may itself be a comma.
  return Number(v[0]) + QStringLiteral("; ") + Number(v[1]) + QStringLiteral("; ") + Number(v[2]);
}

QString ThreeAxisWindow::PointText(const Point3& p) const { return VectorText({p.x, p.y, p.z}); }

// Moves the range and scale fields into the workspace and returns a message when a scale is not a
// finite number, or nullopt when all went in. The scales are collected in a copy and stored
// together, so a fault in the last one leaves all three as they were. The range texts are stored
// in either case and unchecked; the calculation reads them.
std::optional<QString> ThreeAxisWindow::StoreTexts() {
  for (int f = 0; f < kRangeFieldCount; ++f) w_.results.range[f] = rangeEdits_[f]->text().toStdString();
  // A scale shown as it stands keeps its value (the exact one «Применить» or
  // the project gave); one typed over is read, a decimal comma or point
  // whichever the user types.
  std::array<long double, 3> scales = w_.scales;
  const std::string& separator = w_.results.decimalSeparator;
  for (const SetAxis axis : kSetAxes) {
    const std::size_t s = IndexOf(axis);
    const QString text = eScale[s]->text().trimmed();
    // A scale of 1/3 is shown with 15 digits, and reading that text back would lose the digits
    // beyond them. As long as the field holds just what Number writes for the stored value, that
    // value is kept.
    if (text == Number(scales[s])) continue;
    long double value = 0;
    if (!TryReadReal(ToDecimalSeparator(text.toStdString(), separator), separator, value) || !std::isfinite(value)) {
      return QCoreApplication::translate("Zelmar", "Введите масштаб тока набора %1: число").arg(QLatin1String(NameOf(axis)));
    }
    scales[s] = value;
  }
  w_.scales = scales;
  return std::nullopt;
}

// Fields that already show the right text are left alone, which keeps their cursor and selection.
// In the others the cursor goes to the start, so that a text wider than the field shows its sign
// and first digits.
void ThreeAxisWindow::ShowScales() {
  for (const SetAxis axis : kSetAxes) {
    const QString text = Number(w_.scales[IndexOf(axis)]);
    QLineEdit* edit = eScale[IndexOf(axis)];
    if (edit->text() == text) continue;
    edit->setText(text);
    edit->setCursorPosition(0);
  }
}

// Brings the controls in line with the workspace after a load, a save, a run or a change of unit.
// It overwrites what stands in the range and scale fields, so texts that are to be kept must go
// through StoreTexts first, or be put aside as TakeDecimalSeparator does.
void ThreeAxisWindow::ShowWorkspace() {
  auto show = [](QLineEdit* edit, const std::string& text) {
    const QString value = Text(text);
    if (edit->text() != value) edit->setText(value);
  };
  const Workspace& r = w_.results;
  for (int f = 0; f < kRangeFieldCount; ++f) show(rangeEdits_[f], r.range[f]);
  show(eBav, r.eBav);
  show(eP, r.eP);
  ShowStatus(CoreText(r.eReady));
  ShowScales();
  // setChecked sends toggled, which the connected handler would take for the user's choice and
  // answer with SwitchUnitTo; the flag stops that.
  showing_ = true;
  (r.tesla ? rbTesla : rbGauss)->setChecked(true);
  showing_ = false;
  lBav->setText(CoreText(BavCaption(r.tesla)));
  for (TextTableModel* model : inputModels_) model->Refresh();
  outputModel_->Refresh();
  ShowLastRun();
  ShowPicture();
}

void ThreeAxisWindow::ShowStatus(const QString& text) {
  if (eReady->text() != text) eReady->setText(text);
  // Shows the beginning of a message that is longer than the field.
  eReady->setCursorPosition(0);
}

ThreeAxisCoils ThreeAxisWindow::TablesAsRead() {
  ThreeAxisCoils coils;
  for (const SetAxis axis : kSetAxes) {
    // The picture shows the rows typed so far, also while a row below is
    // still being filled in.
    try {
      // If reading throws, this set stays empty in the result while the others are still read and
      // drawn.
      coils.Of(axis) = LeadingCompleteCoils(w_.Set(axis).sgInput, w_.results.decimalSeparator);
    } catch (const Error&) {
      // A coil whose R overflows is drawn all the same at the next edit.
    }
  }
  return coils;
}

// Shows the fault in the status line and moves the cursor to its cell. The error carries a row and
// a column but no set, so the set is searched for: with a fault in row 3, no skipped rows in x and
// row 3 as the first skipped one in y, the cursor goes to y's table. If no set matches, the
// message alone is shown.
void ThreeAxisWindow::ShowCoilRowError(const CoilRowError& fault) {
  // Kept in the workspace as well, so that a later ShowWorkspace writes the same message and not
  // the status from before it.
  w_.results.eReady = CoreText(fault.what()).toStdString();
  ShowStatus(CoreText(fault.what()));
  // The set whose table holds the fault: the first with rows left out from
  // the fault's row on (the sets are read in the order x, y, z).
  for (const SetAxis axis : kSetAxes) {
    const std::vector<SkippedCoilRow> skipped =
        SkippedCoilRows(w_.Set(axis).sgInput, w_.results.decimalSeparator);
    if (skipped.empty() || skipped.front().row != fault.row()) continue;
    TextGrid* grid = sgSet[IndexOf(axis)];
    const QModelIndex cell = inputModels_[IndexOf(axis)]->index(fault.row(), fault.column());
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell);
    grid->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void ThreeAxisWindow::ShowPicture() { iSystem->SetCoils(TablesAsRead()); }

void ThreeAxisWindow::ShowLastRun() {
  // A refused or new calculation empties the table: no run to show.
  if (w_.results.sgOutput.Cell(1, 1).empty()) lastRun_.samples.reset();
  const bool hasRun = lastRun_.samples != nullptr && !lastRun_.samples->empty();
  // The button follows the samples: without a finished run that left some there is nothing to
  // plot.
  bPlots->setEnabled(hasRun);
  PlotsWindow* plots = plots_.get();
  // plotsShowing_ is the address of the sample list last handed to the plots window, with null for
  // no run. Comparing it spares the plots a redraw each time ShowWorkspace is called without a new
  // run.
  if (plots == nullptr || plotsShowing_ == lastRun_.samples.get()) return;
  plotsShowing_ = lastRun_.samples.get();
  if (hasRun) {
    plots->ShowRun(lastRun_, Text(w_.results.decimalSeparator));
  } else {
    plots->ShowNoRun();
  }
}

// Takes over the desktop's decimal separator, at the start and when the locale changes. Numbers in
// the workspace and on the pages are texts written with the old separator, so they are rewritten,
// while a scale the user is still typing is put back as it was.
void ThreeAxisWindow::TakeDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // The locale gives a string; its first character is used, and a point if the string is empty.
  const std::string separator = point.isEmpty() ? std::string(".") : QString(point.front()).toStdString();
  if (separator == w_.results.decimalSeparator) return;
  // A run works on a copy of the workspace that replaces it at the end: the
  // separator is taken again when the run has ended.
  if (runner_->Running()) return;
  const bool shown = eReady != nullptr;  // the controls exist
  std::array<bool, 3> scaleShown{};
  if (shown) {
    // ShowWorkspace below writes the workspace's range texts over the fields, so what was typed
    // there is stored first.
    for (int f = 0; f < kRangeFieldCount; ++f) w_.results.range[f] = rangeEdits_[f]->text().toStdString();
    for (const SetAxis axis : kSetAxes) {
      // Has to be asked before the separator changes, since Number writes with the current one. A
      // stored 0.5 shown as 0.5 matches now; after a change to the comma Number would give 0,5 and
      // the untouched field would look typed over.
      scaleShown[IndexOf(axis)] = eScale[IndexOf(axis)]->text() == Number(w_.scales[IndexOf(axis)]);
    }
  }
  SetDecimalSeparator(w_, separator);
  if (!shown) return;
  // The scales shown as they stand are written with the new separator; a
  // text typed over one stays as typed.
  std::array<QString, 3> typed;
  for (const SetAxis axis : kSetAxes) typed[IndexOf(axis)] = eScale[IndexOf(axis)]->text();
  ShowWorkspace();
  for (const SetAxis axis : kSetAxes) {
    if (!scaleShown[IndexOf(axis)]) eScale[IndexOf(axis)]->setText(typed[IndexOf(axis)]);
  }
  // These tables hold finished texts, so they are written again from the numbers; an empty
  // optional has no numbers to rewrite.
  if (currents_) ShowCurrents();
  if (coupling_) ShowCoupling();
  if (uniformity_) ShowUniformity();
}

// Runs a command through the runner, brings the window up to date and returns whether the caller
// may use the outcome. It returns false after a cancel, and after an action left by CancelRunThen
// has been carried out; other errors are thrown again once the controls show the workspace. With
// withSamples the field samples become the source of the plots, without it those of the run before
// stay.
bool ThreeAxisWindow::PerformRun(const Command& command, bool withSamples) {
  // The status of a run that has begun.
  ShowStatus(CoreText(kStatusReady));
  auto samples = std::make_shared<std::vector<FieldSample>>();
  std::exception_ptr error = runner_->Run(w_, command, withSamples ? samples.get() : nullptr);
  bool cancelled = false;
  if (error) {
    // The kind of a stored exception can be told only by throwing it again. A cancel is noted
    // here; any other error stays in the pointer and is raised at the end.
    try {
      std::rethrow_exception(error);
    } catch (const RunCancelled&) {
      cancelled = true;
    } catch (...) {
    }
  }
  if (cancelled) {
    // The workspace is as it was before the command; only the status tells.
    w_.results.eReady = kStatusCancelled;
    error = nullptr;
  } else if (withSamples) {
    if (!error && !samples->empty()) {
      // More points than the table shows: the status says so.
      if (const auto limit = TableLimitStatus(samples->size()); limit && w_.results.eReady == kStatusReady) {
        // Replaces the ready text alone, so that another message left by the command is not lost.
        w_.results.eReady = limit->toStdString();
      }
      // Only a run that went to its end has a sample for every point.
      lastRun_ = FieldPlotSource{w_.results.coils, w_.results.calcRange, w_.results.tesla, std::move(samples),
                                 std::make_shared<const ThreeAxisCoils>(w_.coils)};
    } else {
      // After an error or a run without points the samples of the run before would no longer
      // belong to the result table.
      lastRun_.samples.reset();
    }
  }
  // Comes before the error is raised again, so that the window already shows the workspace as the
  // command left it when the message appears.
  ShowWorkspace();
  TakeDecimalSeparator();  // a change announced during the run
  if (afterRun_) {
    // exchange empties afterRun_ before the action is called, so that the action is carried out
    // once even if it leads to another run. The false keeps the handler from writing figures
    // after, for instance, the window was closed.
    std::exchange(afterRun_, {})();
    return false;
  }
  if (error) std::rethrow_exception(error);
  return !cancelled;
}

// Carries the action out at once when nothing is running. During a run it is stored and the run is
// asked to stop; PerformRun calls it after the runner has returned. A second call before that
// replaces the first action.
void ThreeAxisWindow::CancelRunThen(std::function<void()> then) {
  if (!runner_->Running()) {
    then();
    return;
  }
  afterRun_ = std::move(then);
  runner_->Cancel();
}

// --- Figures -------------------------------------------------------------------

void ThreeAxisWindow::ClearFigures() {
  // The optionals are emptied first, since the three Show methods below read them and write just
  // the headings when they are empty.
  currents_.reset();
  coupling_.reset();
  uniformity_.reset();
  ShowCurrents();
  ShowCoupling();
  ShowUniformity();
  ShowCurrentsStatus(QCoreApplication::translate("Zelmar", "Нажмите «Рассчитать токи»"), false);
}

void ThreeAxisWindow::ShowCurrentsStatus(const QString& text, bool refusal) {
  lCurrentsStatus->setText(text);
  lCurrentsStatus->setStyleSheet(refusal ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

// A row is a field component and a column is a set, so element [r][c] goes to cell (c + 1, r + 1):
// the Bz that the x set gives, [2][0], stands in column 1, row 3. Without a matrix the headings
// are written and the other cells stay blank.
void ThreeAxisWindow::ShowCoupling() {
  TextTable table(4, 4);
  table.SetCell(0, 0, QCoreApplication::translate("Zelmar", "Тл").toStdString());
  const char* const rows[3] = {"Bx", "By", "Bz"};
  for (const SetAxis axis : kSetAxes) table.SetCell(static_cast<int>(IndexOf(axis)) + 1, 0, SetName(axis).toStdString());
  for (int r = 0; r < 3; ++r) {
    table.SetCell(0, r + 1, rows[r]);
    if (!coupling_) continue;
    for (int c = 0; c < 3; ++c) table.SetCell(c + 1, r + 1, Number((*coupling_)[r][c]).toStdString());
  }
  couplingTable_.Show(sgCoupling, std::move(table), this);
}

// Fills the table of scales and coil currents and the figures beside it from currents_. When there
// are none it writes the set names, clears the figures and disables the button that applies the
// scales, so this must be called after each change of currents_.
void ThreeAxisWindow::ShowCurrents() {
  TextTable table(3, 4);
  table.SetCell(1, 0, QCoreApplication::translate("Zelmar", "Масштаб").toStdString());
  table.SetCell(2, 0, QCoreApplication::translate("Zelmar", "Токи катушек I, А").toStdString());
  for (const SetAxis axis : kSetAxes) {
    const int row = static_cast<int>(IndexOf(axis)) + 1;
    table.SetCell(0, row, SetName(axis).toStdString());
    if (!currents_) continue;
    const long double scale = currents_->scales[IndexOf(axis)];
    table.SetCell(1, row, Number(scale).toStdString());
    // Each coil's current, as the calculation takes it; one text when they
    // are all the same.
    const CoilTable& scaled = currents_->scaled.Of(axis);
    QStringList texts;
    // Coils are numbered from 1 in a CoilTable, so the loop runs up to and including n.
    for (int i = 1; i <= scaled.n; ++i) texts << Number(scaled.I[i]);
    // Repeated texts are dropped wherever they stand, keeping the first: currents of 2, 2 and 3
    // are shown as 2; 3. The cell therefore lists the different currents, not one entry for each
    // coil.
    texts.removeDuplicates();
    table.SetCell(2, row,
                  (texts.isEmpty() ? QCoreApplication::translate("Zelmar", "нет катушек") : texts.join(QStringLiteral("; ")))
                      .toStdString());
  }
  currentsTable_.Show(sgCurrents, std::move(table), this);
  sgCurrents->resizeColumnToContents(1);
  sgCurrents->setColumnWidth(1, sgCurrents->columnWidth(1) + 6);
  sgCurrents->horizontalHeader()->setStretchLastSection(true);
  bApply->setEnabled(currents_.has_value());
  if (!currents_) {
    for (QLineEdit* e : {eCentre, eCurrentsPower, eResidualLargest, eResidualAt, eResidualMean, eResidualCentre}) e->clear();
    return;
  }
  eCentre->setText(VectorText(currents_->centre));
  eCentre->setCursorPosition(0);
  eCurrentsPower->setText(Number(currents_->power));
  // The residual exists when an outside field was to be cancelled. In the other case its fields
  // are cleared, so that no figures of an earlier result stay beside the new currents.
  if (const auto& r = currents_->residual) {
    eResidualLargest->setText(Number(r->largest));
    eResidualAt->setText(PointText(r->at));
    eResidualMean->setText(Number(r->mean));
    eResidualCentre->setText(VectorText(r->centre));
    // Two long vector texts: the cursor at the start shows their first component.
    for (QLineEdit* e : {eResidualAt, eResidualCentre}) e->setCursorPosition(0);
  } else {
    for (QLineEdit* e : {eResidualLargest, eResidualAt, eResidualMean, eResidualCentre}) e->clear();
  }
}

// Fills one row for each set and one for the total. The column widths depend on the texts, so they
// are set after the table has been handed to the grid.
void ThreeAxisWindow::ShowUniformity() {
  TextTable table(5, kTotalRow + 1);
  table.SetCell(1, 0, QCoreApplication::translate("Zelmar", "|B0|, Тл").toStdString());
  table.SetCell(2, 0, QCoreApplication::translate("Zelmar", "B0 (Bx; By; Bz), Тл").toStdString());
  table.SetCell(3, 0, QCoreApplication::translate("Zelmar", "Неоднородность, %").toStdString());
  table.SetCell(4, 0, QCoreApplication::translate("Zelmar", "Наибольшая в точке (x; y; z), м").toStdString());
  for (const SetAxis axis : kSetAxes) table.SetCell(0, static_cast<int>(IndexOf(axis)) + 1, SetName(axis).toStdString());
  table.SetCell(0, kTotalRow, QCoreApplication::translate("Zelmar", "Все наборы").toStdString());
  if (uniformity_) {
    for (int row = 1; row <= kTotalRow; ++row) {
      // Elements 0 to 2 belong to the x, y and z sets and element 3 to the total, so row 4 shows
      // element 3.
      const Uniformity3& u = (*uniformity_)[static_cast<std::size_t>(row - 1)];
      table.SetCell(1, row, Number(u.modulus).toStdString());
      table.SetCell(2, row, VectorText(u.B0).toStdString());
      // The figure is relative to the field at the centre, so a modulus of 0 or a value that is
      // not finite leaves no number to show; the column with the point then stays blank.
      if (u.modulus > 0 && std::isfinite(u.worst)) {
        table.SetCell(3, row, Number(u.worst).toStdString());
        table.SetCell(4, row, PointText(u.at).toStdString());
      } else {
        // No field at the centre (a set without coils or with a scale of 0).
        table.SetCell(3, row, QCoreApplication::translate("Zelmar", "нет поля в центре").toStdString());
      }
    }
  }
  uniformityTable_.Show(sgUniformity, std::move(table), this);
  // Each column as wide as its texts, with the cell's margins.
  sgUniformity->resizeColumnsToContents();
  // Starts at 1 because column 0 is hidden and shown by the row header, whose width is fixed.
  for (int c = 1; c < sgUniformity->model()->columnCount(); ++c) {
    sgUniformity->setColumnWidth(c, sgUniformity->columnWidth(c) + 6);
  }
  sgUniformity->horizontalHeader()->setStretchLastSection(true);
}

void ThreeAxisWindow::ShowFieldCaption() {
  const bool cancel = rbCancel->isChecked();
  lField->setText(cancel ? QCoreApplication::translate("Zelmar", "Внешнее поле, которое нужно компенсировать: токи "
                                                                 "наборов создадут в центре поле, обратное ему")
                         : QCoreApplication::translate("Zelmar", "Поле, которое наборы должны создать в центре"));
  lResidualNote->setText(cancel ? QCoreApplication::translate("Zelmar", "Сумма поля наборов при рассчитанных токах и "
                                                                        "внешнего поля во всех точках сетки")
                                : QCoreApplication::translate("Zelmar", "Рассчитывается при компенсации внешнего поля"));
  // Disabled and not hidden, so that the rest of the page keeps its place when the mode changes.
  gbResidual->setEnabled(cancel);
}

// --- Handlers --------------------------------------------------------------------

void ThreeAxisWindow::bOpenProjectClick() {
  // Unsaved edits are settled before a file is asked for, since loading replaces the tables.
  // Giving up at either question ends the handler with nothing loaded.
  if (!MaybeSaveChanges()) return;
  const std::optional<std::string> chosen = chooser_->ChooseOpenFile();
  if (!chosen) return;
  try {
    LoadThreeAxisProject(w_, *chosen);
  } catch (const Refused& refused) {
    // A coil or range file whose header is wrong: the system stays as it was.
    ShowStatus(CoreText(refused.what()));
    return;
  }
  // The unit headers of the result table in the unit kept.
  SetUnitHeaders(w_.results);
  // Samples and figures belong to the sets just replaced. They are dropped before ShowWorkspace,
  // which passes the samples on to the plots window through ShowLastRun.
  lastRun_.samples.reset();
  ClearFigures();
  ShowWorkspace();
  chooser_->FileOpened(w_.results.DataFileName);
  documentFile_ = w_.results.DataFileName;
  // Edits made before the load may have left the flag set; the tables now match the file.
  setWindowModified(false);
  ShowTitle();
  // ShowWorkspace puts the workspace's own status into the line, so this message has to follow it.
  ShowStatus(QCoreApplication::translate("Zelmar", "Открыт проект %1").arg(QString::fromStdString(w_.results.DataFileName)));
}

void ThreeAxisWindow::bSaveProjectClick() { SaveFile(); }

// Returns true only when the project has been written, which MaybeSaveChanges relies on before the
// old contents are given up. A refused scale, a dismissed dialog, a declined replacement and a
// coil row that cannot be read all return false; other errors are thrown on after the window has
// been refreshed.
bool ThreeAxisWindow::SaveFile() {
  // The scales and the range are saved from the workspace, so the fields go there first.
  if (const std::optional<QString> refusal = StoreTexts()) {
    ShowStatus(*refusal);
    return false;
  }
  const std::optional<SaveChoice> choice = chooser_->ChooseSaveFile();
  if (!choice) return false;
  // One question for every file Save replaces, not only the project file.
  QStringList names;
  for (const std::string& name : ThreeAxisProjectFiles(choice->file)) {
    names << QFile::decodeName(QByteArray::fromStdString(name));
  }
  if (const QStringList existing = ExistingFiles(names); !existing.isEmpty() && !AskReplaceFiles(this, existing)) {
    return false;
  }
  try {
    SaveThreeAxisProject(w_, choice->file, choice->format);
  } catch (const CoilRowError& fault) {
    // Nothing was written: the tables are read before any file is touched.
    ShowWorkspace();
    ShowCoilRowError(fault);
    return false;
  } catch (...) {
    ShowWorkspace();
    throw;
  }
  ShowWorkspace();
  // Stored in absolute form, so that the name does not depend on the working directory later on.
  documentFile_ = AbsolutePath(choice->file);
  setWindowModified(false);
  ShowTitle();
  ShowStatus(QCoreApplication::translate("Zelmar", "Проект сохранен: %1").arg(QString::fromStdString(documentFile_)));
  return true;
}

void ThreeAxisWindow::bDesignCageClick() {
  // Made at the first click and kept as a member, so closing the designer and opening it again
  // shows the same dialog.
  if (cageDesign_ == nullptr) cageDesign_ = std::make_unique<DesignDialog>(*this);
  ShowInFront(cageDesign_.get(), this);
}

// Puts a designed cage into the sets, as opening a project does with a file. It is refused during
// a run, because the run's copy of the workspace would replace the new tables at its end. The
// result tells the caller whether the tables were filled.
bool ThreeAxisWindow::FillCage(const design::Cage& cage) {
  if (runner_->Running()) return false;
  design::ApplyCage(w_, cage);
  w_.results.eReady = kStatusReady;
  setWindowModified(true);  // a designed cage: unsaved
  // As after a load, samples and figures of the sets before must not stand beside the new tables.
  lastRun_.samples.reset();
  ClearFigures();
  ShowWorkspace();
  ShowStatus(QCoreApplication::translate("Zelmar", "Подобранная клетка занесена в таблицы наборов"));
  return true;
}

namespace {

// Each set alone at its table's currents, then the total with the scales:
// four walks over the grid, after the field-map run's half of the progress.
ThreeAxisUniformity UniformityOf(const ThreeAxisWorkspace& w, const RunControl& control) {
  GridWalkOptions options;
  options.threads = control.threads;
  options.cancel = control.cancel;
  std::function<void(double)> progress;
  // Moves this work into the second half of the bar: done = 0.5 is reported as 0.5 + 0.25 = 0.75.
  // With no receiver for the progress the function stays empty.
  if (control.progress) progress = [&](double done) { control.progress(0.5 + 0.5 * done); };
  // FileCoils supplies the sets at the currents of their tables, w.coils the same sets with the
  // scales applied.
  return UniformityOfSets(FileCoils(w), w.coils, w.results.calcRange, options, progress);
}

}  // namespace

// Calculates the field table and, in the same run, the coupling matrix and the uniformity. The
// command puts those two into locals, and the members take them over after PerformRun has reported
// an ended run, so a cancelled one leaves the figures shown before.
void ThreeAxisWindow::bCalcClick() {
  if (const std::optional<QString> refusal = StoreTexts()) {
    ShowStatus(*refusal);
    return;
  }
  std::optional<Matrix3> coupling;
  std::optional<ThreeAxisUniformity> uniformity;
  bool ended = false;
  try {
    ended = PerformRun(
        [&](ThreeAxisWorkspace& w, const RunControl& control) {
          // A copy of the control whose progress is halved: the field map fills the first half of
          // the bar, so its 1.0 is reported as 0.5, and UniformityOf goes on from there.
          RunControl run = control;
          run.progress = [&control](double fraction) {
            if (control.progress) control.progress(fraction / 2);
          };
          CalculateThreeAxisCommand(w, run);
          // After a refused calculation both locals stay empty, so the two tables below are shown
          // with their headings alone.
          if (!IsReady(w.results)) return;
          coupling = CouplingMatrix(FileCoils(w));
          uniformity = UniformityOf(w, control);
        },
        true);
  } catch (const CoilRowError& fault) {
    // Refused before anything was calculated: the figures are as they were.
    ShowCoilRowError(fault);
    return;
  } catch (...) {
    // An error that ended the run: no figures of the run before.
    coupling_.reset();
    uniformity_.reset();
    ShowCoupling();
    ShowUniformity();
    // Raises the caught exception again to pick out its kind: a text that is not a number is
    // reported with the name of its range field, while other errors pass on unchanged.
    try {
      throw;
    } catch (const ConversionError& error) {
      ThrowNamingRangeField(error, w_.results.range, rangeEdits_);
    }
  }
  if (!ended) return;
  coupling_ = coupling;
  uniformity_ = uniformity;
  ShowCoupling();
  ShowUniformity();
  // Brings the first points into view, since the table may still be scrolled to where the user
  // left it in the results before.
  sgOutput->scrollToTop();
}

// Finds the scales that give the typed field at the centre, or that cancel it when it is an
// outside field. It reads the three components, stores the other fields, runs the planning as a
// command and shows its outcome; a refusal is told beside the buttons. The scales found stay in
// currents_ and reach the workspace only through bApplyClick.
void ThreeAxisWindow::bCurrentsClick() {
  const bool cancel = rbCancel->isChecked();
  const std::string& separator = w_.results.decimalSeparator;
  Vector3 given{};
  const char* const names[3] = {"Bx", "By", "Bz"};
  for (int c = 0; c < 3; ++c) {
    const QString text = eField[static_cast<std::size_t>(c)]->text().trimmed();
    long double value = 0;
    if (!TryReadReal(ToDecimalSeparator(text.toStdString(), separator), separator, value) || !std::isfinite(value)) {
      // Drops the result of an earlier click, so that scales found for other components cannot be
      // applied while the field holds no number.
      currents_.reset();
      ShowCurrents();
      ShowCurrentsStatus(QCoreApplication::translate("Zelmar", "Введите %1, Тл: число").arg(QLatin1String(names[c])), true);
      return;
    }
    given[static_cast<std::size_t>(c)] = value;
  }
  if (const std::optional<QString> refusal = StoreTexts()) {
    ShowCurrentsStatus(*refusal, true);
    return;
  }
  // The command reads and checks the sets and the range as «Расчет» does;
  // the result table and its status stay as they are.
  std::optional<ThreeAxisCurrents> outcome;
  std::optional<Matrix3> coupling;
  std::string refusal;
  bool ended = false;
  try {
    ended = PerformRun(
        [&](ThreeAxisWorkspace& w, const RunControl& control) {
          // The status line speaks of the result table, which this command does not touch, so the
          // text from before the reading is put back.
          const std::string status = w.results.eReady;
          ReadThreeAxisInput(w);
          w.results.eReady = status;
          const ThreeAxisCoils files = FileCoils(w);
          // A refusal leaves the command as a text with outcome still empty, and not as an
          // exception. PerformRun then ends normally and the code after it can show the reason
          // together with a coupling matrix, if one was found.
          try {
            RefuseUnlessCalculable(files, w.results.calcRange);
          } catch (const Refused& e) {
            refusal = e.what();
            return;
          }
          ThreeAxisCurrents c;
          c.cancel = cancel;
          c.given = given;
          try {
            // The cast assigns the CurrentsPlan part of c alone, so cancel and given, set just
            // before, keep their values.
            static_cast<CurrentsPlan&>(c) = PlanCurrents(files, cancel ? FieldGoal::Cancel : FieldGoal::Target, given);
          } catch (const InputError& e) {
            // Sets that cannot give the field: their coupling shows why.
            coupling = CouplingMatrix(files);
            refusal = e.what();
            return;
          }
          coupling = c.coupling;
          // Walking the grid is needed for the residual alone, so setting a field at the centre
          // does without it.
          if (cancel) {
            GridWalkOptions options;
            options.threads = control.threads;
            options.cancel = control.cancel;
            // c.scaled holds the coils at the currents just found, so the residual describes the
            // field those scales would give, although they have not been applied yet.
            c.residual = ResidualOverGrid(c.scaled, w.results.calcRange, given, options);
          }
          outcome = std::move(c);
        },
        false);
  } catch (const CoilRowError& fault) {
    // A set whose rows cannot all be read: its cell is shown, nothing ran.
    currents_.reset();
    ShowCurrents();
    ShowCurrentsStatus(CoreText(fault.message()), true);
    ShowCoilRowError(fault);
    return;
  } catch (const std::exception& e) {
    // An error that ended the command (a range text that is not a number,
    // named with its field; arithmetic that faults): told here and in the
    // error box.
    currents_.reset();
    ShowCurrents();
    // Raises the caught exception again to sort it by kind. A range text that is not a number is
    // named with its field before it is shown; other errors are shown as they are. Both are then
    // thrown on, so the caller hears of them too.
    try {
      throw;
    } catch (const ConversionError& error) {
      try {
        ThrowNamingRangeField(error, w_.results.range, rangeEdits_);
      } catch (const ConversionError& named) {
        ShowCurrentsStatus(CoreText(named.what()), true);
        throw;
      }
    } catch (const std::exception&) {
      ShowCurrentsStatus(CoreText(e.what()), true);
      throw;
    }
  }
  // A cancelled run leaves the currents and the coupling matrix shown before it.
  if (!ended) return;
  // The status line keeps the result table's status; the outcome is told
  // beside the buttons.
  coupling_ = coupling;
  ShowCoupling();
  // An empty outcome stands for a refusal: ShowCurrents then clears the figures and the text below
  // gives the reason, while the coupling matrix may be there to explain it.
  currents_ = outcome;
  ShowCurrents();
  if (!currents_) {
    ShowCurrentsStatus(CoreText(refusal), true);
    return;
  }
  ShowCurrentsStatus(QCoreApplication::translate("Zelmar", "Токи рассчитаны. «Применить» переносит масштабы в поля "
                                                           "наборов; затем нажмите «Расчет»."),
                     false);
}

void ThreeAxisWindow::bApplyClick() {
  if (!currents_) return;
  // Stores the exact values and not the 15 digits shown. ShowScales then writes their texts, which
  // StoreTexts later finds unchanged, so the exact values go into the calculation.
  w_.scales = currents_->scales;
  ShowScales();
  ShowCurrentsStatus(QCoreApplication::translate("Zelmar", "Масштабы перенесены в поля наборов. Нажмите «Расчет»."), false);
}

void ThreeAxisWindow::bPlotsClick() {
  if (plots_ == nullptr) {
    plots_ = std::make_unique<PlotsWindow>();
    // The plots window has no parent, so it can outlive the others on the screen; with this
    // attribute off it does not keep the application running on its own.
    plots_->setAttribute(Qt::WA_QuitOnClose, false);
    // Null differs from the address of the samples the button was enabled for, so ShowLastRun
    // fills the new window.
    plotsShowing_ = nullptr;
    ShowLastRun();
  }
  ShowInFront(plots_.get(), this);
}

void ThreeAxisWindow::rbTeslaClick() { SwitchUnitTo(true); }

void ThreeAxisWindow::rbGaussClick() { SwitchUnitTo(false); }

// Changes between tesla and gauss. With results in the table and a different unit the field is
// calculated again in the new one; otherwise the flag and the headings are changed and nothing is
// run. An empty cell (1, 1) means that the table holds no results.
void ThreeAxisWindow::SwitchUnitTo(bool tesla) {
  if (const std::optional<QString> refusal = StoreTexts()) {
    ShowStatus(*refusal);
    // The refused scale keeps the unit as it was, so the button goes back to it; the flag keeps
    // this setChecked from calling the method again.
    showing_ = true;
    (w_.results.tesla ? rbTesla : rbGauss)->setChecked(true);
    showing_ = false;
    return;
  }
  const bool recalculate = w_.results.tesla != tesla && !w_.results.sgOutput.Cell(1, 1).empty();
  if (!recalculate) {
    w_.results.tesla = tesla;
    SetUnitHeaders(w_.results);
    ShowWorkspace();
    return;
  }
  // The sets and the range as the last run read them, in the other unit,
  // as the main window's switch recalculates.
  PerformRun(
      [tesla](ThreeAxisWorkspace& w, const RunControl& control) {
        // The unit is changed in the workspace given to the command and not in w_ beforehand, so a
        // cancelled run keeps the old unit and ShowWorkspace sets the button back to it.
        w.results.tesla = tesla;
        SetUnitHeaders(w.results);
        w.results.eReady = kStatusReady;
        CalculateThreeAxisTable(w, control);
      },
      true);
}

// Currents found for the other goal do not fit the new one, so they are dropped, which also
// disables the button that applies them. The coupling matrix stays, since it depends on the sets
// and not on the goal.
void ThreeAxisWindow::rbTargetClick() {
  ShowFieldCaption();
  currents_.reset();
  ShowCurrents();
  ShowCurrentsStatus(QCoreApplication::translate("Zelmar", "Нажмите «Рассчитать токи»"), false);
}

// The steps are the same for both modes, because ShowFieldCaption asks rbCancel itself which one
// is on.
void ThreeAxisWindow::rbCancelClick() { rbTargetClick(); }

// --- Events ------------------------------------------------------------------------

void ThreeAxisWindow::changeEvent(QEvent* event) {
  // During a run this call returns without a change, and PerformRun makes it again when the run
  // has ended.
  if (event->type() == QEvent::LocaleChange) TakeDecimalSeparator();
  QDialog::changeEvent(event);
}

void ThreeAxisWindow::closeEvent(QCloseEvent* event) {
  // Closing in the middle of a run would take the window away while PerformRun is still waiting in
  // it. The stored action calls close() again after the run, and that second event goes on to the
  // base class.
  if (runner_->Running()) {
    // Cancel the run first; the window closes when the run has ended.
    CancelRunThen([this] { close(); });
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace zelmar::ui
