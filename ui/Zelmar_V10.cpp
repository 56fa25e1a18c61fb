#include "render/Translation.h"
#include "session/InputPanel.h"
#include "ui/Zelmar_V10.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeySequence>
#include <QFile>
#include <QFileInfo>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QActionGroup>
#include <QMenu>

#include "numeric/Errors.h"
#include "design/DesignOutput.h"
#include "files/Commands.h"
#include "files/FileSystem.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/Icons.h"
#include "ui/Information.h"
#include "ui/Input.h"
#include "ui/TextGrid.h"
#include "ui/TextTableModel.h"
#include "ui/PlotsWindow.h"
#include "ui/Look.h"
#include "ui/Placement.h"

namespace zelmar::ui {

namespace {

// The window's first size; the layouts let it grow, and shrink to a
// 1024 x 768 screen.
constexpr int kClientWidth = 1172;
constexpr int kClientHeight = 653;
const QColor kInputFixedColor(255, 255, 0);  // yellow
const QColor kOutputFixedColor(0, 255, 0);   // lime green

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Shows a window without making it modal, wholly on the screen (centred
// over `over` the first time unless it has a place of its own), or brings it
// to the front when it is already shown.
void ShowInFront(QWidget* window, const QWidget* over = nullptr) {
  KeepOnScreen(window, over);
  if (window->isVisible()) {
    window->raise();
    window->activateWindow();
  } else {
    window->show();
  }
}

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = Named(new QPushButton(text, parent), name);
  button->setMinimumWidth(75);
  button->setAutoDefault(true);  // Enter presses the button that has the focus
  return button;
}

QToolButton* MakeToolButton(QToolBar* bar, const char* name, const QString& caption,
                            const QString& hint) {
  auto* button = Named(new QToolButton(bar), name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setStatusTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // As wide as its caption, so that the whole bar fits a 1024-pixel screen.
  button->setMinimumWidth(60);
  bar->addWidget(button);
  return button;
}

}  // namespace

TfZelmar_V10::TfZelmar_V10(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fZelmar_V10"));
  ShowTitle();
  setWindowIcon(MainIcon());
  setFont(WindowFont());
  resize(kClientWidth, kClientHeight);
  KeepOnScreen(this);  // centred on the screen, made smaller to fit it

  chooser_ = std::make_unique<DialogFileChooser>(this);
  exportChooser_ = std::make_unique<DialogExportChooser>(this, [this] { return documentFile_; });
  runner_ = new LongRun(this);
  zelmar::InitialiseThreeAxis(threeAxis_);
  TakeDecimalSeparator();
  CreateControls();
  SetTabOrder();
  SetShortcuts();
  ConnectHandlers();
  FormCreate();
  bCalc->setFocus();
}

TfZelmar_V10::~TfZelmar_V10() = default;

void TfZelmar_V10::SetSecondaryWindows(TfInformation* information, TfInput* input) {
  information_ = information;
  input_ = input;
}

void TfZelmar_V10::SetFileChooser(std::unique_ptr<FileChooser> chooser) {
  chooser_ = std::move(chooser);
}

void TfZelmar_V10::CreateControls() {
  ToolBar1 = Named(new QToolBar(this), "ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContentsMargins(0, 0, 0, 0);
  tbNewInputFile = MakeToolButton(ToolBar1, "tbNewInputFile", QCoreApplication::translate("Zelmar", "Новый расчет"),
                                  QCoreApplication::translate("Zelmar", "Новый расчет"));
  tbOpenInputFile = MakeToolButton(ToolBar1, "tbOpenInputFile", QCoreApplication::translate("Zelmar", "Открыть файл"),
                                   QCoreApplication::translate("Zelmar", "Открыть файл"));
  tbSaveInputFile = MakeToolButton(ToolBar1, "tbSaveInputFile", QCoreApplication::translate("Zelmar", " Сохранить файл "),
                                   QCoreApplication::translate("Zelmar", "Сохранить файл"));
  tbInformation = MakeToolButton(ToolBar1, "tbInformation", QCoreApplication::translate("Zelmar", "Информация"),
                                 QCoreApplication::translate("Zelmar", "Информация"));
  tbPlots = MakeToolButton(ToolBar1, "tbPlots", QCoreApplication::translate("Zelmar", "Графики"),
                           QCoreApplication::translate("Zelmar", "Графики поля"));
  tbPlots->setEnabled(false);
  tbDesign = MakeToolButton(ToolBar1, "tbDesign", QCoreApplication::translate("Zelmar", "Подбор системы"),
                            QCoreApplication::translate("Zelmar", "Подбор системы катушек для однородного поля"));
  tbExport = MakeToolButton(ToolBar1, "tbExport", QCoreApplication::translate("Zelmar", "Экспорт"),
                            QCoreApplication::translate("Zelmar", "Все точки сетки в файл VTKHDF (ParaView) или CSV"));
  tbExport->setEnabled(false);
  tbInductance = MakeToolButton(ToolBar1, "tbInductance", QCoreApplication::translate("Zelmar", "Индуктивность"),
                                QCoreApplication::translate("Zelmar", "Индуктивность и силы: матрица индуктивностей, цепь катушек, "
                                               "энергия и осевые силы"));
  tbInductance->setIcon(InductanceIcon());
  tbInductance->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tbThreeAxis = MakeToolButton(ToolBar1, "tbThreeAxis", QCoreApplication::translate("Zelmar", "Трехосная система"),
                               QCoreApplication::translate("Zelmar", "Трехосная система: три набора катушек под прямым "
                                                                     "углом, токи для заданного поля и компенсация "
                                                                     "внешнего поля"));
  CreateLanguageMenu();

  // Input panel: the coil table takes the height the window gives it, the
  // range fields under it.
  gbInput = Named(new QGroupBox(QCoreApplication::translate("Zelmar", "Входные данные:"), this), "gbInput");
  gbInput->setStyleSheet(GroupBoxStyleSheet());
  sgInput = Named(new TextGrid(kInputFixedColor, gbInput), "sgInput");
  inputModel_ = new TextTableModel(ws_.sgInput, true, this);
  inputModel_->SetSkippedRowsCheck(
      [this] { return zelmar::SkippedCoilRows(ws_.sgInput, ws_.decimalSeparator); });
  sgInput->setModel(inputModel_);
  Label2 = Named(new QLabel(QCoreApplication::translate("Zelmar", "Диапазон расчета, м"), gbInput), "Label2");
  Label5 = Named(new QLabel(QCoreApplication::translate("Zelmar", "Шаг, м"), gbInput), "Label5");
  auto* range = new QGridLayout;
  range->setHorizontalSpacing(6);
  range->setVerticalSpacing(3);
  range->addWidget(Label2, 0, 0, 1, 4, Qt::AlignHCenter);
  range->addWidget(Label5, 0, 4, 1, 2, Qt::AlignHCenter);
  QLabel** labels[kRangeFieldCount] = {&lXmin, &lXmax, &lStepX, &lYmin, &lYmax, &lStepY, &lZmin, &lZmax, &lStepZ};
  QLineEdit** edits[kRangeFieldCount] = {&eXmin, &eXmax, &eStepX, &eYmin, &eYmax, &eStepY, &eZmin, &eZmax, &eStepZ};
  for (int f = 0; f < kRangeFieldCount; ++f) {
    const QString name = QLatin1String(zelmar::kRangeFieldNames[f]);
    auto* label = new QLabel(name, gbInput);
    label->setObjectName(u'l' + name);
    auto* edit = new QLineEdit(Text(ws_.range[f]), gbInput);
    edit->setObjectName(u'e' + name);
    edit->setMinimumWidth(65);
    *labels[f] = label;
    *edits[f] = edit;
    rangeEdits_[f] = edit;
    range->addWidget(label, 1 + f / 3, 2 * (f % 3), Qt::AlignRight);
    range->addWidget(edit, 1 + f / 3, 2 * (f % 3) + 1);
  }
  auto* input = new QVBoxLayout(gbInput);
  input->setContentsMargins(10, 16, 10, 8);
  input->addWidget(sgInput, 1);
  input->addLayout(range);

  // Results panel: the table grows with the window, so that a larger screen
  // shows more rows.
  gbOutput = Named(new QGroupBox(QCoreApplication::translate("Zelmar", "Расчетные значения:"), this), "gbOutput");
  gbOutput->setStyleSheet(GroupBoxStyleSheet());
  sgOutput = Named(new TextGrid(kOutputFixedColor, gbOutput), "sgOutput");
  sgOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
  outputModel_ = new TextTableModel(ws_.sgOutput, false, this);
  sgOutput->setModel(outputModel_);
  rbTesla = Named(new QRadioButton(QCoreApplication::translate("Zelmar", "Тл"), gbOutput), "rbTesla");
  rbGauss = Named(new QRadioButton(QCoreApplication::translate("Zelmar", "Гс"), gbOutput), "rbGauss");
  rbGauss->setChecked(true);
  bbClear = MakeButton(gbOutput, "bbClear", QCoreApplication::translate("Zelmar", "Очистить"));
  eBav = Named(new QLineEdit(gbOutput), "eBav");
  eBav->setMinimumWidth(90);
  lBav = Named(new QLabel(QCoreApplication::translate("Zelmar", "Средняя индукция Bc, Гс"), gbOutput), "lBav");
  eP = Named(new QLineEdit(gbOutput), "eP");
  eP->setMinimumWidth(90);
  lP = Named(new QLabel(QCoreApplication::translate("Zelmar", "Потребляемая мощность P, Вт"), gbOutput), "lP");
  auto* figures = new QGridLayout;
  figures->setHorizontalSpacing(8);
  figures->addWidget(rbTesla, 0, 0);
  figures->addWidget(rbGauss, 0, 1);
  figures->addWidget(bbClear, 0, 2);
  figures->addWidget(eBav, 0, 3);
  figures->addWidget(lBav, 0, 4);
  figures->addWidget(eP, 1, 3);
  figures->addWidget(lP, 1, 4);
  figures->setColumnStretch(5, 1);
  auto* output = new QVBoxLayout(gbOutput);
  output->setContentsMargins(10, 16, 10, 8);
  output->addWidget(sgOutput, 1);
  output->addLayout(figures);

  bCalc = MakeButton(this, "bCalc", QCoreApplication::translate("Zelmar", "Расчет"));
  bCalc->setDefault(true);
  eReady = Named(new QLineEdit(CoreText(ws_.eReady), this), "eReady");
  bbExit = MakeButton(this, "bbExit", QCoreApplication::translate("Zelmar", "Выход"));
  bbExit->setIcon(ExitIcon());

  auto* panels = new QHBoxLayout;
  panels->addWidget(gbInput, 0);
  panels->addWidget(gbOutput, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(bCalc);
  bottom->addWidget(eReady, 1);
  bottom->addWidget(bbExit);
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 8);
  window->setSpacing(6);
  window->addWidget(ToolBar1);
  auto* inner = new QVBoxLayout;
  inner->setContentsMargins(8, 0, 8, 0);
  inner->addLayout(panels, 1);
  inner->addLayout(bottom);
  window->addLayout(inner, 1);
}

void TfZelmar_V10::CreateLanguageMenu() {
  // Named in both languages, so that whoever cannot read one finds it.
  tbLanguage = MakeToolButton(ToolBar1, "tbLanguage", QStringLiteral("Язык / Language"),
                              QStringLiteral("Язык / Language"));
  tbLanguage->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(tbLanguage);
  menu->setObjectName(QStringLiteral("mLanguage"));
  auto* group = new QActionGroup(menu);
  const Language chosen = ChosenLanguage();
  for (const auto& [language, name] : {std::pair{Language::Russian, QStringLiteral("Русский")},
                                       std::pair{Language::English, QStringLiteral("English")}}) {
    QAction* action = menu->addAction(name);
    action->setObjectName(QLatin1String(language == Language::English ? "aEnglish" : "aRussian"));
    action->setCheckable(true);
    action->setChecked(language == chosen);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, language = language] { ChooseLanguageClick(language); });
  }
  tbLanguage->setMenu(menu);
}

void TfZelmar_V10::ChooseLanguageClick(Language language) {
  ChooseLanguage(language);
  // The windows are built in one language; the choice is theirs at the next start.
  if (language != ShownLanguage()) {
    eReady->setText(language == Language::English
                        ? QStringLiteral("The program speaks English from its next start")
                        : QStringLiteral("Программа будет говорить по-русски со следующего запуска"));
  } else {
    eReady->setText(CoreText(ws_.eReady));
  }
}

void TfZelmar_V10::SetTabOrder() {
  // The order of the work: the coils, the range, Calculate, the results,
  // then the commands of the tool bar.
  QWidget* order[] = {sgInput,  eXmin,   eXmax,   eStepX,         eYmin,           eYmax,
                      eStepY,   eZmin,   eZmax,   eStepZ,         bCalc,           sgOutput,
                      rbTesla,  rbGauss, bbClear, eBav,           eP,              eReady,
                      bbExit,   tbNewInputFile, tbOpenInputFile, tbSaveInputFile, tbInformation, tbPlots,
                      tbDesign, tbExport, tbInductance, tbThreeAxis, tbLanguage};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfZelmar_V10::SetShortcuts() {
  // The desktop's usual keys, each named in its button's tool tip.
  const struct {
    QAbstractButton* button;
    QKeySequence keys;
  } shortcuts[] = {
      {tbNewInputFile, QKeySequence::New},   {tbOpenInputFile, QKeySequence::Open},
      {tbSaveInputFile, QKeySequence::Save}, {tbInformation, QKeySequence::HelpContents},
      {bCalc, QKeySequence(Qt::Key_F9)},     {bbExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const auto& s : shortcuts) {
    s.button->setShortcut(s.keys);
    const QString tip = s.button->toolTip().isEmpty() ? s.button->text().trimmed() : s.button->toolTip();
    s.button->setToolTip(tip + QStringLiteral(" (") + s.keys.toString(QKeySequence::NativeText) + u')');
  }
}

void TfZelmar_V10::ConnectHandlers() {
  auto handler = [this](void (TfZelmar_V10::*method)()) {
    return [this, method] { Guarded([&] { (this->*method)(); }); };
  };
  connect(tbNewInputFile, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbNewInputFileClick));
  connect(tbOpenInputFile, &QToolButton::clicked, this,
          handler(&TfZelmar_V10::tbOpenInputFileClick));
  connect(tbSaveInputFile, &QToolButton::clicked, this,
          handler(&TfZelmar_V10::tbSaveInputFileClick));
  connect(tbInformation, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbInformationClick));
  if (tbPlots != nullptr) {
    connect(tbPlots, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbPlotsClick));
  }
  connect(tbDesign, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbDesignClick));
  connect(tbExport, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbExportClick));
  connect(tbInductance, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbInductanceClick));
  connect(tbThreeAxis, &QToolButton::clicked, this, handler(&TfZelmar_V10::tbThreeAxisClick));
  connect(bCalc, &QPushButton::clicked, this, handler(&TfZelmar_V10::bCalcClick));
  connect(bbClear, &QPushButton::clicked, this, handler(&TfZelmar_V10::bbClearClick));
  connect(bbExit, &QPushButton::clicked, this, &QWidget::close);
  // A paste longer than the table: the status says what was left out.
  connect(sgInput, &TextGrid::rowsLeftOut, this, [this](int lastRow, int count) {
    const QString status = RowsLeftOutStatus(lastRow, count);
    ws_.eReady = status.toStdString();
    eReady->setText(status);
  });
  // The user's edits of the coil table and the range fields (the program's
  // own writing of them does not count).
  connect(inputModel_, &TextTableModel::Edited, this, [this] { SetModified(true); });
  for (QLineEdit* edit : rangeEdits_) {
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
  }
  // A radio button's handler runs when it becomes selected by the user.
  connect(rbTesla, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked && !showing_) Guarded([this] { rbTeslaClick(); });
  });
  connect(rbGauss, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked && !showing_) Guarded([this] { rbGaussClick(); });
  });
}

// --- Texts between the window and the workspace -----------------------------

void TfZelmar_V10::StoreTexts() {
  for (int field = 0; field < kRangeFieldCount; ++field) {
    ws_.range[field] = rangeEdits_[field]->text().toStdString();
  }
  ws_.eBav = eBav->text().toStdString();
  ws_.eP = eP->text().toStdString();
  // The status is shown in the language of the windows; a text the user
  // typed over it is kept as typed.
  if (eReady->text() != CoreText(ws_.eReady)) ws_.eReady = eReady->text().toStdString();
}

void TfZelmar_V10::ShowWorkspace() {
  auto show = [](QLineEdit* edit, const std::string& text) {
    const QString value = Text(text);
    if (edit->text() != value) edit->setText(value);
  };
  for (int field = 0; field < kRangeFieldCount; ++field) show(rangeEdits_[field], ws_.range[field]);
  show(eBav, ws_.eBav);
  show(eP, ws_.eP);
  if (const QString status = CoreText(ws_.eReady); eReady->text() != status) eReady->setText(status);
  showing_ = true;
  (ws_.tesla ? rbTesla : rbGauss)->setChecked(true);
  showing_ = false;
  lBav->setText(CoreText(zelmar::BavCaption(ws_.tesla)));
  inputModel_->Refresh();
  outputModel_->Refresh();
  ShowLastRun();
}

void TfZelmar_V10::ShowLastRun() {
  // Clear, a refused Calculate or a fill empties the table: no run to show.
  if (ws_.sgOutput.Cell(1, 1).empty()) lastRun_.samples.reset();
  const bool hasRun = lastRun_.samples != nullptr && !lastRun_.samples->empty();
  if (tbPlots != nullptr) tbPlots->setEnabled(hasRun);
  if (!hasRun) lastExport_.reset();
  tbExport->setEnabled(lastExport_.has_value());
  PlotsWindow* plots = plots_.get();
  if (plots == nullptr || plotsShowing_ == lastRun_.samples.get()) return;
  plotsShowing_ = lastRun_.samples.get();
  if (hasRun) {
    plots->ShowRun(lastRun_, Text(ws_.decimalSeparator));
  } else {
    plots->ShowNoRun();
  }
}

void TfZelmar_V10::Perform(const std::function<void()>& operation) {
  StoreTexts();
  try {
    operation();
  } catch (...) {
    ShowWorkspace();
    throw;
  }
  ShowWorkspace();
}

void TfZelmar_V10::PerformRun(const LongRun::Command& command, bool newTable) {
  StoreTexts();
  // The status of a run that has begun; the stored status stays what it was
  // in case the run is cancelled.
  eReady->setText(CoreText(zelmar::kStatusReady));
  auto samples = std::make_shared<std::vector<zelmar::FieldSample>>();
  std::exception_ptr error = runner_->Run(ws_, command, samples.get());
  bool cancelled = false;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const zelmar::RunCancelled&) {
      cancelled = true;
    } catch (...) {
    }
  }
  if (cancelled) {
    // The workspace is as it was before the command: the result table still
    // holds the last run. Only the status tells what happened.
    ws_.eReady = zelmar::kStatusCancelled;
    error = nullptr;
  } else if (!error && !samples->empty()) {
    // Only a run that went to its end has a sample for every point.
    // More points than the table shows: the status says so.
    if (const auto limit = TableLimitStatus(samples->size()); limit && ws_.eReady == zelmar::kStatusReady) {
      ws_.eReady = limit->toStdString();
    }
    lastRun_ = zelmar::FieldPlotSource{ws_.coils, ws_.calcRange, ws_.tesla, std::move(samples)};
    lastExport_ = zelmar::RecordOfCalculation(ws_);
  } else {
    lastRun_.samples.reset();
  }
  ShowWorkspace();
  TakeDecimalSeparator();  // a change announced during the run
  // A new table is read from its first row.
  if (newTable && !cancelled) sgOutput->scrollToTop();
  if (closeAfterRun_) {
    // The window was asked to close during the run, which cancelled it.
    closeAfterRun_ = false;
    close();
    return;
  }
  if (error) std::rethrow_exception(error);
}

void TfZelmar_V10::TakeDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  const std::string separator = point.isEmpty() ? std::string(".") : QString(point.front()).toStdString();
  if (separator == ws_.decimalSeparator) return;
  // A run works on a copy of the workspace that replaces it at the end: the
  // separator is taken again when the run has ended.
  if (runner_->Running()) return;
  const std::string before = ws_.decimalSeparator;
  const bool shown = eReady != nullptr;  // the controls exist
  if (shown) StoreTexts();
  zelmar::SetDecimalSeparator(ws_, separator);
  if (shown) ShowWorkspace();
  if (input_ != nullptr) input_->FollowSeparator(before, separator);
}

// --- Operations --------------------------------------------------------------

void TfZelmar_V10::SetInputHeaders() {
  Perform([this] { zelmar::SetInputHeaders(ws_); });
}
void TfZelmar_V10::SetOutputHeaders() {
  Perform([this] { zelmar::SetOutputHeaders(ws_); });
}
void TfZelmar_V10::ClearInputData() {
  Perform([this] { zelmar::ClearInputData(ws_); });
}
void TfZelmar_V10::ClearOutputData() {
  Perform([this] { zelmar::ClearOutputData(ws_); });
}
void TfZelmar_V10::ReadInputData() {
  Perform([this] { zelmar::ReadInputData(ws_); });
}
void TfZelmar_V10::ShowCoilTable() {
  Perform([this] { zelmar::ShowCoilTable(ws_); });
}

void TfZelmar_V10::FillIdenticalCoils(const zelmar::IdenticalCoilsTexts& fields) {
  Perform([&] { zelmar::FillIdenticalCoils(ws_, fields); });
  // «Новый расчет»: a new table, no file's yet and nothing to save.
  ForgetDocument();
  SetModified(false);
}

void TfZelmar_V10::FillDesign(const zelmar::design::Design& design) {
  Perform([&] { zelmar::design::ApplyDesign(ws_, design); });
  // A designed system replaces the table: unsaved, and no file's.
  ForgetDocument();
  SetModified(true);
}

// --- The document: its file, its edits, the title bar -------------------------

void TfZelmar_V10::ShowTitle() {
  const QString program = QStringLiteral("Zelmar V1.0");
  if (documentFile_.empty()) {
    setWindowTitle(program + QStringLiteral("[*]"));
  } else {
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(documentFile_))).fileName();
    setWindowTitle(name + QStringLiteral("[*] — ") + program);
  }
}

void TfZelmar_V10::SetModified(bool modified) { setWindowModified(modified); }

void TfZelmar_V10::ForgetDocument() {
  documentFile_.clear();
  chooser_->FileOpened(std::string());
  ShowTitle();
}

bool TfZelmar_V10::MaybeSaveChanges() {
  if (!Modified()) return true;
  return SettleUnsavedEdits(this,
                            QCoreApplication::translate("Zelmar", "Таблица катушек или диапазон расчета изменены. "
                                                                  "Сохранить изменения?"),
                            [this] { return SaveFile(); });
}

bool TfZelmar_V10::SaveFile() {
  const std::optional<SaveChoice> choice = chooser_->ChooseSaveFile();
  if (!choice) return false;
  // One question for every file Save replaces, not only the chosen one.
  QStringList names;
  for (const std::string& name : zelmar::SaveCommandFiles(choice->file)) {
    names << QFile::decodeName(QByteArray::fromStdString(name));
  }
  if (const QStringList existing = ExistingFiles(names); !existing.isEmpty() && !AskReplaceFiles(this, existing)) {
    return false;
  }
  try {
    Perform([&] { zelmar::SaveCommand(ws_, choice->file, choice->format); });
  } catch (const zelmar::CoilRowError& fault) {
    // Nothing was written: the table is read before any file is touched.
    ShowCoilRowError(fault);
    return false;
  } catch (const zelmar::ConversionError& error) {
    ThrowNamingRangeField(error, ws_.range, rangeEdits_);
  }
  documentFile_ = zelmar::AbsolutePath(choice->file);
  SetModified(false);
  ShowTitle();
  const QString status = QCoreApplication::translate("Zelmar", "Сохранено: %1")
                             .arg(QFileInfo(QFile::decodeName(QByteArray::fromStdString(documentFile_))).fileName());
  ws_.eReady = status.toStdString();
  eReady->setText(status);
  return true;
}

// --- Handlers ----------------------------------------------------------------

void TfZelmar_V10::FormCreate() {
  SetInputHeaders();
  SetOutputHeaders();
  ClearOutputData();
}

void TfZelmar_V10::tbNewInputFileClick() {
  if (input_ == nullptr) return;
  if (!MaybeSaveChanges()) return;
  ShowInFront(input_, this);
}

void TfZelmar_V10::tbInformationClick() {
  if (information_ == nullptr) return;
  ShowInFront(information_, this);
}

void TfZelmar_V10::tbOpenInputFileClick() {
  if (!MaybeSaveChanges()) return;
  eReady->setText(CoreText(zelmar::kStatusReady));
  const std::optional<std::string> chosen = chooser_->ChooseOpenFile();
  // The name as Open stores it (the dialog, which moved the working
  // directory to its folder, returns a full name).
  const std::string opened = chosen ? zelmar::AbsolutePath(*chosen) : std::string();
  Perform([&] { zelmar::OpenCommand(ws_, chosen); });
  const bool badFormat = ws_.eReady == zelmar::kStatusBadFormat;
  if (badFormat && !ws_.formatFault.empty()) {
    // Which file, which line and the header that was expected there.
    ws_.eReady = zelmar::FormatRefusal(ws_);
    eReady->setText(CoreText(ws_.eReady));
    eReady->setCursorPosition(0);
  }
  // A coil file read: Save offers its name.
  if (chosen && ws_.DataFileName == opened && !badFormat) {
    chooser_->FileOpened(opened);
    documentFile_ = opened;
    SetModified(false);
    ShowTitle();
  }
}

void TfZelmar_V10::tbSaveInputFileClick() { SaveFile(); }

void TfZelmar_V10::bCalcClick() {
  try {
    PerformRun(
        [](zelmar::Workspace& ws, const zelmar::RunControl& control) {
          zelmar::CalculateCommand(ws, control);
        },
        true);
  } catch (const zelmar::CoilRowError& fault) {
    // Refused before anything was calculated: the result table is as it was.
    ShowCoilRowError(fault);
  } catch (const zelmar::ConversionError& error) {
    ThrowNamingRangeField(error, ws_.range, rangeEdits_);
  }
}

void TfZelmar_V10::ShowCoilRowError(const zelmar::CoilRowError& fault) {
  const QString message = CoreText(fault.what());
  ws_.eReady = message.toStdString();
  eReady->setText(message);
  eReady->setCursorPosition(0);
  const QModelIndex cell = inputModel_->index(fault.row(), fault.column());
  sgInput->setCurrentIndex(cell);
  sgInput->scrollTo(cell);
  sgInput->setFocus(Qt::OtherFocusReason);
}

void TfZelmar_V10::bbClearClick() { ClearOutputData(); }

void TfZelmar_V10::rbTeslaClick() { SwitchUnitTo(true); }

void TfZelmar_V10::rbGaussClick() { SwitchUnitTo(false); }

void TfZelmar_V10::SwitchUnitTo(bool tesla) {
  PerformRun([tesla](zelmar::Workspace& ws, const zelmar::RunControl& control) {
    // A switch that recalculates reports the run's status, as Calculate does.
    if (ws.tesla != tesla && !ws.sgOutput.Cell(1, 1).empty()) ws.eReady = zelmar::kStatusReady;
    zelmar::SwitchUnit(ws, tesla, control);
  });
}

void TfZelmar_V10::tbExportClick() {
  if (!lastExport_) return;
  const std::optional<ExportChoice> choice = exportChooser_->ChooseExportFile();
  if (!choice) return;
  StoreTexts();
  ws_.eReady = RunExport(*runner_, ws_, *lastExport_, *choice);
  eReady->setText(CoreText(ws_.eReady));
  TakeDecimalSeparator();  // a change announced during the export
  if (closeAfterRun_) {
    // The window was asked to close during the export, which cancelled it.
    closeAfterRun_ = false;
    close();
  }
}

void TfZelmar_V10::tbPlotsClick() {
  if (plots_ == nullptr) {
    plots_ = std::make_unique<PlotsWindow>();
    plotsShowing_ = nullptr;
    ShowLastRun();
  }
  ShowInFront(plots_.get(), this);
}

void TfZelmar_V10::tbDesignClick() {
  if (design_ == nullptr) design_ = std::make_unique<DesignDialog>(*this);
  ShowInFront(design_.get(), this);
}

void TfZelmar_V10::tbInductanceClick() {
  if (inductance_ == nullptr) inductance_ = std::make_unique<InductanceWindow>(ws_);
  ShowInFront(inductance_.get(), this);
  // Figures for the table as it is now.
  inductance_->bUpdateClick();
}

void TfZelmar_V10::tbThreeAxisClick() {
  if (threeAxisWindow_ == nullptr) threeAxisWindow_ = std::make_unique<ThreeAxisWindow>(threeAxis_);
  ShowInFront(threeAxisWindow_.get(), this);
}

// --- Events --------------------------------------------------------------------

void TfZelmar_V10::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took presses the default button.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    bCalc->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfZelmar_V10::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) TakeDecimalSeparator();
  QWidget::changeEvent(event);
}

void TfZelmar_V10::closeEvent(QCloseEvent* event) {
  if (runner_->Running()) {
    // Cancel the run first; the window closes when the run has ended.
    closeAfterRun_ = true;
    runner_->Cancel();
    event->ignore();
    return;
  }
  if (threeAxisWindow_ != nullptr && threeAxisWindow_->Runner()->Running()) {
    // The three-axis window's run is cancelled likewise.
    threeAxisWindow_->CancelRunThen([this] { close(); });
    event->ignore();
    return;
  }
  // Edits that would be lost: the user saves them, lets them go or stays.
  if (!MaybeSaveChanges() || (threeAxisWindow_ != nullptr && !threeAxisWindow_->MaybeSaveChanges())) {
    event->ignore();
    return;
  }
  // Closing the main window ends the program, the other windows with it.
  if (information_ != nullptr) information_->hide();
  if (input_ != nullptr) input_->hide();
  if (plots_ != nullptr) plots_->hide();
  if (threeAxisWindow_ != nullptr) {
    if (threeAxisWindow_->Plots() != nullptr) threeAxisWindow_->Plots()->hide();
    threeAxisWindow_->hide();
  }
  event->accept();
}

}  // namespace zelmar::ui
