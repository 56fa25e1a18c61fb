// Runs a calculation command on a worker thread while the window stays
// painted. The command works on a copy of the workspace, which replaces the
// window's workspace when the run ends, so the views never read a table that
// is being written. A run that lasts longer than a moment shows a modal
// progress dialog with a Cancel button; nothing else in the program takes
// input until the run has ended, so no other command can interleave.
#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include <QDialog>
#include <QObject>

#include "session/Calculate.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelmar::ui {

// The progress dialog. Cancel, Esc and the close box all ask the run to stop;
// the dialog closes when the run has ended.
class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressDialog(QWidget* parent);

  void SetFraction(double fraction);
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
};

class LongRun : public QObject {
  Q_OBJECT

 public:
  using Command = std::function<void(zelmar::Workspace&, const zelmar::RunControl&)>;

  explicit LongRun(QWidget* window);

  // Runs `command` over a copy of `ws` and moves the copy back into `ws` when
  // the run has ended, whichever way. When `samples` is given, the run puts
  // the field at every grid point there. Returns the error that ended the
  // run, or nullptr.
  std::exception_ptr Run(zelmar::Workspace& ws, const Command& command,
                         std::vector<zelmar::FieldSample>* samples = nullptr);

  // How long a run may take before the progress dialog appears.
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }

 signals:
  // The progress dialog has just been shown (tests press its buttons).
  void progressShown(zelmar::ui::ProgressDialog* dialog);

 private:
  QWidget* window_;
  std::chrono::milliseconds delay_{500};
};

}  // namespace zelmar::ui
