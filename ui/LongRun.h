// Runs a calculation command on a worker thread while the window stays
// painted. The command works on a copy of the workspace, so the views never
// read a table that is being written; the copy replaces the window's
// workspace when the run ends, unless the run was cancelled: then the window's
// workspace is left exactly as it was before the command. A run that lasts
// longer than a moment shows a progress dialog with a Cancel button; nothing
// else in the program takes input until the run has ended, so no other
// command can interleave. The windows are not blocked the modal way, so a
// request to close the main window still reaches it (it cancels the run).
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QObject>

#include "session/Calculate.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelmar::ui {

// The label of the progress dialog while a run goes on and once it is asked
// to stop; a calculation's unless the caller says otherwise.
struct ProgressTexts {
  QString running = QCoreApplication::translate("Zelmar", "Идет расчет ...");
  QString stopping = QCoreApplication::translate("Zelmar", "Расчет прерывается ...");
};

// The progress dialog. Cancel, Esc and the close box all ask the run to stop;
// the dialog closes when the run has ended.
class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* parent);

  void SetFraction(double fraction);
  void SetTexts(const ProgressTexts& texts);
  bool CancelRequested() const { return cancelRequested_; }

  QLabel* lProgress = nullptr;
  QProgressBar* pbProgress = nullptr;
  QPushButton* bCancel = nullptr;

 signals:
  void cancelRequested();

 public slots:
  void reject() override;

 private:
  bool cancelRequested_ = false;
  QString stopping_ = ProgressTexts{}.stopping;
};

class LongRun : public QObject {
  Q_OBJECT

 public:
  using Command = std::function<void(zelmar::Workspace&, const zelmar::RunControl&)>;

  explicit LongRun(QWidget* window);

  // Runs `command` over a copy of `ws` (the main window's Workspace, the
  // three-axis window's ThreeAxisWorkspace). When the run has ended the copy
  // is moved into `ws`, except after a cancellation (RunCancelled), which
  // leaves `ws` untouched. When `samples` is given, the run puts the field
  // at every grid point there. Returns the error that ended the run, or
  // nullptr.
  template <class State>
  std::exception_ptr Run(State& ws,
                         const std::function<void(std::type_identity_t<State>&, const zelmar::RunControl&)>& command,
                         std::vector<zelmar::FieldSample>* samples = nullptr) {
    auto work = std::make_unique<State>(ws);
    bool cancelled = false;
    std::exception_ptr error =
        RunOnWorker([&](const zelmar::RunControl& control) { command(*work, control); }, samples, cancelled);
    if (!cancelled) ws = std::move(*work);
    return error;
  }

  // A run is going on (Run has not returned).
  bool Running() const { return running_; }
  // Asks the run that is going on to stop, as its Cancel button does.
  void Cancel();

  // How long a run may take before the progress dialog appears. With no
  // delay the dialog is shown (and progressShown emitted) before the run
  // starts.
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }

  // The progress dialog's label for the runs that follow.
  void SetProgressTexts(const ProgressTexts& texts) { texts_ = texts; }
  const ProgressTexts& GetProgressTexts() const { return texts_; }

 signals:
  // The progress dialog has just been shown (tests press its buttons).
  void progressShown(zelmar::ui::ProgressDialog* dialog);

 private:
  // The run itself: `work` on a worker thread, the progress dialog, the
  // input blocked; `cancelled` tells whether it ended with RunCancelled.
  std::exception_ptr RunOnWorker(const std::function<void(const zelmar::RunControl&)>& work,
                                 std::vector<zelmar::FieldSample>* samples, bool& cancelled);

  QWidget* window_;
  std::chrono::milliseconds delay_{500};
  ProgressTexts texts_;
  bool running_ = false;
  std::atomic<bool>* cancel_ = nullptr;
  ProgressDialog* dialog_ = nullptr;
};

}  // namespace zelmar::ui
