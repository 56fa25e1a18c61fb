// «Трехосная система»: a three-axis coil system (three coil sets at right
// angles, session/ThreeAxis.h) in a window of its own. On the left the three
// sets' coil tables, each with the factor on its currents, the range fields,
// the project's Open and Save (files/ThreeAxisProject.h), «Расчет» and the
// status line, and «Подобрать клетку...», the cage designer's dialog
// (DesignDialog in its cage mode) that fills the three tables; on the right the result table of the total field, the
// currents for a field at the centre or against an ambient one with the
// coupling matrix and the residual over the grid, the uniformity of each set
// and of the total, and a picture of the three sets. The window's state is
// the ThreeAxisWorkspace the main window holds; its handlers pass the texts
// to the core and show what it wrote. It is not modal.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/ThreeAxisCurrents.h"
#include "design/CageDesigner.h"
#include "plots/FieldPlots.h"
#include "session/InputPanel.h"
#include "session/ThreeAxis.h"
#include "ui/FileChooser.h"
#include "ui/LongRun.h"
#include "ui/ThreeAxisPicture.h"
#include "ui/Controls.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zelmar::ui {

class DesignDialog;
class PlotsWindow;
class TextGrid;
class TextTableModel;

// What «Рассчитать токи» computed: the coupling matrix of the sets at their
// tables' currents, the scales that give the field asked for at the centre,
// the field they give there and their power, and for a cancellation the
// residual over the grid.
struct ThreeAxisCurrents : zelmar::CurrentsPlan {
  bool cancel = false;      // against an ambient field
  zelmar::Vector3 given{};  // the target, or the ambient field, tesla
};

// The uniformity over the grid of each set alone and of the total, in the
// order x, y, z, total; what «Расчет» computed with the scales it used.
using ThreeAxisUniformity = zelmar::SetsUniformity;

class ThreeAxisWindow : public QDialog {
  Q_OBJECT

 public:
  // `state` is the program's three-axis state, held by the main window.
  explicit ThreeAxisWindow(zelmar::ThreeAxisWorkspace& state, QWidget* parent = nullptr);
  ~ThreeAxisWindow() override;

  zelmar::ThreeAxisWorkspace& workspace() { return w_; }
  const zelmar::ThreeAxisWorkspace& workspace() const { return w_; }
  TextTableModel* InputModel(zelmar::SetAxis axis) const { return inputModels_[zelmar::IndexOf(axis)]; }
  TextTableModel* OutputModel() const { return outputModel_; }
  LongRun* Runner() const { return runner_; }

  // Replaces the project's Open and Save dialogs (tests answer them).
  void SetFileChooser(std::unique_ptr<FileChooser> chooser);
  FileChooser* Chooser() const { return chooser_.get(); }

  // The range fields in the order of zelmar::RangeField.
  QLineEdit* RangeEdit(int field) const { return rangeEdits_[field]; }

  // The figures shown, none before the command or after a refusal.
  const std::optional<ThreeAxisCurrents>& Currents() const { return currents_; }
  const std::optional<zelmar::Matrix3>& Coupling() const { return coupling_; }
  const std::optional<ThreeAxisUniformity>& Uniformity() const { return uniformity_; }
  // The last run that ended normally, for the plots; no samples without one.
  const zelmar::FieldPlotSource& LastRun() const { return lastRun_; }
  PlotsWindow* Plots() const { return plots_.get(); }
  // The cage designer's dialog, once «Подобрать клетку...» has opened it.
  DesignDialog* CageDesign() const { return cageDesign_.get(); }

  // The three tables, the scales (1) and the range from a designed cage
  // (ApplyCage), the figures before cleared; false, and nothing changed,
  // while a run goes on.
  bool FillCage(const zelmar::design::Cage& cage);

  // The project file the tables match (opened or saved last), which the
  // title bar names; empty before one.
  const std::string& DocumentFile() const { return documentFile_; }
  // A set's table, a scale or a range field changed since the last Open or
  // Save (the title bar's [*]).
  bool Modified() const { return isWindowModified(); }
  // Before the edits are replaced or the program ends: asks whether to save
  // them when there are any; true to go on (saved or discarded), false when
  // the user cancelled or the save did not happen.
  bool MaybeSaveChanges();

  // Cancels a run that goes on and calls `then` once it has ended (the main
  // window closes so); with no run, calls it at once.
  void CancelRunThen(std::function<void()> then);

  // The sets' tables and their current scales.
  std::array<QGroupBox*, 3> gbSet{};
  std::array<TextGrid*, 3> sgSet{};
  std::array<QLineEdit*, 3> eScale{};
  QGroupBox* gbRange = nullptr;
  QPushButton* bOpenProject = nullptr;
  QPushButton* bSaveProject = nullptr;
  QPushButton* bDesignCage = nullptr;
  QPushButton* bCalc = nullptr;
  QPushButton* bPlots = nullptr;
  QPushButton* bClose = nullptr;
  QLineEdit* eReady = nullptr;
  QTabWidget* tcPages = nullptr;
  // «Результаты»: the total field over the grid.
  TextGrid* sgOutput = nullptr;
  QRadioButton* rbTesla = nullptr;
  QRadioButton* rbGauss = nullptr;
  QLineEdit* eBav = nullptr;
  QLabel* lBav = nullptr;
  QLineEdit* eP = nullptr;
  // «Поле и токи».
  QRadioButton* rbTarget = nullptr;  // «Задать поле»
  QRadioButton* rbCancel = nullptr;  // «Компенсировать внешнее поле»
  QLabel* lField = nullptr;          // what the three fields hold
  std::array<QLineEdit*, 3> eField{};  // Bx, By, Bz, tesla
  QPushButton* bCurrents = nullptr;
  QPushButton* bApply = nullptr;
  QLabel* lCurrentsStatus = nullptr;  // the outcome of «Рассчитать токи»
  TextGrid* sgCurrents = nullptr;
  QLineEdit* eCentre = nullptr;         // the field the scales give at the centre
  QLineEdit* eCurrentsPower = nullptr;  // their power
  TextGrid* sgCoupling = nullptr;
  QGroupBox* gbResidual = nullptr;
  QLabel* lResidualNote = nullptr;
  QLineEdit* eResidualLargest = nullptr;
  QLineEdit* eResidualAt = nullptr;
  QLineEdit* eResidualMean = nullptr;
  QLineEdit* eResidualCentre = nullptr;
  // «Однородность».
  TextGrid* sgUniformity = nullptr;
  // «Вид системы».
  ThreeAxisPicture* iSystem = nullptr;

 public slots:
  void bOpenProjectClick();
  void bSaveProjectClick();
  void bDesignCageClick();
  void bCalcClick();
  void bCurrentsClick();
  void bApplyClick();
  void bPlotsClick();
  void rbTeslaClick();
  void rbGaussClick();
  void rbTargetClick();
  void rbCancelClick();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildInputPanel();
  QWidget* BuildResultsPage();
  QWidget* BuildCurrentsPage();
  QWidget* BuildUniformityPage();
  void ConnectHandlers();

  // The window's texts into the workspace (the range texts), and the scale
  // fields into its scales; a message when a scale is not a number.
  std::optional<QString> StoreTexts();
  // The workspace's texts, tables, scales and unit in the window.
  void ShowWorkspace();
  void ShowScales();
  void ShowStatus(const QString& text);
  // Runs a command through the long-run machinery over the workspace and
  // shows it; true when it ended normally. A field-map run (`withSamples`)
  // that ended normally becomes the plots' run. An error that ended the
  // command is thrown on after the window shows the workspace.
  using Command = std::function<void(zelmar::ThreeAxisWorkspace&, const zelmar::RunControl&)>;
  bool PerformRun(const Command& command, bool withSamples);
  void TakeDecimalSeparator();
  void SwitchUnitTo(bool tesla);
  void ShowFieldCaption();
  void ShowLastRun();
  void ShowPicture();
  void ShowCoupling();
  void ShowCurrents();
  void ShowUniformity();
  void ClearFigures();
  void ShowCurrentsStatus(const QString& text, bool refusal);
  // A set's table whose rows cannot all be read: the message in the status
  // line, the cell to correct selected and given the focus in its set.
  void ShowCoilRowError(const zelmar::CoilRowError& fault);
  // Save: the dialog, the question before replacing existing files, the
  // command; true when the files were written.
  bool SaveFile();
  // The title bar: the project's name, the [*] marker and the window's name.
  void ShowTitle();
  // The coil tables read as «Расчет» reads them, for the picture; the
  // workspace is left as it is.
  zelmar::ThreeAxisCoils TablesAsRead();
  QString Number(long double value) const;
  QString PointText(const zelmar::Point3& p) const;
  QString VectorText(const zelmar::Vector3& v) const;

  zelmar::ThreeAxisWorkspace& w_;
  std::array<TextTableModel*, 3> inputModels_{};
  TextTableModel* outputModel_ = nullptr;
  LongRun* runner_ = nullptr;
  std::unique_ptr<FileChooser> chooser_;
  std::array<QLineEdit*, zelmar::kRangeFieldCount> rangeEdits_{};

  // Tables made by the window for its figures, each with the model over it.
  ShownTable currentsTable_;
  ShownTable couplingTable_;
  ShownTable uniformityTable_;

  std::optional<ThreeAxisCurrents> currents_;
  std::optional<zelmar::Matrix3> coupling_;
  std::optional<ThreeAxisUniformity> uniformity_;
  zelmar::FieldPlotSource lastRun_;
  std::unique_ptr<PlotsWindow> plots_;
  std::unique_ptr<DesignDialog> cageDesign_;
  const std::vector<zelmar::FieldSample>* plotsShowing_ = nullptr;
  std::string documentFile_;
  std::function<void()> afterRun_;  // asked for during a run, which it cancelled (closing, say)
  bool showing_ = false;  // ShowWorkspace is setting the radio buttons
};

}  // namespace zelmar::ui
