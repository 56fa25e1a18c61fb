// «Подбор системы»: the coil-system designer's dialog. The inputs on the
// left; «Подобрать» runs the designer on a worker thread with a progress bar
// and «Отмена»; the result on the right: the report (coil table, figures),
// the profile of Bz along the axis and the deviation map of the target
// region. «Применить» fills the main window's coil table and range with the
// design, as the identical-coils dialog does.
//
// In its cage mode, opened from «Трехосная система», the dialog designs a
// cage of three nested square sets (design/CageDesigner.h): the same inputs
// without b, with the sets' order from the outside in and the clearance
// between them; the report is the cage's (there are no plots: the profile
// and the map are a single set's), and «Применить» fills the three-axis
// window's three coil tables and its range.
#pragma once

#include <QDialog>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "design/CageDesigner.h"
#include "design/DesignTexts.h"
#include "design/Designer.h"
#include "plots/FieldPlots.h"

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;

namespace zelmar::ui {

class MapView;
class TfZelmar_V10;
class ThreeAxisWindow;

class DesignDialog : public QDialog {
  Q_OBJECT

 public:
  // A single set's designer over the main window's coil table.
  explicit DesignDialog(TfZelmar_V10& mainWindow, QWidget* parent = nullptr);
  // The cage designer over the three-axis window's tables.
  explicit DesignDialog(ThreeAxisWindow& threeAxisWindow, QWidget* parent = nullptr);
  ~DesignDialog() override;

  bool CageMode() const { return threeAxis_ != nullptr; }
  // The inputs as texts (b empty in the cage mode).
  zelmar::design::DesignTexts Fields() const;
  zelmar::design::CageTexts CageFields() const;
  // True while the designer runs.
  bool Running() const { return worker_.joinable(); }
  const std::optional<zelmar::design::Design>& Result() const { return design_; }
  const std::optional<zelmar::design::Cage>& CageResult() const { return cage_; }

  // eb is null in the cage mode (its sets are square), cbOrder and
  // eClearance outside it.
  QLineEdit *enn = nullptr, *ea = nullptr, *eb = nullptr;
  QComboBox* cbOrder = nullptr;
  QLineEdit* eClearance = nullptr;
  QComboBox *cbGoal = nullptr, *cbFree = nullptr, *cbShape = nullptr;
  QCheckBox *cbSymmetric = nullptr, *cbRoundTurns = nullptr;
  QLineEdit *eHX = nullptr, *eHY = nullptr, *eHZ = nullptr;
  QLineEdit *eTolerance = nullptr, *eMinGap = nullptr, *eMaxLength = nullptr;
  QLineEdit *eN = nullptr, *eI = nullptr, *eD = nullptr, *eRoe = nullptr;
  QPushButton *bDesign = nullptr, *bCancel = nullptr, *bApply = nullptr, *bClose = nullptr;
  QProgressBar* pbDesign = nullptr;
  QLabel *lStatus = nullptr, *lTolerance = nullptr;
  QPlainTextEdit* mReport = nullptr;
  QChartView* chartView = nullptr;
  MapView* mapView = nullptr;

 public slots:
  void bDesignClick();
  void bCancelClick();
  void bApplyClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  DesignDialog(TfZelmar_V10* mainWindow, ThreeAxisWindow* threeAxisWindow, QWidget* parent);

  // What the worker hands over: a design with its plots, or a cage.
  struct Outcome {
    zelmar::design::Problem problem;
    std::optional<zelmar::design::Design> design;
    zelmar::FieldPlotSource plots;
    zelmar::design::CageProblem cageProblem;
    std::optional<zelmar::design::Cage> cage;
    std::exception_ptr error;
  };
  // The separator numbers are written with and the unit, the window's that
  // «Применить» fills.
  const std::string& Separator() const;
  bool Tesla() const;
  // Reads the problem from the inputs; on a refusal shows its message and
  // returns false.
  bool ReadProblem(Outcome& outcome);
  void Poll();
  void Finish();
  // No design shown: the report and pictures empty, «Применить» disabled.
  void ShowNoResult();
  void ShowResult(const Outcome& outcome);
  void ShowCageResult(const Outcome& outcome);
  // The status of a result that keeps its tolerance or not (`worst`, the
  // largest deviation, shown when not), stopped short or not.
  void ShowResultStatus(bool meetsTolerance, zelmar::design::Design::Stop stop, long double worst);
  void ShowProfile(const zelmar::FieldPlotData& data);

  TfZelmar_V10* main_ = nullptr;
  ThreeAxisWindow* threeAxis_ = nullptr;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<double> fraction_{0};
  std::atomic<bool> done_{false};
  std::unique_ptr<Outcome> outcome_;
  QTimer* timer_ = nullptr;
  QChart* chart_ = nullptr;
  // The report over the plots, and the profile beside the map (null in the
  // cage mode, whose report has the whole column).
  QSplitter* resultSplitter_ = nullptr;
  QSplitter* plotSplitter_ = nullptr;
  std::optional<zelmar::design::Design> design_;
  std::optional<zelmar::design::Cage> cage_;
};

}  // namespace zelmar::ui
