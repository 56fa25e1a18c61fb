#include "render/Translation.h"
#include "ui/LongRun.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QApplication>
#include <QEventLoop>
#include <QVBoxLayout>

#include "numeric/FloatingPoint.h"
#include "ui/Placement.h"

namespace zelmar::ui {

namespace {
constexpr int kBarSteps = 1000;
constexpr int kPollMilliseconds = 50;
}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("progressDialog"));
  setWindowTitle(QStringLiteral("Zelmar V1.0"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  lProgress = new QLabel(ProgressTexts{}.running, this);
  lProgress->setObjectName(QStringLiteral("lProgress"));
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, kBarSteps);
  pbProgress->setValue(0);
  bCancel = new QPushButton(QCoreApplication::translate("Zelmar", "Отмена"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  bCancel->setFixedSize(75, 25);
  connect(bCancel, &QPushButton::clicked, this, &ProgressDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bCancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lProgress);
  layout->addWidget(pbProgress);
  layout->addLayout(buttons);
  setFixedSize(320, 110);
}

void ProgressDialog::SetFraction(double fraction) {
  if (!(fraction >= 0)) fraction = 0;
  if (fraction > 1) fraction = 1;
  pbProgress->setValue(static_cast<int>(fraction * kBarSteps));
}

void ProgressDialog::SetTexts(const ProgressTexts& texts) {
  lProgress->setText(texts.running);
  stopping_ = texts.stopping;
}

void ProgressDialog::reject() {
  if (cancelRequested_) return;
  cancelRequested_ = true;
  bCancel->setEnabled(false);
  lProgress->setText(stopping_);
  emit cancelRequested();
}

namespace {

// Swallows the user's input to every window but the progress dialog while a
// run goes on. Close requests, painting and timers pass.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(const QWidget* dialog) : dialog_(dialog) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
      case QEvent::Drop:
        return !InDialog(receiver);
      default:
        return false;
    }
  }

 private:
  bool InDialog(const QObject* receiver) const {
    if (const auto* widget = qobject_cast<const QWidget*>(receiver)) {
      return widget->window() == dialog_;
    }
    if (const auto* window = qobject_cast<const QWindow*>(receiver)) {
      return window == dialog_->windowHandle();
    }
    return false;
  }

  const QWidget* dialog_;
};

}  // namespace

LongRun::LongRun(QWidget* window) : QObject(window), window_(window) {}

void LongRun::Cancel() {
  if (dialog_ != nullptr) {
    dialog_->reject();
  } else if (cancel_ != nullptr) {
    cancel_->store(true);
  }
}

std::exception_ptr LongRun::RunOnWorker(const std::function<void(const zelmar::RunControl&)>& work,
                                        std::vector<zelmar::FieldSample>* samples, bool& cancelled) {
  if (running_) throw std::logic_error("a run is already going on");

  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    std::atomic<double> fraction{0};
    std::atomic<bool> cancel{false};
  } state;

  zelmar::RunControl control;
  control.progress = [&state](double fraction) {
    state.fraction.store(fraction, std::memory_order_relaxed);
  };
  control.cancel = &state.cancel;
  control.samples = samples;

  ProgressDialog dialog(window_);
  dialog.SetTexts(texts_);
  connect(&dialog, &ProgressDialog::cancelRequested, &dialog,
          [&state] { state.cancel.store(true); });
  InputBlocker blocker(&dialog);
  qApp->installEventFilter(&blocker);
  running_ = true;
  cancel_ = &state.cancel;
  struct Ending {
    LongRun* run;
    InputBlocker* blocker;
    ~Ending() {
      qApp->removeEventFilter(blocker);
      run->running_ = false;
      run->cancel_ = nullptr;
      run->dialog_ = nullptr;
    }
  } ending{this, &blocker};

  bool shown = false;
  KeepOnScreen(&dialog, window_);
  auto show = [&] {
    shown = true;
    dialog_ = &dialog;
    dialog.show();
    dialog.activateWindow();
    emit progressShown(&dialog);
  };
  if (delay_.count() <= 0) show();

  std::thread worker([&] {
    zelmar::ResetFloatingPointControl();
    try {
      work(control);
    } catch (...) {
      state.error = std::current_exception();
    }
    {
      std::lock_guard lock(state.mutex);
      state.done = true;
    }
    state.ended.notify_all();
  });

  bool done;
  {
    std::unique_lock lock(state.mutex);
    done = state.ended.wait_for(lock, shown ? std::chrono::milliseconds(0) : delay_,
                                [&] { return state.done; });
  }

  if (!done) {
    if (!shown) show();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    connect(&poll, &QTimer::timeout, &loop, [&] {
      dialog.SetFraction(state.fraction.load(std::memory_order_relaxed));
      std::lock_guard lock(state.mutex);
      if (state.done) loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::DialogExec);
  }

  worker.join();
  if (shown) {
    dialog.hide();
    if (window_->isVisible()) window_->activateWindow();
  }
  cancelled = false;
  if (state.error) {
    try {
      std::rethrow_exception(state.error);
    } catch (const zelmar::RunCancelled&) {
      cancelled = true;
    } catch (...) {
    }
  }
  return state.error;
}

}  // namespace zelmar::ui
