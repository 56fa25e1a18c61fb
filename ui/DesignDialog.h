// «Подбор системы»: the coil-system designer's dialog. The inputs on the
// left; «Подобрать» runs the designer on a worker thread with a progress bar
// and «Отмена»; the result on the right: the report (coil table, figures),
// the profile of Bz along the axis and the deviation map of the target
// region. «Применить» fills the main window's coil table and range with the
// design, as the identical-coils dialog does.
#pragma once

#include <QDialog>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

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
class QTimer;

namespace zelmar::ui {

class MapView;
class TfZelmar_V10;

class DesignDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DesignDialog(TfZelmar_V10& mainWindow, QWidget* parent = nullptr);
  ~DesignDialog() override;

  // The inputs as texts.
  zelmar::design::DesignTexts Fields() const;
  // True while the designer runs.
  bool Running() const { return worker_.joinable(); }
  const std::optional<zelmar::design::Design>& Result() const { return design_; }

  QLineEdit *enn = nullptr, *ea = nullptr, *eb = nullptr;
  QComboBox *cbGoal = nullptr, *cbFree = nullptr, *cbShape = nullptr;
  QCheckBox *cbSymmetric = nullptr, *cbRoundTurns = nullptr;
  QLineEdit *eHX = nullptr, *eHY = nullptr, *eHZ = nullptr;
  QLineEdit *eTolerance = nullptr, *eMinGap = nullptr, *eMaxLength = nullptr;
  QLineEdit *eN = nullptr, *eI = nullptr, *eD = nullptr, *eRoe = nullptr;
  QPushButton *bDesign = nullptr, *bCancel = nullptr, *bApply = nullptr, *bClose = nullptr;
  QProgressBar* pbDesign = nullptr;
  QLabel* lStatus = nullptr;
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
  // What the worker hands over.
  struct Outcome {
    zelmar::design::Problem problem;
    std::optional<zelmar::design::Design> design;
    zelmar::FieldPlotSource plots;
    std::exception_ptr error;
  };
  void Poll();
  void Finish();
  // No design shown: the report and pictures empty, «Применить» disabled.
  void ShowNoResult();
  void ShowResult(const Outcome& outcome);
  void ShowProfile(const zelmar::FieldPlotData& data);

  TfZelmar_V10& main_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<double> fraction_{0};
  std::atomic<bool> done_{false};
  std::unique_ptr<Outcome> outcome_;
  QTimer* timer_ = nullptr;
  QChart* chart_ = nullptr;
  std::optional<zelmar::design::Design> design_;
};

}  // namespace zelmar::ui
