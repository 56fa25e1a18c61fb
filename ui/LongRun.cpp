#include "ui/LongRun.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "numeric/FloatingPoint.h"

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
  setWindowModality(Qt::ApplicationModal);

  lProgress = new QLabel(QStringLiteral("Идет расчет ..."), this);
  lProgress->setObjectName(QStringLiteral("lProgress"));
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, kBarSteps);
  pbProgress->setValue(0);
  bCancel = new QPushButton(QStringLiteral("Отмена"), this);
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

void ProgressDialog::reject() {
  if (cancelRequested_) return;
  cancelRequested_ = true;
  bCancel->setEnabled(false);
  lProgress->setText(QStringLiteral("Расчет прерывается ..."));
  emit cancelRequested();
}

LongRun::LongRun(QWidget* window) : QObject(window), window_(window) {}

std::exception_ptr LongRun::Run(zelmar::Workspace& ws, const Command& command,
                                std::vector<zelmar::FieldSample>* samples) {
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    std::atomic<double> fraction{0};
    std::atomic<bool> cancel{false};
  } state;

  auto work = std::make_unique<zelmar::Workspace>(ws);
  zelmar::RunControl control;
  control.progress = [&state](double fraction) {
    state.fraction.store(fraction, std::memory_order_relaxed);
  };
  control.cancel = &state.cancel;
  control.samples = samples;

  std::thread worker([&] {
    zelmar::ResetFloatingPointControl();
    try {
      command(*work, control);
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
    done = state.ended.wait_for(lock, delay_, [&] { return state.done; });
  }

  if (!done) {
    ProgressDialog dialog(window_);
    connect(&dialog, &ProgressDialog::cancelRequested, &dialog,
            [&state] { state.cancel.store(true); });
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    connect(&poll, &QTimer::timeout, &dialog, [&] {
      dialog.SetFraction(state.fraction.load(std::memory_order_relaxed));
      std::lock_guard lock(state.mutex);
      if (state.done) dialog.accept();
    });
    poll.start();
    QTimer::singleShot(0, &dialog, [this, &dialog] { emit progressShown(&dialog); });
    dialog.exec();
  }

  worker.join();
  ws = std::move(*work);
  return state.error;
}

}  // namespace zelmar::ui
