#include "render/Translation.h"
#include "ui/InductanceWindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "calc/CalcRange.h"
#include "calc/Columns.h"
#include "calc/NumberText.h"
#include "files/CsvText.h"
#include "numeric/Errors.h"
#include "session/InputPanel.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"

namespace zelmar::ui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The window's size when it first opens; a smaller screen gets less.
constexpr QSize kWindowSize(1060, 640);
constexpr int kSidePanelWidth = 370;

// The bars' colours: along +z and against it.
const QColor kAlongColour(31, 119, 180);
const QColor kAgainstColour(214, 39, 40);

// Columns of the forces table.
enum ForceColumn : int { kForceDz = 1, kForceValue, kForceBar, kForceColumns };

// Columns of the gaps table.
enum GapColumn : int { kGapCoils = 1, kGapPull, kGapLoad, kGapColumns };

// The texts of the coil cells «Расчет» reads, and the separator they are read with.
std::vector<std::string> CoilTexts(const Workspace& ws) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(kInputRows) * kCoilInputColumns + 1);
  for (int row = 1; row <= kInputRows; ++row) {
    for (int column = kCoilDz; column <= kCoilInputColumns; ++column)
      texts.push_back(ws.sgInput.Cell(column, row));
  }
  texts.push_back(ws.decimalSeparator);
  return texts;
}

// The forces table's header row; the bar column's names the two senses.
void SetForceHeaders(TextTable& table) {
  table.SetCell(0, 0, "Катушка");
  table.SetCell(kForceDz, 0, "dz, м");
  table.SetCell(kForceValue, 0, "Fz, Н");
  table.SetCell(kForceBar, 0, "−z  ←  Fz  →  +z");
}

void SetGapHeaders(TextTable& table) {
  table.SetCell(0, 0, "Зазор");
  table.SetCell(kGapCoils, 0, "Между катушками");
  table.SetCell(kGapPull, 0, "Сила через зазор, Н");
  table.SetCell(kGapLoad, 0, "Нагрузка");
}

// The sense of the load across a gap: the two sides pull together, push
// apart, or neither.
QString LoadOf(long double pull) {
  if (pull > 0) return QCoreApplication::translate("Zelmar", "притяжение");
  if (pull < 0) return QCoreApplication::translate("Zelmar", "отталкивание");
  return QCoreApplication::translate("Zelmar", "нет");
}

}  // namespace

// Each coil's force as a bar from the middle of its cell: to the right and
// blue along +z, to the left and red against it, its length the force over
// the largest |force| of the table.
class ForceBarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetFractions(std::vector<double> fractions) { fractions_ = std::move(fractions); }
  const std::vector<double>& Fractions() const { return fractions_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const int k = index.row() - 1;  // row 0 is the header row
    if (k < 0 || k >= static_cast<int>(fractions_.size())) return;
    const QRectF cell = QRectF(option.rect).adjusted(8, 3, -8, -3);
    const double middle = std::round(cell.center().x()) + 0.5;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(128, 128, 128), 1));
    painter->drawLine(QPointF(middle, option.rect.top() + 1), QPointF(middle, option.rect.bottom() - 1));
    const double fraction = fractions_[static_cast<std::size_t>(k)];
    const double length = std::fabs(fraction) * (cell.width() / 2);
    if (length >= 0.5) {
      const double sense = fraction > 0 ? 1 : -1;
      const double head = std::min(7.0, length);
      const double end = middle + sense * length;
      const double top = cell.top() + 2, bottom = cell.bottom() - 2, centre = cell.center().y();
      painter->setPen(Qt::NoPen);
      painter->setBrush(fraction > 0 ? kAlongColour : kAgainstColour);
      const double shaftEnd = end - sense * head;
      painter->drawRect(QRectF(QPointF(std::min(middle, shaftEnd), centre - 3),
                               QPointF(std::max(middle, shaftEnd), centre + 3)));
      painter->drawPolygon(
          QPolygonF({QPointF(shaftEnd, top), QPointF(end, centre), QPointF(shaftEnd, bottom)}));
    }
    painter->restore();
  }

 private:
  std::vector<double> fractions_;
};

InductanceWindow::InductanceWindow(const Workspace& source, QWidget* parent)
    : QDialog(parent, kOwnWindowFlags), source_(source) {
  SetUpOwnWindow(this, "fInductance", QCoreApplication::translate("Zelmar", "Индуктивность и силы"), InductanceIcon());

  auto* left = new QVBoxLayout;
  left->addWidget(BuildMatrixPanel(), 2);
  left->addWidget(BuildForcesPanel(), 3);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(left, 1);
  layout->addWidget(BuildSidePanel());

  // Wholly on the screen: no larger than its free area, centred on it.
  SizeOnScreen(this, kWindowSize);

  connect(bUpdate, &QPushButton::clicked, this, [this] { Guarded([this] { bUpdateClick(); }); });
  connect(bClose, &QPushButton::clicked, this, &QWidget::close);
  ShowNoFigures(QCoreApplication::translate("Zelmar", "Нажмите «Обновить»"));
  ShowStatus(QCoreApplication::translate("Zelmar", "Нажмите «Обновить»"), false);
}

// The tables' models go first (ShownTable), the grids with the window's
// children after them.
InductanceWindow::~InductanceWindow() = default;

QWidget* InductanceWindow::BuildMatrixPanel() {
  QGroupBox* group = MakeGroup(this, "gbMatrix", QCoreApplication::translate("Zelmar", "Матрица индуктивностей M(i,j), Гн"));
  sgMatrix = new TextGrid(QColor(255, 255, 0), group);
  sgMatrix->setObjectName(QStringLiteral("sgMatrix"));
  sgMatrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgMatrix->setToolTip(
      QCoreApplication::translate("Zelmar", "M(i,i) — индуктивность катушки i, M(i,j) — взаимная индуктивность "
                     "катушек i и j (с учетом N(i)·N(j)); Ctrl+C копирует выделенные ячейки"));
  auto* note = new QLabel(
      QCoreApplication::translate("Zelmar", "На диагонали — индуктивности катушек, вне ее — взаимные индуктивности"), group);
  note->setObjectName(QStringLiteral("lMatrixNote"));
  note->setWordWrap(true);
  auto* box = new QVBoxLayout(group);
  SetGroupMargins(box);
  box->addWidget(sgMatrix, 1);
  box->addWidget(note);
  return group;
}

QWidget* InductanceWindow::BuildForcesPanel() {
  QGroupBox* group =
      MakeGroup(this, "gbForces", QCoreApplication::translate("Zelmar", "Осевые силы Fz, Н (сила на катушку от всех остальных)"));
  sgForces = new TextGrid(QColor(0, 255, 0), group);
  sgForces->setObjectName(QStringLiteral("sgForces"));
  sgForces->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgForces->horizontalHeader()->setStretchLastSection(true);
  bars_ = new ForceBarDelegate(sgForces);
  sgForces->setItemDelegateForColumn(kForceBar, bars_);

  auto* legend =
      new QLabel(QCoreApplication::translate("Zelmar", "<span style=\"color:%1\">&#9632;</span> Fz &gt; 0: вдоль оси +z (вправо)"
                                "&nbsp;&nbsp;&nbsp;<span style=\"color:%2\">&#9632;</span> Fz &lt; 0: "
                                "против оси, к −z (влево)")
                     .arg(kAlongColour.name(), kAgainstColour.name()),
                 group);
  legend->setObjectName(QStringLiteral("lLegend"));
  legend->setWordWrap(true);

  eNetForce = MakeFigure(group, "eNetForce");
  eNetForce->setToolTip(
      QCoreApplication::translate("Zelmar", "Силы между катушками попарно равны и противоположны: сумма равна нулю "
                     "с точностью до округлений"));
  sgGaps = new TextGrid(QColor(0, 255, 0), group);
  sgGaps->setObjectName(QStringLiteral("sgGaps"));
  sgGaps->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgGaps->horizontalHeader()->setStretchLastSection(true);
  sgGaps->setToolTip(
      QCoreApplication::translate("Zelmar", "Сила через зазор между соседними катушками — сила на все катушки ниже "
                                            "него, которую держит каркас: больше 0 — притяжение, меньше 0 — "
                                            "отталкивание"));
  eLargestLoad = MakeFigure(group, "eLargestLoad");
  eLargestLoad->setToolTip(
      QCoreApplication::translate("Zelmar", "Наибольшая по модулю сила через зазор между соседними катушками, "
                                            "притяжение (больше 0) или отталкивание (меньше 0)"));
  lLargestLoad = new QLabel(QCoreApplication::translate("Zelmar", "Наибольшая нагрузка через зазор, Н"), group);
  lLargestLoad->setObjectName(QStringLiteral("lLargestLoad"));
  lLargestLoad->setWordWrap(true);
  auto* form = MakeForm();
  form->addRow(QCoreApplication::translate("Zelmar", "Сумма осевых сил, Н"), eNetForce);
  form->addRow(lLargestLoad, eLargestLoad);

  auto* box = new QVBoxLayout(group);
  SetGroupMargins(box);
  box->addWidget(sgForces, 3);
  box->addWidget(legend);
  box->addWidget(sgGaps, 2);
  box->addLayout(form);
  return group;
}

QWidget* InductanceWindow::BuildSidePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pSide"));
  panel->setFixedWidth(kSidePanelWidth);

  QGroupBox* inputs = MakeGroup(panel, "gbInputs", QCoreApplication::translate("Zelmar", "Входные данные:"));
  eFrequency = new QLineEdit(QStringLiteral("0"), inputs);
  eFrequency->setObjectName(QStringLiteral("eFrequency"));
  eFrequency->setToolTip(QCoreApplication::translate("Zelmar", "Частота тока; 0 — постоянный ток"));
  eWindingWidth = new QLineEdit(inputs);
  eWindingWidth->setObjectName(QStringLiteral("eWindingWidth"));
  eWindingWidth->setToolTip(
      QCoreApplication::translate("Zelmar", "Размер сечения обмотки в плоскости катушки, поперек провода; "
                     "пусто — квадратный пучок витков"));
  eWindingHeight = new QLineEdit(inputs);
  eWindingHeight->setObjectName(QStringLiteral("eWindingHeight"));
  eWindingHeight->setToolTip(
      QCoreApplication::translate("Zelmar", "Размер сечения обмотки вдоль оси Z; пусто — квадратный пучок витков"));
  lWinding = new QLabel(inputs);
  lWinding->setObjectName(QStringLiteral("lWinding"));
  lWinding->setWordWrap(true);
  auto* inputForm = MakeForm();
  inputForm->addRow(QCoreApplication::translate("Zelmar", "Частота f, Гц"), eFrequency);
  inputForm->addRow(QCoreApplication::translate("Zelmar", "Ширина обмотки, мм"), eWindingWidth);
  inputForm->addRow(QCoreApplication::translate("Zelmar", "Высота обмотки, мм"), eWindingHeight);
  auto* inputBox = new QVBoxLayout(inputs);
  SetGroupMargins(inputBox);
  inputBox->addLayout(inputForm);
  inputBox->addWidget(lWinding);

  bUpdate = new QPushButton(QCoreApplication::translate("Zelmar", "Обновить"), panel);
  bUpdate->setObjectName(QStringLiteral("bUpdate"));
  bUpdate->setDefault(true);
  bUpdate->setToolTip(
      QCoreApplication::translate("Zelmar", "Рассчитать заново для таблицы катушек главного окна и введенных данных"));
  bClose = new QPushButton(QCoreApplication::translate("Zelmar", "Закрыть"), panel);
  bClose->setObjectName(QStringLiteral("bClose"));
  bClose->setAutoDefault(false);

  QGroupBox* circuit = MakeGroup(panel, "gbCircuit", QCoreApplication::translate("Zelmar", "Катушки, включенные последовательно:"));
  circuit->setToolTip(
      QCoreApplication::translate("Zelmar", "Один ток через все катушки; направление тока в каждой катушке — по знаку I"));
  eL = MakeFigure(circuit, "eL");
  eR = MakeFigure(circuit, "eR");
  eTau = MakeFigure(circuit, "eTau");
  eI = MakeFigure(circuit, "eI");
  eEnergy = MakeFigure(circuit, "eEnergy");
  eEnergy->setToolTip(QCoreApplication::translate("Zelmar", "W = ½·ΣM(i,j)·I(i)·I(j) при токах таблицы"));
  eReactance = MakeFigure(circuit, "eReactance");
  eImpedance = MakeFigure(circuit, "eImpedance");
  eVoltage = MakeFigure(circuit, "eVoltage");
  lCurrentNote = new QLabel(QCoreApplication::translate("Zelmar", "Токи катушек различны: взят наибольший |I|"), circuit);
  lCurrentNote->setObjectName(QStringLiteral("lCurrentNote"));
  lCurrentNote->setWordWrap(true);
  auto* circuitForm = MakeForm();
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Индуктивность L, Гн"), eL);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Сопротивление R, Ом"), eR);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Постоянная времени τ = L/R, с"), eTau);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Ток I, А"), eI);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Энергия поля W, Дж"), eEnergy);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Реактивное сопротивление ωL, Ом"), eReactance);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Полное сопротивление |Z|, Ом"), eImpedance);
  circuitForm->addRow(QCoreApplication::translate("Zelmar", "Напряжение |Z|·I, В"), eVoltage);
  auto* circuitBox = new QVBoxLayout(circuit);
  SetGroupMargins(circuitBox);
  circuitBox->addLayout(circuitForm);
  circuitBox->addWidget(lCurrentNote);

  lStatus = new QLabel(panel);
  lStatus->setObjectName(QStringLiteral("lStatus"));
  lStatus->setWordWrap(true);
  lStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bUpdate);
  buttons->addStretch(1);
  buttons->addWidget(bClose);

  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(inputs);
  box->addWidget(circuit);
  box->addWidget(lStatus);
  box->addStretch(1);
  box->addLayout(buttons);
  return panel;
}

const std::vector<double>& InductanceWindow::ForceBars() const { return bars_->Fractions(); }

bool InductanceWindow::SourceChanged() const {
  return !shownTexts_.empty() && shownTexts_ != CoilTexts(source_);
}

std::optional<std::string> InductanceWindow::ReadInputs(const std::string& separator,
                                                        CircuitInput& input) const {
  // A decimal comma or point, whichever the user types.
  auto read = [&separator](const QLineEdit* edit, long double& value) {
    return TryReadReal(ToDecimalSeparator(edit->text().trimmed().toStdString(), separator), separator, value);
  };
  input.frequency = 0;
  if (!eFrequency->text().trimmed().isEmpty() &&
      (!read(eFrequency, input.frequency) || !(input.frequency >= 0) || std::isinf(input.frequency))) {
    return QT_TRANSLATE_NOOP("Zelmar", "Введите частоту f, Гц: число не меньше 0");
  }
  const bool widthGiven = !eWindingWidth->text().trimmed().isEmpty();
  const bool heightGiven = !eWindingHeight->text().trimmed().isEmpty();
  input.winding.reset();
  if (!widthGiven && !heightGiven) return std::nullopt;
  if (widthGiven != heightGiven) return QT_TRANSLATE_NOOP("Zelmar", "Введите и ширину, и высоту обмотки или оставьте оба поля пустыми");
  long double width = 0, height = 0;
  if (!read(eWindingWidth, width) || !(width > 0) || std::isinf(width)) {
    return QT_TRANSLATE_NOOP("Zelmar", "Введите ширину обмотки, мм: число больше 0");
  }
  if (!read(eWindingHeight, height) || !(height > 0) || std::isinf(height)) {
    return QT_TRANSLATE_NOOP("Zelmar", "Введите высоту обмотки, мм: число больше 0");
  }
  input.winding = WindingSectionOfMillimetres(width, height);
  return std::nullopt;
}

void InductanceWindow::bUpdateClick() {
  shownTexts_ = CoilTexts(source_);
  // What «Расчет» reads: the coil table's texts with the window's separator.
  Workspace ws;
  ws.sgInput = source_.sgInput;
  ws.decimalSeparator = source_.decimalSeparator;
  // The range plays no part here: whole numbers, which read under either separator.
  for (int step : {kStepX, kStepY, kStepZ}) ws.range[step] = std::string("1");
  CircuitInput input;
  if (const std::optional<std::string> message = ReadInputs(ws.decimalSeparator, input)) {
    ShowNoFigures(Tr(message->c_str()));
    return;
  }
  ShowWindingSection(input, ws.decimalSeparator);
  try {
    ReadInputData(ws);
    if (ws.coils.n < 1) {
      ShowNoFigures(CoreText(kStatusNoInput));
      return;
    }
    if (const std::int32_t code = CheckCircuitInput(ws.coils); code != kCheckPassed) {
      ShowNoFigures(CoreText(StatusTextOf(code)));
      return;
    }
    figures_ = ComputeCircuit(ws.coils, input);
  } catch (const InputError& e) {
    ShowNoFigures(CoreText(e.what()));
    return;
  } catch (const std::exception& e) {
    // A number that is not one, or arithmetic that faults: the error box too.
    ShowNoFigures(CoreText(e.what()));
    throw;
  }
  ShowFigures(ws.coils, ws.decimalSeparator);
}

void InductanceWindow::ShowWindingSection(const CircuitInput& input, const std::string& separator) {
  if (input.winding) {
    lWinding->setText(QCoreApplication::translate("Zelmar", "Сечение обмотки каждой катушки: %1 × %2 мм (ширина × высота)")
                          .arg(Text(WriteGeneral15(input.winding->width * 1000, separator)),
                               Text(WriteGeneral15(input.winding->height * 1000, separator))));
  } else {
    lWinding->setText(
        QCoreApplication::translate("Zelmar", "Поля пусты: сечение обмотки каждой катушки — квадратный пучок витков "
                       "со стороной √N·D (N витков провода диаметром D)"));
  }
}

void InductanceWindow::ShowFigures(const CoilTable& coils, const std::string& sep) {
  const CircuitFigures& f = *figures_;
  auto number = [&sep](long double v) { return WriteGeneral15(v, sep); };
  const int n = f.n;

  // The matrix: coil numbers along both edges.
  TextTable matrix(n + 1, n + 1);
  matrix.NumberRows();
  matrix.SetCell(0, 0, "i \\ j");
  for (int j = 1; j <= n; ++j) matrix.SetCell(j, 0, WriteInteger(j));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) matrix.SetCell(j, i, number(f.M(i, j)));
  }
  matrix_.Show(sgMatrix, std::move(matrix), this);
  sgMatrix->resizeColumnsToContents();

  // The forces, with each coil's place on the axis.
  TextTable forces(kForceColumns, n + 1);
  forces.NumberRows();
  SetForceHeaders(forces);
  long double largest = 0;
  for (long double force : f.forceZ) largest = std::max(largest, std::fabs(force));
  std::vector<double> fractions;
  for (int i = 1; i <= n; ++i) {
    const long double force = f.forceZ[static_cast<std::size_t>(i - 1)];
    forces.SetCell(kForceDz, i, number(coils.dz[i]));
    forces.SetCell(kForceValue, i, number(force));
    fractions.push_back(largest > 0 ? static_cast<double>(force / largest) : 0.0);
  }
  bars_->SetFractions(std::move(fractions));
  forces_.Show(sgForces, std::move(forces), this);
  sgForces->resizeColumnToContents(kForceDz);
  sgForces->resizeColumnToContents(kForceValue);
  sgForces->horizontalHeader()->setStretchLastSection(true);

  eL->setText(Text(number(f.seriesInductance)));
  eR->setText(Text(number(f.seriesResistance)));
  eTau->setText(Text(number(f.timeConstant)));
  eI->setText(Text(number(f.seriesCurrent)));
  lCurrentNote->setVisible(!f.equalCurrents);
  eEnergy->setText(Text(number(f.energy)));
  eReactance->setText(Text(number(f.reactance)));
  eImpedance->setText(Text(number(f.impedance)));
  eVoltage->setText(Text(number(f.voltage)));
  eNetForce->setText(Text(number(f.netForce)));
  // The force across every gap, from the lowest up.
  TextTable gaps(kGapColumns, static_cast<int>(f.gaps.size()) + 1);
  gaps.NumberRows();
  SetGapHeaders(gaps);
  for (std::size_t k = 0; k < f.gaps.size(); ++k) {
    const GapForce& g = f.gaps[k];
    const int row = static_cast<int>(k) + 1;
    gaps.SetCell(kGapCoils, row, WriteInteger(g.lower) + " – " + WriteInteger(g.upper));
    gaps.SetCell(kGapPull, row, number(g.pull));
    gaps.SetCell(kGapLoad, row, LoadOf(g.pull).toStdString());
  }
  gaps_.Show(sgGaps, std::move(gaps), this);
  sgGaps->resizeColumnToContents(kGapCoils);
  sgGaps->resizeColumnToContents(kGapPull);
  sgGaps->horizontalHeader()->setStretchLastSection(true);
  if (f.largestLoad) {
    lLargestLoad->setText(QCoreApplication::translate("Zelmar", "Наибольшая нагрузка через зазор: катушки %1 и %2, %3, Н")
                              .arg(f.largestLoad->lower)
                              .arg(f.largestLoad->upper)
                              .arg(LoadOf(f.largestLoad->pull)));
    eLargestLoad->setText(Text(number(f.largestLoad->pull)));
  } else {
    lLargestLoad->setText(QCoreApplication::translate("Zelmar", "Наибольшая нагрузка через зазор, Н"));
    eLargestLoad->setText(QCoreApplication::translate("Zelmar", "нет зазоров"));
  }
  ShowStatus(QCoreApplication::translate("Zelmar", "Катушек в таблице: %1. Частота %2 Гц. После изменения таблицы катушек или полей "
                            "нажмите «Обновить».")
                 .arg(n)
                 .arg(Text(number(f.frequency))),
             false);
}

void InductanceWindow::ShowNoFigures(const QString& message) {
  figures_.reset();
  matrix_.Show(sgMatrix, TextTable(1, 1), this);
  TextTable forces(kForceColumns, 1);
  SetForceHeaders(forces);
  bars_->SetFractions({});
  forces_.Show(sgForces, std::move(forces), this);
  TextTable gaps(kGapColumns, 1);
  SetGapHeaders(gaps);
  gaps_.Show(sgGaps, std::move(gaps), this);
  for (QLineEdit* e :
       {eL, eR, eTau, eI, eEnergy, eReactance, eImpedance, eVoltage, eNetForce, eLargestLoad}) {
    e->clear();
  }
  lCurrentNote->hide();
  lLargestLoad->setText(QCoreApplication::translate("Zelmar", "Наибольшая нагрузка через зазор, Н"));
  if (lWinding->text().isEmpty()) ShowWindingSection({}, source_.decimalSeparator);
  ShowStatus(message, true);
}

void InductanceWindow::ShowStatus(const QString& text, bool refusal) {
  lStatus->setText(text);
  lStatus->setStyleSheet(refusal ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

void InductanceWindow::NoteSourceChange() {
  if (!SourceChanged()) return;
  ShowStatus(figures_ ? QCoreApplication::translate("Zelmar", "Таблица катушек изменилась: показаны данные прежней таблицы. "
                                       "Нажмите «Обновить».")
                      : QCoreApplication::translate("Zelmar", "Таблица катушек изменилась. Нажмите «Обновить»."),
             true);
}

void InductanceWindow::changeEvent(QEvent* event) {
  // Coming back from the main window, where the table may have been edited.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) NoteSourceChange();
  QDialog::changeEvent(event);
}

}  // namespace zelmar::ui
