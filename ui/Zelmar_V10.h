// The main window: the coil table and the range fields, the result table with
// the unit switch, Bc and P, the commands and the status line. Its state is a
// zelmar::Workspace; the handlers pass the window's texts to the core's
// commands and show what they wrote.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "numeric/Messages.h"
#include "session/Calculate.h"
#include "session/InputPanel.h"
#include "plots/FieldPlots.h"
#include "session/ThreeAxis.h"
#include "session/Workspace.h"
#include "ui/FieldExportUi.h"
#include "ui/FileChooser.h"
#include "ui/InductanceWindow.h"
#include "ui/LongRun.h"
#include "ui/DesignDialog.h"
#include "ui/PlotsWindow.h"
#include "ui/ThreeAxisWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zelmar::ui {

class TextGrid;
class TextTableModel;
class TfInformation;
class TfInput;


class TfZelmar_V10 : public QWidget {
  Q_OBJECT

 public:
  explicit TfZelmar_V10(QWidget* parent = nullptr);
  ~TfZelmar_V10() override;

  // The two secondary windows, created after this one.
  void SetSecondaryWindows(TfInformation* information, TfInput* input);

  zelmar::Workspace& workspace() { return ws_; }
  const zelmar::Workspace& workspace() const { return ws_; }
  // The three-axis system's state, which the «Трехосная система» window
  // shows and changes.
  zelmar::ThreeAxisWorkspace& threeAxisWorkspace() { return threeAxis_; }
  TextTableModel* InputModel() const { return inputModel_; }
  TextTableModel* OutputModel() const { return outputModel_; }
  LongRun* Runner() const { return runner_; }

  // Replaces the Open and Save dialogs (tests answer them).
  void SetFileChooser(std::unique_ptr<FileChooser> chooser);
  FileChooser* Chooser() const { return chooser_.get(); }
  // Replaces the export dialog (tests answer it).
  void SetExportChooser(std::unique_ptr<ExportChooser> chooser) { exportChooser_ = std::move(chooser); }

  // Operations over the window's texts.
  void SetInputHeaders();
  void SetOutputHeaders();
  void ClearInputData();
  void ClearOutputData();
  void ReadInputData();
  void ShowCoilTable();
  // The identical-coils fill (the dialog's bInputClick without closing it).
  void FillIdenticalCoils(const zelmar::IdenticalCoilsTexts& fields);
  // «Применить» of the designer: its coils and range into the window.
  void FillDesign(const zelmar::design::Design& design);

  // Controls.
  QToolBar* ToolBar1 = nullptr;
  QToolButton* tbNewInputFile = nullptr;
  QToolButton* tbOpenInputFile = nullptr;
  QToolButton* tbSaveInputFile = nullptr;
  QToolButton* tbInformation = nullptr;
  // "Графики": the plots window of the last run (when the program is built
  // with it); enabled while the result table holds the results of a run.
  QToolButton* tbPlots = nullptr;
  // «Подбор системы»: the coil-system designer's dialog.
  QToolButton* tbDesign = nullptr;
  // "Экспорт": every grid point of the last run to a VTKHDF or CSV file;
  // enabled while the result table holds the results of a run.
  QToolButton* tbExport = nullptr;
  // «Индуктивность»: the inductances and forces of the coil table.
  QToolButton* tbInductance = nullptr;
  // «Трехосная система»: three coil sets at right angles in a window of their own.
  QToolButton* tbThreeAxis = nullptr;
  QToolButton* tbLanguage = nullptr;  // «Язык / Language»: Русский or English
  QGroupBox* gbInput = nullptr;
  TextGrid* sgInput = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel *lXmin = nullptr, *lXmax = nullptr, *lStepX = nullptr;
  QLabel *lYmin = nullptr, *lYmax = nullptr, *lStepY = nullptr;
  QLabel *lZmin = nullptr, *lZmax = nullptr, *lStepZ = nullptr;
  QLineEdit *eXmin = nullptr, *eXmax = nullptr, *eStepX = nullptr;
  QLineEdit *eYmin = nullptr, *eYmax = nullptr, *eStepY = nullptr;
  QLineEdit *eZmin = nullptr, *eZmax = nullptr, *eStepZ = nullptr;
  QGroupBox* gbOutput = nullptr;
  TextGrid* sgOutput = nullptr;
  QRadioButton* rbTesla = nullptr;
  QRadioButton* rbGauss = nullptr;
  QPushButton* bbClear = nullptr;
  QLineEdit* eBav = nullptr;
  QLabel* lBav = nullptr;
  QLineEdit* eP = nullptr;
  QLabel* lP = nullptr;
  QPushButton* bCalc = nullptr;
  QLineEdit* eReady = nullptr;
  QPushButton* bbExit = nullptr;

  // The last run that ended normally: its coils, range, unit and the field
  // at every grid point; no samples when the result table holds no run.
  const zelmar::FieldPlotSource& LastRun() const { return lastRun_; }
  // The plots window once it was opened.
  PlotsWindow* Plots() const { return plots_.get(); }
  // The inductance window once it was opened.
  InductanceWindow* Inductance() const { return inductance_.get(); }
  // The three-axis window once it was opened.
  ThreeAxisWindow* ThreeAxis() const { return threeAxisWindow_.get(); }

  // The range fields in the order of zelmar::RangeField.
  QLineEdit* RangeEdit(int field) const { return rangeEdits_[field]; }

  // The coil file the tables match (opened or saved last; empty after «Новый
  // расчет» or a designed system), which the title bar names and Save and
  // Export offer.
  const std::string& DocumentFile() const { return documentFile_; }
  // The coil table or a range field changed since the start or the last
  // Open, Save or «Новый расчет» (the title bar's [*]).
  bool Modified() const { return isWindowModified(); }
  // Before the edits are replaced or the program ends: asks whether to save
  // them when there are any; true to go on (saved or discarded), false when
  // the user cancelled or the save did not happen.
  bool MaybeSaveChanges();

 public slots:
  void FormCreate();
  void tbNewInputFileClick();
  void tbOpenInputFileClick();
  void tbSaveInputFileClick();
  void tbInformationClick();
  void tbPlotsClick();
  void tbDesignClick();
  void tbExportClick();
  void tbInductanceClick();
  void tbThreeAxisClick();
  void ChooseLanguageClick(Language language);
  void bCalcClick();
  void bbClearClick();
  void rbTeslaClick();
  void rbGaussClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateLanguageMenu();
  void SetTabOrder();
  // Ctrl+N, Ctrl+O, Ctrl+S, F1, F9 and Ctrl+Q on their buttons.
  void SetShortcuts();
  void ConnectHandlers();
  // Copies the texts typed into the window into the workspace.
  void StoreTexts();
  // Shows the workspace's texts, tables and unit selection.
  void ShowWorkspace();
  // Runs a core operation between StoreTexts and ShowWorkspace; the window
  // shows what the operation changed even when it ends on an error.
  void Perform(const std::function<void()>& operation);
  // Runs a calculation command through the long-run machinery; a command
  // that writes a new result table (`newTable`) shows it from its first row.
  void PerformRun(const LongRun::Command& command, bool newTable = false);
  // Takes the locale's decimal separator (SetDecimalSeparator) and lets the
  // range fields and the identical-coils dialog's fields that still show
  // their start texts follow it; deferred while a run goes on.
  void TakeDecimalSeparator();
  // The unit switch's command (rbTeslaClick, rbGaussClick).
  void SwitchUnitTo(bool tesla);
  // Keeps the plots window and its button in step with the result table.
  void ShowLastRun();
  // Save: the dialog, the question before replacing existing files, the
  // command; true when the files were written.
  bool SaveFile();
  void SetModified(bool modified);
  // A coil table whose rows cannot all be read: its message in the status
  // line, the cell to correct selected and given the focus.
  void ShowCoilRowError(const zelmar::CoilRowError& fault);
  // The title bar: the document's name, the [*] marker and the program.
  void ShowTitle();
  // A table that is no file's (New, a designed system): Save and Export
  // offer no stale name.
  void ForgetDocument();

  // The program's state, in one place: the coil system of this window and
  // the three-axis system of «Трехосная система».
  zelmar::Workspace ws_;
  zelmar::ThreeAxisWorkspace threeAxis_;
  TextTableModel* inputModel_ = nullptr;
  TextTableModel* outputModel_ = nullptr;
  LongRun* runner_ = nullptr;
  std::unique_ptr<FileChooser> chooser_;
  TfInformation* information_ = nullptr;
  TfInput* input_ = nullptr;
  zelmar::FieldPlotSource lastRun_;
  std::optional<zelmar::CalculationRecord> lastExport_;  // what «Экспорт» writes
  std::unique_ptr<ExportChooser> exportChooser_;
  std::unique_ptr<PlotsWindow> plots_;
  std::unique_ptr<DesignDialog> design_;
  std::unique_ptr<InductanceWindow> inductance_;
  std::unique_ptr<ThreeAxisWindow> threeAxisWindow_;
  const std::vector<zelmar::FieldSample>* plotsShowing_ = nullptr;
  std::array<QLineEdit*, zelmar::kRangeFieldCount> rangeEdits_{};
  std::string documentFile_;
  bool closeAfterRun_ = false;  // closing was asked for during a run
  bool showing_ = false;  // ShowWorkspace is setting the radio buttons
};

}  // namespace zelmar::ui
